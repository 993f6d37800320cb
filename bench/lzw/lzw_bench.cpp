// Our LZW coder side by side with compress -b 15 / uncompress (ncompress) on the same
// corpus: DirectX text models shipped by Debian (assimp-testmodels) plus generated
// model and definition text. Prints MB/s of both, ours/theirs, and both compressed sizes.
//
// usage: bench_lzw [FILE|FOLDER]...   (default: /usr/share/assimp/models plus generated text)
// Their figures are whole-process wall times (start-up included, input from the page
// cache, output to a pipe drained by us); ours are in-memory. Best of several runs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive/lzw.h"
#include "platform/os/files.h"
#include "platform/text/sjis.h"

using namespace corvina;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The number of timed runs on each side, ours through Best and theirs in the peer loops; each side
// keeps its fastest.
constexpr int kRuns = 7;

// Checks for a DirectX text header: "xof " at offset 0 and "txt " at offset 8. Only files found
// while walking a folder pass through this test; a file named directly is taken whatever it holds.
bool IsTextModel(const std::vector<uint8_t>& bytes) {
    return bytes.size() > 16 && std::memcmp(bytes.data(), "xof ", 4) == 0 && std::memcmp(bytes.data() + 8, "txt ", 4) == 0;
}

void AddFile(const fs::path& p, std::vector<std::vector<uint8_t>>* items) {
    auto bytes = os::ReadWholeFile(p);
    if (bytes && IsTextModel(*bytes)) items->push_back(std::move(*bytes));
}

// Model text with the number formats of exported models, and Shift-JIS definition lines.
std::vector<uint8_t> GeneratedText(size_t size) {
    // A fixed seed makes the generated text the same on every run, so sizes and rates compare
    // across runs.
    std::mt19937 rng(1);
    std::string s;
    const std::string labels[] = {text::Utf8ToSjis("体"), text::Utf8ToSjis("頭"), text::Utf8ToSjis("左目"),
                                  text::Utf8ToSjis("点光源１"), text::Utf8ToSjis("肌")};
    char line[160];
    // A whole frame block is added before the size is checked again, so the result ends a little
    // past the size asked for.
    while (s.size() < size) {
        // Between 50 and 449 vertices per mesh, with as many triangles, whose corners are random
        // vertex indices.
        int verts = 50 + rng() % 400;
        s += "Frame FRM-part_" + std::to_string(rng() % 500) + " {\n Mesh {\n  " + std::to_string(verts) + ";\n";
        for (int v = 0; v < verts; ++v) {
            std::snprintf(line, sizeof line, "  %.6f;%.6f;%.6f;,\n", (rng() % 20000) / 1000.0 - 10,
                          (rng() % 20000) / 1000.0 - 10, (rng() % 20000) / 1000.0 - 10);
            s += line;
        }
        for (int f = 0; f < verts; ++f) {
            std::snprintf(line, sizeof line, "  3;%u,%u,%u;,\n", unsigned(rng() % verts), unsigned(rng() % verts),
                          unsigned(rng() % verts));
            s += line;
        }
        s += " }\n}\n";
        // Twenty definition lines per block, each ending in CRLF and holding one of the five
        // Shift-JIS labels.
        for (int k = 0; k < 20; ++k)
            s += "PARTS\\P" + std::to_string(rng() % 100) + "\\|" + labels[rng() % 5] + "|ADD // note\r\n";
    }
    return {s.begin(), s.end()};
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs argv with input on stdin and returns (wall seconds, bytes written to stdout).
std::pair<double, size_t> RunPeer(const std::vector<std::string>& args, const fs::path& input) {
    // out[0] is the read end kept by the parent; out[1] becomes the child's stdout.
    int out[2];
    if (::pipe(out) != 0) return {0, 0};
    auto start = Clock::now();
    pid_t pid = ::fork();
    // In the child, stdin is reopened on the input file and stdout moved onto the pipe. Exit 126
    // means the input could not be opened, 127 that exec failed; both exceed 2, so the parent
    // reports failure.
    if (pid == 0) {
        FILE* in = std::freopen(input.c_str(), "rb", stdin);
        if (in == nullptr) ::_exit(126);
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent must drain the pipe while the child runs, or the child would block once the pipe
    // is full; the bytes are only counted.
    static char buffer[1 << 16];
    size_t total = 0;
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The time is taken after waitpid, so it covers fork, exec, start-up, the whole output and the
    // child's exit.
    double t = Seconds(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 2) return {0, 0};  // compress exits 2 when it does not shrink
    return {t, total};
}

// Best wall time of kRuns calls of f.
template <class F>
double Best(F&& f) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        auto start = Clock::now();
        f();
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<uint8_t>> items;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) roots.emplace_back(argv[i]);
    // Defaults apply only with no arguments: the assimp-testmodels folder, plus generated text
    // added below.
    const bool defaults = roots.empty();
    if (defaults) roots.emplace_back("/usr/share/assimp/models");
    for (const auto& root : roots) {
        std::error_code ec;
        // Folders are walked recursively, with errors ending the walk quietly through ec; the
        // paths are sorted so the corpus order is the same on every run.
        if (fs::is_directory(root, ec)) {
            std::vector<fs::path> files;
            for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->is_regular_file()) files.push_back(it->path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) AddFile(f, &items);
        } else {
            auto bytes = os::ReadWholeFile(root);
            if (bytes) items.push_back(std::move(*bytes));
        }
    }
    size_t shipped = 0;
    for (const auto& it : items) shipped += it.size();
    // The generated text is as large as the shipped part but at least 4 MiB (4u << 20 = 4194304):
    // 1.5 MB shipped gives 4 MiB generated, 6 MB shipped gives 6 MB.
    if (defaults) items.push_back(GeneratedText(std::max<size_t>(4u << 20, shipped)));

    std::vector<uint8_t> corpus;
    for (const auto& it : items) corpus.insert(corpus.end(), it.begin(), it.end());
    if (corpus.empty()) {
        std::fprintf(stderr, "bench_lzw: no input (install assimp-testmodels or name files)\n");
        return 1;
    }
    const double mb = corpus.size() / 1e6;
    std::printf("corpus: %zu files, %.2f MB (%.2f MB shipped DirectX text models)\n", items.size(), mb, shipped / 1e6);

    // Ours, on the corpus as one input (what the peer sees) and entry by entry (what a
    // volume does).
    archive::LzwCompressor compressor;
    // Compress overwrites block on each run; after the timing it holds the compressed corpus that
    // Expand reads.
    std::vector<uint8_t> block;
    const double ourCompress = Best([&] { compressor.Compress(corpus, &block); });
    const size_t ourSize = block.size();
    // The output buffer is 8 bytes larger than the corpus, and Expand is told its full size.
    std::vector<uint8_t> out(corpus.size() + 8);
    archive::LzwExpander expander;
    uint32_t length = 0;
    const double ourExpand = Best([&] {
        // Failure aborts at once, since the lambda cannot return an error through Best.
        if (expander.Expand(block, out.data(), out.size(), &length) != archive::ExpandResult::Ok) std::abort();
    });
    // The first corpus.size() bytes of out must equal the corpus.
    if (!std::equal(corpus.begin(), corpus.end(), out.begin())) {
        std::fprintf(stderr, "bench_lzw: round trip differs\n");
        return 1;
    }
    size_t perEntrySize = 0;
    // Each entry is compressed alone and the sizes are summed. The sum is reset per run, so it
    // holds one run's total.
    const double perEntryCompress = Best([&] {
        perEntrySize = 0;
        for (const auto& it : items) {
            compressor.Compress(it, &block);
            perEntrySize += block.size();
        }
    });

    // Theirs. Our own output goes first, or the children would inherit it unwritten.
    std::fflush(stdout);
    // The folder name carries the process id, so two runs at once keep apart.
    const fs::path dir = fs::temp_directory_path() / ("bench_lzw-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path plain = dir / "corpus", packed = dir / "corpus.Z";
    // The temporary stream is flushed and closed at the end of this statement, before any child
    // opens the file.
    std::ofstream(plain, std::ios::binary).write(reinterpret_cast<const char*>(corpus.data()), corpus.size());
    double theirCompress = 1e30, theirExpand = 1e30;
    size_t theirSize = 0;
    for (int i = 0; i < kRuns; ++i) {
        auto [t, n] = RunPeer({"compress", "-b", "15", "-c"}, plain);
        // A zero time marks a failed pipe, an abnormal exit or an exit status above 2.
        if (t == 0) {
            std::fprintf(stderr, "bench_lzw: compress (Debian ncompress) did not run\n");
            fs::remove_all(dir);
            return 1;
        }
        theirCompress = std::min(theirCompress, t);
        theirSize = n;
    }
    {
        // Keep one compressed copy for the expansion runs.
        pid_t pid = ::fork();
        // This child writes compress's output straight into corpus.Z for the expansion runs. Its
        // exit status is not examined; the size check in the loop below catches a bad copy.
        if (pid == 0) {
            if (!std::freopen(plain.c_str(), "rb", stdin) || !std::freopen(packed.c_str(), "wb", stdout)) ::_exit(126);
            ::execlp("compress", "compress", "-b", "15", "-c", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status;
        ::waitpid(pid, &status, 0);
    }
    for (int i = 0; i < kRuns; ++i) {
        auto [t, n] = RunPeer({"uncompress", "-c"}, packed);
        // uncompress must give back exactly as many bytes as the corpus has.
        if (t == 0 || n != corpus.size()) {
            std::fprintf(stderr, "bench_lzw: uncompress did not give the corpus back\n");
            fs::remove_all(dir);
            return 1;
        }
        theirExpand = std::min(theirExpand, t);
    }
    fs::remove_all(dir);

    std::printf("\n%-28s %12s %12s %10s\n", "", "ours", "ncompress", "ours/them");
    // Each ratio is their time over ours, so above 1 means ours is faster.
    std::printf("%-28s %9.1f MB/s %7.1f MB/s %9.2fx\n", "compression", mb / ourCompress, mb / theirCompress,
                theirCompress / ourCompress);
    std::printf("%-28s %9.1f MB/s %7.1f MB/s %9.2fx\n", "expansion", mb / ourExpand, mb / theirExpand,
                theirExpand / ourExpand);
    // Our size over theirs: below 1 means ours is smaller.
    std::printf("%-28s %12zu %12zu %9.3f\n", "compressed bytes", ourSize, theirSize, double(ourSize) / theirSize);
    std::printf("%-28s %11.2f%% %11.2f%%\n", "compressed / original", 100.0 * ourSize / corpus.size(),
                100.0 * theirSize / corpus.size());
    std::printf("%-28s %9.1f MB/s, %zu bytes (%.2f%%)\n", "ours, entry by entry", mb / perEntryCompress, perEntrySize,
                100.0 * perEntrySize / corpus.size());
    // The three targets: expansion at least 1.5 times as fast as uncompress, compression at least
    // as fast as compress, and a size at most 10% above theirs.
    std::printf("\ntargets: expansion >= 1.5x uncompress: %s; compression >= compress: %s; size within 10%%: %s\n",
                theirExpand / ourExpand >= 1.5 ? "met" : "NOT met", theirCompress / ourCompress >= 1.0 ? "met" : "NOT met",
                double(ourSize) / theirSize <= 1.10 ? "met" : "NOT met");
    return 0;
}
