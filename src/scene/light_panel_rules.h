#pragma once
// The light panel's rules, without its window: which swatch stands for which light, the
// lights' colours read from and written to their retained-mode objects, and the tint of
// each light's marker, whose "IRO" frame glows in the light's colour. Colours here are
// Windows colour values (red in the low byte), as the swatches hold them.
#include <array>
#include <cstdint>
#include <string>

namespace corvina::scene {

class CMainDoc;

inline constexpr int kLightCount = 5;
// Light numbers: the ambient light, the three point lights, the sun.
inline constexpr int kAmbientLight = 0, kSunLight = 4;

struct LightSwatch {
    int light;        // number of the light object "LIGHTOBJECT@n"
    int id;           // the swatch's control id
    const char* label;  // UTF-8; shown beside the swatch
};
// From the top of the panel down.
inline constexpr std::array<LightSwatch, kLightCount> kLightSwatches{{
    {0, 1016, "環境光"},
    {4, 1015, "太陽光"},
    {1, 1012, "点光源１"},
    {2, 1013, "点光源２"},
    {3, 1014, "点光源３"},
}};

std::string LightObjectName(int light);     // "LIGHTOBJECT@n"
std::string LightMarkerDirectory(int light);  // "LIGHTn\"

// The light's colour, black when there is no such light object; tints its marker with it.
uint32_t ReadLightColor(CMainDoc* doc, int light);
// Sets the light's colour (when the light object exists) and tints its marker. True only
// when the light took a colour other than its own (false too without a light object).
bool SetLightColor(CMainDoc* doc, int light, uint32_t color);
// Gives the meshes of the marker's "IRO" frame a material glowing in the colour, with no
// highlight. Nothing without a document, a marker part or such a frame (the ambient light
// has no marker).
void TintLightMarker(CMainDoc* doc, int light, uint32_t color);
// Every light's colour read again, in light order, each marker tinted with it.
std::array<uint32_t, kLightCount> ReadLightColors(CMainDoc* doc);

}  // namespace corvina::scene
