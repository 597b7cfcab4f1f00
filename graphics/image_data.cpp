// image_data.cpp -- decoding image files for surfaces: PNG files only, through Debian's stb_image
#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>

#include "runtime/glfw_game.h"

// ---- internal helpers ----

namespace {

// Only PNG reaches the decoder: stb_image's other decoders carry known faults, and PNG is the game's one format.
bool StartsWithPngSignature(FILE* file) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[8];
    bool png = fread(head, 1, 8, file) == 8 && memcmp(head, kSignature, 8) == 0;
    return png && fseek(file, 0, SEEK_SET) == 0;
}

}  // namespace

// ---- the platform's image loader ----

unsigned char* BBGlfwGame::LoadImageData(String path, int* width, int* height, int* depth) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    unsigned char* data = nullptr;
    if (StartsWithPngSignature(file)) data = stbi_load_from_file(file, width, height, depth, 0);
    fclose(file);
    return data;
}
