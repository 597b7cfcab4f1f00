// quad_append_bench.cpp -- CPU cost of appending one quad to our batch (GL work kept out of the timing)
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_window.h"

namespace {

// A tiny window: the batch is dropped between timed runs with a clear, which then costs next to nothing.
OurWindow& Window() {
    static OurWindow window = [] {
        if (!glfwInit()) {
            fprintf(stderr, "quad_append_bench: glfwInit failed (no display?)\n");
            return OurWindow{};
        }
        return OpenOurWindow(16, 16);
    }();
    return window;
}

// Runs `append` for one full batch of quads per timed stretch, then drops the batch untimed.
template <class Append>
void AppendBatches(benchmark::State& state, Append append) {
    OurWindow& window = Window();
    if (!window.device) {
        state.SkipWithError("no window");
        return;
    }
    gxtkGraphics& device = *window.device;
    device.BeginRender();
    bb_graphics_BeginRender();
    for (auto _ : state) {
        for (int i = 0; i < gxtkGraphics::kMaxQuads; ++i) append(i);
        state.PauseTiming();
        device.Cls(0, 0, 0);
        state.ResumeTiming();
    }
    bb_graphics_EndRender();
    device.EndRender();
    state.SetItemsProcessed(state.iterations() * gxtkGraphics::kMaxQuads);
}

// ---- benchmarks ----

void BM_DeviceRect(benchmark::State& state) {
    AppendBatches(state, [](int i) { bb_graphics_device->DrawRect(static_cast<float>(i & 15), 3, 8, 8); });
}
BENCHMARK(BM_DeviceRect);

void BM_DeviceSurfaceTransformed(benchmark::State& state) {
    static Ref<c_Image> image = SpriteImage(0);
    bb_graphics_device->SetMatrix(0.8f, 0.6f, -0.6f, 0.8f, 5, 5);
    AppendBatches(state, [](int i) {
        bb_graphics_device->DrawSurface2(image->m_surface, static_cast<float>(i & 15), 3, 0, 0, 32, 32);
    });
}
BENCHMARK(BM_DeviceSurfaceTransformed);

// The game's way: colour, then a rotated, scaled, mid-handled image through the module's matrix stack.
void BM_ModuleDrawImage2WithColour(benchmark::State& state) {
    static Ref<c_Image> image = SpriteImage(0);
    AppendBatches(state, [](int i) {
        bb_graphics_SetColor(static_cast<float>(i & 255), 128, 64);
        bb_graphics_DrawImage2(image, static_cast<float>(i & 15), 3, static_cast<float>(i), 1, 1, 0);
    });
}
BENCHMARK(BM_ModuleDrawImage2WithColour);

}  // namespace

BENCHMARK_MAIN();
