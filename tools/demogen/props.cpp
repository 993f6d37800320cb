// What stands around the characters: props for the option frame, the light markers, and
// the assembly of a base pose for its thumbnail.
#include <cmath>
#include <numbers>

#include "figure.h"
#include "figure_common.h"

namespace corvina::demogen {

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

void AddProps(Content& c) {
    XMaterial wood = Matte({0.62, 0.42, 0.25}, 15, 0.15);
    PartModel ball{"OPTION\\ball.x", XFrame{"BALL_MODEL", {}, {}, {}}, {{"BALL", "ボール", "ボール"}, {"BALL_STRIPE", "ボールの線", "線"}}};
    Vec3 centre{4.6, -8.8, -1.6};
    ball.model.Child("BALL").meshes.push_back({"ball", Ellipsoid(centre, {1.2, 1.2, 1.2}, 32, 20), Matte({0.95, 0.85, 0.2}, 50, 0.5)});
    Mesh stripe = Torus(1.205, 0.06, 40, 8);
    stripe.Transform(Mat4::RotationY(0.6) * Mat4::Translation(centre));
    Mesh stripe2 = Torus(1.205, 0.06, 40, 8);
    stripe2.Transform(Mat4::RotationX(kPi / 2) * Mat4::Translation(centre));
    stripe.Append(stripe2);
    ball.model.Child("BALL_STRIPE").meshes.push_back({"stripe", stripe, Matte({0.85, 0.2, 0.15}, 50, 0.5)});

    PartModel chair{"OPTION\\chair.x", XFrame{"CHAIR_MODEL", {}, {}, {}}, {{"CHAIR", "椅子", "椅子"}, {"CHAIR_SEAT", "クッション", "座面"}}};
    Mesh frame;
    const double cx = -5.2, cz = 2.5, seatY = kChairSeatTop - 0.43, half = 1.6;  // the cushion's top at kChairSeatTop
    for (int i = 0; i < 4; ++i) {
        double x = cx + ((i & 1) ? half : -half), z = cz + ((i & 2) ? half : -half);
        frame.Append(Capsule({x, -10.0 + 0.12, z}, {x, seatY, z}, 0.12, 12, 6));
        if (i & 2) frame.Append(Capsule({x, seatY, z}, {x, seatY + 4.6, z}, 0.12, 12, 6));
    }
    for (int i = 0; i < 3; ++i)
        frame.Append(Capsule({cx - half, seatY + 2.0 + i * 1.2, cz + half}, {cx + half, seatY + 2.0 + i * 1.2, cz + half}, 0.1, 12, 6));
    chair.model.Child("CHAIR").meshes.push_back({"frame", frame, wood});
    Mesh seat = Ellipsoid({cx, seatY + 0.15, cz}, {half + 0.25, 0.28, half + 0.25}, 28, 12);
    chair.model.Child("CHAIR_SEAT").meshes.push_back({"seat", seat, Matte({0.7, 0.2, 0.2}, 8, 0.1)});

    PartModel stand{"OPTION\\stand.x", XFrame{"STAND_MODEL", {}, {}, {}}, {{"STAND", "台", "台"}}};
    std::vector<Ring> keys = {{-10.0, 0, 0},      {-10.0, 1.4, 1.4}, {-9.85, 1.45, 1.45}, {-9.7, 1.3, 1.3},
                              {-9.6, 0.35, 0.35}, {-7.0, 0.3, 0.3},  {-6.6, 0.9, 0.9},    {-6.45, 1.0, 1.0},
                              {-6.35, 0.95, 0.95}, {-6.35, 0, 0}};
    std::vector<Ring> rings;
    for (const Ring& r : keys) {
        Ring q = r;
        q.cx = -5.0, q.cz = -1.0;
        rings.push_back(q);
    }
    stand.model.Child("STAND").meshes.push_back({"stand", Lathe(rings, 40), Matte({0.75, 0.75, 0.8}, 60, 0.6)});

    std::string list;
    for (auto* m : {&ball, &chair, &stand}) {
        std::string file = PathFile(m->path);
        const char* name = m == &ball ? "ボール" : m == &chair ? "椅子" : "台";
        list += file + "|" + Thumb(file) + "|" + name + "\r\n";
    }
    AddModel(c, std::move(ball));
    AddModel(c, std::move(chair));
    AddModel(c, std::move(stand));
    c.disk2["OPTION\\plist.txt"] = SjisText(list);
    c.disk2["option.txt"] = SjisText("// 小道具はオプションフレームに追加されます\r\nOPTION|小道具|ADD\r\n");
}

void AddLightMarkers(Content& c) {
    // The sun's marker points along its frame's z axis, the direction the light shines.
    PartModel arrow{"LIGHT4\\arrow.x", XFrame{"ARROW_MODEL", {}, {}, {}}, {{"IRO", "光源マーカー", "太陽光"}}};
    Mesh m = Capsule({0, 0, -0.9}, {0, 0, 0.4}, 0.12, 12, 6);
    Mesh cone = Lathe({{0.0, 0, 0}, {0.0, 0.35, 0.35}, {0.7, 0, 0}}, 16);
    cone.Transform(Mat4::RotationX(kPi / 2) * Mat4::Translation({0, 0, 0.4}));
    m.Append(cone);
    arrow.model.Child("IRO").meshes.push_back({"arrow", m, XMaterial{1, 0.95, 0.6, 1, 10, 0.1, 0.3}});
    AddModel(c, std::move(arrow));
    for (int n = 1; n <= 3; ++n) {
        std::string dir = "LIGHT" + std::to_string(n);
        PartModel point{dir + "\\POINT.X", XFrame{"POINT_MODEL", {}, {}, {}}, {{"IRO", "光源マーカー", "点光源"}}};
        point.model.Child("IRO").meshes.push_back({"bulb", Ellipsoid({0, 0, 0}, {0.35, 0.35, 0.35}, 16, 10),
                                                   XMaterial{1, 1, 0.85, 1, 10, 0.1, 0.3}});
        AddModel(c, std::move(point));
    }
    c.disk2["light.txt"] =
        SjisText("// 光源マーカー\r\nLIGHT4|太陽光\r\nLIGHT1|点光源１\r\nLIGHT2|点光源２\r\nLIGHT3|点光源３\r\n");
}

std::vector<PlacedModel> AssembleBasePose(const Content& c, const std::string& basePosePath,
                                          const std::string& substitute, std::vector<std::string>* dirsOut) {
    std::vector<PlacedModel> out;
    auto it = c.disk1.find(basePosePath);
    if (it == c.disk1.end()) return out;
    std::string text(it->second.begin(), it->second.end());
    std::vector<std::string> dirs;  // directory of each placed model
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string path = text.substr(pos, end - pos);
        pos = end + 2;
        if (path.empty()) continue;
        if (!substitute.empty() && PathDir(substitute) == PathDir(path)) path = substitute;
        const PartModel* pm = nullptr;
        for (const auto& m : c.models)
            if (m.path == path) pm = &m;
        if (!pm) continue;
        std::string dir = PathDir(path);
        std::string parentDir = PathDir(dir.substr(0, dir.size() - 1));
        std::string link = dir.substr(parentDir.size(), dir.size() - parentDir.size() - 1);
        Mat4 world;
        for (size_t i = 0; i < dirs.size(); ++i)
            if (dirs[i] == parentDir)
                if (const XFrame* f = out[i].model->Find(link)) world = f->transform * out[i].world;
        dirs.push_back(dir);
        out.push_back({&pm->model, world, &c.disk1.at(path)});
    }
    if (dirsOut) *dirsOut = dirs;
    return out;
}

}  // namespace corvina::demogen
