#include "gui/core_texts.h"

#include <QCoreApplication>
#include <algorithm>

#include "archive/messages.h"
#include "render/messages.h"
#include "scene/light_colors.h"
#include "scene/messages.h"
#include "view3d/context_menu.h"
#include "window_rules/about_fortune.h"
#include "window_rules/light_panel_rules.h"
#include "window_rules/render_dialog_rules.h"

namespace corvina::gui {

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

QString PatternOf(QChar conversion) {
    switch (conversion.unicode()) {
    case u's': return QStringLiteral("(.*)");
    case u'c': return QStringLiteral("(.)");
    case u'd':
    case u'i': return QStringLiteral("( *[-+]?[0-9]+)");
    case u'u': return QStringLiteral("( *[0-9]+)");
    case u'o': return QStringLiteral("( *[0-7]+)");
    case u'x':
    case u'X': return QStringLiteral("( *[0-9A-Fa-f]+)");
    default: return QStringLiteral("( *[-+0-9.eEinfa]+)");
    }
}

// A template cut into literal pieces and directives.
struct Parsed {
    QStringList literals;  // one more than directives: before, between and after them
    QList<QChar> directives;
};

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
                i = j - 1;
                continue;
            }
        }
        out += translation[i];
    }
    return out;
}

CoreTextTable::CoreTextTable(const std::vector<text::ListedText>& texts) {
    std::vector<std::pair<qsizetype, Template>> templates;
    for (const text::ListedText& listed : texts) {
        const QString source = QString::fromUtf8(listed.utf8);
        const Parsed parsed = Parse(source);
        if (parsed.directives.isEmpty()) {
            // Nothing formats a text without directives: it is shown as listed.
            m_fixed.insert(source, listed.utf8);
            continue;
        }
        QString pattern = QStringLiteral("\\A");
        qsizetype literalLength = 0;
        for (qsizetype k = 0; k < parsed.literals.size(); ++k) {
            pattern += QRegularExpression::escape(parsed.literals[k]);
            literalLength += parsed.literals[k].size();
            if (k < parsed.directives.size()) pattern += PatternOf(parsed.directives[k]);
        }
        pattern += QStringLiteral("\\z");
        Template t{listed.utf8, parsed.literals.front(), parsed.literals.back(),
                   QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)};
        t.pattern.optimize();
        templates.emplace_back(literalLength, std::move(t));
    }
    std::stable_sort(templates.begin(), templates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [length, t] : templates) m_templates.push_back(std::move(t));
}

std::optional<CoreTextTable::Match> CoreTextTable::Find(const QString& shown) const {
    if (const auto it = m_fixed.constFind(shown); it != m_fixed.constEnd()) return Match{*it, {}};
    for (const Template& t : m_templates) {
        if (shown.size() < t.first.size() + t.last.size() || !shown.startsWith(t.first) || !shown.endsWith(t.last))
            continue;
        const QRegularExpressionMatch m = t.pattern.match(shown);
        if (!m.hasMatch()) continue;
        QStringList arguments = m.capturedTexts();
        arguments.removeFirst();
        return Match{t.source, std::move(arguments)};
    }
    return std::nullopt;
}

QString CoreTextTable::Translate(const QString& shown) const { return Translate(shown, 1); }

QString CoreTextTable::Translate(const QString& shown, int argumentLevels) const {
    const std::optional<Match> match = Find(shown);
    if (!match) return shown;
    const QString translated = QCoreApplication::translate(kCoreTextContext, match->source);
    // Without a translation Qt hands the source back: the text stays exactly as shown.
    if (translated.isEmpty() || translated == QString::fromUtf8(match->source)) return shown;
    if (match->arguments.isEmpty()) return translated;
    // An argument can be a core text of its own (the reason a picture was refused); file
    // names and the system's words pass through unchanged. One level is all the texts
    // nest, and it keeps a file name from being taken apart again and again.
    QStringList arguments = match->arguments;
    if (argumentLevels > 0)
        for (QString& argument : arguments) argument = Translate(argument, argumentLevels - 1);
    return FillPlaceholders(translated, arguments);
}

const CoreTextTable& CoreTexts() {
    static const CoreTextTable table(AllCoreTexts());
    return table;
}

}  // namespace corvina::gui
