/*
 * Works on Shift-JIS paths and frame names by scanning them character by character, stepping over
 * double-byte characters so that a trailing byte equal to a backslash, an underscore or "@" is
 * never taken as that character. Directory helpers build on AfterLastBackslash; comparisons
 * upper-case both sides, and directory matching also drops suffixes that start with an underscore.
 */
#include "scene/names.h"

#include "platform/text/mbstring.h"

namespace corvina::scene {

namespace {

inline size_t CharLength(std::string_view s, size_t i) {
    // A lead byte in the last position counts as one byte, so the loops never step past the end.
    return (text::IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

}  // namespace

size_t AfterLastBackslash(std::string_view path) {
    // Index just after the last backslash, or 0 when there is none; for "a\b\c.x" it is 4.
    size_t after = 0;
    for (size_t i = 0; i < path.size(); i += CharLength(path, i))
        if (path[i] == '\\') after = i + 1;
    return after;
}

std::string UpToFirstBackslash(std::string_view text) {
    for (size_t i = 0; i < text.size(); i += CharLength(text, i))
        if (text[i] == '\\') return std::string(text.substr(0, i));
    return std::string(text);
}

std::string DirOf(std::string_view path) { return std::string(path.substr(0, AfterLastBackslash(path))); }

std::string WithTrailingBackslash(std::string_view dir) {
    std::string out(dir);
    // "a\b" becomes "a\b\"; an empty dir stays empty, so it never becomes a lone backslash.
    if (!out.empty() && AfterLastBackslash(out) != out.size()) out += '\\';
    return out;
}

std::string ParentDirOf(std::string_view path) {
    std::string dir = DirOf(path);
    if (dir.empty()) return dir;
    dir.pop_back();  // the trailing backslash
    // For "a\b\c.x": the dir "a\b\" loses its backslash to give "a\b", whose dir is "a\".
    return DirOf(dir);
}

std::string OwnDirNameOf(std::string_view path) {
    std::string dir = DirOf(path);
    if (dir.empty()) return dir;
    dir.pop_back();
    // For "a\b\c.x" the result is "b"; a path with no backslash gives "".
    return dir.substr(AfterLastBackslash(dir));
}

std::string NormalizeDir(std::string_view path) {
    const std::string dir = WithTrailingBackslash(DirOf(path));
    std::string out;
    out.reserve(dir.size());
    // From an underscore up to the next backslash nothing is copied, so "body\arm_l\" becomes
    // "body\arm\"; the backslash itself is kept.
    bool dropping = false;
    for (size_t i = 0; i < dir.size();) {
        const size_t n = CharLength(dir, i);
        if (n == 1 && dir[i] == '\\') dropping = false;
        else if (n == 1 && dir[i] == '_') dropping = true;
        if (!dropping) out.append(dir, i, n);
        i += n;
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Lengths are compared first, then the upper-cased forms.
    return a.size() == b.size() && text::MbsUpper(a) == text::MbsUpper(b);
}

bool DirsMatch(std::string_view a, std::string_view b) { return EqualsNoCase(NormalizeDir(a), NormalizeDir(b)); }

std::string NormalizeFrameName(std::string_view name) {
    std::string_view cut = name;
    // A name that starts with "@" is kept whole; otherwise the first "@" and everything after it
    // is cut, so "frm-_root@0012" gives "FRM-_ROOT" and then "_ROOT".
    if (!name.empty() && name[0] != '@') {
        for (size_t i = 0; i < name.size(); i += CharLength(name, i)) {
            if (name[i] == '@') {
                cut = name.substr(0, i);
                break;
            }
        }
    }
    std::string upper = text::MbsUpper(cut);
    std::string_view v = upper;
    // "X3DS_" is removed before "FRM-", so "x3ds_frm-arm" gives "ARM", while "frm-x3ds_arm" keeps
    // "X3DS_ARM".
    if (v.starts_with("X3DS_")) v.remove_prefix(5);
    if (v.starts_with("FRM-")) v.remove_prefix(4);
    return std::string(v);
}

}  // namespace corvina::scene
