// The peer our renderer is measured and checked against: a scene of scenes.h drawn by Mesa's
// software OpenGL through OSMesa (llvmpipe, or softpipe), with the fixed-function pipeline
// set up to match ours: perspective with square pixels, vertex lighting with a local viewer,
// back faces culled, translucent faces blended by their alpha after the opaque ones,
// farthest first, with the depth test on and depth writes off.
//
//   llvmpipe_peer [-scene figure|panes | -file SCENE.cvps] [-w W] [-h H] [-mode smooth|flat|wire|points]
//                 [-t SECONDS] [-ppm FILE]
//
// The environment picks the driver and its threads: GALLIUM_DRIVER=llvmpipe, and
// LP_NUM_THREADS=N rasterizer threads (0: the calling thread alone).
//
// A frame is clear + draw + glFinish (which leaves the picture in our buffer). After three
// frames of warming up (llvmpipe compiles its shaders then) frames run in five batches of
// about SECONDS / 5 each; one line reports the median batch rate (fps_median=), the median
// process CPU time per frame over all threads (cpu_ms_per_frame=) and the share of pixels
// that are not background. -ppm writes the last frame (P6, top row first).
#include <GL/osmesa.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "peer/scene_file.h"
#include "peer/scenes.h"

using corvina::scenes::Part;
using corvina::scenes::Scene;

namespace {

double Clock(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A translucent polygon: its triangles in its part's index array and its distance from
// the camera (the camera space is the world here: the camera sits at the origin).
struct Translucent {
    size_t part;
    size_t firstIndex, indexCount;
    float depth;
};

class Drawing {
public:
    explicit Drawing(const Scene& scene) : m_scene(scene), m_triangles(scene.parts.size()) {
        for (size_t p = 0; p < scene.parts.size(); ++p) {
            const Part& part = scene.parts[p];
            corvina::scenes::FanTriangles(part, m_triangles[p]);
            if (!part.Translucent()) continue;
            size_t index = 0;
            for (size_t i = 0; i < part.polygons.size(); i += part.polygons[i] + 1) {
                const uint32_t corners = part.polygons[i];
                float z = 0;
                for (uint32_t k = 1; k <= corners; ++k) z += part.positions[part.polygons[i + k]].z;
                m_translucent.push_back({p, index, 3 * size_t(corners - 2), z / static_cast<float>(corners)});
                index += 3 * size_t(corners - 2);
            }
        }
        std::stable_sort(m_translucent.begin(), m_translucent.end(),
                         [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
    }

    void Setup(int w, int h, const std::string& mode) const {
        const Scene& s = m_scene;
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double halfW = s.tanHalf * s.front, halfH = halfW * h / w;
        glFrustum(-halfW, halfW, -halfH, halfH, s.front, s.back);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glScalef(1, 1, -1);  // our left-handed world, looking along +z, into GL's eye space
        glClearColor(s.background[0], s.background[1], s.background[2], 1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);

        glEnable(GL_LIGHTING);
        const GLfloat ambient[4] = {s.ambient[0], s.ambient[1], s.ambient[2], 1}, black[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        // Positions go through the modelview just loaded: they are given in the world.
        const GLfloat towardsSun[4] = {-s.dirTravel[0], -s.dirTravel[1], -s.dirTravel[2], 0};
        const GLfloat sun[4] = {s.dirColor[0], s.dirColor[1], s.dirColor[2], 1};
        glLightfv(GL_LIGHT0, GL_POSITION, towardsSun);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, sun);
        glLightfv(GL_LIGHT0, GL_SPECULAR, sun);
        glEnable(GL_LIGHT0);
        if (s.pointColor[0] > 0 || s.pointColor[1] > 0 || s.pointColor[2] > 0) {
            const GLfloat at[4] = {s.pointPos[0], s.pointPos[1], s.pointPos[2], 1};
            const GLfloat lamp[4] = {s.pointColor[0], s.pointColor[1], s.pointColor[2], 1};
            glLightfv(GL_LIGHT1, GL_POSITION, at);
            glLightfv(GL_LIGHT1, GL_AMBIENT, black);
            glLightfv(GL_LIGHT1, GL_DIFFUSE, lamp);
            glLightfv(GL_LIGHT1, GL_SPECULAR, lamp);
            glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, s.pointAtt[0]);
            glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, s.pointAtt[1]);
            glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, s.pointAtt[2]);
            glEnable(GL_LIGHT1);
        }
        const GLfloat specular[4] = {s.specular[0], s.specular[1], s.specular[2], 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(s.power, 128.0f));
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

        glShadeModel(mode == "flat" ? GL_FLAT : GL_SMOOTH);
        if (mode == "wire") glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        if (mode == "points") glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }

    void Frame() const {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (size_t p = 0; p < m_scene.parts.size(); ++p)
            if (!m_scene.parts[p].Translucent()) Draw(p, 0, m_triangles[p].size());
        if (!m_translucent.empty()) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            for (const Translucent& t : m_translucent) Draw(t.part, t.firstIndex, t.indexCount);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        glFinish();
    }

private:
    void Draw(size_t p, size_t first, size_t count) const {
        const Part& part = m_scene.parts[p];
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, part.rgba);
        glVertexPointer(3, GL_FLOAT, sizeof(corvina::scenes::Vec3), part.positions.data());
        glNormalPointer(GL_FLOAT, sizeof(corvina::scenes::Vec3), part.normals.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, m_triangles[p].data() + first);
    }

    const Scene& m_scene;
    std::vector<std::vector<uint32_t>> m_triangles;  // per part, fanned
    std::vector<Translucent> m_translucent;          // in drawing order
};

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [-scene figure|panes | -file SCENE] [-w W] [-h H] [-mode smooth|flat|wire|points] [-t SECONDS] "
                 "[-ppm FILE]\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sceneName = "figure", sceneFile, mode = "smooth", ppm;
    int w = 1024, h = 768;
    double seconds = 2.5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "-scene") sceneName = value;
        else if (option == "-file") sceneFile = value;
        else if (option == "-w") w = std::atoi(value.c_str());
        else if (option == "-h") h = std::atoi(value.c_str());
        else if (option == "-mode") mode = value;
        else if (option == "-t") seconds = std::atof(value.c_str());
        else if (option == "-ppm") ppm = value;
        else return Usage(argv[0]);
    }
    if (argc % 2 == 0 || w < 1 || h < 1 || w > 16384 || h > 16384 || !(seconds >= 0)) return Usage(argv[0]);
    if (mode != "smooth" && mode != "flat" && mode != "wire" && mode != "points") return Usage(argv[0]);
    Scene scene;
    if (!sceneFile.empty()) {
        std::string error;
        std::optional<Scene> read = corvina::scenes::ReadSceneFile(sceneFile, &error);
        if (!read) {
            std::fprintf(stderr, "%s: %s\n", sceneFile.c_str(), error.c_str());
            return 1;
        }
        scene = std::move(*read);
        sceneName = "file";
    } else if (sceneName == "figure") scene = corvina::scenes::Figure();
    else if (sceneName == "panes") scene = corvina::scenes::Panes();
    else return Usage(argv[0]);

    const int attributes[] = {OSMESA_FORMAT, OSMESA_BGRA, OSMESA_DEPTH_BITS, 24, OSMESA_STENCIL_BITS, 0,
                              OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
    OSMesaContext context = OSMesaCreateContextAttribs(attributes, nullptr);
    std::vector<unsigned char> picture(static_cast<size_t>(w) * h * 4);
    if (!context || !OSMesaMakeCurrent(context, picture.data(), GL_UNSIGNED_BYTE, w, h)) {
        std::fprintf(stderr, "cannot make an OSMesa context\n");
        return 1;
    }
    const Drawing drawing(scene);
    drawing.Setup(w, h, mode);
    for (int i = 0; i < 3; ++i) drawing.Frame();

    std::vector<double> rates, cpuMs;
    long frames = 0;
    for (int batch = 0; batch < 5; ++batch) {
        const double t0 = Clock(CLOCK_MONOTONIC), c0 = Clock(CLOCK_PROCESS_CPUTIME_ID);
        int n = 0;
        double elapsed;
        do {
            drawing.Frame();
            ++n;
            elapsed = Clock(CLOCK_MONOTONIC) - t0;
        } while (elapsed < seconds / 5);
        rates.push_back(n / elapsed);
        cpuMs.push_back((Clock(CLOCK_PROCESS_CPUTIME_ID) - c0) * 1e3 / n);
        frames += n;
    }

    const unsigned char bg[3] = {static_cast<unsigned char>(scene.background[2] * 255 + 0.5f),
                                 static_cast<unsigned char>(scene.background[1] * 255 + 0.5f),
                                 static_cast<unsigned char>(scene.background[0] * 255 + 0.5f)};
    long covered = 0;
    for (size_t i = 0; i < picture.size(); i += 4) covered += std::memcmp(&picture[i], bg, 3) != 0;
    if (!ppm.empty()) {
        FILE* f = std::fopen(ppm.c_str(), "wb");
        if (!f) { std::perror(ppm.c_str()); return 1; }
        std::fprintf(f, "P6\n%d %d\n255\n", w, h);
        std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
        for (int y = h - 1; y >= 0; --y) {  // OSMesa's first row is the bottom one
            const unsigned char* bgra = &picture[static_cast<size_t>(y) * w * 4];
            for (int x = 0; x < w; ++x) {
                row[3 * x] = bgra[4 * x + 2];
                row[3 * x + 1] = bgra[4 * x + 1];
                row[3 * x + 2] = bgra[4 * x];
            }
            std::fwrite(row.data(), 1, row.size(), f);
        }
        if (std::fclose(f) != 0) { std::perror(ppm.c_str()); return 1; }
    }
    const char* driver = std::getenv("GALLIUM_DRIVER");
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("renderer=\"%s\" driver=%s lp_threads=%s scene=%s mode=%s size=%dx%d tris=%zu frames=%ld "
                "fps_median=%.2f cpu_ms_per_frame=%.2f coverage=%.1f%%\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), driver ? driver : "default",
                threads ? threads : "default", sceneName.c_str(), mode.c_str(), w, h, scene.TriangleCount(), frames,
                Median(rates), Median(cpuMs), 100.0 * covered / (static_cast<double>(w) * h));
    OSMesaDestroyContext(context);
    return 0;
}
