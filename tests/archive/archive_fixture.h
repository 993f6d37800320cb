/*
 * This fixture gives each archive test a fresh temporary folder holding an empty base directory
 * and a source folder. SourceSettings points at the base. Helpers build a volume from the source
 * folder and read files back as bytes. m_ports holds the in-memory message box and keyboard that
 * the code under test reports to. Tests therefore check m_ports.messageBox.shown, and set
 * m_ports.keyboard, to see and steer prompts.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/temp_folder_test.h"
#include "archive/volume_source.h"
#include "platform/os/files.h"
#include "platform/ui/memory_ports.h"

namespace corvina::archive::testing {

namespace fs = std::filesystem;

// A base directory and a source folder in a fresh temporary folder, with in-memory ports.
class ArchiveTest : public corvina::testing::TempFolderTest {
protected:
    void SetUp() override {
        // The parent SetUp runs first because it creates m_dir.
        TempFolderTest::SetUp();
        fs::create_directories(m_dir / "base");
        fs::create_directories(m_dir / "src");
        // The trailing slash lets Base() and Volume() append names directly.
        m_settings.baseDir = (m_dir / "base").string() + "/";
    }
    std::string Src() const { return (m_dir / "src").string() + "/"; }
    std::string Base() const { return m_settings.baseDir; }
    std::string Volume(const char* name = "disk1") const { return Base() + name + ".vd"; }
    // A missing or unreadable file gives an empty vector, not an error.
    std::vector<uint8_t> FileBytes(const fs::path& p) { return os::ReadWholeFile(p).value_or(std::vector<uint8_t>{}); }

    // Builds Src() into Base()/name.vd and name.vdh.
    bool BuildVolume(const char* name = "disk1", std::string_view extensions = ".X;.TXT;") {
        CVolumeSource builder(m_settings);
        // Entries whose extension is in the list are stored compressed. Others, such as the .bmp
        // files in the reader tests, are stored as they are.
        return builder.Build(Volume(name), Src(), extensions);
    }
    static std::string Repeat(std::string_view s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
    static std::string AsString(const uint8_t* data, uint32_t size) {
        return std::string(reinterpret_cast<const char*>(data), size);
    }

    ui::MemoryPorts m_ports;
    SourceSettings m_settings;
};

}  // namespace corvina::archive::testing
