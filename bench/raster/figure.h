#pragma once
// The peer's figure as it writes it with -dump, built into a retained-mode scene with the
// same camera and lights.
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/retained_mode.h"

namespace corvina::bench {

struct FigurePart {
    std::string name;
    float rgb[3] = {};
    std::vector<rm::Vector> positions, normals;
    std::vector<uint32_t> triangles;  // 3 indices each
};

struct Figure {
    std::vector<FigurePart> parts;
    float tanHalf = 0.4f, front = 10, back = 200;
    float ambient[3] = {};
    float dirTravel[3] = {}, dirColor[3] = {};
    float pointPos[3] = {}, pointColor[3] = {}, pointAtt[3] = {1, 0, 0};
    float specular[3] = {}, power = 0;
    size_t TriangleCount() const;
};

std::optional<Figure> ReadFigure(const std::string& path, std::string* error);

struct FigureScene {
    Ref<rm::Frame> root, camera;
};
FigureScene BuildScene(rm::RetainedMode& rm, const Figure& figure);

}  // namespace corvina::bench
