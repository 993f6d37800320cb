#pragma once
// Pictures drawn by the generator: eye textures (BMP), backgrounds (baseline JFIF JPEG
// through libjpeg), and the JPEG encoding of the thumbnails.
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

Bytes EncodeBmp(const Image& image);
Bytes EncodeJpeg(const Image& image, int quality);

}  // namespace corvina::demogen
