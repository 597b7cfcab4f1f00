// renderer.h -- gxtkGraphics: the render device that batches 2D drawing into OpenGL 1.1 client-side vertex arrays
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"
#include "graphics/pixel_boxes.h"
#include "graphics/surface.h"

// ---- types ----

// One batched vertex, laid out exactly as GL reads it: position, texture coordinate, premultiplied RGBA bytes.
struct gxtkVertex {
    float x, y;
    float u, v;
    uint32_t color;
};
static_assert(sizeof(gxtkVertex) == 20, "GL is handed a 20-byte stride");

// Counters kept for tests, statistics and the benchmark; they only ever grow.
struct gxtkRenderStats {
    long long flushes = 0;    // batches handed to GL
    long long drawCalls = 0;  // glDrawArrays / glDrawElements calls those batches took
    double fragments = 0;     // window pixels covered by the primitives handed to GL (not clears), when asked
    long long unblendedQuads = 0;  // quads drawn with blending off because they cover what lies beneath
    bool countFragments = false;
};

// Ways of leaving out work that changes no pixel. All are on unless GLIM_DRAW_EVERYTHING is set in the
// environment when the first device is made; tests and benchmarks switch them to compare pictures and costs.
struct gxtkDrawShortcuts {
    bool trimFrames = true;    // image frames are drawn only over their texels with alpha above 0
    bool dropHidden = true;    // quads outside the window or scissor box, and colourless ones, are not batched
    bool clearCall = true;     // an opaque rectangle over the whole window becomes a clear
    bool opaqueRuns = true;    // runs of opaque quads in alpha blending are drawn with blending off
    bool evenOvals = true;     // ovals are cut into triangles of even shape, not fanned from one corner
    bool splitTriangles = true;  // large flat triangles are filled by rectangles inside them where they can be

    void SetAll(bool on) { trimFrames = dropHidden = clearCall = opaqueRuns = evenOvals = splitTriangles = on; }
};
gxtkDrawShortcuts& gxtkShortcuts();

// Triangles (three indices each, n - 2 of them) that cut a convex outline of n corners into pieces of even shape:
// ears of neighbouring corners cut off round after round, each keeping the outline's winding. Any cutting of a
// convex outline covers the same pixels once each; a fan from one corner makes long slivers instead, which cost
// a software rasteriser far more.
void gxtkEvenTriangles(int n, std::vector<uint16_t>& indices);

// ---- the device ----

class gxtkGraphics : public Object {
public:
    static constexpr int kMaxVertices = 1024;
    static constexpr int kMaxQuads = kMaxVertices / 4;

    // Reads its size from the window whose GL context is current (0 x 0 if there is none).
    gxtkGraphics();

    // ---- frame ----
    virtual int Width();
    virtual int Height();
    virtual int BeginRender();
    virtual int EndRender();
    virtual int DiscardGraphics();

    // ---- surfaces ----
    virtual Ref<gxtkSurface> LoadSurface(String path);
    virtual Ref<gxtkSurface> CreateSurface(int width, int height);
    virtual int LoadSurface__UNSAFE__(const Ref<gxtkSurface>& surface, String path);

    // ---- state ----
    virtual int Cls(float red, float green, float blue);
    virtual int SetAlpha(float alpha);
    virtual int SetColor(float red, float green, float blue);
    virtual int SetBlend(int blend);
    virtual int SetScissor(int x, int y, int width, int height);
    virtual int SetMatrix(float a, float b, float c, float d, float tx, float ty);

    // ---- drawing ----
    virtual int DrawPoint(float x, float y);
    virtual int DrawRect(float x, float y, float w, float h);
    virtual int DrawLine(float x0, float y0, float x1, float y1);
    virtual int DrawOval(float x, float y, float w, float h);
    virtual int DrawPoly(const Array<float>& verts);
    virtual int DrawPoly2(const Array<float>& verts, const Ref<gxtkSurface>& surface, int srcX, int srcY);
    virtual int DrawSurface(const Ref<gxtkSurface>& surface, float x, float y);
    virtual int DrawSurface2(const Ref<gxtkSurface>& surface, float x, float y, int srcX, int srcY, int srcW,
                             int srcH);

    // ---- pixels ----
    virtual int ReadPixels(const Array<int>& pixels, int x, int y, int width, int height, int offset, int pitch);
    virtual int WritePixels2(const Ref<gxtkSurface>& surface, const Array<int>& pixels, int x, int y, int width,
                             int height, int offset, int pitch);

    // ---- batch ----
    // DrawSurface2 for a frame whose texels the caller knows (`shows`: where its texels with alpha above 0 are,
    // and whether all it can sample is opaque). The quad is the same as DrawSurface2's; a large transparent
    // margin is cut away by scissor boxes, which leave the texel every remaining pixel samples as it was.
    int DrawFramePart(const Ref<gxtkSurface>& surface, float x, float y, int srcX, int srcY, int srcW, int srcH,
                      const gxtkFrameShows& shows);
    // Reserves count vertices of one primitive kind (the kind's code is its vertex count), flushing first when
    // the kind, the texture or the room changes; returns where to write them.
    gxtkVertex* Begin(int type, int count, const Ref<gxtkSurface>& surface);
    // Draws and empties the batch; kind and texture stay so the next primitive of the same sort appends.
    void Flush();

    // ---- inspection ----
    const gxtkRenderStats& Stats() const { return stats_; }
    gxtkRenderStats& Stats() { return stats_; }
    int PendingVertices() const { return vertexCount_; }
    int PrimitiveType() const { return primType_; }
    bool Transformed() const { return transformed_; }
    uint32_t PackedColor() const { return packedColor_; }
    const gxtkVertex* Vertices() const { return vertices_; }

private:
    void ReadWindowSize();
    // True when the n transformed corners cannot touch a pixel of the window or scissor box, or the current
    // colour leaves every pixel as it is.
    bool Unseen(const float* px, const float* py, int n) const;
    bool CoversWindow(const float* px, const float* py) const;
    bool QuadTouchesNaN(const float* px, const float* py) const;
    // The window or scissor box (top-left origin) that decides which quads cannot show.
    void ClipTo(float x0, float y0, float x1, float y1) {
        clipX0_ = x0;
        clipY0_ = y0;
        clipX1_ = x1;
        clipY1_ = y1;
    }
    void AppendQuad(const Ref<gxtkSurface>& surface, const float* px, const float* py, const float* pu,
                    const float* pv, bool opaque);
    // What append batches, drawn once inside each of the boxes (disjoint, inside the window or scissor box), each
    // a batch of its own under a scissor box of the same size.
    void DrawInBoxes(const gxtkPixelBox* boxes, int count, const std::function<void()>& append);
    // A triangle of transformed corners drawn as rectangles of its colour wherever its pixels lie wholly inside,
    // and as itself only in boxes along its edges; false (nothing drawn) when that is not worth it.
    bool DrawTriangleSplit(const float* px, const float* py);
    // Boxes of window pixels (disjoint, at most 48) where an upright frame drawn at (x, y) samples only
    // opaque texels (from shows.cores), each covering at least one whole tile of the rasteriser: drawn with
    // blending off they give the same pixels, and the rasteriser drops the work they hide. 0 when the frame,
    // the colour or the blend does not allow it.
    int OpaqueCoreBoxes(float x, float y, const gxtkFrameShows& shows, gxtkPixelBox* boxes) const;
    void DrawRun(int firstQuad, int quads);
    // Reserves an outline of n corners; convex ones (ovals) share batches only with each other.
    gxtkVertex* BeginOutline(int n, bool convex);
    // The batch's convex outlines, all of one corner count, cut by gxtkEvenTriangles in one draw.
    void DrawEvenOutlines();
    void SetBlending(bool on);
    void CountFragments();
    void UpdatePackedColor();
    void Transform(float& x, float& y) const {
        if (!transformed_) return;
        float nx = x * ma_ + y * mc_ + mtx_;
        y = x * mb_ + y * md_ + mty_;
        x = nx;
    }

    static const Ref<gxtkSurface> kNoSurface;  // untextured primitives batch under "no surface"

    int width_ = 0;
    int height_ = 0;
    uint32_t packedColor_ = 0;
    float red_ = 0, green_ = 0, blue_ = 0;
    float alpha_ = 0;
    float ma_ = 1, mb_ = 0, mc_ = 0, md_ = 1, mtx_ = 0, mty_ = 0;
    bool transformed_ = false;
    gxtkVertex vertices_[kMaxVertices];
    uint16_t quadIndices_[kMaxQuads * 6];
    bool quadOpaque_[kMaxQuads];   // per quad of a quad batch: may be drawn with blending off
    int opaqueQuads_ = 0;          // how many of the batch's quads are
    int primType_ = 0;
    bool primConvex_ = false;  // the batch holds convex outlines only
    std::vector<uint16_t> evenPattern_;  // gxtkEvenTriangles for the corner count of the last convex batch
    std::vector<uint16_t> evenIndices_;  // the pattern repeated for every outline of a batch
    int vertexCount_ = 0;
    int blend_ = 0;
    float clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // window or scissor box, top-left origin
    bool clipKnown_ = true;                                    // false after a scissor box GL refused
    bool scissorOn_ = false;
    int scissorGl_[4] = {0, 0, 0, 0};                          // the box as last given to glScissor
    // GL state as the device last left it this frame, so a flush sets only what changed.
    bool glTexturing_ = false;
    bool glBlending_ = true;
    // Held so a surface dropped by its image mid-frame still has pixels when the batch reaches GL.
    Ref<gxtkSurface> primSurface_;
    gxtkRenderStats stats_;
};
