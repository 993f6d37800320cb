// Core's texts at the window seam: a listed text with its arguments comes out in the
// language of the installed translators with the arguments in place; with no translation
// it comes out exactly as core formats it.
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "gui/core_texts.h"
#include "gui/text_seam.h"
#include "platform/text/core_text.h"
#include "platform/text/sjis.h"
#include "scene/messages.h"

namespace corvina::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A translator answering from a table, so these tests depend on no catalogue file.
class TableTranslator final : public QTranslator {
public:
    explicit TableTranslator(std::map<std::string, std::string> table) : m_table(std::move(table)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (std::string_view(context) != kCoreTextContext) return {};
        const auto it = m_table.find(source);
        return it == m_table.end() ? QString() : QString::fromStdString(it->second);
    }

private:
    std::map<std::string, std::string> m_table;
};

class Installed {
public:
    explicit Installed(QTranslator& t) : m_t(t) { QCoreApplication::installTranslator(&m_t); }
    ~Installed() { QCoreApplication::removeTranslator(&m_t); }

private:
    QTranslator& m_t;
};

using text::CoreText;

CoreText Listed(const char* utf8, std::vector<CoreText> arguments = {}) {
    return CoreText::Listed(utf8).With(std::move(arguments));
}
CoreText Plain(const char* utf8) { return CoreText(text::Utf8ToSjis(utf8)); }

// Core formats its texts itself, for the console and for a window without a translation:
// the directives take the arguments in order, each in its own Shift-JIS, "%%" is "%", and
// a text without arguments stays exactly as written, "%" and all.
TEST(CoreText, FormatsItselfInShiftJis) {
    struct Case {
        const char* what;
        CoreText text;
        const char* expected;  // UTF-8 of the Shift-JIS core shows
    };
    const Case cases[] = {
        {"fixed", Listed("シーンファイル"), "シーンファイル"},
        {"a file name", Listed("シーンファイル\"%s\"を開けません。", {Plain("a\"b.cvn")}), "シーンファイル\"a\"b.cvn\"を開けません。"},
        {"two in order", Listed("シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)", {Plain("/t/x.cvn"), Plain("why")}),
         "シーンファイル\"/t/x.cvn\"が壊れているため読み込めません。\n(why)"},
        {"a number and a percent sign", Listed("処理中... %d%%", {Plain("45")}), "処理中... 45%"},
        {"a listed text inside", Listed("画像ファイル\"%s\"を読み込めません。\n(%s)", {Plain("a.bmp"), Listed("ファイルが見つかりません")}),
         "画像ファイル\"a.bmp\"を読み込めません。\n(ファイルが見つかりません)"},
        {"an argument that looks like a directive", Listed("ファイル%sと%s", {Plain("%s"), Plain("b")}), "ファイル%sとb"},
        {"too few arguments", Listed("%s と %s", {Plain("a")}), "a と %s"},
        {"no arguments: as written", Plain("100%% %s.bmp"), "100%% %s.bmp"},
        {"empty", CoreText(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text::SjisToUtf8(c.text.Sjis()), c.expected);
    }
    EXPECT_EQ(Listed("処理中"), CoreText::Listed("処理中"));
    EXPECT_NE(Listed("処理中"), Plain("処理中"));  // the same bytes, but only one is listed
}

TEST(CoreText, TranslatesTheTemplateAndPutsTheArgumentsWhereTheEnglishWantsThem) {
    TableTranslator english({
        {"シーンファイル\"%s\"を開けません。", "Cannot open the scene file \"%1\"."},
        {"シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)", "%2: the scene file \"%1\" is damaged."},
        {"処理中... %d%%", "Working... %1%"},
        {"シーンファイル", "Scene File"},
    });
    Installed installed(english);
    struct Case {
        const char* what;
        CoreText text;
        const char* expected;
    } const cases[] = {
        {"fixed", Listed("シーンファイル"), "Scene File"},
        {"one argument", Listed("シーンファイル\"%s\"を開けません。", {Plain("x.cvn")}), "Cannot open the scene file \"x.cvn\"."},
        {"arguments in the English order",
         Listed("シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)", {Plain("a.cvn"), Plain("file incomplete")}),
         "file incomplete: the scene file \"a.cvn\" is damaged."},
        {"a number", Listed("処理中... %d%%", {Plain("7")}), "Working... 7%"},
        // An argument that looks like a placeholder is not filled in again.
        {"a placeholder in a name", Listed("シーンファイル\"%s\"を開けません。", {Plain("%2%1")}),
         "Cannot open the scene file \"%2%1\"."},
        // Listed but without English, and not listed at all (though it reads like a listed
        // text): as core writes them.
        {"no English", Listed("処理中"), "処理中"},
        {"no English, with an argument", Listed("ファイル%sを開けません", {Plain("x")}), "ファイルxを開けません"},
        {"not listed", Plain("シーンファイル"), "シーンファイル"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromCoreText(c.text), U(c.expected));
    }
}

TEST(CoreText, AnArgumentThatIsACoreTextIsTranslatedToo) {
    TableTranslator english({
        {"画像ファイル\"%s\"を読み込めません。\n(%s)", "Cannot load the picture \"%1\".\n(%2)"},
        {"ファイルが見つかりません", "the file does not exist"},
        {"ファイルを読み出せません: %s", "the file cannot be read: %1"},
    });
    Installed installed(english);
    const char* refused = "画像ファイル\"%s\"を読み込めません。\n(%s)";
    EXPECT_EQ(FromCoreText(Listed(refused, {Plain("a.bmp"), Listed("ファイルが見つかりません")})),
              U("Cannot load the picture \"a.bmp\".\n(the file does not exist)"));
    EXPECT_EQ(FromCoreText(Listed(refused, {Plain("b.bmp"), Listed("ファイルを読み出せません: %s", {Plain("Permission denied")})})),
              U("Cannot load the picture \"b.bmp\".\n(the file cannot be read: Permission denied)"));
    // A file named like a core text is a name: only the reason is translated.
    EXPECT_EQ(FromCoreText(Listed(refused, {Plain("ファイルが見つかりません"), Listed("ファイルが見つかりません")})),
              U("Cannot load the picture \"ファイルが見つかりません\".\n(the file does not exist)"));
}

TEST(CoreText, DirectivesAndPlaceholdersAreCounted) {
    struct Case {
        const char* text;
        int directives, placeholders;  // -1: a question that makes no sense for this text
    } const cases[] = {
        {"処理中", 0, 0},
        {"処理中... %d%%", 1, 0},
        {"100%% %s と %s", 2, 0},
        {"%04ld %-3s %u %x %c", 5, -1},
        {"% 完了", 0, 0},
        {"%1 then %2", 0, 2},
        {"only %2", 0, 2},
        {"Working... %1%", 0, 1},
        {"%10 of them", 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountDirectives(U(c.text)), c.directives);
        if (c.placeholders >= 0) EXPECT_EQ(CountPlaceholders(U(c.text)), c.placeholders);
    }
}

TEST(CoreText, WithoutTranslatorsEveryCoreTextComesBackAsItsBytes) {
    // The Japanese interface: no translator at all, and every listed text (its
    // directives filled with something) leaves the seam exactly as core wrote it.
    for (const text::ListedText& listed : AllCoreTexts()) {
        SCOPED_TRACE(listed.name);
        const CoreText shown = Listed(listed.utf8, {Plain("x.cvn"), Plain("why")});
        EXPECT_EQ(FromCoreText(shown).toUtf8().toStdString(), text::SjisToUtf8(shown.Sjis()));
    }
}

// The string literals of a C++ source, unescaped, adjacent ones joined as the compiler
// joins them; comments, character literals and digit separators are passed over.
std::vector<std::string> StringLiterals(const std::string& s) {
    std::vector<std::string> out;
    std::string current;
    bool open = false;  // a literal was just closed and the next may continue it
    size_t i = 0;
    auto close = [&] {
        if (open) out.push_back(current);
        current.clear();
        open = false;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
        } else if (c == '/' && s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i != std::string::npos) i += 2;
        } else if (c == '\'' && !(i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])))) {
            close();
            for (++i; i < s.size() && s[i] != '\''; ++i)
                if (s[i] == '\\') ++i;
            ++i;
        } else if (c == '"' && i > 0 && s[i - 1] == 'R') {
            const size_t paren = s.find('(', i);
            const std::string end = ")" + s.substr(i + 1, paren - i - 1) + "\"";
            const size_t stop = s.find(end, paren);
            current += s.substr(paren + 1, stop - paren - 1);
            open = true;
            i = stop == std::string::npos ? stop : stop + end.size();
        } else if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] != '\\') {
                    current += s[i];
                    continue;
                }
                const char e = s[++i];
                if (e == 'x') {
                    int value = 0, digits = 0;
                    while (digits < 2 && i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])))
                        value = value * 16 + std::stoi(std::string(1, s[++i]), nullptr, 16), ++digits;
                    current += char(value);
                } else {
                    current += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
                }
            }
            ++i;
            open = true;
        } else if (std::isspace(static_cast<unsigned char>(c)) || (c == '\\' && s[i + 1] == '\n')) {
            ++i;  // between two parts of one literal
        } else {
            close();
            ++i;
        }
    }
    close();
    return out;
}

TEST(CoreTexts, LiteralsAreReadAsTheCompilerReadsThem) {
    const std::string source =
        "// \"in a comment\"\n"
        "/* \"in a block\" */ f('\"', 1'000'000, \"a\\\"b\\n\"\n"
        "    \"c\\x41\" \\\n \"d\");\n"
        "g(R\"x(raw \"text\")x\", \"e\");";
    EXPECT_EQ(StringLiterals(source), (std::vector<std::string>{"a\"b\ncAd", "raw \"text\"", "e"}));
}

// Every Japanese literal of core is a listed text, or a name core looks for in the data:
// a text written straight into the code would reach the user untranslated.
TEST(CoreTexts, EveryJapaneseLiteralOfCoreIsListed) {
    std::set<std::string> listed;
    for (const text::ListedText& t : AllCoreTexts()) listed.insert(t.utf8);
    for (const text::ListedText& t : scene::msg::AllNames()) listed.insert(t.utf8);
    // The side markers the pose swaps in part labels ("左上腕" and "右上腕").
    listed.insert({"左", "右"});
    const std::filesystem::path src = std::filesystem::path(CORVINA_SOURCE_DIR) / "src";
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::filesystem::path& path = entry.path();
        if (path.lexically_relative(src).begin()->string() == "gui") continue;  // tr() there
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        ++files;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& literal : StringLiterals(text.str())) {
            const bool ascii = std::all_of(literal.begin(), literal.end(), [](char c) { return (c & 0x80) == 0; });
            if (!ascii) EXPECT_TRUE(listed.count(literal)) << path.lexically_relative(src).string() << ": \"" << literal
                                                          << "\" is in no list of core's texts";
        }
    }
    EXPECT_GT(files, 50u);  // the sources were found
}

}  // namespace
}  // namespace corvina::gui
