// image_data.cpp -- decoding image files for surfaces: PNG files only, through Debian's stb_image
#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/surface.h"
#include "runtime/files.h"
#include "runtime/glfw_game.h"

// ---- internal helpers ----

namespace {

// Far above the game's largest picture (a 2048 x 2048 menu backdrop), and below what would let one small file
// claim a gigabyte of pixels: an image past it is refused like a damaged one.
constexpr int kMaxImageSide = 8192;

// Only PNG reaches the decoder: stb_image's other decoders carry known faults, and PNG is the game's one format.
bool HasPngSignature(const unsigned char* bytes, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

}  // namespace

// ---- decoding ----

unsigned char* gxtkDecodeImage(const unsigned char* bytes, size_t size, int* width, int* height, int* depth) {
    if (!bytes || size > kMaxImageFileBytes || !HasPngSignature(bytes, size)) return nullptr;
    int length = static_cast<int>(size);
    // The header states the size the decoder will allocate for; a small file may state a huge one.
    int statedWidth = 0, statedHeight = 0, statedDepth = 0;
    if (!stbi_info_from_memory(bytes, length, &statedWidth, &statedHeight, &statedDepth)) return nullptr;
    if (statedWidth > kMaxImageSide || statedHeight > kMaxImageSide) return nullptr;
    return stbi_load_from_memory(bytes, length, width, height, depth, 0);
}

// ---- the platform's image loader ----

unsigned char* BBGlfwGame::LoadImageData(String path, int* width, int* height, int* depth) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    std::string bytes;
    bool whole = bbReadAtMost(file, kMaxImageFileBytes, bytes);
    fclose(file);
    if (!whole) return nullptr;
    return gxtkDecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), width, height, depth);
}
