// Core's texts at the window seam: a shown text is traced back to the listed text it is
// or was formatted from, and comes out in the language of the installed translators with
// its arguments in place; with no translation it comes out exactly as it went in.
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>
#include <map>

#include "gui/core_texts.h"
#include "gui/text_seam.h"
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

const std::vector<text::ListedText> kTable = {
    {"Open", "シーンファイル\"%s\"を開けません。"},
    {"Damaged", "シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)"},
    {"Percent", "処理中... %d%%"},
    {"Padded", "フレーム%04ld"},
    {"Anything", "%s"},
    {"Save", "%s への変更を保存しますか?"},
    {"Caption", "シーンファイル"},
    {"Fixed", "処理中"},
};

TEST(CoreTextTable, TracesAShownTextToItsTemplateAndArguments) {
    const CoreTextTable table(kTable);
    struct Case {
        const char* shown;
        const char* source;  // nullptr: no listed text
        QStringList arguments;
    };
    const Case cases[] = {
        {"シーンファイル", "シーンファイル", {}},
        {"処理中", "処理中", {}},
        // A quote inside the file name does not end the argument early.
        {"シーンファイル\"a\"b.cvn\"を開けません。", "シーンファイル\"%s\"を開けません。", {U("a\"b.cvn")}},
        {"シーンファイル\"\"を開けません。", "シーンファイル\"%s\"を開けません。", {QString()}},
        {"シーンファイル\"/t/x.cvn\"が壊れているため読み込めません。\n(checksum mismatch)",
         "シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)", {U("/t/x.cvn"), U("checksum mismatch")}},
        {"処理中... 45%", "処理中... %d%%", {U("45")}},
        {"フレーム0012", "フレーム%04ld", {U("0012")}},
        {"Corvin への変更を保存しますか?", "%s への変更を保存しますか?", {U("Corvin")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto match = table.Find(U(c.shown));
        ASSERT_TRUE(match);
        EXPECT_STREQ(match->source, c.source);
        EXPECT_EQ(match->arguments, c.arguments);
    }
}

TEST(CoreTextTable, TextsOfNoListedTextAreNotFound) {
    // Without the catch-all "%s", which matches anything by design.
    std::vector<text::ListedText> listed = kTable;
    std::erase_if(listed, [](const text::ListedText& t) { return std::string_view(t.name) == "Anything"; });
    const CoreTextTable table(listed);
    for (const char* shown : {"", "処理中...", "処理中... 4x%", "処理中... %", "フレーム12a", "/home/u/scene.cvn",
                              "シーンファイル\"x\"を開けません", "xシーンファイル", "キャラクタ"}) {
        SCOPED_TRACE(shown);
        EXPECT_FALSE(table.Find(U(shown)));
    }
}

TEST(CoreTextTable, AmbiguousTextsGoToTheFixedTextThenTheMostLiteralTemplate) {
    const std::vector<text::ListedText> listed = {
        {"Catch", "%s"},
        {"FirstOfTwo", "ファイル%sを開けません"},
        {"Longer", "ファイル\"%s\"を開けません"},
        {"SecondOfTwo", "%sファイルを開けません"},
        {"Fixed", "ファイル\"A\"を開けません"},
    };
    const CoreTextTable table(listed);
    struct Case {
        const char* shown;
        const char* source;
    } const cases[] = {
        {"ファイル\"A\"を開けません", "ファイル\"A\"を開けません"},  // a fixed text beats every template
        {"ファイル\"B\"を開けません", "ファイル\"%s\"を開けません"},  // two more literal characters
        {"ファイルファイルを開けません", "ファイル%sを開けません"},   // a tie: the one listed first
        {"何か", "%s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto match = table.Find(U(c.shown));
        ASSERT_TRUE(match);
        EXPECT_STREQ(match->source, c.source);
    }
}

TEST(CoreTextTable, TranslatesTheTemplateAndPutsTheArgumentsWhereTheEnglishWantsThem) {
    const CoreTextTable table(kTable);
    TableTranslator english({
        {"シーンファイル\"%s\"を開けません。", "Cannot open the scene file \"%1\"."},
        {"シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)", "%2: the scene file \"%1\" is damaged."},
        {"処理中... %d%%", "Working... %1%"},
        {"シーンファイル", "Scene File"},
    });
    Installed installed(english);
    struct Case {
        const char* shown;
        const char* expected;
    } const cases[] = {
        {"シーンファイル", "Scene File"},
        {"シーンファイル\"x.cvn\"を開けません。", "Cannot open the scene file \"x.cvn\"."},
        {"シーンファイル\"a.cvn\"が壊れているため読み込めません。\n(file incomplete)",
         "file incomplete: the scene file \"a.cvn\" is damaged."},
        {"処理中... 7%", "Working... 7%"},
        // An argument that looks like a placeholder is not filled in again.
        {"シーンファイル\"%2%1\"を開けません。", "Cannot open the scene file \"%2%1\"."},
        // Listed but without English, and not listed at all: as shown.
        {"処理中", "処理中"},
        {"ファイル名.cvn", "ファイル名.cvn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(table.Translate(U(c.shown)), U(c.expected));
    }
}

TEST(CoreTextTable, AnArgumentThatIsACoreTextIsTranslatedToo) {
    const std::vector<text::ListedText> listed = {
        {"Refused", "画像ファイル\"%s\"を読み込めません。\n(%s)"},
        {"Missing", "ファイルが見つかりません"},
        {"Because", "ファイルを読み出せません: %s"},
    };
    const CoreTextTable table(listed);
    TableTranslator english({
        {"画像ファイル\"%s\"を読み込めません。\n(%s)", "Cannot load the picture \"%1\".\n(%2)"},
        {"ファイルが見つかりません", "the file does not exist"},
        {"ファイルを読み出せません: %s", "the file cannot be read: %1"},
    });
    Installed installed(english);
    EXPECT_EQ(table.Translate(U("画像ファイル\"a.bmp\"を読み込めません。\n(ファイルが見つかりません)")),
              U("Cannot load the picture \"a.bmp\".\n(the file does not exist)"));
    EXPECT_EQ(table.Translate(U("画像ファイル\"b.bmp\"を読み込めません。\n(ファイルを読み出せません: Permission denied)")),
              U("Cannot load the picture \"b.bmp\".\n(the file cannot be read: Permission denied)"));
    // A file named like a core text is a name: only the reason's place is translated.
    EXPECT_EQ(table.Translate(U("画像ファイル\"ファイルが見つかりません\"を読み込めません。\n(x)")),
              U("Cannot load the picture \"the file does not exist\".\n(x)"));
}

TEST(CoreTextTable, DirectivesAndPlaceholdersAreCounted) {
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

TEST(CoreTextTable, WithoutTranslatorsEveryCoreTextComesBackAsItsBytes) {
    // The Japanese interface: no translator at all, and every listed text (its
    // directives filled with something) leaves the seam exactly as core wrote it.
    for (const text::ListedText& listed : AllCoreTexts()) {
        SCOPED_TRACE(listed.name);
        const std::string sjis = text::Utf8ToSjis(scene::msg::Format(listed.utf8, {"x.cvn", "why"}));
        EXPECT_EQ(FromCoreText(sjis).toUtf8().toStdString(), text::SjisToUtf8(sjis));
    }
}

}  // namespace
}  // namespace corvina::gui
