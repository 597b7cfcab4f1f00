// image_fuzz.cpp -- any bytes as an image file through the game's own loader: the PNG gate, then stb_image
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/glfw_game.h"

// The decoder is compiled in here from the same header Debian's library is built from, so that the fuzzer sees its
// branches and the sanitizers its memory: this program's copy takes the shared library's place for the loader too.
// It copies zero bytes to a null buffer for empty chunks, which C forbids and every libc shrugs off.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace {

// The platform game with its files served from the fuzzer's bytes instead of the disk.
class BytesAsFileGame : public BBGlfwGame {
public:
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    FILE* OpenFile(String, String) override {
        return size ? fmemopen(const_cast<uint8_t*>(bytes), size, "rb") : std::tmpfile();
    }
};

}  // namespace

// The decoder grows its buffer for compressed data to what a chunk header claims before reading it, up to 2 GB
// for a file of a hundred bytes. The memory is never touched (a short file fails the read), so the fuzzer's
// default limit of 2 GB a single allocation is raised above that; resident memory stays bounded by -rss_limit_mb.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char limit[] = "-malloc_limit_mb=4096";
    arguments.insert(arguments.begin() + 1, limit);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BytesAsFileGame game;
    game.bytes = data;
    game.size = size;
    int width = -1, height = -1, depth = -1;
    unsigned char* pixels = game.LoadImageData(String("velkor://data/fuzz.png"), &width, &height, &depth);
    if (!pixels) return 0;
    // A decoded picture has a sane shape, and every byte of it is there to be read.
    if (width <= 0 || height <= 0 || depth < 1 || depth > 4) std::abort();
    volatile unsigned char last = pixels[static_cast<size_t>(width) * height * depth - 1];
    (void)last;
    std::free(pixels);
    return 0;
}
