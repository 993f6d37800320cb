#pragma once
// Core's texts in the interface language. Core hands the windows Shift-JIS texts, the
// formatted ones already filled in; the catalogue holds the listed Japanese texts (the
// templates, "%s" and "%d" included) under the context "core". So a shown text is first
// looked up as it stands among the fixed texts (one hash lookup), and only when that
// fails is it matched against the formatted templates to recover the template and its
// arguments; the English template then takes the arguments at "%1", "%2"..., in any order.
//
// Matching a template: its literal pieces must match exactly, "%s" takes any text (as
// much as it can, leaving the rest to match), "%d" and its kin take digits, "%%" is a
// single "%". Before any pattern runs, the text must start with the template's first
// literal piece and end with its last one, which rules out nearly every template at once.
// Where two templates could match the same text, the one with more literal characters
// wins (it says more about the text), then the one listed first; a fixed text always
// wins over a template.
//
// Without a translation (the Japanese interface, or a text the catalogue lacks) the shown
// text comes back exactly as it was.
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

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

class CoreTextTable {
public:
    explicit CoreTextTable(const std::vector<text::ListedText>& texts);

    struct Match {
        const char* source;       // the listed UTF-8 text, as the catalogue knows it
        QStringList arguments;    // what filled its directives, in order
    };
    // The listed text `shown` is, or was formatted from; nothing for any other text.
    std::optional<Match> Find(const QString& shown) const;
    // `shown` in the language of the installed translators (QCoreApplication::translate).
    QString Translate(const QString& shown) const;

private:
    QString Translate(const QString& shown, int argumentLevels) const;

    struct Template {
        const char* source;
        QString first, last;  // the literal pieces before the first directive and after the last
        QRegularExpression pattern;
    };
    QHash<QString, const char*> m_fixed;
    std::vector<Template> m_templates;  // most literal characters first
};

// The table of AllCoreTexts(), built at first use.
const CoreTextTable& CoreTexts();

}  // namespace corvina::gui
