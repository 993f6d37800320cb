#pragma once
// A fixed text of core as its source lists it: the name it is known by and its UTF-8
// form (core converts it to Shift-JIS before use). Each module lists the texts it shows
// to the user so that the window side can find their translations and a test can check
// that every one has one. Formatted texts keep their printf directives ("%s", "%d", "%%").
#include <span>

namespace corvina::text {

struct ListedText {
    const char* name;
    const char* utf8;
};

using TextList = std::span<const ListedText>;

}  // namespace corvina::text
