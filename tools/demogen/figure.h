#pragma once
// The two demo characters: a tree of parts per character, with alternatives for the
// body (clothing), head, hair and hands, accessories added on the head, and props.
#include <string>
#include <vector>

#include "content.h"
#include "geometry.h"

namespace corvina::demogen {

struct Colour {
    double r, g, b;
};

struct Proportions {
    std::string dir;    // archive directory of the character, e.g. "STD"
    std::string label;  // UTF-8, shown in the collection window
    std::vector<Ring> torso;  // bottom pole to the neck ring (circular, last)
    double neckLength = 0.8, neckTopRadius = 0.42;
    std::vector<Ring> head;  // from the neck-top ring (first, circular) to the top pole
    double eyeY = 1.45, eyeX = 0.4, eyeRadius = 0.27;
    Vec3 craniumCentre, craniumRadii;  // what hair and hats fit over
    Vec3 shoulder;
    double armAngle = 0.2, upperArm = 3.0, upperArmTop = 0.55, elbow = 0.42, forearm = 2.6, wrist = 0.28;
    Vec3 hip;
    double legAngle = 0.04, thigh = 4.6, thighTop = 0.82, knee = 0.52, shin = 3.9, ankle = 0.32;
    double handScale = 1.0, footScale = 1.0, noseScale = 1.0;
    Colour skin, hair, shirt, pants, shoes;
};

Proportions StandardFigure();
Proportions ChibiFigure();

// Where the seated trunks are first made to rest; each character's seat then moves so that
// its seated feet reach the floor.
constexpr double kChairSeatTop = -4.97;
// The floor the figures stand on, in character-root coordinates.
constexpr double kFloorY = -10.0;

// One entry of the list of characters: a base pose file, its thumbnail and its name.
struct BasePoseEntry {
    std::string path, thumbnail, label;  // label UTF-8
};

// Writes the character's models, colour-object files, base poses, tree files and the
// collection lists of its slots; returns its base poses, the standing one first.
std::vector<BasePoseEntry> AddCharacter(Content& c, const Proportions& p);
void AddProps(Content& c);
void AddLightMarkers(Content& c);

// A character's base-pose parts, each model placed in character-root coordinates.
struct PlacedModel {
    const XFrame* model;
    Mat4 world;
    const Bytes* text = nullptr;  // the model file as written, when there is one
};
// `substitute`, when given, takes the place of the base pose's model in the same directory
// (a thumbnail of another outfit shows the whole figure wearing it).
// `dirs`, when given, receives each placed model's directory.
std::vector<PlacedModel> AssembleBasePose(const Content& c, const std::string& basePosePath,
                                          const std::string& substitute = {}, std::vector<std::string>* dirs = nullptr);

}  // namespace corvina::demogen
