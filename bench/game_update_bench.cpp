// game_update_bench.cpp -- CPU time of one full game update with every record in use, and of one 4999-command replay
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_window.h"
#include "framework/draw.h"
#include "framework/state.h"
#include "game/game_local.h"
#include "game/my_game.h"
#include "game/random.h"
#include "game/world.h"
#include "runtime/app.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/input_device.h"

namespace {

using namespace game;

// ---- a crowded arena ----

// Every shot, enemy and bonus record taken and 250 particles alive, on an 800 x 600 screen. Shots fly along rows
// no enemy is on, so each scans its whole target range; nothing is near the runner, so nothing ends the game.
void CrowdTheArena(c_MyGame& game) {
    bb_truv_jscrw = 800;
    bb_truv_jscrh = 600;
    bb_truv_TRUV_GameType = 2;
    game.p_GotoGame();
    bb_truv_SeedRnd(4127);
    const Array<float>& obj = bb_truv_obj;
    const Array<float>& plr = bb_truv_plr;
    plr[kPlrX] = 2;
    plr[kPlrY] = 15;
    plr[kPlrDir] = 2;
    for (int n = 0; n <= kLastObjectRecord; n++) {
        int e = n * 10;
        if (n >= kFirstEnemyRecord && n <= kLastEnemyRecord) {
            int k = n - kFirstEnemyRecord;
            obj[e + kObjType] = static_cast<float>(kFreeEnemyBase + 1 + k % 7);
            obj[e + kObjX] = 3.5f + static_cast<float>(k % 18);
            obj[e + kObjY] = static_cast<float>(2 * (k % 6));  // even rows
            obj[e + kObjSpeed] = 0.02f;
            obj[e + kObjDir] = static_cast<float>(1 + k % 4);
        } else if (n <= kLastShotRecord) {
            obj[e + kObjType] = kShot;
            obj[e + kObjX] = static_cast<float>(n % 20);
            obj[e + kObjY] = 13;  // an odd row
            obj[e + kObjDx] = 0.001f;
        } else {
            obj[e + kObjType] = kBonus;
            obj[e + kObjX] = static_cast<float>(5 + n % 15);
            obj[e + kObjY] = static_cast<float>(1 + n % 10);
            obj[e + kObjLife] = 100000;
        }
    }
    for (int i = 0; i < 250; i++) bb_truv_ThrowParticle(400, 300, static_cast<float>(4 + i % 2), static_cast<float>(1 + i % 9), i * 1.44f, 1);
}

struct WorldCopy {
    std::vector<float> obj, plr, part;
    int seed;
    void Take() {
        obj.assign(bb_truv_obj.begin(), bb_truv_obj.begin() + 2010);
        plr.assign(bb_truv_plr.begin(), bb_truv_plr.begin() + 100);
        part.assign(bb_truv_part.begin(), bb_truv_part.begin() + 2510);
        seed = bb_random_Seed;
    }
    void Restore() const {
        std::copy(obj.begin(), obj.end(), bb_truv_obj.begin());
        std::copy(plr.begin(), plr.end(), bb_truv_plr.begin());
        std::copy(part.begin(), part.end(), bb_truv_part.begin());
        bb_random_Seed = seed;
    }
};

// The devices a game update reads without a window: the clock and the input device.
struct Headless {
    Headless() : previous(bb_app__game) {
        bb_app__game = &clock;
        input = std::make_shared<c_InputDevice>();
        input->m_new();
        bb_input_SetInputDevice(input);
        for (int slot = 0; slot < 100; slot++) bb_truv_TRUV_ImgD[slot] = 49;
        bb_truv_TRUV_Font = 0;
    }
    ~Headless() {
        bb_input_SetInputDevice(nullptr);
        bb_app__game = previous;
    }
    BBGame clock;
    BBGame* previous;
    Ref<c_InputDevice> input;
};

// ---- one game update ----

// The whole update of a running game, as the lifecycle hub brackets it: world update and input service, the
// rules and their drawing, the pause handling, the particles and the hand-over. The world is put back before
// every update, so each one sees the same crowd.
void BM_FullGameUpdate(benchmark::State& state) {
    Headless devices;
    c_MyGame game;
    CrowdTheArena(game);
    bb_truv_TRUV_Loader = 0;
    WorldCopy crowd;
    crowd.Take();
    for (auto _ : state) {
        crowd.Restore();
        devices.input->p_BeginUpdate();
        game.p_OnUpdate();
        devices.input->p_EndUpdate();
        benchmark::DoNotOptimize(bb_truv_Bufferup);
    }
    state.counters["commands"] = bb_truv_Bufferup;
}
BENCHMARK(BM_FullGameUpdate);

// What putting the crowd back costs on its own, to subtract from the update.
void BM_RestoreTheCrowdOnly(benchmark::State& state) {
    Headless devices;
    c_MyGame game;
    CrowdTheArena(game);
    WorldCopy crowd;
    crowd.Take();
    for (auto _ : state) {
        crowd.Restore();
        benchmark::DoNotOptimize(bb_truv_obj[0]);
    }
}
BENCHMARK(BM_RestoreTheCrowdOnly);

// ---- one replay ----

// A 49-frame sheet of 36 x 36 sprites like the game's, so every frame the commands name exists.
Ref<c_Image> SpriteSheet() {
    const int width = 36 * 49, height = 36;
    auto* data = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * height * 4));
    for (int i = 0; i < width * height; i++) {
        unsigned char* p = data + i * 4;
        int x = i % width, y = i / width;
        p[0] = static_cast<unsigned char>(x * 5);
        p[1] = static_cast<unsigned char>(y * 7);
        p[2] = static_cast<unsigned char>(x / 36 * 5);
        p[3] = static_cast<unsigned char>((x % 36 - 18) * (x % 36 - 18) + (y - 18) * (y - 18) < 300 ? 255 : 0);
    }
    auto surface = std::make_shared<gxtkSurface>();
    surface->SetData(data, width, height, 4);
    surface->Bind();
    return std::make_shared<c_Image>()->m_new()->p_Init(surface, 49, kImageMidHandle);
}

// The crowded game's own frame, repeated until the list holds the 4999 commands a replay shows at most; text
// and particles are drawn from the sprite sheet.
void FillReplayList(c_MyGame& game) {
    CrowdTheArena(game);
    bb_truv_Sprtup = 0;
    bb_truv_ResetDraw();
    game.p_Game();
    bb_truv_DoParticles();
    int frame = bb_truv_Sprtup;
    const Array<float>& draw = bb_truv_TRUV_Draw;
    const Array<float>& shown = bb_truv_TRUV_Buffer;
    for (int n = 0; n < 4999; n++) {
        for (int e = 0; e < 20; e++) shown[n * 20 + e] = draw[(n % frame) * 20 + e];
        if (shown[n * 20 + 9] == 1) shown[n * 20 + 10] = 1;
    }
    bb_truv_Bufferup = 4999;
}

void BM_ReplayOf4999Commands(benchmark::State& state) {
    if (!glfwInit()) {
        state.SkipWithError("no display: run under tools/with-xvfb.sh");
        return;
    }
    Headless devices;
    OurWindow window = OpenOurWindow(640, 480);
    if (!window.window) {
        state.SkipWithError("no window");
        return;
    }
    bb_truv_TRUV_Img[1] = SpriteSheet();
    c_MyGame game;
    FillReplayList(game);
    for (auto _ : state) {
        state.PauseTiming();
        bb_graphics_BeginRender();
        state.ResumeTiming();
        bb_truv_Bufferup = 4999;
        bb_truv_RenderWorld();
        state.PauseTiming();
        bb_graphics_EndRender();
        glfwSwapBuffers(window.window);
        state.ResumeTiming();
    }
    state.counters["commands"] = 4999;
    bb_truv_TRUV_Img[1] = nullptr;
    bb_graphics_SetGraphicsDevice(nullptr);
    glfwDestroyWindow(window.window);
}
BENCHMARK(BM_ReplayOf4999Commands)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
