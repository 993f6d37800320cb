/*
 * Gathers every listed core text for the catalogue and turns a core text into the interface
 * language. A printf template is cut into literals and directives so its directives can be
 * counted. A translation's "%n" placeholders are counted by their highest number and filled in one
 * pass. Translation falls back to the text core formatted itself whenever the catalogue has
 * nothing different from the source.
 */
#include "gui/core_texts.h"

#include <QCoreApplication>
#include <algorithm>

#include "archive/messages.h"
#include "gui/text_seam.h"
#include "render/messages.h"
#include "scene/light_colors.h"
#include "scene/messages.h"
#include "view3d/context_menu.h"
#include "window_rules/about_fortune.h"
#include "window_rules/light_panel_rules.h"
#include "window_rules/render_dialog_rules.h"

namespace corvina::gui {

// The module lists are appended in a fixed order, then each light swatch's label is paired with
// "LightSwatch".
std::vector<text::ListedText> AllCoreTexts() {
    std::vector<text::ListedText> all;
    for (text::TextList list : {scene::msg::AllTexts(), render::msg::AllTexts(), view3d::ContextMenuTexts(),
                                archive::msg::AllTexts(), window_rules::RenderDialogTexts(), window_rules::FortuneTexts()})
        all.insert(all.end(), list.begin(), list.end());
    for (const window_rules::LightSwatch& swatch : window_rules::kLightSwatches) all.push_back({"LightSwatch", swatch.label});
    return all;
}

namespace {

// One printf directive at `at` (just after its "%"): the length of what follows the "%"
// and its conversion letter, or 0 when it is not a directive.
int DirectiveLength(const QString& s, qsizetype at, QChar* conversion) {
    // Skips flags, width, precision and length letters, then requires a conversion letter. For
    // example, "%-5.2lf" gives 6 with 'f'. A "*" width is not accepted, so such a directive stays
    // literal text.
    qsizetype i = at;
    while (i < s.size() && QStringView(u"-+ 0#").contains(s[i])) ++i;
    while (i < s.size() && s[i].isDigit()) ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit()) ++i;
    }
    while (i < s.size() && QStringView(u"hlLqjzt").contains(s[i])) ++i;
    if (i >= s.size() || !QStringView(u"diouxXcsfeEgG").contains(s[i])) return 0;
    *conversion = s[i];
    return int(i - at + 1);
}

// A template cut into literal pieces and directives.
struct Parsed {
    QStringList literals;  // one more than directives: before, between and after them
    QList<QChar> directives;
};

// The result always holds one more literal than directives. "%%" becomes a single "%", and a lone
// trailing "%" or a non-directive is copied as it stands. For example, "a%sb%%c" gives literals
// "a" and "b%c" around 's'.
Parsed Parse(const QString& source) {
    Parsed parsed;
    QString literal;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == u'%' && i + 1 < source.size()) {
            if (source[i + 1] == u'%') {
                literal += u'%';
                ++i;
                continue;
            }
            QChar conversion;
            if (const int length = DirectiveLength(source, i + 1, &conversion)) {
                parsed.literals << literal;
                parsed.directives << conversion;
                literal.clear();
                i += length;
                continue;
            }
        }
        literal += source[i];
    }
    parsed.literals << literal;
    return parsed;
}

}  // namespace

int CountDirectives(const QString& source) { return int(Parse(source).directives.size()); }

// Reports the highest number, not how many placeholders there are: "%2 %2" gives 2. Digits stop
// being read once the value reaches 100, so at most three are taken.
int CountPlaceholders(const QString& translation) {
    int highest = 0;
    for (qsizetype i = 0; i + 1 < translation.size(); ++i) {
        if (translation[i] != u'%' || !translation[i + 1].isDigit()) continue;
        int n = 0;
        qsizetype j = i + 1;
        while (j < translation.size() && translation[j].isDigit() && n < 100) n = n * 10 + translation[j++].digitValue();
        highest = std::max(highest, n);
    }
    return highest;
}

// For example, "%2 / %1" with "a" and "b" gives "b / a". Digits are read greedily, so "%10" with
// two arguments is out of range and stays literal. Each argument is appended without being
// rescanned.
QString FillPlaceholders(const QString& translation, const QStringList& arguments) {
    QString out;
    out.reserve(translation.size());
    for (qsizetype i = 0; i < translation.size(); ++i) {
        if (translation[i] == u'%' && i + 1 < translation.size() && translation[i + 1].isDigit()) {
            int n = 0;
            qsizetype j = i + 1;
            while (j < translation.size() && translation[j].isDigit() && n < 100) n = n * 10 + translation[j++].digitValue();
            if (n >= 1 && n <= arguments.size()) {
                out += arguments[n - 1];
                // Steps back one because the loop's ++i moves to j.
                i = j - 1;
                continue;
            }
        }
        out += translation[i];
    }
    return out;
}

QString TranslateCoreText(const text::CoreText& text) {
    if (text.IsListed()) {
        const QString translated = QCoreApplication::translate(kCoreTextContext, text.Source());
        // Without a translation Qt hands the source back (or nothing): core's own text then.
        if (!translated.isEmpty() && translated != QString::fromUtf8(text.Source())) {
            if (text.Arguments().empty()) return translated;
            QStringList arguments;
            for (const text::CoreText& argument : text.Arguments()) arguments << TranslateCoreText(argument);
            return FillPlaceholders(translated, arguments);
        }
    }
    return FromSjis(text.Sjis());
}

}  // namespace corvina::gui
