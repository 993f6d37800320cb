#pragma once
// A fixed text of core as its source lists it: the name it is known by and its UTF-8
// form (core converts it to Shift-JIS before use). Each module lists the texts it shows
// to the user so that the window side can find their translations and a test can check
// that every one has one. Formatted texts keep their printf directives ("%s", "%d", "%%").
//
// A module writes its list once, as an X-macro of (Name, "UTF-8 text") pairs, and expands
// it twice with the macros below: into a table of ListedText for the catalogue checks,
// and into one accessor per text, which gives the text as it travels (a CoreText).
//
//   #define MY_TEXTS(X) X(Caption, "見出し") X(Question, "よろしいですか？")
//   MY_TEXTS(CORVINA_LISTED_TEXT)                   // text::CoreText Caption()...
//   text::TextList AllTexts() {
//       static constexpr text::ListedText kTexts[] = {MY_TEXTS(CORVINA_LISTED_ENTRY)};
//       return kTexts;
//   }
#include <span>
#include <string>

#include "platform/text/core_text.h"

namespace corvina::text {

struct ListedText {
    const char* name;
    const char* utf8;
};

using TextList = std::span<const ListedText>;

// The Shift-JIS form of a literal of this program, converted at first use and kept.
const std::string& ListedSjis(const char* utf8);

}  // namespace corvina::text

// One entry of a module's table of listed texts.
#define CORVINA_LISTED_ENTRY(name, utf8) {#name, utf8},
// One accessor: the listed text, to be shown (filled in with CoreText::With).
#define CORVINA_LISTED_TEXT(name, utf8) \
    inline ::corvina::text::CoreText name() { return ::corvina::text::CoreText::Listed(utf8); }
// One accessor of a name core looks for in data, never shown: its Shift-JIS bytes.
#define CORVINA_LISTED_SJIS(name, utf8) \
    inline const std::string& name() { return ::corvina::text::ListedSjis(utf8); }
