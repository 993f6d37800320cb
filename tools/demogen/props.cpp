// What stands around the characters: props for the option frame, the light markers, and
// the assembly of a base pose for its thumbnail.
#include <algorithm>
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
    // The ball's radius is 1.2, so a centre 1.2 above kFloorY rests it on the floor.
    Vec3 centre{1.6, kFloorY + 1.2, -3.4};  // on the floor in front of the feet (the figures face -z)
    ball.model.Child("BALL").meshes.push_back({"ball", Ellipsoid(centre, {1.2, 1.2, 1.2}, 32, 20), Matte({0.95, 0.85, 0.2}, 50, 0.5)});
    // Major radius 1.205 sits just outside the ball's 1.2 surface. Each torus is turned at the
    // origin (0.6 about y, or a quarter turn about x), then moved to the ball centre, since Mat4
    // products apply their left factor first.
    Mesh stripe = Torus(1.205, 0.06, 40, 8);
    stripe.Transform(Mat4::RotationY(0.6) * Mat4::Translation(centre));
    Mesh stripe2 = Torus(1.205, 0.06, 40, 8);
    stripe2.Transform(Mat4::RotationX(kPi / 2) * Mat4::Translation(centre));
    stripe.Append(stripe2);
    ball.model.Child("BALL_STRIPE").meshes.push_back({"stripe", stripe, Matte({0.85, 0.2, 0.15}, 50, 0.5)});

    // A chair for each character, made for its seated base pose: it lands with its cushion
    // under the seated figure's hips and its back behind them. The standard figure's keeps
    // the name scenes already hold.
    std::vector<PartModel> chairs;
    for (const char* dir : {"STD", "CHIBI"}) {
        // at() throws if no fit was recorded for this directory.
        const ChairFit& fit = c.chairs.at(dir);
        // The first chair built (STD) is named chair.x and the second chair2.x, decided by whether
        // chairs is still empty.
        PartModel chair{std::string("OPTION\\") + (chairs.empty() ? "chair.x" : "chair2.x"),
                        XFrame{"CHAIR_MODEL", {}, {}, {}},
                        {{"CHAIR", "椅子", "椅子"}, {"CHAIR_SEAT", "クッション", "座面"}}};
        // Scales relative to the standard chair: halfZ 1.6 gives size 1.0, halfZ 0.8 gives 0.5.
        const double size = fit.halfZ / 1.6;  // the standard figure's chair is about 1.6 deep each way
        // The leg radius is 0.12 × size, but never below 0.084. The cushion below is centred 0.15
        // above seatY and is 0.28 tall, so its top is seatY + 0.43 = fit.seatTop.
        const double leg = 0.12 * std::max(size, 0.7), seatY = fit.seatTop - 0.43;
        Mesh frame;
        for (int i = 0; i < 4; ++i) {
            // Bit 0 picks the left or right side and bit 1 the front or back. i = 2 and 3 are the
            // back pair, which also get uprights 4.6 × size tall.
            const double x = (i & 1) ? fit.halfX : -fit.halfX, z = fit.centreZ + ((i & 2) ? fit.halfZ : -fit.halfZ);
            frame.Append(Capsule({x, kFloorY + leg, z}, {x, seatY, z}, leg, 12, 6));
            if (i & 2) frame.Append(Capsule({x, seatY, z}, {x, seatY + 4.6 * size, z}, leg, 12, 6));
        }
        for (int i = 0; i < 3; ++i) {
            // Three back rails, at 2.0, 3.2 and 4.4 × size above the seat, span the back uprights.
            const double y = seatY + (2.0 + i * 1.2) * size, z = fit.centreZ + fit.halfZ;
            frame.Append(Capsule({-fit.halfX, y, z}, {fit.halfX, y, z}, leg * 0.85, 12, 6));
        }
        chair.model.Child("CHAIR").meshes.push_back({"frame", frame, wood});
        Mesh seat = Ellipsoid({0, seatY + 0.15, fit.centreZ}, {fit.halfX + 0.25, 0.28, fit.halfZ + 0.25}, 28, 12);
        chair.model.Child("CHAIR_SEAT").meshes.push_back({"seat", seat, Matte({0.7, 0.2, 0.2}, 8, 0.1)});
        chairs.push_back(std::move(chair));
    }

    PartModel stand{"OPTION\\stand.x", XFrame{"STAND_MODEL", {}, {}, {}}, {{"STAND", "台", "台"}}};
    // Keys run bottom to top: a pole at y -10, a foot flaring to 1.45, a thin stem up to -7, then
    // a top plate of radius 1.0. A key with a repeated y closes the plate with a flat disc at the
    // pole -6.35.
    std::vector<Ring> keys = {{-10.0, 0, 0},      {-10.0, 1.4, 1.4}, {-9.85, 1.45, 1.45}, {-9.7, 1.3, 1.3},
                              {-9.6, 0.35, 0.35}, {-7.0, 0.3, 0.3},  {-6.6, 0.9, 0.9},    {-6.45, 1.0, 1.0},
                              {-6.35, 0.95, 0.95}, {-6.35, 0, 0}};
    std::vector<Ring> rings;
    for (const Ring& r : keys) {
        Ring q = r;
        // Every ring is centred at x -5, z -1, which sets where the stand is placed.
        q.cx = -5.0, q.cz = -1.0;
        rings.push_back(q);
    }
    stand.model.Child("STAND").meshes.push_back({"stand", Lathe(rings, 40), Matte({0.75, 0.75, 0.8}, 60, 0.6)});

    std::string list;
    // The list lines are built from these pointers before the loop below moves the models into c.
    const std::pair<PartModel*, const char*> entries[] = {
        {&ball, "ボール"}, {&chairs[0], "椅子\\標準体型"}, {&chairs[1], "椅子\\ちびキャラ"}, {&stand, "台"}};
    for (const auto& [model, name] : entries) {
        const std::string file = PathFile(model->path);
        // Each line is "file|thumbnail|label", relative to the OPTION directory whose list it is.
        list += file + "|" + Thumb(file) + "|" + name + "\r\n";
    }
    for (const auto& [model, name] : entries) AddModel(c, std::move(*model));
    c.disk2["OPTION\\plist.txt"] = SjisText(list);
    c.disk2["option.txt"] = SjisText("// 小道具はオプションフレームに追加されます\r\nOPTION|小道具|ADD\r\n");
}

void AddLightMarkers(Content& c) {
    // The sun's marker points along its frame's z axis, the direction the light shines.
    PartModel arrow{"LIGHT4\\arrow.x", XFrame{"ARROW_MODEL", {}, {}, {}}, {{"IRO", "光源マーカー", "太陽光"}}};
    Mesh m = Capsule({0, 0, -0.9}, {0, 0, 0.4}, 0.12, 12, 6);
    // A cone 0.7 long with a base radius of 0.35, built along y and then laid onto the z axis at
    // the shaft's forward end, z = 0.4.
    Mesh cone = Lathe({{0.0, 0, 0}, {0.0, 0.35, 0.35}, {0.7, 0, 0}}, 16);
    cone.Transform(Mat4::RotationX(kPi / 2) * Mat4::Translation({0, 0, 0.4}));
    m.Append(cone);
    arrow.model.Child("IRO").meshes.push_back({"arrow", m, XMaterial{1, 0.95, 0.6, 1, 10, 0.1, 0.3}});
    AddModel(c, std::move(arrow));
    // LIGHT1 to LIGHT3 each get a sphere of radius 0.35 as their marker.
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

// Reads a base pose file (CRLF-separated model paths) and places each known model. A model's
// parent is the model in the previous directory level, and the frame named by its own last
// directory component is looked up in that parent; the placement is that frame's transform times
// the parent's world. A parent must appear earlier in the file, otherwise the transform stays
// identity.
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
        // The substitute takes the place of the line that shares its directory.
        if (!substitute.empty() && PathDir(substitute) == PathDir(path)) path = substitute;
        const PartModel* pm = nullptr;
        // If several models share the path, the last one wins. Unknown paths are dropped before
        // dirs grows, so dirs stays parallel to out.
        for (const auto& m : c.models)
            if (m.path == path) pm = &m;
        if (!pm) continue;
        std::string dir = PathDir(path);
        std::string parentDir = PathDir(dir.substr(0, dir.size() - 1));
        // For "STD\ARM\", the directory without its trailing backslash is "STD\ARM", and link
        // becomes what follows the parent directory, "ARM".
        std::string link = dir.substr(parentDir.size(), dir.size() - parentDir.size() - 1);
        Mat4 world;
        for (size_t i = 0; i < dirs.size(); ++i)
            if (dirs[i] == parentDir)
                if (const XFrame* f = out[i].model->Find(link)) world = f->transform * out[i].world;
        dirs.push_back(dir);
        // at() throws if disk1 holds no text for the path.
        out.push_back({&pm->model, world, &c.disk1.at(path)});
    }
    // Receives one directory per placed model, in placement order.
    if (dirsOut) *dirsOut = dirs;
    return out;
}

}  // namespace corvina::demogen
