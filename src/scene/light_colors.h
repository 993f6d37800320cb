#pragma once
// The lights' colours read from and written to their retained-mode objects, and the tint
// of each light's marker, whose "IRO" frame glows in the light's colour. Colours here are
// Windows colour values (red in the low byte), as the light panel's swatches hold them.
#include <array>
#include <cstdint>
#include <string>

namespace corvina::scene {

class CMainDoc;

inline constexpr int kLightCount = 5;
// Light numbers: the ambient light, the three point lights, the sun.
inline constexpr int kAmbientLight = 0, kSunLight = 4;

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
