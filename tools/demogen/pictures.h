#pragma once
// Pictures drawn by the generator: eye textures (BMP), backgrounds and thumbnails
// (baseline JFIF JPEG through libjpeg).
#include <cstdint>
#include <vector>

#include "content.h"
#include "figure.h"

namespace corvina::demogen {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top-down rows, 3 bytes a pixel
    Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    void Set(int x, int y, double r, double g, double b);
};

struct EyeStyle {
    Colour iris;
};

Image DrawEye(const EyeStyle& style, int size);
Image DrawBackground(int kind, int width, int height);
// A small picture of models in front view, turned a little, filling the frame.
Image RenderThumbnail(const std::vector<PlacedModel>& models, int size);

Bytes EncodeBmp(const Image& image);
Bytes EncodeJpeg(const Image& image, int quality);

}  // namespace corvina::demogen
