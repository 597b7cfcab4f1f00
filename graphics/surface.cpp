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

}  // namespace

// ---- lifetime ----

gxtkSurface::~gxtkSurface() { Discard(); }

int gxtkSurface::Discard() {
    if (seq == glfwGraphicsSeq && seq > 0) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
    seq = -1;
    texture = 0;
    free(data);
    data = nullptr;
    return 0;
}

// ---- pixels ----

void gxtkSurface::SetData(unsigned char* pixels, int w, int h, int d) {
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
    if (!data) {
        // Zeroed, so pixels never written read as transparent rather than as leftovers.
        data = static_cast<unsigned char*>(calloc(static_cast<size_t>(width) * height, 4));
        if (!data) return;
    }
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
    glBindTexture(GL_TEXTURE_2D, texture);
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
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    // The texture of an older window died with its context; build a new one from the kept pixels.
    seq = glfwGraphicsSeq;
    GLuint name = 0;
    glGenTextures(1, &name);
    texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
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

    if (data) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
    }
}
