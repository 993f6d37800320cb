#pragma once
// Pictures made for drawing from: the rendered samples (colour, depth and the tags that say
// which surface of which part drew each sample, see rm::Viewport) turned into line art,
// flat light bands, a grey value study, flat part colours or a depth map, and the soft
// shadow of the figure on the floor. Everything here works on plain buffers, so the same
// code serves the window, corvina-render and the tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rm/raster/thread_pool.h"
#include "platform/rm/viewport.h"

namespace corvina::render {

// The numbers are what the settings keep.
enum class Style { Shaded = 0, Line = 1, Toon = 2, Values = 3, Ids = 4, Depth = 5 };
inline constexpr int kStyleCount = 6;

// "shaded", "line", "toon", "values", "ids", "depth".
std::string_view StyleName(Style style);
std::optional<Style> StyleFromName(std::string_view name);
// A stored number outside the list reads as shaded.
Style StyleFromSetting(int value);

// Ids and depth are measurements: never averaged with their neighbours.
inline bool StyleAntialiases(Style style) { return style != Style::Ids && style != Style::Depth; }

// The rendered samples of one picture, top row first. `tags` (null when the picture was drawn
// without them) and `depth` have the device's stride; `surfaces` are the viewport's tag surfaces; `distance` turns a depth into the
// distance along the camera's axis.
struct Samples {
    const uint32_t* color = nullptr;
    const uint32_t* tags = nullptr;
    const float* depth = nullptr;
    int width = 0, height = 0;
    ptrdiff_t stride = 0;  // in pixels, the same for the three
    std::span<const rm::Viewport::TagSurface> surfaces;
    const rm::Viewport* viewport = nullptr;  // for distances; null: the depth itself
    // Threads to share the work among, by rows; null: the caller's alone. The result is the
    // same either way.
    rm::raster::ThreadPool* pool = nullptr;
};

// Runs fn(first, last) over [0, rows) in runs of rows, on the pool's threads when there is one.
void ForRows(rm::raster::ThreadPool* pool, int rows, const std::function<void(int, int)>& fn);

// Which part drew a sample: 0 for the background, else the part's number + 1.
uint32_t PartKeyOf(const Samples& s, uint32_t tag);

// Whether anything opaque drew the sample at `at`: from its tag, or, for samples drawn
// without tags (the styles that need no part or face), from the depth buffer, which only
// opaque faces write and the clear leaves at 1.
inline bool Covered(const Samples& s, ptrdiff_t at) {
    if (s.tags) return rm::Viewport::TagSurfaceOf(s.tags[at]) != 0;
    return s.depth && s.depth[at] < 1.0f;
}

// The samples the lines cover (1) for line art and toon: the silhouette, the borders between
// parts, where one piece of a part passes in front of another, and folds sharper than about
// 55°, each line `widthSamples` samples wide.
std::vector<uint8_t> LineMask(const Samples& s, int widthSamples);

// One sample of a picture being built: colour and opacity (0..255).
struct Layer {
    std::vector<uint32_t> rgb;
    std::vector<uint8_t> alpha;
    int width = 0, height = 0;
};

struct StyleParams {
    Style style = Style::Shaded;
    int lineWidthSamples = 2;
    int bands = 3;   // toon
    int values = 3;  // value study
};

// The style's colours over the samples; lines over toon. Samples no part drew stay at
// opacity 0. Ids take their colours from `partColors`, indexed by the viewport's part
// number (the part key - 1).
Layer StyleLayer(const Samples& s, const StyleParams& p, std::span<const uint32_t> partColors = {});

// The picture of width x height (rows of `outStride` pixels) straight from samples of
// scale x scale a pixel, each sample in the style's colour (where the style leaves paper:
// `paper`, or for the shaded style the background as drawn, darkened there by `shade`) and
// each pixel the mean of its samples, as the plain render reduces its own; `shade` has one
// value a picture pixel.
void ReduceStyle(const Samples& s, const StyleParams& p, std::span<const uint32_t> partColors, uint32_t paper,
                 std::span<const float> shade, int scale, int width, int height, uint32_t* out, ptrdiff_t outStride);

// The light band of a toon sample, 0 (darkest) to bands - 1, and the grey of a value study:
// from the lit colour and the surface's own colour.
int ToonBand(uint32_t lit, uint32_t base, int bands);
uint32_t ToonColor(uint32_t base, int band, int bands);
uint8_t ValueGrey(uint32_t lit, int values);

// The picture of width x height from a layer of scale x scale samples a pixel: each pixel's
// opacity is the mean of its samples', its colour the mean of the opaque part. Over a
// background colour (opaque picture) or kept with its opacity (`alphaOut` given).
std::vector<uint32_t> ReduceLayer(const Layer& layer, int width, int height, int scale, uint32_t background,
                                  std::vector<uint8_t>* alphaOut, rm::raster::ThreadPool* pool = nullptr);

// The colour of a part from its label's bytes: never near black or white, and the same for
// the same label in every render. `salt` picks another colour for a label whose first one
// another label of the scene already has.
uint32_t PartColor(std::string_view label, uint32_t salt = 0);

// Colours for labels (index i for labels[i]), each label's own unless two would share one:
// then the label later in byte order takes the next salt, so the choice does not depend on
// the order the parts were drawn in.
std::vector<uint32_t> PartColors(std::span<const std::string> labels);

// Depth map samples: the nearest drawn point 65535, the farthest 1, the background 0; the
// range in *nearest and *farthest (distances along the camera's axis; both 0 when nothing
// was drawn).
std::vector<uint16_t> DepthMap(const Samples& s, float* nearest, float* farthest);

}  // namespace corvina::render
