/*
 * Runs a shell command, collects all of its standard output and parses it as a binary PNM whose
 * maximum value is 255. P6 gives three bytes per pixel; P5 gives one grey byte, copied into all
 * three channels. Any other header, size or a short raster yields nullopt.
 */
#pragma once
// Pictures decoded by other programs for tests to compare with: a command that prints a
// binary PPM or PGM (djpeg, bmptopnm, pngtopnm), read from its standard output.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace corvina::testing {

struct Pnm {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first; a PGM's grey in all three
};

inline std::optional<Pnm> ReadPnmFrom(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    ::pclose(pipe);
    size_t pos = 0;
    // Returns the next header word and skips '#' comments. It consumes exactly one whitespace byte
    // after a word, so after the maximum value pos points at the first pixel byte.
    auto token = [&]() {
        std::string t;
        while (pos < bytes.size()) {
            char c = static_cast<char>(bytes[pos]);
            if (c == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos;
                if (!t.empty()) return t;
            } else {
                t += c;
                ++pos;
            }
        }
        return t;
    };
    std::string magic = token();
    if (magic != "P6" && magic != "P5") return std::nullopt;
    Pnm p;
    p.width = std::atoi(token().c_str());
    p.height = std::atoi(token().c_str());
    if (p.width <= 0 || p.height <= 0 || std::atoi(token().c_str()) != 255) return std::nullopt;
    const size_t channels = magic == "P6" ? 3 : 1;
    // Rejects output shorter than the raster; for example, a 2 by 2 P6 needs 12 bytes.
    if (bytes.size() - pos < channels * p.width * p.height) return std::nullopt;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height);
    for (size_t i = 0; i < p.rgb.size(); ++i) {
        const uint8_t* s = bytes.data() + pos + i * channels;
        // For example, P6 bytes 0x12 0x34 0x56 give 0x123456, and a P5 grey of 0x80 times 0x010101
        // gives 0x808080.
        p.rgb[i] = channels == 3 ? static_cast<uint32_t>(s[0] << 16 | s[1] << 8 | s[2])
                                 : static_cast<uint32_t>(s[0] * 0x010101);
    }
    return p;
}

inline bool HaveCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Quote(const std::string& path) { return "'" + path + "'"; }

}  // namespace corvina::testing
