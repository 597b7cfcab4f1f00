// surface.h -- gxtkSurface: decoded pixels kept in memory and the GL texture made from them per window generation
#pragma once

#include <cstdint>

#include "core/object.h"

class gxtkSurface : public Object {
public:
    gxtkSurface() = default;
    ~gxtkSurface() override;
    gxtkSurface(const gxtkSurface&) = delete;
    gxtkSurface& operator=(const gxtkSurface&) = delete;

    // ---- object operations ----
    virtual int Discard();
    virtual int Width() { return width; }
    virtual int Height() { return height; }
    virtual int Loaded() { return 1; }
    virtual void OnUnsafeLoadComplete() { Bind(); }

    // ---- texture and pixels ----
    // Makes the texture current, creating it (and uploading the kept pixels) when the window is newer than it.
    void Bind();
    // Takes ownership of malloc'd pixels, picks the GL format from the depth and premultiplies alpha.
    void SetData(unsigned char* pixels, int width, int height, int depth);
    // Writes 0xAARRGGBB pixels, premultiplied, into an RGBA surface; rows of the source are pitch apart.
    // Rectangles outside the surface are ignored.
    void SetSubData(int x, int y, int w, int h, const int* pixels, int pitch);

    // ---- fields ----
    unsigned char* data = nullptr;  // width * height * depth bytes, top row first; owned (malloc/free)
    int width = 0;
    int height = 0;
    int depth = 0;
    int format = 0;                 // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA
    int seq = -1;                   // window generation the texture was made in; -1 for none
    uint32_t texture = 0;
    float uscale = 0;               // 1 / allocated texture width
    float vscale = 0;               // 1 / allocated texture height
};
