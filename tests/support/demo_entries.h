#pragma once
// Reading the demo archive's entries and definition files as the program does, for tests
// that check the content itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/mbstring.h"
#include "services/communicator.h"

namespace corvina::test {

inline std::optional<std::vector<uint8_t>> Entry(const std::string& name) {
    uint32_t size = 0;
    const uint8_t* data = services::GetCommunicator().ReadEntry(name, &size);
    if (!data) return std::nullopt;
    return std::vector<uint8_t>(data, data + size);
}

// Usable lines of a definition file: cut with the program's multibyte tokeniser, comments
// dropped, columns at "|".
inline std::vector<std::vector<std::string>> Rows(const std::vector<uint8_t>& bytes, const char* separators) {
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::vector<std::string>> rows;
    char* state = nullptr;
    for (char* line = text::MbsTok(text.data(), separators, &state); line; line = text::MbsTok(nullptr, separators, &state)) {
        std::string l = line;
        if (auto c = l.find("//"); c != std::string::npos) l.resize(c);
        std::vector<std::string> cols;
        char* cs = nullptr;
        for (char* col = text::MbsTok(l.data(), "|", &cs); col; col = text::MbsTok(nullptr, "|", &cs)) cols.emplace_back(col);
        if (!cols.empty()) rows.push_back(cols);
    }
    return rows;
}

}  // namespace corvina::test
