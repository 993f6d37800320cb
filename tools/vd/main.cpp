// corvina-vd: builds, lists, verifies and extracts archive volumes from the command line,
// with the same code the program uses.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/lzw.h"
#include "archive/volume_source.h"
#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "platform/ui/system_ports.h"

using namespace corvina;
namespace fs = std::filesystem;

namespace {

// Exit codes are 2 for wrong use, 1 for a failed operation and 0 for success.
constexpr int kUsageError = 2;
// A semicolon-separated list of extensions whose entries are stored compressed.
constexpr std::string_view kDefaultExtensions = ".X;.TXT;";

// Points at the console message box while main runs and stays null before that. Build compares its
// `shown` counter to notice problems reported through message boxes rather than through a return
// value.
ui::ConsoleMessageBox* g_boxes = nullptr;

// Returns kUsageError so callers can return it directly; the help command ignores it and exits 0.
int Usage() {
    std::fprintf(stderr,
                 "usage: corvina-vd build FOLDER OUTDIR NAME [--extensions LIST]\n"
                 "       corvina-vd list VOLUME.vd\n"
                 "       corvina-vd verify VOLUME.vd\n"
                 "       corvina-vd extract VOLUME.vd ENTRY [OUT|-]\n"
                 "Entries are named as the program asks for them, e.g. 'PARTS\\HEAD.X' (any case).\n"
                 "LIST: extensions stored compressed, default \"%s\".\n",
                 std::string(kDefaultExtensions).c_str());
    return kUsageError;
}

// Returns the absolute parent folder with a trailing slash, so file names can be appended
// directly: "vols/A.vd" run from /w gives "/w/vols/".
std::string Dir(const fs::path& p) {
    fs::path dir = fs::absolute(p).parent_path();
    std::string s = dir.string();
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

// Opens the volume the program's way: data file at path, header volume beside it.
std::unique_ptr<archive::CVolumeSource> OpenVolume(const fs::path& path) {
    if (!fs::is_regular_file(path)) {
        std::fprintf(stderr, "corvina-vd: %s: no such volume file\n", path.c_str());
        return nullptr;
    }
    archive::SourceSettings settings;
    settings.baseDir = Dir(path);
    // The header volume must sit in the same folder as STEM.VDH in any letter case, so DATA.vd
    // pairs with DATA.VDH or data.vdh.
    if (!os::ResolveCaseInsensitive(settings.baseDir, path.stem().string() + ".VDH")) {
        std::fprintf(stderr, "corvina-vd: %s: header volume %s.vdh missing\n", path.c_str(), path.stem().c_str());
        return nullptr;
    }
    auto volume = std::make_unique<archive::CVolumeSource>(settings);
    if (!volume->Open(fs::absolute(path).string(), "", "")) {
        std::fprintf(stderr, "corvina-vd: %s: the volume is damaged\n", path.c_str());
        return nullptr;
    }
    return volume;
}

const char* ResultText(archive::ReadResult r) {
    switch (r) {
        case archive::ReadResult::Ok: return "ok";
        case archive::ReadResult::NotHere: return "not in the volume";
        case archive::ReadResult::MediumMissing: return "data file unreadable or shorter than its index";
        case archive::ReadResult::Damaged: return "damaged";
    }
    // Reached only for a value outside the four listed cases.
    return "?";
}

int Build(const std::vector<std::string>& args) {
    std::string extensions(kDefaultExtensions);
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        // A trailing --extensions with no value is kept as a positional argument, which then fails
        // the count of three.
        if (args[i] == "--extensions" && i + 1 < args.size()) extensions = args[++i];
        else positional.push_back(args[i]);
    }
    if (positional.size() != 3) return Usage();
    const fs::path folder = positional[0], outDir = positional[1];
    const std::string& name = positional[2];
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "corvina-vd: %s: not a folder\n", folder.c_str());
        return 1;
    }
    // A name containing '/' would place the volume outside OUTDIR, because it is appended to
    // baseDir below.
    if (name.empty() || name.find('/') != std::string::npos) {
        std::fprintf(stderr, "corvina-vd: %s: a volume name is a plain file name\n", name.c_str());
        return kUsageError;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    archive::SourceSettings settings;
    // Both folders are made absolute, normalized and given a trailing slash, because Build joins
    // them with file names by concatenation.
    settings.baseDir = fs::absolute(outDir).lexically_normal().string();
    if (settings.baseDir.back() != '/') settings.baseDir.push_back('/');
    std::string source = fs::absolute(folder).lexically_normal().string();
    if (source.back() != '/') source.push_back('/');

    archive::CVolumeSource volume(settings);
    const int shownBefore = g_boxes->shown;
    const bool built = volume.Build(settings.baseDir + name + ".vd", source, extensions);
    // A build counts as failed if it returns false or if any message box appeared while it ran.
    if (!built || g_boxes->shown > shownBefore) {
        std::fprintf(stderr, "corvina-vd: the volume was not built\n");
        return 1;
    }
    std::printf("%s%s.vd and %s.vdh written\n", settings.baseDir.c_str(), name.c_str(), name.c_str());
    return 0;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    std::unique_ptr<archive::CVolumeSource> volume = OpenVolume(args[0]);
    if (!volume) return 1;
    std::printf("%10s %10s %5s  %s\n", "offset", "stored", "lzw", "name");
    // Stored sizes are summed in 64 bits, since a total of many 32-bit sizes can exceed 32 bits.
    uint64_t stored = 0;
    for (size_t i = 0; i < volume->EntryCount(); ++i) {
        const auto& r = volume->Record(i);
        stored += r.storedSize;
        // Names are held in Shift JIS and converted to UTF-8 only for printing.
        std::printf("%10u %10u %5s  %s\n", r.offset, r.storedSize, (r.flags & archive::kRecordCompressed) ? "yes" : "-",
                    text::SjisToUtf8(volume->Names()[i]).c_str());
    }
    std::printf("%zu entries, %llu bytes stored, largest entry %u bytes\n", volume->EntryCount(),
                static_cast<unsigned long long>(stored), volume->Header().largestSize);
    return 0;
}

int Verify(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    std::unique_ptr<archive::CVolumeSource> volume = OpenVolume(args[0]);
    if (!volume) return 1;
    const auto& h = volume->Header();
    size_t bad = 0;
    // Records must lie end to end from offset 0: a record at 0 with 100 bytes stored requires the
    // next one at offset 100. Each entry keeps only its last problem, so a read failure hides an
    // offset mismatch.
    uint64_t expectedOffset = 0;
    for (size_t i = 0; i < volume->EntryCount(); ++i) {
        const std::string& name = volume->Names()[i];
        const auto& rec = volume->Record(i);
        std::string problem;
        if (rec.offset != expectedOffset) problem = "offset out of sequence";
        expectedOffset = uint64_t(rec.offset) + rec.storedSize;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        archive::ReadResult r = volume->Read(name, &data, &size);
        if (r != archive::ReadResult::Ok) {
            problem = ResultText(r);
        } else if (!(rec.flags & archive::kRecordCompressed) && size != rec.storedSize) {
            problem = "size differs from its record";
        } else if (size > h.largestSize) {
            problem = "larger than the volume's largest entry";
        } else if (data[size] != 0) {
            problem = "not terminated";
        }
        if (!problem.empty()) {
            ++bad;
            std::printf("BAD  %s: %s\n", text::SjisToUtf8(name).c_str(), problem.c_str());
        }
    }
    // After the loop, expectedOffset is the size of the data area covered by the records. Added to
    // the data offset, it must equal the header's total size.
    if (uint64_t(h.dataOffset) + expectedOffset != h.totalSize) {
        ++bad;
        std::printf("BAD  data area: records cover %llu bytes, header says %llu\n",
                    static_cast<unsigned long long>(expectedOffset),
                    static_cast<unsigned long long>(h.totalSize - h.dataOffset));
    }
    std::printf("%zu entries, %zu bad\n", volume->EntryCount(), bad);
    return bad == 0 ? 0 : 1;
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) return Usage();
    std::unique_ptr<archive::CVolumeSource> volume = OpenVolume(args[0]);
    if (!volume) return 1;
    // The typed name is converted to the Shift JIS form in which the volume stores names, before
    // the lookup.
    const std::string entry = os::FileNameToSjis(args[1]);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    archive::ReadResult r = volume->Read(entry, &data, &size);
    if (r != archive::ReadResult::Ok) {
        std::fprintf(stderr, "corvina-vd: %s: %s\n", args[1].c_str(), ResultText(r));
        return 1;
    }
    std::string out;
    if (args.size() == 3) {
        out = args[2];
    } else {
        // The entry's own file name, in the current folder.
        std::string utf8 = text::SjisToUtf8(entry);
        // Both backslash and slash count as separators, so 'PARTS\HEAD.X' is written as HEAD.X.
        size_t cut = utf8.find_last_of("\\/");
        out = cut == std::string::npos ? utf8 : utf8.substr(cut + 1);
    }
    if (out == "-") {
        // A short write to stdout exits with 1.
        return std::fwrite(data, 1, size, stdout) == size ? 0 : 1;
    }
    if (!os::WriteFileAtomic(out, {data, size})) {
        std::fprintf(stderr, "corvina-vd: %s: cannot write: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    ui::ConsolePorts ports("corvina-vd");
    // Must be set before dispatch, since Build reads g_boxes. The ports object lives until main
    // returns.
    g_boxes = &ports.messageBox;
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "build") return Build(args);
    if (command == "list") return List(args);
    if (command == "verify") return Verify(args);
    if (command == "extract") return Extract(args);
    if (command == "-h" || command == "--help" || command == "help") {
        Usage();
        return 0;
    }
    std::fprintf(stderr, "corvina-vd: unknown command \"%s\"\n", command.c_str());
    return Usage();
}
