// corvina started in English over damaged catalogues, its windows' or core's: each start
// goes on, in Japanese throughout with one line on standard error, or in English where the
// damage only changed a translation's text. Each start runs in a process of its own, so
// that a crash is one failed case and not the end of the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "gui/gui_application.h"
#include "gui/text_seam.h"
#include "scene/context.h"
#include "scene/messages.h"
#include "support/catalogue_damage.h"
#include "support/demo_window_set.h"

namespace corvina::gui {
namespace {

namespace fs = std::filesystem;

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool HasJapanese(const QString& text) {
    for (const QChar c : text)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF9F))
            return true;
    return false;
}

// The start as corvina's makes it, English asked for, the catalogues from folder; then the
// whole window set built and shown. Ends the process: 0 when the outcome is the one
// expected, else 1 after saying what happened.
[[noreturn]] void StartInEnglish(const fs::path& folder, bool expectEnglish) {
    // Standard error of the language's installation, caught in a file to count its lines.
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    std::FILE* caught = std::tmpfile();
    ::dup2(::fileno(caught), 2);
    InterfaceTranslators translators;
    const ui::InterfaceLanguage language =
        InstallInterfaceLanguage(translators, ui::InterfaceLanguage::English, {folder}, "corvina");
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    std::rewind(caught);
    std::string said;
    for (int c; (c = std::fgetc(caught)) != EOF;) said.push_back(static_cast<char>(c));

    std::optional<corvina::testing::DemoWindowSet> demo(std::in_place, kBase, "catalogues");
    demo->Set().Show();
    QTest::qWaitForWindowExposed(&demo->Set().Frame());
    const QString menu = demo->Set().Frame().menuBar()->actions().value(0)->text();
    const QString core = FromCoreText(scene::msg::LoadingObjects3D());
    demo.reset();

    const bool english = language == ui::InterfaceLanguage::English;
    const long lines = std::count(said.begin(), said.end(), '\n');
    bool ok = english == expectEnglish && HasJapanese(menu) == !english && HasJapanese(core) == !english;
    ok = ok && (english ? said.empty() : lines == 1 && said.rfind("corvina: ", 0) == 0);
    if (!ok)
        std::fprintf(stderr, "language %s, menu \"%s\", core text \"%s\", standard error: \"%s\"\n",
                     english ? "English" : "Japanese", menu.toStdString().c_str(), core.toStdString().c_str(),
                     said.c_str());
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

class DamagedCatalogueStart : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        m_dir = fs::temp_directory_path() / ("corvina-catalogues-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        for (const char* name : {"corvina_en.qm", "corvina_core_en.qm"})
            fs::copy_file(fs::path(CORVINA_CATALOGUE_DIR) / name, m_dir / name, fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_P(DamagedCatalogueStart, GoesOnInJapaneseWithOneLineOrInEnglishWhereOnlyATextChanged) {
    const fs::path file = m_dir / GetParam();
    const std::vector<uint8_t> intact = ReadFile(file);
    ASSERT_FALSE(intact.empty());
    EXPECT_EXIT(StartInEnglish(m_dir, true), ::testing::ExitedWithCode(0), "") << "intact";
    for (const auto& damaged : corvina::testing::DamagedCatalogues(intact)) {
        WriteFile(file, damaged.bytes);
        EXPECT_EXIT(StartInEnglish(m_dir, damaged.textOnly), ::testing::ExitedWithCode(0), "") << damaged.what;
    }
    // Missing altogether: the same as damaged.
    fs::remove(file);
    EXPECT_EXIT(StartInEnglish(m_dir, false), ::testing::ExitedWithCode(0), "") << "missing";
}

INSTANTIATE_TEST_SUITE_P(Catalogues, DamagedCatalogueStart, ::testing::Values("corvina_en.qm", "corvina_core_en.qm"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Windows" : "Core"); });

}  // namespace
}  // namespace corvina::gui
