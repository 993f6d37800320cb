// corvina-demogen OUTDIR: writes the demo content beside the programs: the loose files of
// both archive volumes (OUTDIR/demo/disk1, OUTDIR/demo/disk2), the eye textures and
// backgrounds (OUTDIR/TEXTURE, OUTDIR/BACKGROUND) and drive.dat. Same bytes every run.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "content.h"
#include "english.h"
#include "figure.h"
#include "pictures.h"
#include "rm_thumbnail.h"

namespace fs = std::filesystem;
using namespace corvina::demogen;

namespace {

// Writes a ".tmp" sibling and renames it onto the target, so the real name never holds a partly
// written file. Returns false if the stream has failed after the write or if the rename reports an
// error.
bool WriteFile(const fs::path& p, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(tmp, p, ec);
    return !ec;
}

// Archive names use backslashes; on disk they become folders.
fs::path OnDisk(const fs::path& root, const std::string& entry) {
    // Each backslash becomes '/', so "STD\std.OBJ" lands at root/STD/std.OBJ.
    std::string s = entry;
    for (char& ch : s)
        if (ch == '\\') ch = '/';
    return root / s;
}

// Keeps everything up to and including the last backslash. With none, rfind gives npos and npos +
// 1 wraps to 0, giving an empty string. "OPTION\plist.txt" gives "OPTION\".
std::string DirOf(const std::string& entry) { return entry.substr(0, entry.rfind('\\') + 1); }

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size check comes first, so the compare offset cannot underflow.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The character's standing base pose: its directory's name in lower case (STD\std.OBJ).
std::string StandingPose(const Content& c, const std::string& model) {
    // Only the first path component counts: "STD\ARM\x.x" yields the candidate "STD\std.OBJ". A
    // path without a backslash, or a candidate absent from disk1, yields an empty string, which
    // callers read as "no character".
    size_t cut = model.find('\\');
    if (cut == std::string::npos) return {};
    std::string name = model.substr(0, cut);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string pose = model.substr(0, cut + 1) + name + ".OBJ";
    return c.disk1.count(pose) ? pose : std::string();
}

// Every collection list entry gets a thumbnail of what it loads. A part of a character
// is shown on the character, framed on it and what hangs on it, turned so that its bend
// reads; a trunk, on the whole figure; anything else, on its own.
void AddThumbnails(Content& c, const Image& eye) {
    FileSet thumbs;
    ThumbnailRenderer renderer(eye);
    // Only disk2's collection lists are scanned. Each line has the form "model|thumb|label",
    // resolved against the list's own directory.
    for (const auto& [name, bytes] : c.disk2) {
        if (!EndsWith(name, "plist.txt")) continue;
        std::string dir = DirOf(name);
        std::string text(bytes.begin(), bytes.end());
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            // Lines end in CRLF. When the last line has none, end is the text size and pos jumps
            // past it, which ends the loop.
            pos = end + 2;
            size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
            // Lines with fewer than two bars, such as the "//" heading line main writes, are
            // skipped.
            if (bar1 == std::string::npos || bar2 == std::string::npos) continue;
            std::string model = dir + line.substr(0, bar1);
            std::string thumb = dir + line.substr(bar1 + 1, bar2 - bar1 - 1);
            std::vector<PlacedModel> placed;
            ThumbnailView view;
            const std::string standing = StandingPose(c, model);
            // Three cases. A base pose (.OBJ) is assembled whole. A model whose directory appears
            // in its character's standing pose file is shown on the character. Anything else is
            // drawn alone at identity.
            if (EndsWith(model, ".OBJ")) {
                placed = AssembleBasePose(c, model);
                if (auto yaw = c.thumbnailYaw.find(model); yaw != c.thumbnailYaw.end()) view.yaw = yaw->second;
            } else if (!standing.empty() && std::string(c.disk1.at(standing).begin(), c.disk1.at(standing).end())
                                                    .find(DirOf(model)) != std::string::npos) {
                const std::string part = DirOf(model);
                // The trunk's directory holds exactly one backslash, at its end ("STD\"), so find
                // lands on the last index; deeper parts such as "STD\ARM\" fail this test.
                if (part.find('\\') + 1 == part.size()) {  // the trunk: the figure in its posture
                    auto pose = c.thumbnailPose.find(model);
                    const std::string shown = pose == c.thumbnailPose.end() ? standing : pose->second;
                    // The model replaces the pose line sharing its directory, so the trunk appears
                    // inside the whole posed figure. The yaw looked up is the shown pose's, not
                    // the model's.
                    placed = AssembleBasePose(c, shown, model);
                    if (auto yaw = c.thumbnailYaw.find(shown); yaw != c.thumbnailYaw.end()) view.yaw = yaw->second;
                } else {
                    std::vector<std::string> dirs;
                    // dirs comes back parallel to placed. The focus box covers only models whose
                    // directory starts with this part's directory, while the whole figure is still
                    // drawn.
                    placed = AssembleBasePose(c, standing, model, &dirs);
                    std::vector<PlacedModel> focus;
                    for (size_t i = 0; i < placed.size() && i < dirs.size(); ++i)
                        if (dirs[i].compare(0, part.size(), part) == 0) focus.push_back(placed[i]);
                    ModelBounds(focus, view.focusLo, view.focusHi);
                    view.framed = true;
                    // Seen from the limb's own side, half turned: bends forwards and sideways both read.
                    const bool right = part.find("\\R") != std::string::npos;
                    const bool neck = part.find("NECK") != std::string::npos;
                    // Neck parts take -0.6, directories containing "\R" take -0.75, and all others
                    // 0.75; the neck test is checked first.
                    view.yaw = neck ? -0.6 : right ? -0.75 : 0.75;
                }
            } else {
                for (const auto& m : c.models)
                    if (m.path == model) placed.push_back({&m.model, Mat4{}, &c.disk1.at(model)});
            }
            // Thumbnails are 64 pixels square at JPEG quality 90, and nothing is stored when
            // nothing was placed. They are collected apart and merged after the loop, so disk2 is
            // not changed while it is being iterated.
            if (!placed.empty()) thumbs[thumb] = EncodeJpeg(renderer.Render(placed, 64, view), 90);
        }
    }
    // map insert keeps an existing entry of the same name rather than overwriting it.
    c.disk2.insert(thumbs.begin(), thumbs.end());
}

size_t Triangles(const std::vector<PlacedModel>& models) {
    size_t n = 0;
    // A model placed twice is counted twice.
    for (const auto& m : models) n += m.model->TriangleCount();
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvina-demogen OUTDIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const fs::path out = argv[1];

    Content c;
    const Proportions figures[] = {StandardFigure(), ChibiFigure()};
    std::vector<BasePoseEntry> poses[2];
    // Each character's returned list starts with its standing pose; the roster below relies on
    // front() being that entry.
    for (int i = 0; i < 2; ++i) poses[i] = AddCharacter(c, figures[i]);
    // The characters standing first, then their posed base poses, one character after the other.
    std::string roster = "// キャラクタ（基本ポーズ）\r\n";
    // Both standing poses come first, then each character's remaining poses in order, one
    // "path|thumbnail|label" line each, ended by CRLF.
    for (const auto& e : {poses[0].front(), poses[1].front()}) roster += e.path + "|" + e.thumbnail + "|" + e.label + "\r\n";
    for (const auto& list : poses)
        for (size_t i = 1; i < list.size(); ++i) roster += list[i].path + "|" + list[i].thumbnail + "|" + list[i].label + "\r\n";
    c.disk2["plist.txt"] = SjisText(roster);
    AddProps(c);
    AddLightMarkers(c);
    // Any piece without an English name is reported, and the run stops with status 1 before any
    // file is written.
    if (const std::vector<std::string> missing = AddEnglishNames(c); !missing.empty()) {
        for (const std::string& piece : missing) std::fprintf(stderr, "corvina-demogen: no English for \"%s\"\n", piece.c_str());
        return 1;
    }
    const EyeStyle eyes[] = {{{0.55, 0.33, 0.18}}, {{0.25, 0.5, 0.85}}, {{0.3, 0.62, 0.35}}, {{0.55, 0.35, 0.7}}};
    // Only the first eye style textures the eyes in thumbnails.
    AddThumbnails(c, DrawEye(eyes[0], 128));

    for (int i = 0; i < 4; ++i) {
        char name[32];
        // Produces eye_01a.bmp through eye_04a.bmp, one per style.
        std::snprintf(name, sizeof name, "TEXTURE/eye_%02da.bmp", i + 1);
        c.base[name] = EncodeBmp(DrawEye(eyes[i], 128));
    }
    const char* backgrounds[] = {"BACKGROUND/bg_sky.jpg", "BACKGROUND/bg_studio.jpg", "BACKGROUND/bg_room.jpg"};
    // Kinds 0, 1 and 2 are the sky, the studio and the room, each drawn at 640×480 and encoded at
    // quality 88.
    for (int i = 0; i < 3; ++i) c.base[backgrounds[i]] = EncodeJpeg(DrawBackground(i, 640, 480), 88);
    std::string drive = "demo/disk1/|demo/disk2/|\r\nTEXTURE/|BACKGROUND/|\r\n";
    c.base["drive.dat"] = Bytes(drive.begin(), drive.end());

    // Start from empty folders so an entry dropped from the generator leaves the volumes.
    std::error_code ec;
    // Only the demo tree is cleared; TEXTURE, BACKGROUND and drive.dat are overwritten in place.
    // An error from remove_all is ignored.
    fs::remove_all(out / "demo", ec);
    bool ok = true;
    size_t bytes1 = 0, bytes2 = 0;
    // The comma operator runs both parts. Each write's result is and-ed into ok, so one failure
    // does not stop the remaining writes, and the byte counts include files whose write failed.
    for (const auto& [name, bytes] : c.disk1) ok &= WriteFile(OnDisk(out / "demo" / "disk1", name), bytes), bytes1 += bytes.size();
    for (const auto& [name, bytes] : c.disk2) ok &= WriteFile(OnDisk(out / "demo" / "disk2", name), bytes), bytes2 += bytes.size();
    for (const auto& [name, bytes] : c.base) ok &= WriteFile(out / name, bytes);
    if (!ok) {
        std::fprintf(stderr, "corvina-demogen: cannot write below %s\n", out.c_str());
        return 1;
    }

    size_t all = 0;
    for (const auto& m : c.models) all += m.model.TriangleCount();
    for (const auto& p : figures) {
        // CHIBI maps to "chibi" and any other directory to "std", which names the same standing
        // pose files StandingPose looks for.
        std::string name = p.dir == "CHIBI" ? "chibi" : "std";
        auto pose = AssembleBasePose(c, p.dir + "\\" + name + ".OBJ");
        std::printf("%s: %zu parts, %zu triangles\n", name.c_str(), pose.size(), Triangles(pose));
    }
    // The time covers building, rendering and writing everything.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("models %zu (%zu triangles), disk1 %zu entries %zu bytes, disk2 %zu entries %zu bytes, %.0f ms\n",
                c.models.size(), all, c.disk1.size(), bytes1, c.disk2.size(), bytes2, ms);
    return 0;
}
