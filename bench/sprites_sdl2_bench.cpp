// sprites_sdl2_bench.cpp -- frames per second of our sprite batch against SDL2's OpenGL renderer, interleaved
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_window.h"

namespace {

// ---- settings ----

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Drawn and presented untimed by WarmUp for every scene on each renderer, before that renderer's
// reference frame is read and before any timed block.
constexpr int kWarmUpFrames = 60;
constexpr int kRounds = 3;                 // timed blocks per renderer, alternating ours and SDL2's
constexpr double kMinBlockSeconds = 0.75;  // each block runs at least this long ...
constexpr int kMinBlockFrames = 10;        // ... and at least this many frames

using Clock = std::chrono::steady_clock;

// ---- the two renderers ----

class OurRenderer {
public:
    // Fails when our window came up without a device; otherwise it leaves this window's context
    // current, which main releases before SDL2 opens. Sprite::texture indexes the two images, so
    // it must be 0 or 1.
    bool Open() {
        window_ = OpenOurWindow(kWidth, kHeight);
        if (!window_.device) return false;
        images_[0] = SpriteImage(0);
        images_[1] = SpriteImage(1);
        return true;
    }

    // main drives both renderers from one thread, so each side is made current before its own
    // frames and released afterwards.
    void MakeCurrent() { glfwMakeContextCurrent(window_.window); }
    void Release() { glfwMakeContextCurrent(nullptr); }

    // Timed part of a frame: everything up to the GPU having finished it.
    void Draw(const Scene& scene) {
        gxtkGraphics& device = *window_.device;
        // The device's render bracket encloses the module's: the outer one opens first and closes
        // last.
        device.BeginRender();
        bb_graphics_BeginRender();
        bb_graphics_Cls(0, 0, 0);
        for (const Sprite& s : scene.sprites) {
            bb_graphics_SetColor(s.r, s.g, s.b);
            bb_graphics_DrawImage2(images_[s.texture], s.x, s.y, s.angle, s.scale, s.scale, 0);
        }
        bb_graphics_EndRender();
        device.EndRender();
        // Without waiting for the GPU, the timing would cover only command submission.
        glFinish();
    }

    // TimeBlock calls this after the timed span, so the swap and event polling never count toward
    // frame time.
    void Present() { glfwSwapBuffers(window_.window); glfwPollEvents(); }
    // A running total; main turns it into flushes per frame by taking the difference across one
    // timed block.
    long long Flushes() const { return window_.device->Stats().flushes; }

private:
    OurWindow window_;
    Ref<c_Image> images_[2];
};

class SdlRenderer {
public:
    // The hints are set before SDL_Init and renderer creation, where SDL reads them; overwrite 1
    // replaces any value already in the environment. Scale quality 0 asks for nearest-pixel
    // sampling.
    bool Open() {
        // Both sides on OpenGL's compatibility path, SDL2 with its command batching.
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
        setenv("SDL_RENDER_BATCHING", "1", 1);
        setenv("SDL_RENDER_SCALE_QUALITY", "0", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        // Placed at x 660, 20 pixels past kWidth.
        window_ = SDL_CreateWindow("SDL2 renderer", 660, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!window_) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);  // no vsync
        if (!renderer_) return false;
        // The context that SDL2's OpenGL renderer has just made current; MakeCurrent hands this
        // same one back.
        context_ = SDL_GL_GetCurrentContext();
        // Swap interval 0 keeps Present from waiting for the vertical blank, so vsync cannot cap
        // the SDL2 frame rate.
        SDL_GL_SetSwapInterval(0);
        for (int i = 0; i < 2; ++i) {
            // Two static 32 x 32 textures, filled from SpritePixels at 32 * 4 bytes per row, with
            // alpha blending enabled.
            textures_[i] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
            std::vector<unsigned char> pixels = SpritePixels(i);
            SDL_UpdateTexture(textures_[i], nullptr, pixels.data(), 32 * 4);
            SDL_SetTextureBlendMode(textures_[i], SDL_BLENDMODE_BLEND);
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info);
        // The version numbers are the ones compiled in; the GL renderer string comes from SDL2's
        // context, which is current at this point.
        printf("SDL2 %d.%d.%d, renderer \"%s\", GL \"%s\"\n", SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL,
               info.name, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    // SDL keeps its own idea of the current context; hand it back and forth explicitly.
    void MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
    void Release() { SDL_GL_MakeCurrent(window_, nullptr); }

    // Draws the same frame as OurRenderer::Draw: a clear to black, then each sprite tinted and
    // drawn rotated.
    void Draw(const Scene& scene) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Sprite& s : scene.sprites) {
            SDL_Texture* texture = textures_[s.texture];
            SDL_SetTextureColorMod(texture, s.r, s.g, s.b);
            // Centres a square of 32 * scale on the sprite position: scale 1.5 gives 48, so dst
            // spans x - 24 to x + 24.
            float size = 32 * s.scale;
            SDL_FRect dst{s.x - size / 2, s.y - size / 2, size, size};
            // SDL turns clockwise on screen, we turn counter-clockwise.
            SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -s.angle, nullptr, SDL_FLIP_NONE);
        }
        // With batching on, SDL2 can hold the queued copies until present; flushing sends them to
        // GL, so glFinish waits on the actual drawing.
        SDL_RenderFlush(renderer_);
        glFinish();
    }

    // Drains the whole event queue every frame.
    void Present() {
        SDL_RenderPresent(renderer_);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_Texture* textures_[2] = {};
};

// ---- measuring ----

struct Timing {
    int frames = 0;
    double seconds = 0;
    // Timing adds up over all rounds of a scene; Fps reports 0 rather than dividing when nothing
    // was timed.
    double Fps() const { return seconds > 0 ? frames / seconds : 0; }
};

template <class Renderer>
void TimeBlock(Renderer& renderer, const Scene& scene, Timing& timing) {
    // Only Draw falls inside the summed seconds; the wall-clock start measures the whole block,
    // Present included.
    Clock::time_point start = Clock::now();
    int frames = 0;
    double seconds = 0;
    // Both minimums must be met. At 5 ms a frame, 10 frames take 0.05 s, so the block runs about
    // 150 frames. At 100 ms a frame, 0.75 s is passed after 8 frames, but the block goes on to 10.
    while (frames < kMinBlockFrames || seconds < kMinBlockSeconds) {
        Clock::time_point frameStart = Clock::now();
        renderer.Draw(scene);
        seconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
        ++frames;
        renderer.Present();
        // Checked after each frame is counted, so even a very slow renderer contributes at least
        // one frame, and no block lasts much beyond 30 s.
        if (std::chrono::duration<double>(Clock::now() - start).count() > 30) break;
    }
    timing.frames += frames;
    timing.seconds += seconds;
}

template <class Renderer>
void WarmUp(Renderer& renderer, const Scene& scene) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        renderer.Draw(scene);
        renderer.Present();
    }
}

// The back buffer as RGB bytes, read right after a frame was drawn.
std::vector<unsigned char> ReadFrame() {
    std::vector<unsigned char> pixels(kWidth * kHeight * 3);
    // Pack alignment 1 keeps each row exactly kWidth * 3 bytes, matching the vector's size. Rows
    // arrive bottom row first, the same for both renderers.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

uint32_t Checksum(const std::vector<unsigned char>& pixels) {
    // 32-bit FNV-1a over every byte, printed so the two frames can be compared by eye.
    uint32_t hash = 2166136261u;
    for (unsigned char byte : pixels) hash = (hash ^ byte) * 16777619u;
    return hash;
}

// How far two frames are apart: the pixels that differ at all, and the largest channel difference.
struct FrameDifference {
    int pixels = 0;
    int largest = 0;
};

// a and b must be the same size; each 3-byte step is one pixel. For (10, 20, 30) against (12, 20,
// 25), the largest channel difference is 5 and the pixel counts once.
FrameDifference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    FrameDifference difference;
    for (size_t i = 0; i < a.size(); i += 3) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a[i + c] - b[i + c]));
        if (largest) ++difference.pixels;
        difference.largest = std::max(difference.largest, largest);
    }
    return difference;
}

}  // namespace

int main() {
    if (!glfwInit()) {
        fprintf(stderr, "sprites_sdl2_bench: glfwInit failed (no display?)\n");
        return 1;
    }
    OurRenderer ours;
    if (!ours.Open()) {
        fprintf(stderr, "sprites_sdl2_bench: could not open our window\n");
        return 1;
    }
    // Each Open leaves its own context current, so that context is released before the other side
    // opens.
    ours.Release();
    SdlRenderer sdl;
    if (!sdl.Open()) {
        fprintf(stderr, "sprites_sdl2_bench: SDL2 failed: %s\n", SDL_GetError());
        return 1;
    }
    sdl.Release();

    printf("%dx%d window, %d warm-up frames, %d interleaved rounds of at least %.2f s, frames timed to glFinish\n",
           kWidth, kHeight, kWarmUpFrames, kRounds, kMinBlockSeconds);
    bool allFaster = true;
    for (const Scene& scene : MakeScenes(kWidth, kHeight)) {
        Timing ourTiming, sdlTiming;
        long long flushesBefore = 0;

        ours.MakeCurrent();
        WarmUp(ours, scene);
        // One more frame is drawn and read before any Present, so ReadFrame sees exactly that
        // frame in the back buffer.
        ours.Draw(scene);
        std::vector<unsigned char> ourFrame = ReadFrame();
        ours.Release();
        sdl.MakeCurrent();
        WarmUp(sdl, scene);
        sdl.Draw(scene);
        std::vector<unsigned char> sdlFrame = ReadFrame();
        sdl.Release();

        // Our block and SDL2's alternate within each round, so slow changes in the machine's state
        // fall on both alike.
        for (int round = 0; round < kRounds; ++round) {
            ours.MakeCurrent();
            long long before = ours.Flushes();
            int framesBefore = ourTiming.frames;
            TimeBlock(ours, scene, ourTiming);
            // Only the first round sets this: the flushes that one block added, divided by its
            // frames with integer division. For example, 300 flushes over 150 frames gives 2.
            if (round == 0) flushesBefore = (ours.Flushes() - before) / (ourTiming.frames - framesBefore);
            ours.Release();
            sdl.MakeCurrent();
            TimeBlock(sdl, scene, sdlTiming);
            sdl.Release();
        }

        FrameDifference difference = Compare(ourFrame, sdlFrame);
        // An SDL2 rate of 0 gives ratio 0, which counts as not faster.
        double ratio = sdlTiming.Fps() > 0 ? ourTiming.Fps() / sdlTiming.Fps() : 0;
        allFaster = allFaster && ratio >= 1;
        printf("sprites %s: ours %.1f fps, sdl2 %.1f fps, ratio %.2f; our flushes per frame %lld; "
               "checksums %08x / %08x (%d of %d pixels differ, by at most %d)\n",
               scene.name.c_str(), ourTiming.Fps(), sdlTiming.Fps(), ratio, flushesBefore, Checksum(ourFrame),
               Checksum(sdlFrame), difference.pixels, kWidth * kHeight, difference.largest);
        // Flushed per scene so each result line appears as soon as it is known, even when stdout
        // is a pipe or file.
        fflush(stdout);
    }
    printf("goal (ours at least as fast as SDL2 in every scene): %s\n", allFaster ? "met" : "NOT met");
    SDL_Quit();
    glfwTerminate();
    return 0;
}
