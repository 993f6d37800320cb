// Snapview's texts in both interface languages: English from the catalogue built for the
// program, the system's own Japanese with none loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include "snapview_app.h"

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

}  // namespace
}  // namespace snapview
