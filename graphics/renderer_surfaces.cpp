// renderer_surfaces.cpp -- gxtkGraphics: making surfaces from files or empty, and moving pixels in and out
#include <GLFW/glfw3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/renderer.h"
#include "graphics/surface.h"
#include "runtime/files.h"
#include "runtime/game.h"

// ---- files ----

std::vector<unsigned char> gxtkReadImageFile(String path) {
    // Without a game object no file can be opened, so the result is empty, the same as for a
    // missing file.
    FILE* file = BBGame::_game ? BBGame::_game->OpenFile(path, String("rb")) : nullptr;
    if (!file) return {};
    std::string bytes;
    // A file not read whole within kMaxImageFileBytes gives an empty vector, so no partial file is
    // ever kept.
    bool whole = bbReadAtMost(file, kMaxImageFileBytes, bytes);
    fclose(file);
    if (!whole) return {};
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// ---- surfaces ----

int gxtkGraphics::LoadSurface__UNSAFE__(const Ref<gxtkSurface>& surface, String path) {
    if (!surface || !BBGame::_game) return 0;
    int width = 0, height = 0, depth = 0;
    unsigned char* data = BBGame::_game->LoadImageData(path, &width, &height, &depth);
    if (!data) return 0;
    // SetData takes ownership of the decoded buffer and premultiplies it; if the second read below
    // fails, the empty file bytes keep ReleasePixels from ever freeing these pixels.
    surface->SetData(data, width, height, depth);
    // The file is far smaller than its pixels: kept, it lets the pixels go once the texture holds them.
    surface->KeepFileBytes(gxtkReadImageFile(path));
    return 1;
}

Ref<gxtkSurface> gxtkGraphics::LoadSurface(String path) {
    auto surface = std::make_shared<gxtkSurface>();
    // A failed load returns null without binding, so a texture is built only for a loaded surface.
    if (!LoadSurface__UNSAFE__(surface, path)) return nullptr;
    surface->Bind();
    return surface;
}

Ref<gxtkSurface> gxtkGraphics::CreateSurface(int width, int height) {
    auto surface = std::make_shared<gxtkSurface>();
    // An RGBA surface with no pixels; its texture stays undefined until WritePixels2 writes into
    // it, and SetSubData then allocates zeroed pixels.
    surface->SetData(nullptr, width, height, 4);
    surface->Bind();
    return surface;
}

// ---- pixels ----

int gxtkGraphics::ReadPixels(const Array<int>& pixels, int x, int y, int width, int height, int offset, int pitch) {
    if (vertexCount_) Flush();
    if (width <= 0 || height <= 0 || offset < 0) return 0;
    // Every row lands inside the caller's array, or nothing is read.
    long long last = offset + static_cast<long long>(height - 1) * pitch;
    if (last < 0 || last + width > pixels.Length() || static_cast<long long>(offset) + width > pixels.Length()) {
        return 0;
    }
    std::vector<uint32_t> buffer(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts rows from the bottom, so in a 600-high window, y 0 and height 100 read from row
    // 500.
    glReadPixels(x, Height() - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, buffer.data());
    for (int i = 0; i < height; ++i) {
        // The buffer's first row is the bottom one, so output row i takes buffer row height-1-i.
        const uint32_t* row = &buffer[static_cast<size_t>(height - 1 - i) * width];
        int* out = &pixels[offset + i * pitch];
        for (int j = 0; j < width; ++j) out[j] = static_cast<int>(row[j]);
    }
    return 0;
}

int gxtkGraphics::WritePixels2(const Ref<gxtkSurface>& surface, const Array<int>& pixels, int x, int y, int width,
                               int height, int offset, int pitch) {
    if (!surface || surface->format != GL_RGBA || width <= 0 || height <= 0 || offset < 0) return 0;
    long long last = offset + static_cast<long long>(height - 1) * pitch;
    if (last < 0 || last + width > pixels.Length() || static_cast<long long>(offset) + width > pixels.Length()) {
        return 0;
    }
    // A pending batch may still sample the old pixels of this surface.
    if (vertexCount_ && primSurface_ == surface) Flush();
    // SetSubData uploads at once when the texture is current, otherwise the next Bind uploads
    // everything.
    surface->SetSubData(x, y, width, height, &pixels[offset], pitch);
    return 0;
}
