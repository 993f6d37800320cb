#pragma once
// Core's texts in the interface language. Core hands the windows a text::CoreText: which
// listed text and what fills its directives, or a text of no list. The catalogue holds
// the listed Japanese texts (the templates, "%s" and "%d" included) under the context
// "core"; the English template takes the arguments at "%1", "%2"..., in any order, each
// argument shown in the interface language in its turn (a reason inside a message is a
// listed text of its own; a file name is none and stays as it is).
//
// Without a translation (the Japanese interface, or a text the catalogue lacks) the text
// is what core formats itself, byte for byte.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/text/core_text.h"
#include "platform/text/listed_text.h"

namespace corvina::gui {

// The catalogue context of every core text.
inline constexpr char kCoreTextContext[] = "core";

// Every text core lists for the user, all modules together, in UTF-8.
std::vector<text::ListedText> AllCoreTexts();

// printf directives in a template ("%%" is none); "%1"... placeholders in a translation,
// counted by their highest number.
int CountDirectives(const QString& source);
int CountPlaceholders(const QString& translation);

// The translation with "%n" replaced by the n-th argument in one pass, so an argument
// containing "%1" stays as it is. A "%" not followed by a number in range stays a "%".
QString FillPlaceholders(const QString& translation, const QStringList& arguments);

// `text` in the language of the installed translators (QCoreApplication::translate).
QString TranslateCoreText(const text::CoreText& text);

}  // namespace corvina::gui
