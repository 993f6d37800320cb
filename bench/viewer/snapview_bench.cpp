// How long Snapview takes from the start of its process to the first paint of a 3200 x 2400
// render (a 24-bit BMP of 23 MB, as Corvina writes it), beside the same program painting a
// 1 x 1 picture: the difference is what the picture costs, the rest is starting Qt and
// showing a window. Wall time from before the process is spawned to the clock Snapview
// prints at its first paint; the child's CPU time is shown too, since on a shared machine
// the wall time also counts waiting for a core. The goal is under 100 ms.
//
// usage: bench_snapview [RUNS]   (under X when DISPLAY is set, else the offscreen platform)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A 24-bit bottom-up BMP with a smooth picture in it, written as Corvina writes renders.
void WriteBmp(const std::string& path, int width, int height) {
    const size_t row = (3 * size_t(width) + 3) / 4 * 4;
    std::vector<uint8_t> file(54 + row * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, uint32_t(file.size()), 4);
    Put(file, 10, 54, 4);
    Put(file, 14, 40, 4);
    Put(file, 18, uint32_t(width), 4);
    Put(file, 22, uint32_t(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &file[54 + size_t(y) * row + 3 * size_t(x)];
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t(y * 255 / height);
            p[2] = uint8_t((x + y) & 0xFF);
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

struct Run {
    double wallMs = -1, cpuMs = -1;
};

Run FirstPaint(const std::string& picture) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = SNAPVIEW_PROGRAM;
    char* argv[] = {program.data(), const_cast<char*>(picture.c_str()), nullptr};
    const int64_t start = NowNs();
    pid_t pid;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    long long painted = 0;
    if (std::sscanf(text.c_str(), "first-paint %lld", &painted) != 1) return {};
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {(painted - start) / 1e6, cpu};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    setenv("SNAPVIEW_EXIT_AFTER_FIRST_PAINT", "1", 1);
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char folder[] = "/tmp/snapview-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string large = std::string(folder) + "/render-3200x2400.bmp";
    const std::string tiny = std::string(folder) + "/render-1x1.bmp";
    WriteBmp(large, 3200, 2400);
    WriteBmp(tiny, 1, 1);
    FirstPaint(large);  // the file into the page cache, the libraries into memory

    std::vector<double> largeWall, largeCpu, tinyWall, tinyCpu;
    for (int i = 0; i < runs; ++i) {
        const Run t = FirstPaint(tiny), l = FirstPaint(large);
        if (t.wallMs < 0 || l.wallMs < 0) {
            std::fprintf(stderr, "snapview did not report a first paint\n");
            return 1;
        }
        tinyWall.push_back(t.wallMs);
        tinyCpu.push_back(t.cpuMs);
        largeWall.push_back(l.wallMs);
        largeCpu.push_back(l.cpuMs);
    }
    std::remove(large.c_str());
    std::remove(tiny.c_str());
    rmdir(folder);

    const char* platform = getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "xcb";
    std::printf("snapview, process start to first paint (median of %d, platform %s)\n", runs, platform);
    std::printf("  %-24s %9s %9s\n", "picture", "wall ms", "cpu ms");
    std::printf("  %-24s %9.1f %9.1f\n", "1 x 1 BMP", Median(tinyWall), Median(tinyCpu));
    std::printf("  %-24s %9.1f %9.1f\n", "3200 x 2400 BMP (23 MB)", Median(largeWall), Median(largeCpu));
    std::printf("  ratio large / tiny       %9.2f %9.2f\n", Median(largeWall) / Median(tinyWall),
                Median(largeCpu) / Median(tinyCpu));
    std::printf("  goal: 3200 x 2400 under 100 ms wall: %s\n", Median(largeWall) < 100 ? "met" : "NOT met");
    return 0;
}
