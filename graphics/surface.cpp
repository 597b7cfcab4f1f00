// surface.cpp -- gxtkSurface: premultiplied pixel data and its texture, re-created lazily for each new window
#include "graphics/surface.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

#include "runtime/glfw_game.h"

// ---- internal helpers ----

namespace {

// Smallest power of two not below n.
int PowerOfTwoAtLeast(int n) {
    int size = 1;
    while (size < n && size < (1 << 30)) size *= 2;
    return size;
}

int FormatForDepth(int depth, int current) {
    switch (depth) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return current;
    }
}

// The texture the device last bound in this frame and its window generation; 0 when unknown.
uint32_t g_boundTexture = 0;
int g_boundSeq = 0;

void BindTexture(uint32_t texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    g_boundTexture = texture;
    g_boundSeq = glfwGraphicsSeq;
}

}  // namespace

void gxtkSurface::ForgetBoundTexture() { g_boundTexture = 0; }

// ---- lifetime ----

gxtkSurface::~gxtkSurface() { Discard(); }

int gxtkSurface::Discard() {
    if (seq == glfwGraphicsSeq && seq > 0) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
        if (g_boundTexture == texture) g_boundTexture = 0;
    }
    seq = -1;
    texture = 0;
    free(data);
    data = nullptr;
    fileBytes_.clear();
    fileBytes_.shrink_to_fit();
    textureFromPixels_ = false;
    ++pixelVersion_;
    return 0;
}

// ---- pixels ----

void gxtkSurface::SetData(unsigned char* pixels, int w, int h, int d) {
    ++pixelVersion_;
    // New pixels do not come from a file kept for the old ones.
    fileBytes_.clear();
    written_ = false;
    data = pixels;
    width = w;
    height = h;
    depth = d;
    format = FormatForDepth(d, format);

    size_t count = (w > 0 && h > 0) ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
    if (!data || !count) return;
    unsigned char* p = data;
    if (d == 2) {
        for (size_t i = 0; i < count; ++i, p += 2) p[0] = static_cast<unsigned char>(p[0] * p[1] / 255);
    } else if (d == 4) {
        for (size_t i = 0; i < count; ++i, p += 4) {
            unsigned a = p[3];
            p[0] = static_cast<unsigned char>(p[0] * a / 255);
            p[1] = static_cast<unsigned char>(p[1] * a / 255);
            p[2] = static_cast<unsigned char>(p[2] * a / 255);
        }
    }
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, const int* pixels, int pitch) {
    if (format != GL_RGBA) return;
    // A rectangle reaching outside the surface would write past its pixels: ignore it whole.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > width - w || y > height - h || !pixels) return;
    // Pixels given back are decoded again first: the rest of the image must survive the write.
    if (!data && !fileBytes_.empty() && !Redecode()) return;
    if (!data) {
        // Zeroed, so pixels never written read as transparent rather than as leftovers.
        data = static_cast<unsigned char*>(calloc(static_cast<size_t>(width) * height, 4));
        if (!data) return;
    }
    written_ = true;
    ++pixelVersion_;
    for (int i = 0; i < h; ++i) {
        const int* src = pixels + static_cast<ptrdiff_t>(i) * pitch;
        unsigned char* dst = data + (static_cast<size_t>(y + i) * width + x) * 4;
        for (int j = 0; j < w; ++j, dst += 4) {
            uint32_t argb = static_cast<uint32_t>(src[j]);
            unsigned a = argb >> 24;
            dst[0] = static_cast<unsigned char>((argb >> 16 & 0xff) * a / 255);
            dst[1] = static_cast<unsigned char>((argb >> 8 & 0xff) * a / 255);
            dst[2] = static_cast<unsigned char>((argb & 0xff) * a / 255);
            dst[3] = static_cast<unsigned char>(a);
        }
    }
    if (seq != glfwGraphicsSeq || seq <= 0) return;  // the next Bind uploads everything
    BindTexture(texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (w == width) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        data + static_cast<size_t>(y) * width * 4);
    } else {
        for (int i = 0; i < h; ++i) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + i, w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            data + (static_cast<size_t>(y + i) * width + x) * 4);
        }
    }
}

// ---- texture ----

void gxtkSurface::Bind() {
    if (glfwGraphicsSeq == 0) return;
    if (seq == glfwGraphicsSeq) {
        if (g_boundTexture != texture || g_boundSeq != seq || texture == 0) BindTexture(texture);
        return;
    }
    // The texture of an older window died with its context; build a new one from the kept pixels.
    seq = glfwGraphicsSeq;
    GLuint name = 0;
    glGenTextures(1, &name);
    texture = name;
    BindTexture(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    while (glGetError() != GL_NO_ERROR) {
    }
    int texWidth = width;
    int texHeight = height;
    glTexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        texWidth = PowerOfTwoAtLeast(width);
        texHeight = PowerOfTwoAtLeast(height);
        glTexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format, GL_UNSIGNED_BYTE, nullptr);
    }
    uscale = 1.0f / texWidth;
    vscale = 1.0f / texHeight;

    // Pixels given back after an earlier upload are decoded again for this one, and given back again after.
    bool released = PixelsReleased();
    if (released) Redecode();
    textureFromPixels_ = data != nullptr;
    if (data) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
    }
    if (released) ReleasePixels();
}

// ---- pixels given back ----

bool gxtkSurface::Redecode() {
    int w = 0, h = 0, d = 0;
    unsigned char* pixels = gxtkDecodeImage(fileBytes_.data(), fileBytes_.size(), &w, &h, &d);
    // The file was read whole before; it decodes to the same image or not at all.
    if (!pixels || w != width || h != height || d != depth) {
        free(pixels);
        return false;
    }
    int keptVersion = pixelVersion_;
    std::vector<unsigned char> file = std::move(fileBytes_);
    SetData(pixels, w, h, d);
    fileBytes_ = std::move(file);
    pixelVersion_ = keptVersion;  // the same pixels as before
    return true;
}

bool gxtkSurface::ReleasePixels() {
    if (!data || fileBytes_.empty() || written_) return false;
    if (seq != glfwGraphicsSeq || seq <= 0 || !textureFromPixels_) return false;
    free(data);
    data = nullptr;
    return true;
}

const unsigned char* gxtkSurface::Pixels() {
    if (!data && !fileBytes_.empty()) Redecode();
    return data;
}

// ---- what shows ----

const unsigned char* gxtkSurface::KnownAlpha(int x, int y, int w, int h, bool* released) {
    *released = false;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > width - w || y > height - h) return nullptr;
    if (depth != 2 && depth != 4) return nullptr;
    // An empty surface's texture holds whatever GL gave it; only pixels that reached it are known.
    if (!textureFromPixels_ && seq == glfwGraphicsSeq) return nullptr;
    if (!textureFromPixels_ && !data && !PixelsReleased()) return nullptr;
    *released = PixelsReleased();
    return Pixels();
}

gxtkVisibleBox gxtkSurface::VisibleBox(int x, int y, int w, int h) {
    gxtkVisibleBox whole{0, 0, w, h, format == GL_RGB || format == GL_LUMINANCE};
    bool released = false;
    const unsigned char* pixels = KnownAlpha(x, y, w, h, &released);
    if (!pixels) return whole;

    int minX = w, minY = h, maxX = -1, maxY = -1;
    bool opaque = true;
    for (int row = 0; row < h; ++row) {
        const unsigned char* p = pixels + (static_cast<size_t>(y + row) * width + x) * depth + depth - 1;
        int first = -1, last = -1;
        for (int col = 0; col < w; ++col, p += depth) {
            if (*p == 0) continue;
            if (first < 0) first = col;
            last = col;
        }
        if (first < 0) continue;
        minX = first < minX ? first : minX;
        maxX = last > maxX ? last : maxX;
        minY = minY < row ? minY : row;
        maxY = row;
    }
    gxtkVisibleBox box;
    if (maxX < 0) {
        box.opaque = false;
    } else {
        box = {minX, minY, maxX - minX + 1, maxY - minY + 1, false};
        for (int row = box.y; row < box.y + box.height && opaque; ++row) {
            const unsigned char* p =
                pixels + (static_cast<size_t>(y + row) * width + x + box.x) * depth + depth - 1;
            for (int col = 0; col < box.width; ++col, p += depth) {
                if (*p != 255) {
                    opaque = false;
                    break;
                }
            }
        }
        box.opaque = opaque;
    }
    if (released) ReleasePixels();
    return box;
}

gxtkVisibleBox gxtkSurface::OpaqueColumns(int x, int y, int w, int h) {
    bool noAlpha = format == GL_RGB || format == GL_LUMINANCE;
    bool inside = w > 0 && h > 0 && x >= 0 && y >= 0 && x <= width - w && y <= height - h;
    if (noAlpha && inside) return {0, 0, w, h, true};
    bool released = false;
    const unsigned char* pixels = KnownAlpha(x, y, w, h, &released);
    if (!pixels) return {0, 0, 0, 0, false};
    std::vector<bool> opaque(static_cast<size_t>(w), true);
    for (int row = 0; row < h; ++row) {
        const unsigned char* p = pixels + (static_cast<size_t>(y + row) * width + x) * depth + depth - 1;
        for (int col = 0; col < w; ++col, p += depth) {
            if (*p != 255) opaque[static_cast<size_t>(col)] = false;
        }
    }
    if (released) ReleasePixels();
    gxtkVisibleBox widest{0, 0, 0, 0, false};
    for (int col = 0; col < w;) {
        int end = col;
        while (end < w && opaque[static_cast<size_t>(end)]) ++end;
        if (end - col > widest.width) widest = {col, 0, end - col, h, true};
        col = end + 1;
    }
    return widest;
}
