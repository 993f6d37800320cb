#pragma once
// Every key of profile.dat the program reads or writes, each declared once with its type
// and the value a missing key reads as. Code reads and writes a setting through its
// declaration (CCommunicator::Read/Write, scene::ReadSetting/WriteSetting), so a key's
// spelling and default live here and nowhere else. The file keeps integers and reals as
// text, so a declaration changes nothing on disk.

namespace corvina::services {

struct IntSetting {
    const char* section;
    const char* name;
    int fallback;
};
struct FloatSetting {
    const char* section;
    const char* name;
    float fallback;
};
struct StringSetting {
    const char* section;
    const char* name;
    const char* fallback;
};

// Shading modes of kShadingMode.
inline constexpr int kShadeWireframe = 0, kShadeFlat = 1, kShadeGouraud = 2, kShadePoints = 4;

// --- the 3D view ---
inline constexpr IntSetting kShadingMode{"dev", "mode", kShadeGouraud};
// Outline boxes instead of the meshes while a part is dragged.
inline constexpr IntSetting kSimpleDisplay{"view", "s_mode", 1};
// The frame of the picture's proportions over the view.
inline constexpr IntSetting kRenderMask{"view", "mask", 0};
// The lens: the viewport's field; a base pose sets 4.0, the widest lens of the list.
// Drags of a selected body part turn it at its joint.
inline constexpr IntSetting kJointMode{"view", "joint", 0};
// Joint drags and mirrors stop at the ranges the content gives the body's joints.
inline constexpr IntSetting kJointLimits{"view", "limits", 1};
inline constexpr FloatSetting kLensField{"view", "field", 4.0f};
// 1: the parallel lens, which leaves "field" as it was (the lens list's other four entries
// stand for ranges of it) and shows the figure as large as the 50 mm lens does.
inline constexpr IntSetting kLensOrtho{"view", "ortho", 0};
inline constexpr FloatSetting kFrontClip{"view", "front", 10.0f};
inline constexpr FloatSetting kBackClip{"view", "back", 200.0f};
// How near and how far a drag may move a part from the camera.
inline constexpr FloatSetting kDragNearLimit{"view", "f_limit", 15.0f};
inline constexpr FloatSetting kDragFarLimit{"view", "b_limit", 100.0f};

// --- the background picture ---
inline constexpr StringSetting kBackgroundPicture{"render", "bg", ""};
inline constexpr IntSetting kBackgroundWhileEditing{"bg", "edit", 0};
// A missing value counts as off in the options panel; the renderer reads it otherwise
// (see render_to_file.cpp).
inline constexpr IntSetting kBackgroundForRender{"bg", "render", 0};
// Written for the scene file: neither of the two above is on.
inline constexpr IntSetting kBackgroundDisabled{"bg", "disable", 0};

// --- the eyes ---
inline constexpr StringSetting kEyeLeft{"render", "eye_L", ""};
inline constexpr StringSetting kEyeRight{"render", "eye_R", ""};

// --- the render dialog's choices ---
inline constexpr IntSetting kRenderWidth{"render", "width", 640};
inline constexpr IntSetting kRenderHeight{"render", "height", 480};
inline constexpr IntSetting kRenderAntialias{"render", "antialias", 1};
inline constexpr IntSetting kRenderSmooth{"render", "smooth", 0};
inline constexpr StringSetting kRenderFile{"render", "name", ""};
inline constexpr IntSetting kRenderTransparent{"render", "transparent", 0};
// The style of the picture (see render/styles.h for the numbers); shaded when missing.
inline constexpr IntSetting kRenderStyle{"render", "style", 0};
// Line art and toon: the width of the lines in picture pixels, 1 to 8.
inline constexpr IntSetting kRenderLineWidth{"render", "line_width", 2};
// Toon: the flat light bands, 2 to 4; value study: the greys, 3 or 5.
inline constexpr IntSetting kRenderBands{"render", "bands", 3};
inline constexpr IntSetting kRenderValues{"render", "values", 3};
// 1: a soft shadow of the figure on the floor under its feet.
inline constexpr IntSetting kRenderGroundShadow{"render", "ground_shadow", 0};
// The views of a turnaround sheet, 2, 3, 4 or 8; 0: one picture as the camera sees it.
inline constexpr IntSetting kRenderTurnaround{"render", "turnaround", 0};

// --- devices ---
inline constexpr IntSetting kNoHardware3D{"system", "disable_d3dhal", 0};
inline constexpr IntSetting kNoHardware2D{"system", "disable_ddhal", 0};

}  // namespace corvina::services
