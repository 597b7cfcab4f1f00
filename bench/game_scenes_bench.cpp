// game_scenes_bench.cpp -- what the real game's title, a game in progress and the pause menu cost the software
// rasteriser per frame, beside a floor program's one full-window blended layer measured in the same run
//
// Each measurement runs in a child process of its own (a fresh game, a fresh context, its own peak memory); the
// parent interleaves the rounds so a busy spell on the shared machine hits every scene alike.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/state.h"
#include "tests/scripted_game.h"

namespace {

// ---- settings ----

constexpr int kFrames = 240;        // measured frames per scene (4 s of play at 60 updates a second)
constexpr int kDefaultRounds = 5;
constexpr double kPeakGoalMiB = 150;

using Clock = std::chrono::steady_clock;

// ---- CPU time per thread, from /proc ----

struct ThreadTimes {
    double mainSeconds = 0;
    double rasterSeconds = 0;  // Mesa's llvmpipe worker threads
};

// CPU time of one thread in seconds: schedstat's nanoseconds where the kernel keeps them, else stat's ticks.
double ThreadSeconds(const std::string& dir) {
    if (FILE* f = fopen((dir + "/schedstat").c_str(), "r")) {
        unsigned long long ns = 0;
        int got = fscanf(f, "%llu", &ns);
        fclose(f);
        if (got == 1) return ns * 1e-9;
    }
    FILE* f = fopen((dir + "/stat").c_str(), "r");
    if (!f) return 0;
    char line[1024];
    size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    line[n] = 0;
    const char* after = strrchr(line, ')');
    if (!after) return 0;
    unsigned long long utime = 0, stime = 0;
    // Fields after the name: state, then 10 numbers before utime and stime.
    if (sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
    return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

ThreadTimes ReadThreadTimes() {
    ThreadTimes t;
    std::string self = std::to_string(getpid());
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return t;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::string dir = std::string("/proc/self/task/") + entry->d_name;
        char comm[64] = {};
        if (FILE* f = fopen((dir + "/comm").c_str(), "r")) {
            if (!fgets(comm, sizeof comm, f)) comm[0] = 0;
            fclose(f);
        }
        if (self == entry->d_name) {
            t.mainSeconds += ThreadSeconds(dir);
        } else if (strncmp(comm, "llvmpipe", 8) == 0) {
            t.rasterSeconds += ThreadSeconds(dir);
        }
    }
    closedir(tasks);
    return t;
}

double PeakMiB() {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %lf", &kib) == 1) break;
    fclose(f);
    return kib / 1024;
}

// What a child prints and the parent reads back.
struct Result {
    double mainMs = 0, rasterMs = 0, fps = 0, fragments = 0, peakMiB = 0;
    double remadeFrameMs = 0;  // the slowest of the first frames after the window was made anew (0: it was not)
    double layerMs = 0;  // set by the parent: the floor's raster time in the same round
};

void PrintResult(const Result& r) {
    printf("RESULT %.6f %.6f %.3f %.1f %.2f %.3f\n", r.mainMs, r.rasterMs, r.fps, r.fragments, r.peakMiB,
           r.remadeFrameMs);
    fflush(stdout);
}

// Measures `frames` calls of one frame function.
template <class FrameFn>
Result Measure(int frames, FrameFn frame) {
    ThreadTimes before = ReadThreadTimes();
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    glFinish();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ThreadTimes after = ReadThreadTimes();
    Result r;
    r.mainMs = (after.mainSeconds - before.mainSeconds) * 1000 / frames;
    r.rasterMs = (after.rasterSeconds - before.rasterSeconds) * 1000 / frames;
    r.fps = frames / seconds;
    return r;
}

// ---- the floor: a bare window drawing one full-window blended textured quad a frame ----

int RunFloor(int width, int height) {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(width, height, "floor", nullptr, nullptr);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);

    // A half-transparent texture, premultiplied, as the game's art is.
    std::vector<unsigned char> texels(256 * 256 * 4);
    for (int i = 0; i < 256 * 256; ++i) {
        texels[i * 4] = static_cast<unsigned char>(i & 127);
        texels[i * 4 + 1] = static_cast<unsigned char>(i >> 9);
        texels[i * 4 + 2] = 64;
        texels[i * 4 + 3] = 128;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);

    auto frame = [&] {
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(2.5f, 0);
        glVertex2f(static_cast<float>(width), 0);
        glTexCoord2f(2.5f, 1.875f);
        glVertex2f(static_cast<float>(width), static_cast<float>(height));
        glTexCoord2f(0, 1.875f);
        glVertex2f(0, static_cast<float>(height));
        glEnd();
        glfwSwapBuffers(window);
        glfwPollEvents();
    };
    for (int i = 0; i < 60; ++i) frame();
    Result r = Measure(kFrames, frame);
    r.fragments = static_cast<double>(width) * height;
    r.peakMiB = PeakMiB();
    PrintResult(r);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

// ---- the game ----

// Plays the game up to the scene, then measures kFrames frames of it (one update each, as at 60 Hz).
int RunScene(const std::string& scene, int width, int height) {
    // The game writes its state file in the working folder: a throwaway one.
    char folder[] = "/tmp/glim_scenes_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
    if (!glfwInit()) return 1;
    ScriptedGame game;
    Ref<c_MyGame> app = game.StartTheGame();

    enum class Phase { Loading, Title, Menu, Difficulty, Playing, Pausing, Measuring, Done };
    Phase phase = Phase::Loading;
    int phaseStart = 0;
    int measured = 0;
    ThreadTimes before;
    Clock::time_point start;
    double fragmentsBefore = 0;
    Result result;
    bool ok = false;
    auto enter = [&](Phase next) {
        phase = next;
        phaseStart = game.updates;
    };
    auto since = [&] { return game.updates - phaseStart; };
    auto beginMeasuring = [&] {
        gxtkGraphics& device = *bb_graphics_device;
        device.Stats().countFragments = true;
        fragmentsBefore = device.Stats().fragments;
        glFinish();
        before = ReadThreadTimes();
        start = Clock::now();
        enter(Phase::Measuring);
    };
    // Measures here if this is the scene asked for, else presses the key that leads on to the next phase.
    auto measureOrPress = [&](const char* here, int key, Phase next) {
        if (scene == here) {
            beginMeasuring();
        } else {
            game.Press(key);
            enter(next);
        }
    };

    // After the window is made anew every texture is made again from its image's kept file on first use: the
    // slowest of the frames that follow shows what that costs the player.
    constexpr int kRemadeFrames = 30;
    int remadeFramesLeft = 0;
    Clock::time_point lastFrame = Clock::now();
    game.updateLimit = 2000;
    game.afterFrame = [&] {
        Clock::time_point now = Clock::now();
        if (remadeFramesLeft > 0) {
            --remadeFramesLeft;
            double ms = std::chrono::duration<double, std::milli>(now - lastFrame).count();
            result.remadeFrameMs = std::max(result.remadeFrameMs, ms);
        }
        lastFrame = now;
        switch (phase) {
        case Phase::Loading:
            if (bb_truv_TRUV_Loader == 0) {
                if (width != 640 || height != 480) {
                    bb_app_SetDeviceWindow(width, height, 6);
                    bb_app_ValidateDeviceWindow(false);
                    remadeFramesLeft = kRemadeFrames;
                    lastFrame = Clock::now();
                }
                enter(Phase::Title);
            }
            break;
        case Phase::Title:  // the intro has settled after two seconds
            if (since() == 120) measureOrPress("title", GLFW_KEY_ENTER, Phase::Menu);
            break;
        case Phase::Menu:
            if (since() == 4) game.Release(GLFW_KEY_ENTER);
            if (since() == 30) {
                game.Press(GLFW_KEY_ENTER);
                enter(Phase::Difficulty);
            }
            break;
        case Phase::Difficulty:
            if (since() == 4) game.Release(GLFW_KEY_ENTER);
            if (bb_truv_TRUV_GameMode == 10) enter(Phase::Playing);
            if (since() > 200) game.Stop();
            break;
        case Phase::Playing:  // a second into the game, the arena filled
            if (since() == 60) measureOrPress("game", GLFW_KEY_ESCAPE, Phase::Pausing);
            break;
        case Phase::Pausing:
            if (since() == 4) game.Release(GLFW_KEY_ESCAPE);
            if (since() == 60) beginMeasuring();
            break;
        case Phase::Measuring:
            if (++measured == kFrames) {
                glFinish();
                double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                ThreadTimes after = ReadThreadTimes();
                result.mainMs = (after.mainSeconds - before.mainSeconds) * 1000 / kFrames;
                result.rasterMs = (after.rasterSeconds - before.rasterSeconds) * 1000 / kFrames;
                result.fps = kFrames / seconds;
                result.fragments = (bb_graphics_device->Stats().fragments - fragmentsBefore) / kFrames;
                ok = true;
                enter(Phase::Done);
                game.Stop();
            }
            break;
        case Phase::Done:
            break;
        }
    };
    game.Run();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok) {
        fprintf(stderr, "game_scenes_bench: the %s scene was never reached\n", scene.c_str());
        return 1;
    }
    result.peakMiB = PeakMiB();
    PrintResult(result);
    return 0;
}

// ---- the parent: interleaved rounds and the table ----

struct Job {
    std::string kind;  // "floor" or a scene
    int width, height;
    bool shortcuts;
    std::vector<Result> runs;
};

bool RunChild(const char* self, Job& job) {
    std::string size = std::to_string(job.width) + "x" + std::to_string(job.height);
    int out[2];
    if (pipe(out) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (!job.shortcuts) setenv("GLIM_DRAW_EVERYTHING", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        execl(self, self, "--child", job.kind.c_str(), size.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    size_t at = text.find("RESULT ");
    Result r;
    if (at == std::string::npos ||
        sscanf(text.c_str() + at, "RESULT %lf %lf %lf %lf %lf %lf", &r.mainMs, &r.rasterMs, &r.fps, &r.fragments,
               &r.peakMiB, &r.remadeFrameMs) != 6) {
        fprintf(stderr, "game_scenes_bench: %s %s gave no result\n", job.kind.c_str(), size.c_str());
        return false;
    }
    job.runs.push_back(r);
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Field>
std::vector<double> Values(const Job& job, Field field) {
    std::vector<double> v;
    for (const Result& r : job.runs) v.push_back(field(r));
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") {
        int width = 0, height = 0;
        if (sscanf(argv[3], "%dx%d", &width, &height) != 2) return 2;
        if (std::string(argv[2]) == "floor") return RunFloor(width, height);
        return RunScene(argv[2], width, height);
    }

    int rounds = kDefaultRounds;
    if (const char* r = getenv("GLIM_BENCH_ROUNDS")) rounds = std::max(1, atoi(r));
    // Without the shortcuts too, so the table shows what they save; GLIM_BENCH_BEFORE=0 leaves that out.
    const char* beforeSetting = getenv("GLIM_BENCH_BEFORE");
    bool before = !beforeSetting || std::string(beforeSetting) != "0";

    struct Goal {
        const char* scene;
        int width, height;
        double maxLayers;  // 0: no layer goal
    };
    const Goal goals[] = {{"title", 640, 480, 2}, {"game", 640, 480, 1}, {"pause", 640, 480, 1},
                          {"title", 1280, 1024, 0}, {"game", 1280, 1024, 0}};
    std::vector<Job> jobs;
    for (int size : {640, 1280}) {
        int h = size == 640 ? 480 : 1024;
        jobs.push_back({"floor", size, h, true, {}});
        for (const Goal& g : goals)
            if (g.width == size) {
                jobs.push_back({g.scene, size, h, true, {}});
                if (before) jobs.push_back({g.scene, size, h, false, {}});
            }
    }
    printf("game scenes: %d measured frames each, one update per frame, %d interleaved rounds, each run a fresh "
           "process; CPU per frame from /proc per thread (main thread; llvmpipe rasteriser threads); layers: the "
           "median over the rounds of the scene's raster time over the floor's in the same round\n",
           kFrames, rounds);
    fflush(stdout);
    // The machine's load drifts between rounds: each scene is weighed against the floor of its own round.
    for (int round = 0; round < rounds; ++round) {
        double layerMs = 0;
        for (Job& job : jobs) {
            if (!RunChild(argv[0], job)) continue;
            if (job.kind == "floor") layerMs = job.runs.back().rasterMs;
            job.runs.back().layerMs = layerMs;
        }
    }

    bool allMet = true;
    double peak = 0, peakLarge = 0;
    std::vector<double> remadeFrames;
    printf("%-6s %-9s %-10s %10s %10s %9s %12s %9s  %s\n", "scene", "window", "drawing", "main ms", "raster ms",
           "frames/s", "fragments", "layers", "goal");
    for (int size : {640, 1280}) {
        for (const Job& job : jobs) {
            if (job.width != size || job.runs.empty()) continue;
            std::vector<double> raster = Values(job, [](const Result& r) { return r.rasterMs; });
            double rasterMs = Median(raster);
            double layers = Median(Values(job, [](const Result& r) {
                return r.layerMs > 0 ? r.rasterMs / r.layerMs : 0;
            }));
            double fps = Median(Values(job, [](const Result& r) { return r.fps; }));
            std::string goal;
            if (job.kind == "floor") {
                goal = "one full-window blended layer";
            } else if (job.shortcuts) {
                for (const Goal& g : goals) {
                    if (job.kind != g.scene || g.width != size) continue;
                    char text[128];
                    bool met = g.maxLayers > 0 ? layers <= g.maxLayers : fps >= 60;
                    if (g.maxLayers > 0) {
                        snprintf(text, sizeof text, "at most %.0f layer%s: %s", g.maxLayers,
                                 g.maxLayers > 1 ? "s" : "", met ? "met" : "NOT met");
                    } else {
                        snprintf(text, sizeof text, "60 frames/s: %s", met ? "met" : "NOT met");
                    }
                    goal = text;
                    allMet &= met;
                }
                // The goal is for play in the usual window; at the larger size the window was made anew, and
                // every texture with it, which the peak there shows separately.
                for (const Result& r : job.runs) {
                    if (size == 640) peak = std::max(peak, r.peakMiB);
                    if (size != 640) peakLarge = std::max(peakLarge, r.peakMiB);
                    if (size != 640) remadeFrames.push_back(r.remadeFrameMs);
                }
            } else {
                goal = "(before: everything drawn)";
            }
            char window[32];
            snprintf(window, sizeof window, "%dx%d", job.width, job.height);
            printf("%-6s %-9s %-10s %10.2f %10.2f %9.1f %12.0f %9.2f  %s  [raster %.2f-%.2f]\n", job.kind.c_str(),
                   window, job.kind == "floor" ? "-" : job.shortcuts ? "shortcuts" : "everything",
                   Median(Values(job, [](const Result& r) { return r.mainMs; })), rasterMs, fps,
                   Median(Values(job, [](const Result& r) { return r.fragments; })),
                   job.kind == "floor" ? 1.0 : layers, goal.c_str(), *std::min_element(raster.begin(), raster.end()),
                   *std::max_element(raster.begin(), raster.end()));
        }
    }
    bool peakMet = peak > 0 && peak < kPeakGoalMiB;
    double slowestRemade = Median(remadeFrames);
    printf("peak resident memory of the game in its 640x480 window (largest over the runs): %.1f MiB; goal under "
           "%.0f MiB: %s\n", peak, kPeakGoalMiB, peakMet ? "met" : "NOT met");
    printf("peak resident memory after the window was made anew at 1280x1024: %.1f MiB\n", peakLarge);
    printf("slowest of the first frames after the window was made anew at 1280x1024 (textures made again from "
           "their images' kept files; median over the runs): %.0f ms\n", slowestRemade);
    printf("scene goals: %s\n", allMet && peakMet ? "all met" : "NOT all met");
    return 0;
}
