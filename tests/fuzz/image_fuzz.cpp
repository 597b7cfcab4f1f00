// image_fuzz.cpp -- any bytes as an image file through the game's own loader: the PNG gate, then stb_image
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/glfw_game.h"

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
