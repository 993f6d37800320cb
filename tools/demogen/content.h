#pragma once
// Everything the generator writes, as named byte blobs: the loose files of both archive
// volumes and the pictures of the base directory. Text is already Shift-JIS here.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "xfile.h"

namespace corvina::demogen {

using Bytes = std::vector<uint8_t>;

// One file set, keyed by its archive entry name (backslashes) or relative path.
using FileSet = std::map<std::string, Bytes>;

struct ColourLine {
    std::string frame;
    std::string general;  // UTF-8; converted when written
    std::string extra;
};

struct PartModel {
    std::string path;  // archive name, e.g. STD\NECK\neck.x
    XFrame model;
    std::vector<ColourLine> colours;
};

// Where a character's chair stands in character-root coordinates, made for its seated
// base pose: the cushion's top, the seat's centre (x = 0) and half sizes; the back stands
// on the +z side, behind the seated figure, which faces -z.
struct ChairFit {
    double seatTop = 0;
    double centreZ = 0;
    double halfX = 0, halfZ = 0;
};

struct Content {
    FileSet disk1;  // models, colour-object files, base poses, tree files
    FileSet disk2;  // collection lists, thumbnails, light.txt, option.txt
    FileSet base;   // TEXTURE/..., BACKGROUND/...
    std::vector<PartModel> models;  // every model written, for the counts and thumbnails
    // How a thumbnail best shows an entry: the base pose a trunk is shown in, and how far a
    // base pose is turned (a side view for the poses whose limbs swing forwards and back).
    std::map<std::string, std::string> thumbnailPose;
    std::map<std::string, double> thumbnailYaw;
    // By character directory ("STD", "CHIBI").
    std::map<std::string, ChairFit> chairs;
};

Bytes SjisText(const std::string& utf8Lines);
void AddModel(Content& c, PartModel model);
// Writes `model` over the one of the same path.
void ReplaceModel(Content& c, PartModel model);

}  // namespace corvina::demogen
