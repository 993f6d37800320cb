// Core's texts with the English catalogue that the build makes: every text core lists has
// its English, with as many arguments as the Japanese; and core's own message boxes and
// progress texts read English with their arguments in place, or, with no catalogue
// installed, exactly the Japanese they always were.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include "gui/core_texts.h"
#include "gui/parts_tree.h"
#include "gui/progress_dialog.h"
#include "gui/qt_ports.h"
#include "gui/text_seam.h"
#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "render/messages.h"
#include "scene/document_commands.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "scene/picture_check.h"
#include "services/recent_files.h"

// Failures print the texts, not their UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace corvina::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QString CataloguePath() { return QStringLiteral(CORVINA_CATALOGUE_DIR "/corvina_core_en.qm"); }

// The entry to paste into the catalogue for a text that lacks one.
std::string Entry(const char* source) {
    QString escaped = U(source).toHtmlEscaped();
    return "    <message>\n        <source>" + escaped.toStdString() +
           "</source>\n        <translation type=\"unfinished\"></translation>\n    </message>\n";
}

TEST(CoreCatalogue, EveryListedCoreTextHasItsEnglish) {
    QTranslator english;
    ASSERT_TRUE(english.load(CataloguePath())) << CataloguePath().toStdString();
    std::string missing;
    for (const text::ListedText& listed : AllCoreTexts()) {
        SCOPED_TRACE(listed.name);
        const QString source = U(listed.utf8);
        const QString translated = english.translate(kCoreTextContext, listed.utf8);
        if (translated.isEmpty()) {
            missing += Entry(listed.utf8);
            continue;
        }
        EXPECT_NE(translated, source);
        // Every argument has its place in the English, and nothing refers to one that is
        // not there.
        EXPECT_EQ(CountPlaceholders(translated), CountDirectives(source)) << translated.toStdString();
        for (int n = 1; n <= CountDirectives(source); ++n)
            EXPECT_TRUE(translated.contains(QLatin1Char('%') + QString::number(n))) << translated.toStdString();
    }
    EXPECT_TRUE(missing.empty()) << "core texts without English; add to translations/corvina_core_en.ts and "
                                    "write the translation (arguments as %1, %2...):\n"
                                 << missing;
}

// Core's message boxes and progress texts, shown by the real ports and read back from
// the windows.
class CoreTextsShown : public ::testing::Test {
protected:
    struct Box {
        QString caption, text;
    };
    // Shows what core shows when it opens a file that is not there, while the scene is
    // modified (the question is cancelled), then when it is not.
    std::vector<Box> OpenMissingScene(const std::string& path) {
        QMainWindow owner;
        owner.show();
        QtPorts ports(&owner);
        std::vector<Box> boxes;
        ports.messageBox.onShow = [&](QMessageBox& box) {
            boxes.push_back({box.windowTitle(), box.text()});
            QTimer::singleShot(0, &box, [&box] { box.reject(); });
        };
        scene::CMainDoc doc;
        os::UserProfile profile(std::filesystem::path(dir.path().toStdString()) / "profile.ini");
        services::RecentFileList recent(profile);
        scene::DocumentCommands commands(doc, recent);
        doc.SetModifiedFlag(true);
        EXPECT_FALSE(commands.OpenFile(path));
        doc.SetModifiedFlag(false);
        EXPECT_FALSE(commands.OpenFile(path));
        EXPECT_FALSE(scene::AcceptPicture(path));
        return boxes;
    }
    // Caption and text of a progress dialog as the smoothing sets them.
    Box Progress(int percent) {
        QMainWindow owner;
        owner.show();
        QtPorts ports(&owner);
        auto dialog = ui::GetPorts().progress->MakeDialog();
        EXPECT_TRUE(dialog->Create(true));
        dialog->SetCaption(render::msg::SmoothingStopCaption());
        dialog->SetText(scene::msg::FormatPercent(render::msg::WorkingPercent(), percent));
        Box shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CProgressDlg*>(w); d && d->isVisible())
                shown = {d->windowTitle(), d->TextLabel()->text()};
        dialog->Close();
        return shown;
    }

    QTemporaryDir dir;
    const std::string missing = dir.filePath(QStringLiteral("no \"such\" scene.cvn")).toStdString();
};

TEST_F(CoreTextsShown, EnglishWithTheCatalogueInstalled) {
    QTranslator english;
    ASSERT_TRUE(english.load(CataloguePath()));
    QCoreApplication::installTranslator(&english);
    const std::vector<Box> boxes = OpenMissingScene(missing);
    const Box progress = Progress(45);
    QCoreApplication::removeTranslator(&english);

    const QString file = QString::fromStdString(missing);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Corvina"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Do you want to save the changes to Corvin?"));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Scene File"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Cannot open the scene file \"%1\".").arg(file));
    EXPECT_EQ(boxes[2].caption, QStringLiteral("Picture files"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("Cannot load the picture file \"%1\".\n(the file does not exist)").arg(file));
    EXPECT_EQ(progress.caption, QStringLiteral("Joint Smoothing (Shift: stop)"));
    EXPECT_EQ(progress.text, QStringLiteral("Working... 45%"));
}

TEST_F(CoreTextsShown, JapaneseAsEverWithoutACatalogue) {
    const std::vector<Box> boxes = OpenMissingScene(missing);
    const Box progress = Progress(45);

    const QString file = QString::fromStdString(missing);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Corvina"));
    EXPECT_EQ(boxes[0].text, U("Corvin への変更を保存しますか?"));
    EXPECT_EQ(boxes[1].caption, U("シーンファイル"));
    EXPECT_EQ(boxes[1].text, U("シーンファイル\"%1\"を開けません。").arg(file));
    EXPECT_EQ(boxes[2].caption, U("画像ファイル"));
    EXPECT_EQ(boxes[2].text, U("画像ファイル\"%1\"を読み込めません。\n(ファイルが見つかりません)").arg(file));
    EXPECT_EQ(progress.caption, U("断面ｽﾑｰｼﾞﾝｸﾞ (SHIFT:中止)"));
    EXPECT_EQ(progress.text, U("処理中... 45%"));
    // Byte for byte: the Shift-JIS core handed over, read back from the windows.
    EXPECT_EQ(ToSjis(boxes[1].caption), scene::msg::SceneFileCaption().Sjis());
    EXPECT_EQ(ToSjis(progress.caption), render::msg::SmoothingStopCaption().Sjis());
}

// Why a scene file was refused is a core text of its own: in English it reads English
// inside the English message, not the Japanese reason in brackets.
TEST(CoreTextsShownNested, ADamagedSceneSaysWhyInTheWindowsLanguage) {
    const std::string file = "/tmp/broken.cvn";
    const text::CoreText damaged =
        scene::msg::Format(scene::msg::SceneFileDamaged(), {file, scene::msg::DamageCountTooLarge()});
    EXPECT_EQ(FromCoreText(damaged), FromSjis(damaged.Sjis()));
    QTranslator english;
    ASSERT_TRUE(english.load(CataloguePath()));
    QCoreApplication::installTranslator(&english);
    const QString translated = FromCoreText(damaged);
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(translated, QStringLiteral("The scene file \"/tmp/broken.cvn\" is damaged and cannot be loaded.\n"
                                         "(a count is larger than the file)"));
}

// The parts tree: core's own labels in the interface language, names from the archive as
// they are, and core gets back exactly the bytes it gave in either language.
TEST(CoreTextsInTheTree, CoreLabelsFollowTheLanguageArchiveNamesDoNot) {
    const std::string character = scene::msg::CharacterLabel().Sjis(), working = scene::msg::Processing().Sjis();
    const std::string sun = text::Utf8ToSjis("太陽光"), head = text::Utf8ToSjis("頭");
    struct Case {
        bool english;
        QStringList shown;  // in the tree's order: the character, its two children, the sun
    } const cases[] = {
        {false, {U("キャラクタ"), U("処理中"), U("頭"), U("太陽光")}},
        {true, {QStringLiteral("Character"), QStringLiteral("Working"), U("頭"), U("太陽光")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        QTranslator english;
        ASSERT_TRUE(english.load(CataloguePath()));
        if (c.english) QCoreApplication::installTranslator(&english);
        scene::Outline outline;
        CPartsTree tree(outline);
        const scene::OutlineId root = outline.Insert(character, 6, 6, scene::kNoItem);
        const scene::OutlineId items[] = {root, outline.Insert(working, 8, 8, root),
                                          outline.Insert(text::Utf8ToSjis("首"), 8, 8, root),
                                          outline.Insert(sun, 8, 8, scene::kNoItem)};
        ASSERT_TRUE(outline.SetLabel(items[2], head));
        QStringList shown;
        for (scene::OutlineId item : items) shown << tree.IndexOf(item).data().toString();
        QCoreApplication::removeTranslator(&english);
        EXPECT_EQ(shown, c.shown);
        const std::string given[] = {character, working, head, sun};
        for (size_t i = 0; i < std::size(items); ++i) EXPECT_EQ(outline.Label(items[i]), given[i]);
    }
}

}  // namespace
}  // namespace corvina::gui
