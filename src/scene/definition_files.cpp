/*
 * Parses the archive's Shift-JIS definition texts and derives related file names from model paths.
 * Each parser copies its input, splits it with MbsTok on its own separators, cuts "//" comments
 * from each token, then splits the kept tokens on "|". Because MbsTok joins runs of separators, an
 * empty column shifts the later columns left. The parts and collection caps count every non-empty
 * line, comment lines included; the colour object cap counts only tokens still longer than one
 * byte once their comment is cut.
 */
#include "scene/definition_files.h"

#include <cstring>

#include "platform/text/mbstring.h"
#include "scene/names.h"

namespace corvina::scene {

namespace {

// Splits a text in place with the multibyte tokeniser; the tokens point into `buffer`.
std::vector<char*> Tokens(std::string& buffer, const char* separators) {
    std::vector<char*> out;
    // MbsTok keeps its place in this local state, so the Columns split inside a line loop does not
    // disturb the outer walk over lines.
    char* state = nullptr;
    for (char* t = text::MbsTok(buffer.data(), separators, &state); t;
         t = text::MbsTok(nullptr, separators, &state))
        out.push_back(t);
    return out;
}

// Everything from the first "//" on is dropped. A "/" is never the second byte of a
// double-byte character, so a plain search is safe.
void DropComment(char* token) {
    if (char* c = std::strstr(token, "//")) *c = '\0';
}

std::vector<std::string> Columns(char* line) {
    // Columns cuts a copy, so the "|" zero bytes never land in the caller's line buffer.
    std::string copy(line);
    std::vector<std::string> out;
    for (char* c : Tokens(copy, "|")) out.emplace_back(c);
    return out;
}

}  // namespace

std::vector<PartsDefinitionLine> ParsePartsDefinition(std::string_view textIn) {
    std::string buffer(textIn);
    std::vector<PartsDefinitionLine> out;
    std::vector<char*> lines = Tokens(buffer, "\r\n");
    if (lines.size() > kMaxDefinitionLines) lines.resize(kMaxDefinitionLines);
    for (char* line : lines) {
        DropComment(line);
        // Lines of three bytes or fewer after the comment cut are passed over, so even "a|b" makes
        // no item.
        if (std::strlen(line) <= 3) continue;
        std::vector<std::string> cols = Columns(line);
        if (cols.size() < 2 || cols[0].empty() || cols[1].empty()) continue;
        PartsDefinitionLine d;
        d.dir = WithTrailingBackslash(cols[0]);
        d.label = cols[1];
        if (cols.size() >= 3) {
            d.kind = cols[2];
            d.hasKind = true;
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<std::string> ParseBasePose(std::string_view textIn) {
    std::string buffer(textIn);
    std::vector<std::string> out;
    for (char* token : Tokens(buffer, "\r\n|;")) {
        DropComment(token);
        if (std::strlen(token) > 1) out.emplace_back(token);
    }
    return out;
}

std::vector<CollectionEntry> ParseCollectionList(std::string_view textIn, std::string_view dir) {
    std::string buffer(textIn);
    std::vector<CollectionEntry> out;
    std::vector<char*> lines = Tokens(buffer, "\r\n");
    if (lines.size() > kMaxDefinitionLines) lines.resize(kMaxDefinitionLines);
    for (char* line : lines) {
        DropComment(line);
        std::vector<std::string> cols = Columns(line);
        if (cols.size() < 3) continue;
        // No check for empty columns is needed because MbsTok never yields an empty token; any
        // columns after the third are ignored.
        out.push_back({std::string(dir) + cols[0], std::string(dir) + cols[1], cols[2]});
    }
    return out;
}

std::vector<ColorObjectLine> ParseColorObjectDefinition(std::string_view textIn) {
    std::string buffer(textIn);
    std::vector<ColorObjectLine> out;
    size_t used = 0;
    for (char* token : Tokens(buffer, "\r\n;")) {
        DropComment(token);
        if (std::strlen(token) <= 1) continue;
        if (++used > kMaxColorObjectLines) break;
        std::vector<std::string> cols = Columns(token);
        if (cols.size() < 2) continue;
        out.push_back({cols[0], cols[1], cols.size() >= 3 ? cols[2] : std::string()});
    }
    return out;
}

std::string TreeFileNameOf(std::string_view basePosePath) {
    // Cuts at the first ".", even one in a directory name: DIR.V2\A.OBJ gives DIR.tre.
    return std::string(basePosePath.substr(0, basePosePath.find('.'))) + ".tre";
}

std::string ColorDefinitionNameOf(std::string_view modelPath) {
    if (modelPath.empty()) return "txt";
    // Exactly one character is dropped: BODY\body.x gives BODY\body.txt, and an empty path gives
    // "txt".
    return std::string(modelPath.substr(0, modelPath.size() - 1)) + "txt";
}

std::string DefaultColorDefinitionNameOf(std::string_view modelPath) { return DirOf(modelPath) + "default.txt"; }

bool HasBasePoseExtension(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < AfterLastBackslash(path)) return false;
    return text::MbsUpper(path.substr(dot)) == ".OBJ";
}

}  // namespace corvina::scene
