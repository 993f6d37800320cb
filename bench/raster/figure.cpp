/*
 * Reads a line-based text description of a figure into a Figure, then builds a retained-mode scene
 * from it. ReadFigure comes first: it fills in the camera numbers, the lights, the specular
 * material and the parts, and stops at the first bad line. BuildScene then takes that Figure and
 * creates a root frame with an unplaced camera frame and one frame holding one mesh per part, all
 * sharing one material. It also adds the ambient light on the root and two further frames carrying
 * the directional and point lights.
 */
#include "figure.h"

#include <fstream>
#include <sstream>

namespace corvina::bench {

// Each triangle takes three index entries, so 12 entries count as 4 triangles.
size_t Figure::TriangleCount() const {
    size_t n = 0;
    for (const auto& p : parts) n += p.triangles.size() / 3;
    return n;
}

std::optional<Figure> ReadFigure(const std::string& path, std::string* error) {
    std::ifstream in(path);
    // error must point to a string; every failure writes its reason there.
    if (!in) { *error = "cannot open " + path; return std::nullopt; }
    Figure f;
    std::string line;
    FigurePart* part = nullptr;
    // These are the counts left from the latest part line. Extra v or f lines, or any that come
    // before a part line, are ignored.
    size_t vertsLeft = 0, trisLeft = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string key;
        s >> key;
        float skip;
        if (key == "camera") {
            // Only the last three numbers are kept; the first nine are read and discarded.
            for (int i = 0; i < 9; ++i) s >> skip;
            s >> f.tanHalf >> f.front >> f.back;
        } else if (key == "ambient") {
            s >> f.ambient[0] >> f.ambient[1] >> f.ambient[2];
        } else if (key == "directional") {
            s >> f.dirTravel[0] >> f.dirTravel[1] >> f.dirTravel[2] >> f.dirColor[0] >> f.dirColor[1] >> f.dirColor[2];
        } else if (key == "point") {
            s >> f.pointPos[0] >> f.pointPos[1] >> f.pointPos[2] >> f.pointColor[0] >> f.pointColor[1] >>
                f.pointColor[2] >> f.pointAtt[0] >> f.pointAtt[1] >> f.pointAtt[2];
        } else if (key == "specular") {
            std::string word;
            // The word between the specular colour and the power is read and thrown away.
            s >> f.specular[0] >> f.specular[1] >> f.specular[2] >> word >> f.power;
        } else if (key == "part") {
            // The pointer into parts can go stale only through a later emplace_back, and every
            // such call replaces it here.
            part = &f.parts.emplace_back();
            s >> part->name >> vertsLeft >> trisLeft >> part->rgb[0] >> part->rgb[1] >> part->rgb[2];
            // Oversized counts are refused before any vertex is read.
            if (vertsLeft > 10000000 || trisLeft > 10000000) { *error = "implausible part size"; return std::nullopt; }
        } else if (key == "v" && part && vertsLeft) {
            rm::Vector p, n;
            s >> p.x >> p.y >> p.z >> n.x >> n.y >> n.z;
            part->positions.push_back(p);
            part->normals.push_back(n);
            --vertsLeft;
        } else if (key == "f" && part && trisLeft) {
            uint32_t a, b, c;
            s >> a >> b >> c;
            // Indices are checked against the vertices read so far, so faces must follow their
            // vertices. After four v lines, index 4 is refused.
            if (a >= part->positions.size() || b >= part->positions.size() || c >= part->positions.size()) {
                *error = "face index out of range in part " + part->name;
                return std::nullopt;
            }
            part->triangles.insert(part->triangles.end(), {a, b, c});
            --trisLeft;
        }
        // A specular line may stop short. Every other line, including one whose key is ignored,
        // must parse what it reads.
        if (!s && key != "specular") { *error = "bad line: " + line; return std::nullopt; }
    }
    if (f.parts.empty()) { *error = "no parts in " + path; return std::nullopt; }
    return f;
}

FigureScene BuildScene(rm::RetainedMode& rm, const Figure& f) {
    FigureScene scene;
    scene.root = rm.CreateFrame(nullptr);
    scene.camera = rm.CreateFrame(scene.root.Get());
    Ref<rm::Frame> figure = rm.CreateFrame(scene.root.Get());
    Ref<rm::Material> material = rm.CreateMaterial(f.power);
    material->SetSpecular(f.specular[0], f.specular[1], f.specular[2]);
    for (const auto& part : f.parts) {
        Ref<rm::MeshBuilder> mesh = rm.CreateMeshBuilder();
        std::vector<uint32_t> faceData;
        // Each triangle takes 7 words: the count 3 and then three vertex/normal index pairs. One
        // more word holds the final 0. Two triangles give 15 words.
        faceData.reserve(part.triangles.size() / 3 * 7 + 1);
        for (size_t t = 0; t < part.triangles.size(); t += 3) {
            faceData.push_back(3);
            // Positions and normals are stored in parallel, so one index serves both.
            for (int k = 0; k < 3; ++k) faceData.insert(faceData.end(), {part.triangles[t + k], part.triangles[t + k]});
        }
        faceData.push_back(0);
        mesh->AddFaces(part.positions, part.normals, faceData);
        mesh->SetColorRGB(part.rgb[0], part.rgb[1], part.rgb[2]);
        mesh->SetMaterial(material);
        figure->AddVisual(mesh);
    }
    scene.root->AddLight(rm.CreateLight(rm::LightType::Ambient, f.ambient[0], f.ambient[1], f.ambient[2]));
    Ref<rm::Frame> sun = rm.CreateFrame(scene.root.Get());
    rm::Vector travel{f.dirTravel[0], f.dirTravel[1], f.dirTravel[2]};
    // The up vector must not be nearly parallel to the light's travel. For travel (0,-1,0), |y| =
    // 1 > 0.9, so up becomes (1,0,0).
    rm::Vector up = std::abs(travel.y) > 0.9f * rm::Modulus(travel) ? rm::Vector{1, 0, 0} : rm::Vector{0, 1, 0};
    sun->SetOrientation(nullptr, travel, up);
    sun->AddLight(rm.CreateLight(rm::LightType::Directional, f.dirColor[0], f.dirColor[1], f.dirColor[2]));
    Ref<rm::Frame> lamp = rm.CreateFrame(scene.root.Get());
    lamp->SetPosition(nullptr, {f.pointPos[0], f.pointPos[1], f.pointPos[2]});
    Ref<rm::Light> point = rm.CreateLight(rm::LightType::Point, f.pointColor[0], f.pointColor[1], f.pointColor[2]);
    // Without a point line, the attenuation stays at the Figure default of (1,0,0).
    point->SetAttenuation(f.pointAtt[0], f.pointAtt[1], f.pointAtt[2]);
    lamp->AddLight(point);
    // The camera frame is created here but not positioned.
    return scene;
}

}  // namespace corvina::bench
