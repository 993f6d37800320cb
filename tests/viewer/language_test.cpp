// Snapview's texts in both interface languages: English from the catalogue built for the
// program, the system's own Japanese with none loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "main_frame.h"
#include "snapview_app.h"
#include "support/catalogue_damage.h"

namespace snapview {
namespace {

using corvina::ui::InterfaceLanguage;

// The text of the message box the app shows when path cannot be opened for why.
QString CannotOpenMessage(CSnapviewApp& app, const QString& path, PictureStatus why) {
    QString text;
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->close();
        }
    });
    app.m_reportCannotOpen(nullptr, path, why);
    return text;
}

TEST(SnapviewLanguage, TheOpenDialogAndTheMessagesFollowTheLanguage) {
    struct Case {
        InterfaceLanguage language;
        QStringList filters;
        QString notRegular, cannotOpen;
    };
    const Case cases[] = {
        {InterfaceLanguage::Japanese, {"Snapview ﾌｧｲﾙ (*.bmp)", "PNG ﾌｧｲﾙ (*.png)"},
         "/p/a.bmp\n通常のファイルではないため、開くことができません。", "/p/a.bmp\nこのファイルを開くことができません。"},
        {InterfaceLanguage::English, {"Snapview files (*.bmp)", "PNG files (*.png)"},
         "/p/a.bmp\nThis is not a regular file, so it cannot be opened.", "/p/a.bmp\nThis file cannot be opened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language == InterfaceLanguage::English ? "English" : "Japanese");
        QTranslator catalogue;
        ASSERT_TRUE(InstallCatalogue(catalogue, c.language, {QStringLiteral("/nonexistent"), CORVINA_CATALOGUE_DIR}));
        EXPECT_EQ(MakeOpenDialog(nullptr)->nameFilters(), c.filters);
        CSnapviewApp app;
        EXPECT_EQ(CannotOpenMessage(app, "/p/a.bmp", PictureStatus::NotRegularFile), c.notRegular);
        EXPECT_EQ(CannotOpenMessage(app, "/p/a.bmp", PictureStatus::CannotOpen), c.cannotOpen);
        QCoreApplication::removeTranslator(&catalogue);
    }
}

TEST(SnapviewLanguage, EnglishWithoutItsCatalogueIsReported) {
    QTemporaryDir empty;
    QTranslator catalogue;
    EXPECT_FALSE(InstallCatalogue(catalogue, InterfaceLanguage::English, {empty.path()}));
    EXPECT_EQ(MakeOpenDialog(nullptr)->nameFilters().first(), QStringLiteral("Snapview ﾌｧｲﾙ (*.bmp)"));
}

// Snapview started in English over its catalogue in folder, as its main does, then its
// window shown and its translated texts looked up (Qt's own through the same catalogue).
// Ends the process: 0 when the outcome is the one expected, else 1 after saying what happened.
[[noreturn]] void StartInEnglish(const QString& folder, bool expectEnglish) {
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    std::FILE* caught = std::tmpfile();
    ::dup2(::fileno(caught), 2);
    QTranslator catalogue;
    const InterfaceLanguage language = InstallInterfaceLanguage(catalogue, InterfaceLanguage::English, {folder});
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    std::rewind(caught);
    std::string said;
    for (int c; (c = std::fgetc(caught)) != EOF;) said.push_back(static_cast<char>(c));

    CSnapviewApp app;
    app.InitInstance({});
    const QString filter = MakeOpenDialog(nullptr)->nameFilters().value(0);
    const QString message = CannotOpenMessage(app, "/p/a.bmp", PictureStatus::CannotOpen);

    const bool english = language == InterfaceLanguage::English;
    bool ok = english == expectEnglish;
    if (!english)
        ok = ok && filter == QStringLiteral("Snapview ﾌｧｲﾙ (*.bmp)") &&
             message.endsWith(QStringLiteral("このファイルを開くことができません。"));
    ok = ok && (english ? said.empty()
                        : std::count(said.begin(), said.end(), '\n') == 1 && said.rfind("snapview: ", 0) == 0);
    if (!ok)
        std::fprintf(stderr, "language %s, filter \"%s\", message \"%s\", standard error: \"%s\"\n",
                     english ? "English" : "Japanese", filter.toStdString().c_str(), message.toStdString().c_str(),
                     said.c_str());
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

// Each start in a process of its own, so that a crash is one failed case.
TEST(SnapviewLanguage, DamagedCataloguesGoOnInJapaneseWithOneLineOrInEnglishWhereOnlyATextChanged) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("snapview_en.qm"));
    std::ifstream in(std::string(CORVINA_CATALOGUE_DIR) + "/snapview_en.qm", std::ios::binary);
    const std::vector<uint8_t> intact{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(intact.empty());
    auto write = [&file](const std::vector<uint8_t>& bytes) {
        std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write(intact);
    EXPECT_EXIT(StartInEnglish(dir.path(), true), ::testing::ExitedWithCode(0), "") << "intact";
    for (const auto& damaged : corvina::testing::DamagedCatalogues(intact)) {
        write(damaged.bytes);
        EXPECT_EXIT(StartInEnglish(dir.path(), damaged.textOnly), ::testing::ExitedWithCode(0), "") << damaged.what;
    }
}

}  // namespace
}  // namespace snapview
