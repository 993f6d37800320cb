#include "render/styles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace corvina::render {

namespace {

constexpr std::array<std::string_view, kStyleCount> kStyleNames = {"shaded", "line", "toon", "values", "ids", "depth"};

// Neighbours whose faces meet at less than this cosine (about 55°) meet at a fold.
constexpr float kCreaseCosine = 0.57f;
// A step in distance larger than this share of the distance is one piece of a part in
// front of another, not a steep surface.
constexpr float kDepthStep = 0.03f;

constexpr uint32_t kLineColor = 0x000000;

// Whether the faces of two tags meet at a fold: their normals, unfolded from the tags but
// not brought to unit length, compared without a square root.
bool FoldBetween(uint32_t ta, uint32_t tb) {
    const rm::Vector a = rm::Viewport::TagDirection(ta), b = rm::Viewport::TagDirection(tb);
    const float dot = Dot(a, b);
    return dot < 0 || dot * dot < kCreaseCosine * kCreaseCosine * Dot(a, a) * Dot(b, b);
}

inline uint32_t ChannelSum(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); }

}  // namespace

std::string_view StyleName(Style style) {
    const int i = static_cast<int>(style);
    return i >= 0 && i < kStyleCount ? kStyleNames[static_cast<size_t>(i)] : kStyleNames[0];
}

std::optional<Style> StyleFromName(std::string_view name) {
    for (int i = 0; i < kStyleCount; ++i)
        if (kStyleNames[static_cast<size_t>(i)] == name) return static_cast<Style>(i);
    return std::nullopt;
}

Style StyleFromSetting(int value) {
    return value >= 0 && value < kStyleCount ? static_cast<Style>(value) : Style::Shaded;
}

uint32_t PartKeyOf(const Samples& s, uint32_t tag) {
    const uint32_t surface = rm::Viewport::TagSurfaceOf(tag);
    if (surface == 0 || surface > s.surfaces.size()) return 0;
    return s.surfaces[surface - 1].part + 1;
}

void ForRows(rm::raster::ThreadPool* pool, int rows, const std::function<void(int, int)>& fn) {
    constexpr int kRun = 32;
    if (!pool || pool->ThreadCount() <= 1 || rows <= kRun) {
        if (rows > 0) fn(0, rows);
        return;
    }
    std::atomic<int> next{0};
    pool->RunOnAll([&](int) {
        for (int first; (first = next.fetch_add(kRun, std::memory_order_relaxed)) < rows;) fn(first, std::min(rows, first + kRun));
    });
}

std::vector<uint8_t> LineMask(const Samples& s, int widthSamples) {
    const int w = s.width, h = s.height;
    std::vector<uint8_t> lines(static_cast<size_t>(std::max(0, w)) * std::max(0, h), 0);
    if (w < 1 || h < 1 || !s.tags) return lines;
    widthSamples = std::max(1, widthSamples);
    // An odd width is centred on the sample in front; an even one takes both sides.
    const bool bothSides = widthSamples % 2 == 0;
    const int radius = bothSides ? (widthSamples - 2) / 2 : (widthSamples - 1) / 2;

    // Where two neighbours differ, which of them the line takes: bit 0 this sample and bit 1
    // its right neighbour for the edge to the right, bits 2 and 3 likewise downwards. Each
    // row writes only its own entries, so rows can be shared among threads.
    std::vector<uint8_t> edges(lines.size(), 0);
    // Distance grows with depth in both projections, so which of two samples is nearer is
    // read from the depths themselves. The step test needs no division either: a parallel
    // view's distance is affine in the depth, and a perspective view's inverse distance is,
    // where |a − b| > k·min(a, b) holds for the inverses exactly when it holds for the
    // distances.
    float gapOffset = 0, gapScale = 1;
    if (s.viewport) {
        const float n = s.viewport->GetFront(), f = s.viewport->GetBack();
        if (s.viewport->GetOrthographic() > 0) {
            gapOffset = n;
            gapScale = f - n;
        } else if (n > 0 && f > n) {
            gapOffset = 1 / n;
            gapScale = -(f - n) / (f * n);
        }
    }
    auto depthOf = [&](ptrdiff_t at) { return s.depth ? s.depth[at] : 0.0f; };
    auto stepBetween = [&](float za, float zb) {
        const float a = gapOffset + gapScale * za, b = gapOffset + gapScale * zb;
        return std::fabs(a - b) > kDepthStep * std::min(a, b);
    };
    auto edge = [&](ptrdiff_t a, ptrdiff_t b) -> int {  // 0: none, 1: a, 2: b, 3: both
        const uint32_t ta = s.tags[a], tb = s.tags[b];
        if (ta == tb) return 0;  // one face, or one flat surface: no line within it
        const uint32_t ka = PartKeyOf(s, ta), kb = PartKeyOf(s, tb);
        if (ka == 0 && kb == 0) return 0;
        const float infinity = std::numeric_limits<float>::infinity();
        if (ka != kb) {
            if (bothSides) return 3;
            return (ka ? depthOf(a) : infinity) <= (kb ? depthOf(b) : infinity) ? 1 : 2;
        }
        const float za = depthOf(a), zb = depthOf(b);
        const bool line = ((ta ^ tb) & ((1u << rm::Viewport::kTagNormalBits) - 1) && FoldBetween(ta, tb)) || stepBetween(za, zb);
        if (!line) return 0;
        return bothSides ? 3 : za <= zb ? 1 : 2;
    };
    ForRows(s.pool, h, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uint8_t* e = edges.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                const ptrdiff_t at = y * s.stride + x;
                // Most neighbours share their face: decided before any call.
                const uint32_t t = s.tags[at];
                uint8_t bits = 0;
                if (x + 1 < w && s.tags[at + 1] != t) bits |= static_cast<uint8_t>(edge(at, at + 1));
                if (y + 1 < h && s.tags[at + s.stride] != t) bits |= static_cast<uint8_t>(edge(at, at + s.stride) << 2);
                e[x] = bits;
            }
        }
    });
    auto marked = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * w + x;
        return (edges[i] & 5) || (x > 0 && (edges[i - 1] & 2)) || (y > 0 && (edges[i - static_cast<size_t>(w)] & 8));
    };
    if (radius == 0) {
        ForRows(s.pool, h, [&](int first, int last) {
            for (int y = first; y < last; ++y)
                for (int x = 0; x < w; ++x) lines[static_cast<size_t>(y) * w + x] = marked(x, y) ? 1 : 0;
        });
        return lines;
    }
    // Each marked sample widened to a disc. The marks of each row are listed first, so that
    // every row of lines can then gather the discs that reach it on a thread of its own.
    std::vector<std::vector<int>> marks(static_cast<size_t>(h));
    ForRows(s.pool, h, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < w; ++x)
                if (marked(x, y)) marks[static_cast<size_t>(y)].push_back(x);
    });
    std::vector<int> half(static_cast<size_t>(radius) + 1);
    for (int dy = 0; dy <= radius; ++dy)
        half[static_cast<size_t>(dy)] = static_cast<int>(std::floor(std::sqrt(static_cast<float>(radius * radius - dy * dy)) + 1e-4f));
    ForRows(s.pool, h, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uint8_t* row = lines.data() + static_cast<ptrdiff_t>(y) * w;
            for (int yy = std::max(0, y - radius); yy <= std::min(h - 1, y + radius); ++yy) {
                const int hw = half[static_cast<size_t>(std::abs(yy - y))];
                // Marks come in order, so a run along an edge is written once.
                int done = -1;
                for (int x : marks[static_cast<size_t>(yy)]) {
                    const int x0 = std::max({0, x - hw, done + 1}), x1 = std::min(w - 1, x + hw);
                    if (x0 > x1) continue;
                    std::memset(row + x0, 1, static_cast<size_t>(x1 - x0 + 1));
                    done = x1;
                }
            }
        }
    });
    return lines;
}

int ToonBand(uint32_t lit, uint32_t base, int bands) {
    // The light that fell on the surface: how much of its own colour it shows.
    const uint32_t b = ChannelSum(base);
    const uint32_t band = ChannelSum(lit) * static_cast<uint32_t>(bands) / (b > 0 ? b : 765);
    return static_cast<int>(std::min<uint32_t>(band, static_cast<uint32_t>(bands - 1)));
}

uint32_t ToonColor(uint32_t base, int band, int bands) {
    // The shadow band keeps enough of the colour to read as the same material.
    const float level = bands > 1 ? 0.45f + 0.55f * static_cast<float>(band) / static_cast<float>(bands - 1) : 1.0f;
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= static_cast<uint32_t>(std::lround(static_cast<float>(base >> shift & 0xFF) * level)) << shift;
    return out;
}

uint8_t ValueGrey(uint32_t lit, int values) {
    const uint32_t luma = (299 * (lit >> 16 & 0xFF) + 587 * (lit >> 8 & 0xFF) + 114 * (lit & 0xFF)) / 1000;
    const int level = std::min(values - 1, static_cast<int>(luma) * values / 256);
    // From near black to near white, so that the lightest value still parts from the page.
    return static_cast<uint8_t>(20 + 215 * level / std::max(1, values - 1));
}

namespace {

// A style's colour for one sample, with what it needs worked out once for the picture.
class Styler {
public:
    Styler(const Samples& s, const StyleParams& p, std::span<const uint32_t> partColors)
        : m_s(s), m_style(p.style), m_partColors(partColors), m_bands(std::clamp(p.bands, 2, 4)) {
        if (p.style == Style::Line || p.style == Style::Toon) m_lines = LineMask(s, p.lineWidthSamples);
        const int values = p.values == 5 ? 5 : 3;
        m_values = static_cast<uint32_t>(values);
        // Per surface: its part key and, for toon, its colour at each band.
        m_keyOf.assign(s.surfaces.size() + 1, 0);
        m_toon.assign((s.surfaces.size() + 1) * 4, 0);
        m_toonStep.assign((s.surfaces.size() + 1) * 4, 0);
        for (size_t k = 0; k < s.surfaces.size(); ++k) {
            m_keyOf[k + 1] = s.surfaces[k].part + 1;
            for (int band = 0; band < m_bands; ++band)
                m_toon[(k + 1) * 4 + static_cast<size_t>(band)] = ToonColor(s.surfaces[k].color, band, m_bands);
            // ToonBand without its division: the light a sample needs for each band above
            // the first.
            const uint32_t b = ChannelSum(s.surfaces[k].color), base = b > 0 ? b : 765;
            for (int band = 1; band < m_bands; ++band)
                m_toonStep[(k + 1) * 4 + static_cast<size_t>(band)] =
                    (static_cast<uint32_t>(band) * base + static_cast<uint32_t>(m_bands) - 1) / static_cast<uint32_t>(m_bands);
        }
        for (int v = 0; v < 5; ++v) {
            const uint32_t g = 20 + 215 * static_cast<uint32_t>(std::min(v, values - 1)) / static_cast<uint32_t>(values - 1);
            m_greys[v] = g << 16 | g << 8 | g;
        }
    }

    // The sample at `i` in the tight layout and `at` in the samples': true with the style's
    // colour where a line or the figure is, false where the style leaves the paper.
    [[gnu::always_inline]] bool At(size_t i, ptrdiff_t at, uint32_t& rgb) const {
        if (!m_lines.empty() && m_lines[i]) {
            rgb = kLineColor;
            return true;
        }
        if (m_style == Style::Line || !Covered(m_s, at)) return false;
        const uint32_t lit = m_s.color[at] & 0xFFFFFF;
        if (m_style == Style::Values) {
            // Neither parts nor faces: the lit colour alone.
            const uint32_t luma = (299 * (lit >> 16 & 0xFF) + 587 * (lit >> 8 & 0xFF) + 114 * (lit & 0xFF)) / 1000;
            rgb = m_greys[std::min(m_values - 1, luma * m_values / 256)];
            return true;
        }
        // Drawn without tags (the shaded sheet), a sample keeps its own colour.
        const uint32_t surface = m_s.tags ? rm::Viewport::TagSurfaceOf(m_s.tags[at]) : 0;
        rgb = lit;
        if (surface == 0 || surface > m_s.surfaces.size()) return true;
        if (m_style == Style::Toon) {
            const uint32_t light = ChannelSum(lit);
            const uint32_t* step = &m_toonStep[surface * 4];
            size_t band = 0;
            for (int k = 1; k < m_bands; ++k) band += light >= step[k];
            rgb = m_toon[surface * 4 + band];
        } else if (m_style == Style::Ids) {
            const uint32_t key = m_keyOf[surface];
            rgb = key - 1 < m_partColors.size() ? m_partColors[key - 1] : 0x808080;
        }
        return true;
    }

private:
    const Samples& m_s;
    Style m_style;
    std::span<const uint32_t> m_partColors;
    int m_bands;
    uint32_t m_values = 3;
    std::vector<uint8_t> m_lines;
    std::vector<uint32_t> m_keyOf, m_toon, m_toonStep;
    uint32_t m_greys[5] = {};
};

// Calls paint(i, at, covered, rgb) for every sample (i in the tight layout, at in the
// samples'), on the pool's threads: covered with the style's colour where a line or the
// figure is, else not covered.
template <typename Paint>
void VisitStyled(const Samples& s, const StyleParams& p, std::span<const uint32_t> partColors, Paint&& paint) {
    const Styler styler(s, p, partColors);
    ForRows(s.pool, s.height, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < s.width; ++x) {
                const size_t i = static_cast<size_t>(y) * s.width + x;
                const ptrdiff_t at = y * s.stride + x;
                uint32_t rgb = 0;
                const bool covered = styler.At(i, at, rgb);
                paint(i, at, covered, rgb);
            }
    });
}

uint32_t Darken(uint32_t rgb, float by) {
    uint32_t dark = 0;
    for (int k : {16, 8, 0}) dark |= static_cast<uint32_t>(static_cast<float>(rgb >> k & 0xFF) * (1 - by) + 0.5f) << k;
    return dark;
}

}  // namespace

Layer StyleLayer(const Samples& s, const StyleParams& p, std::span<const uint32_t> partColors) {
    Layer out;
    out.width = s.width;
    out.height = s.height;
    const size_t n = static_cast<size_t>(s.width) * s.height;
    out.rgb.assign(n, 0);
    out.alpha.assign(n, 0);
    VisitStyled(s, p, partColors, [&](size_t i, ptrdiff_t, bool covered, uint32_t rgb) {
        if (!covered) return;
        out.rgb[i] = rgb;
        out.alpha[i] = 255;
    });
    return out;
}

namespace {

// One reduction per sample count, so that the mean is a shift for the counts in use.
template <int kScale>
void ReduceStyleRows(const Samples& s, const Styler& styler, Style style, uint32_t paper, std::span<const float> shade,
                     int width, int first, int last, uint32_t* out, ptrdiff_t outStride) {
    constexpr uint32_t n = kScale * kScale;
    for (int y = first; y < last; ++y)
        for (int x = 0; x < width; ++x) {
            const float by = shade.empty() ? 0.0f : shade[static_cast<size_t>(y) * width + x];
            uint32_t sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kScale; ++sy)
                for (int sx = 0; sx < kScale; ++sx) {
                    const int X = x * kScale + sx, Y = y * kScale + sy;
                    const ptrdiff_t at = Y * s.stride + X;
                    uint32_t rgb = 0;
                    if (style == Style::Shaded && !(by > 0)) {
                        rgb = s.color[at] & 0xFFFFFF;  // the picture as drawn, away from the shadow
                    } else if (!styler.At(static_cast<size_t>(Y) * s.width + X, at, rgb)) {
                        rgb = style == Style::Shaded ? s.color[at] & 0xFFFFFF : paper;
                        // The shadow falls on the floor, not on the figure's inside.
                        if (by > 0 && !Covered(s, at)) rgb = Darken(rgb, by);
                    }
                    sum[0] += rgb >> 16 & 0xFF;
                    sum[1] += rgb >> 8 & 0xFF;
                    sum[2] += rgb & 0xFF;
                }
            out[y * outStride + x] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
        }
}

}  // namespace

void ReduceStyle(const Samples& s, const StyleParams& p, std::span<const uint32_t> partColors, uint32_t paper,
                 std::span<const float> shade, int scale, int width, int height, uint32_t* out, ptrdiff_t outStride) {
    if (scale < 1 || scale > 2 || s.width < width * scale || s.height < height * scale) return;
    const Styler styler(s, p, partColors);
    ForRows(s.pool, height, [&](int first, int last) {
        if (scale == 2) ReduceStyleRows<2>(s, styler, p.style, paper, shade, width, first, last, out, outStride);
        else ReduceStyleRows<1>(s, styler, p.style, paper, shade, width, first, last, out, outStride);
    });
}

std::vector<uint32_t> ReduceLayer(const Layer& layer, int width, int height, int scale, uint32_t background,
                                  std::vector<uint8_t>* alphaOut, rm::raster::ThreadPool* pool) {
    std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
    if (alphaOut) alphaOut->assign(out.size(), 0);
    if (scale < 1 || layer.width < width * scale || layer.height < height * scale) return {};
    const uint32_t n = static_cast<uint32_t>(scale * scale);
    ForRows(pool, height, [&](int first, int last) {
    for (int y = first; y < last; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t alphaSum = 0, sum[3] = {0, 0, 0};
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) {
                    const size_t i = static_cast<size_t>(y * scale + sy) * layer.width + (x * scale + sx);
                    const uint32_t a = layer.alpha[i], c = layer.rgb[i];
                    alphaSum += a;
                    for (int k = 0; k < 3; ++k) sum[k] += (c >> (16 - 8 * k) & 0xFF) * a;
                }
            uint32_t pixel = 0;
            const size_t o = static_cast<size_t>(y) * width + x;
            if (alphaOut) {
                (*alphaOut)[o] = static_cast<uint8_t>(alphaSum / n);
                if (alphaSum > 0)
                    for (int k = 0; k < 3; ++k) pixel |= std::min<uint32_t>(255, (sum[k] + alphaSum / 2) / alphaSum) << (16 - 8 * k);
            } else {
                const uint32_t rest = 255 * n - alphaSum;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t bg = background >> (16 - 8 * k) & 0xFF;
                    pixel |= std::min<uint32_t>(255, (sum[k] + bg * rest + 255 * n / 2) / (255 * n)) << (16 - 8 * k);
                }
            }
            out[o] = pixel;
        }
    });
    return out;
}

uint32_t PartColor(std::string_view label, uint32_t salt) {
    uint32_t h = 2166136261u;
    for (unsigned char c : label) h = (h ^ c) * 16777619u;
    for (int i = 0; i < 4; ++i) h = (h ^ (salt >> (8 * i) & 0xFF)) * 16777619u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // Hue anywhere; saturation and value kept in the middle, away from black, white and grey.
    const float hue = static_cast<float>(h % 3600) / 600.0f;
    const float sat = 0.45f + static_cast<float>(h >> 12 & 63) / 63.0f * 0.5f;
    const float val = 0.55f + static_cast<float>(h >> 18 & 63) / 63.0f * 0.4f;
    const int sector = static_cast<int>(hue) % 6;
    const float f = hue - std::floor(hue);
    const float p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
    float r = val, g = t, b = p;
    switch (sector) {
        case 0: r = val; g = t; b = p; break;
        case 1: r = q; g = val; b = p; break;
        case 2: r = p; g = val; b = t; break;
        case 3: r = p; g = q; b = val; break;
        case 4: r = t; g = p; b = val; break;
        default: r = val; g = p; b = q; break;
    }
    auto c = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

std::vector<uint32_t> PartColors(std::span<const std::string> labels) {
    std::vector<size_t> order(labels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return labels[a] < labels[b]; });
    std::vector<uint32_t> colors(labels.size(), 0);
    std::vector<uint32_t> used;
    for (size_t i : order) {
        uint32_t salt = 0, color = PartColor(labels[i], salt);
        while (std::find(used.begin(), used.end(), color) != used.end()) color = PartColor(labels[i], ++salt);
        used.push_back(color);
        colors[i] = color;
    }
    return colors;
}

std::vector<uint16_t> DepthMap(const Samples& s, float* nearest, float* farthest) {
    const size_t n = static_cast<size_t>(s.width) * s.height;
    std::vector<float> distance(n, -1);
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const ptrdiff_t at = y * s.stride + x;
            if (!Covered(s, at)) continue;
            const float d = s.viewport ? s.viewport->DistanceAtDepth(s.depth[at]) : s.depth[at];
            distance[static_cast<size_t>(y) * s.width + x] = d;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    std::vector<uint16_t> out(n, 0);
    if (!(lo <= hi)) {
        if (nearest) *nearest = 0;
        if (farthest) *farthest = 0;
        return out;
    }
    if (nearest) *nearest = lo;
    if (farthest) *farthest = hi;
    const double range = static_cast<double>(hi) - lo;
    for (size_t i = 0; i < n; ++i) {
        if (distance[i] < 0) continue;
        const double t = range > 0 ? (static_cast<double>(hi) - distance[i]) / range : 1.0;
        out[i] = static_cast<uint16_t>(1 + std::lround(std::clamp(t, 0.0, 1.0) * 65534.0));
    }
    return out;
}

}  // namespace corvina::render
