// renderer.cpp -- gxtkGraphics: frame set-up, drawing state and the vertex batch with its primitives
#include "graphics/renderer.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/surface.h"

// ---- internal helpers ----

namespace {

constexpr int kMaxClip = 64;  // polygons counted for the fragment statistics are cut to this many corners

// A frame's transparent parts are cut away only when that saves at least this many pixels for each scissor box
// it takes: every box costs a batch of its own and a scissor change.
constexpr float kTrimMinPixels = 1024;
constexpr int kMaxPieces = 48;

// Untextured primitives batch under "no surface".
const Ref<gxtkSurface> kNoSurface;

constexpr float kTwoPi = 6.2831855f;

// Area of a convex polygon clipped to a rectangle (Sutherland-Hodgman against the four edges).
double ClippedArea(const gxtkVertex* v, int n, float x0, float y0, float x1, float y1) {
    float bufA[2 * (kMaxClip + 4)], bufB[2 * (kMaxClip + 4)];
    if (n > kMaxClip) n = kMaxClip;
    int count = n;
    for (int i = 0; i < n; ++i) {
        bufA[2 * i] = v[i].x;
        bufA[2 * i + 1] = v[i].y;
    }
    float* in = bufA;
    float* out = bufB;
    for (int edge = 0; edge < 4 && count > 0; ++edge) {
        int axis = edge & 1;                       // 0: x, 1: y
        float limit = edge < 2 ? (axis ? y0 : x0) : (axis ? y1 : x1);
        float sign = edge < 2 ? 1.0f : -1.0f;      // inside when sign * (c - limit) >= 0
        int produced = 0;
        for (int i = 0; i < count; ++i) {
            const float* a = &in[2 * i];
            const float* b = &in[2 * ((i + 1) % count)];
            float da = sign * (a[axis] - limit), db = sign * (b[axis] - limit);
            if (da >= 0) {
                out[2 * produced] = a[0];
                out[2 * produced + 1] = a[1];
                ++produced;
            }
            if ((da >= 0) != (db >= 0)) {
                float t = da / (da - db);
                out[2 * produced] = a[0] + (b[0] - a[0]) * t;
                out[2 * produced + 1] = a[1] + (b[1] - a[1]) * t;
                ++produced;
            }
        }
        count = produced;
        std::swap(in, out);
    }
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const float* a = &in[2 * i];
        const float* b = &in[2 * ((i + 1) % count)];
        twice += static_cast<double>(a[0]) * b[1] - static_cast<double>(b[0]) * a[1];
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace

gxtkDrawShortcuts& gxtkShortcuts() {
    static gxtkDrawShortcuts shortcuts = [] {
        gxtkDrawShortcuts s;
        const char* everything = getenv("GLIM_DRAW_EVERYTHING");
        if (everything && *everything && *everything != '0') s.SetAll(false);
        return s;
    }();
    return shortcuts;
}

// ---- construction and frame ----

gxtkGraphics::gxtkGraphics() {
    ReadWindowSize();
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t k = static_cast<uint16_t>(q * 4);
        uint16_t* index = &quadIndices_[q * 6];
        index[0] = k;
        index[1] = k + 1;
        index[2] = k + 2;
        index[3] = k;
        index[4] = k + 2;
        index[5] = k + 3;
    }
}

void gxtkGraphics::ReadWindowSize() {
    GLFWwindow* window = glfwGetCurrentContext();
    if (window) {
        glfwGetWindowSize(window, &width_, &height_);
    } else {
        width_ = 0;
        height_ = 0;
    }
}

int gxtkGraphics::Width() { return width_; }

int gxtkGraphics::Height() { return height_; }

int gxtkGraphics::BeginRender() {
    ReadWindowSize();
    glViewport(0, 0, width_, height_);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width_, height_, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices_[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices_[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gxtkVertex), &vertices_[0].color);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glBlending_ = true;
    glTexturing_ = false;
    gxtkSurface::ForgetBoundTexture();
    blend_ = 0;
    clipX0_ = clipY0_ = 0;
    clipX1_ = static_cast<float>(width_);
    clipY1_ = static_cast<float>(height_);
    clipKnown_ = true;
    scissorOn_ = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, scissorGl_);

    vertexCount_ = 0;
    opaqueQuads_ = 0;
    return 1;
}

int gxtkGraphics::EndRender() {
    if (vertexCount_) Flush();
    return 0;
}

int gxtkGraphics::DiscardGraphics() { return 0; }

// ---- state ----

void gxtkGraphics::UpdatePackedColor() {
    uint32_t r = static_cast<uint32_t>(static_cast<int>(red_ * alpha_)) & 0xff;
    uint32_t g = static_cast<uint32_t>(static_cast<int>(green_ * alpha_)) & 0xff;
    uint32_t b = static_cast<uint32_t>(static_cast<int>(blue_ * alpha_)) & 0xff;
    uint32_t a = static_cast<uint32_t>(static_cast<int>(alpha_ * 255)) & 0xff;
    packedColor_ = a << 24 | b << 16 | g << 8 | r;
}

int gxtkGraphics::Cls(float red, float green, float blue) {
    vertexCount_ = 0;
    opaqueQuads_ = 0;
    glClearColor(red / 255.0f, green / 255.0f, blue / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}

int gxtkGraphics::SetAlpha(float alpha) {
    alpha_ = alpha;
    UpdatePackedColor();
    return 0;
}

int gxtkGraphics::SetColor(float red, float green, float blue) {
    red_ = red;
    green_ = green;
    blue_ = blue;
    UpdatePackedColor();
    return 0;
}

int gxtkGraphics::SetBlend(int blend) {
    if (vertexCount_) Flush();
    blend_ = blend == 1 ? 1 : 0;
    if (blend == 1) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int width, int height) {
    if (vertexCount_) Flush();
    if (x == 0 && y == 0 && width == Width() && height == Height()) {
        glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        clipKnown_ = true;
        clipX0_ = clipY0_ = 0;
        clipX1_ = static_cast<float>(width_);
        clipY1_ = static_cast<float>(height_);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, Height() - y - height, width, height);
        scissorOn_ = true;
        scissorGl_[0] = x;
        scissorGl_[1] = Height() - y - height;
        scissorGl_[2] = width;
        scissorGl_[3] = height;
        // GL takes a negative size as an error and leaves the old box; nothing is known to be hidden then.
        clipKnown_ = width >= 0 && height >= 0;
        if (!clipKnown_) {
            clipX0_ = clipY0_ = -1e30f;
            clipX1_ = clipY1_ = 1e30f;
        } else {
            clipX0_ = std::max(0.0f, static_cast<float>(x));
            clipY0_ = std::max(0.0f, static_cast<float>(y));
            clipX1_ = std::min(static_cast<float>(width_), static_cast<float>(x) + width);
            clipY1_ = std::min(static_cast<float>(height_), static_cast<float>(y) + height);
        }
    }
    return 0;
}

int gxtkGraphics::SetMatrix(float a, float b, float c, float d, float tx, float ty) {
    ma_ = a;
    mb_ = b;
    mc_ = c;
    md_ = d;
    mtx_ = tx;
    mty_ = ty;
    transformed_ = !(a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0);
    return 0;
}

// ---- batch ----

gxtkVertex* gxtkGraphics::Begin(int type, int count, const Ref<gxtkSurface>& surface) {
    if (type != primType_ || surface.get() != primSurface_.get() || vertexCount_ + count > kMaxVertices) {
        if (vertexCount_) Flush();
        primType_ = type;
        if (surface.get() != primSurface_.get()) primSurface_ = surface;
    }
    gxtkVertex* first = &vertices_[vertexCount_];
    if (type == 4 && count == 4) quadOpaque_[vertexCount_ / 4] = false;
    vertexCount_ += count;
    return first;
}

void gxtkGraphics::SetBlending(bool on) {
    if (on == glBlending_) return;
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlending_ = on;
}

void gxtkGraphics::DrawRun(int firstQuad, int quads) {
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, quadIndices_ + firstQuad * 6);
    ++stats_.drawCalls;
}

void gxtkGraphics::CountFragments() {
    float x0 = std::max(0.0f, clipX0_), y0 = std::max(0.0f, clipY0_);
    float x1 = std::min(static_cast<float>(width_), clipX1_), y1 = std::min(static_cast<float>(height_), clipY1_);
    if (x1 <= x0 || y1 <= y0) return;
    switch (primType_) {
    case 1: stats_.fragments += vertexCount_; break;
    case 2:
        for (int i = 0; i + 1 < vertexCount_; i += 2) {
            stats_.fragments += std::max(std::fabs(vertices_[i + 1].x - vertices_[i].x),
                                         std::fabs(vertices_[i + 1].y - vertices_[i].y));
        }
        break;
    default:
        for (int first = 0; first + primType_ <= vertexCount_; first += primType_) {
            stats_.fragments += ClippedArea(&vertices_[first], primType_, x0, y0, x1, y1);
        }
        break;
    }
}

void gxtkGraphics::Flush() {
    if (!vertexCount_) return;
    ++stats_.flushes;
    if (stats_.countFragments) CountFragments();
    if (primSurface_) {
        if (!glTexturing_) {
            glEnable(GL_TEXTURE_2D);
            glTexturing_ = true;
        }
        primSurface_->Bind();
    } else if (glTexturing_) {
        glDisable(GL_TEXTURE_2D);
        glTexturing_ = false;
    }
    switch (primType_) {
    case 1:
        SetBlending(true);
        glDrawArrays(GL_POINTS, 0, vertexCount_);
        ++stats_.drawCalls;
        break;
    case 2:
        SetBlending(true);
        glDrawArrays(GL_LINES, 0, vertexCount_);
        ++stats_.drawCalls;
        break;
    case 3:
        SetBlending(true);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
        ++stats_.drawCalls;
        break;
    case 4: {
        int quads = vertexCount_ / 4;
        if (opaqueQuads_ == 0 || blend_ != 0) {
            SetBlending(true);
            DrawRun(0, quads);
        } else {
            // Runs of quads that cover what lies beneath them are drawn with blending off: the picture is the
            // same, and the rasteriser may then skip whatever those quads hide.
            int start = 0;
            while (start < quads) {
                bool opaque = quadOpaque_[start];
                int end = start + 1;
                while (end < quads && quadOpaque_[end] == opaque) ++end;
                SetBlending(!opaque);
                DrawRun(start, end - start);
                start = end;
            }
        }
        break;
    }
    default:
        SetBlending(true);
        for (int first = 0; first < vertexCount_; first += primType_) {
            glDrawArrays(GL_TRIANGLE_FAN, first, primType_);
            ++stats_.drawCalls;
        }
        break;
    }
    vertexCount_ = 0;
    opaqueQuads_ = 0;
}

// ---- shortcuts ----

bool gxtkGraphics::Unseen(const float* px, const float* py, int n) const {
    if (!gxtkShortcuts().dropHidden) return false;
    // Adds nothing in either blend mode: zero colour and zero alpha leave the destination as it is.
    if (packedColor_ == 0) return true;
    float minX = px[0], maxX = px[0], minY = py[0], maxY = py[0];
    for (int i = 0; i < n; ++i) {
        if (std::isnan(px[i]) || std::isnan(py[i])) return false;  // left to GL as before
        minX = std::min(minX, px[i]);
        maxX = std::max(maxX, px[i]);
        minY = std::min(minY, py[i]);
        maxY = std::max(maxY, py[i]);
    }
    // A pixel is drawn only when its centre is inside the shape, so touching the box's edge is not enough.
    return maxX <= clipX0_ || minX >= clipX1_ || maxY <= clipY0_ || minY >= clipY1_;
}

bool gxtkGraphics::CoversWindow(const float* px, const float* py) const {
    // Axis-aligned in window space: corners 0 and 2 are opposite, 1 and 3 share their coordinates.
    if (!(px[0] == px[3] && px[1] == px[2] && py[0] == py[1] && py[2] == py[3])) return false;
    float minX = std::min(px[0], px[1]), maxX = std::max(px[0], px[1]);
    float minY = std::min(py[0], py[2]), maxY = std::max(py[0], py[2]);
    return minX <= 0 && minY <= 0 && maxX >= width_ && maxY >= height_;
}

void gxtkGraphics::AppendQuad(const Ref<gxtkSurface>& surface, const float* px, const float* py, const float* pu,
                              const float* pv, bool opaque) {
    gxtkVertex* out = Begin(4, 4, surface);
    for (int i = 0; i < 4; ++i) out[i] = {px[i], py[i], pu ? pu[i] : 0.0f, pv ? pv[i] : 0.0f, packedColor_};
    if (opaque && blend_ == 0 && (packedColor_ >> 24) == 0xff && gxtkShortcuts().opaqueRuns) {
        quadOpaque_[vertexCount_ / 4 - 1] = true;
        ++opaqueQuads_;
    }
}

// ---- untextured primitives ----

int gxtkGraphics::DrawPoint(float x, float y) {
    Transform(x, y);
    gxtkVertex* v = Begin(1, 1, kNoSurface);
    v->x = x + 0.5f;
    v->y = y + 0.5f;
    v->color = packedColor_;
    return 0;
}

int gxtkGraphics::DrawLine(float x0, float y0, float x1, float y1) {
    Transform(x0, y0);
    Transform(x1, y1);
    gxtkVertex* v = Begin(2, 2, kNoSurface);
    v[0].x = x0 + 0.5f;
    v[0].y = y0 + 0.5f;
    v[0].color = packedColor_;
    v[1].x = x1 + 0.5f;
    v[1].y = y1 + 0.5f;
    v[1].color = packedColor_;
    return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    float px[4] = {x, x + w, x + w, x};
    float py[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) Transform(px[i], py[i]);
    if (Unseen(px, py, 4)) return 0;
    if (blend_ == 0 && (packedColor_ >> 24) == 0xff && gxtkShortcuts().clearCall && CoversWindow(px, py)) {
        // Everything batched so far would be painted over: a clear of the same colour inside the same scissor
        // box leaves exactly the pixels the rectangle would.
        vertexCount_ = 0;
        opaqueQuads_ = 0;
        glClearColor((packedColor_ & 0xff) / 255.0f, (packedColor_ >> 8 & 0xff) / 255.0f,
                     (packedColor_ >> 16 & 0xff) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return 0;
    }
    AppendQuad(kNoSurface, px, py, nullptr, nullptr, true);
    return 0;
}

int gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    float rx = w * 0.5f;
    float ry = h * 0.5f;
    float cx = x + rx;
    float cy = y + ry;

    // Enough segments that no edge spans more than about a pixel on screen, within what one batch holds.
    float estimate;
    if (transformed_) {
        estimate = std::sqrt((rx * ma_) * (rx * ma_) + (rx * mb_) * (rx * mb_)) +
                   std::sqrt((ry * mc_) * (ry * mc_) + (ry * md_) * (ry * md_));
    } else {
        estimate = std::fabs(rx) + std::fabs(ry);
    }
    int n;
    if (!(estimate >= 12)) {  // also catches NaN
        n = 12;
    } else if (estimate > kMaxVertices) {
        n = kMaxVertices;
    } else {
        n = static_cast<int>(estimate) & ~3;
    }

    gxtkVertex* v = Begin(n, n, kNoSurface);
    for (int i = 0; i < n; ++i) {
        float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
        float px = cx + rx * std::cos(theta);
        float py = cy - ry * std::sin(theta);
        Transform(px, py);
        v[i].x = px;
        v[i].y = py;
        v[i].color = packedColor_;
    }
    return 0;
}

int gxtkGraphics::DrawPoly(const Array<float>& verts) {
    int n = verts.Length() / 2;
    if (n < 1 || n > kMaxVertices) return 0;
    gxtkVertex* v = Begin(n, n, kNoSurface);
    for (int i = 0; i < n; ++i) {
        float px = verts[i * 2];
        float py = verts[i * 2 + 1];
        Transform(px, py);
        v[i].x = px;
        v[i].y = py;
        v[i].color = packedColor_;
    }
    return 0;
}

// ---- textured primitives ----

int gxtkGraphics::DrawPoly2(const Array<float>& verts, const Ref<gxtkSurface>& surface, int srcX, int srcY) {
    int n = verts.Length() / 4;
    if (n < 1 || n > kMaxVertices || !surface) return 0;
    gxtkVertex* v = Begin(n, n, surface);
    for (int i = 0; i < n; ++i) {
        float px = verts[i * 4];
        float py = verts[i * 4 + 1];
        Transform(px, py);
        v[i].x = px;
        v[i].y = py;
        v[i].u = (srcX + verts[i * 4 + 2]) * surface->uscale;
        v[i].v = (srcY + verts[i * 4 + 3]) * surface->vscale;
        v[i].color = packedColor_;
    }
    return 0;
}

int gxtkGraphics::DrawSurface(const Ref<gxtkSurface>& surface, float x, float y) {
    if (!surface) return 0;
    float w = static_cast<float>(surface->width);
    float h = static_cast<float>(surface->height);
    float u = w * surface->uscale;
    float v = h * surface->vscale;
    float px[4] = {x, x + w, x + w, x};
    float py[4] = {y, y, y + h, y + h};
    float pu[4] = {0, u, u, 0};
    float pv[4] = {0, 0, v, v};
    for (int i = 0; i < 4; ++i) Transform(px[i], py[i]);
    if (Unseen(px, py, 4)) return 0;
    AppendQuad(surface, px, py, pu, pv, false);
    return 0;
}

namespace {

// The corners and texture coordinates of a surface's source rectangle drawn at (x, y), before the matrix.
void SourceQuad(const gxtkSurface& surface, float x, float y, int srcX, int srcY, int srcW, int srcH, float px[4],
                float py[4], float pu[4], float pv[4]) {
    float w = static_cast<float>(srcW);
    float h = static_cast<float>(srcH);
    float uL = srcX * surface.uscale;
    float vT = srcY * surface.vscale;
    float uR = (srcX + srcW) * surface.uscale;
    float vB = (srcY + srcH) * surface.vscale;
    px[0] = px[3] = x;
    px[1] = px[2] = x + w;
    py[0] = py[1] = y;
    py[2] = py[3] = y + h;
    pu[0] = pu[3] = uL;
    pu[1] = pu[2] = uR;
    pv[0] = pv[1] = vT;
    pv[2] = pv[3] = vB;
}

}  // namespace

int gxtkGraphics::DrawSurface2(const Ref<gxtkSurface>& surface, float x, float y, int srcX, int srcY, int srcW,
                               int srcH) {
    if (!surface) return 0;
    float px[4], py[4], pu[4], pv[4];
    SourceQuad(*surface, x, y, srcX, srcY, srcW, srcH, px, py, pu, pv);
    for (int i = 0; i < 4; ++i) Transform(px[i], py[i]);
    if (Unseen(px, py, 4)) return 0;
    AppendQuad(surface, px, py, pu, pv, false);
    return 0;
}

bool gxtkGraphics::QuadTouchesNaN(const float* px, const float* py) const {
    for (int i = 0; i < 4; ++i)
        if (std::isnan(px[i]) || std::isnan(py[i])) return true;
    return false;
}

namespace {

// A rectangle of window pixels, top-left origin, right and bottom excluded.
struct PixelBox {
    float x0, y0, x1, y1;
};

// The pixels within a pixel of a box given by four window-space corners.
PixelBox AroundCorners(const float* px, const float* py) {
    float minX = *std::min_element(px, px + 4), maxX = *std::max_element(px, px + 4);
    float minY = *std::min_element(py, py + 4), maxY = *std::max_element(py, py + 4);
    return {std::floor(minX) - 1, std::floor(minY) - 1, std::ceil(maxX) + 1, std::ceil(maxY) + 1};
}

// Cuts a union of boxes into boxes that do not overlap (each pixel must be drawn once), clipped; returns how many.
int Disjoint(const PixelBox* boxes, int count, const PixelBox& clip, PixelBox* out, int room) {
    float ys[2 * kMaxPieces];
    int yCount = 0;
    for (int i = 0; i < count; ++i) {
        ys[yCount++] = std::max(clip.y0, std::min(clip.y1, boxes[i].y0));
        ys[yCount++] = std::max(clip.y0, std::min(clip.y1, boxes[i].y1));
    }
    std::sort(ys, ys + yCount);
    yCount = static_cast<int>(std::unique(ys, ys + yCount) - ys);
    int produced = 0;
    int previousFirst = 0, previousCount = 0;
    for (int band = 0; band + 1 < yCount; ++band) {
        float top = ys[band], bottom = ys[band + 1];
        struct Span {
            float left, right;
        } spans[kMaxPieces];
        int spanCount = 0;
        for (int i = 0; i < count; ++i) {
            if (boxes[i].y0 > top || boxes[i].y1 < bottom) continue;
            float left = std::max(clip.x0, boxes[i].x0), right = std::min(clip.x1, boxes[i].x1);
            if (right <= left) continue;
            spans[spanCount++] = {left, right};
        }
        std::sort(spans, spans + spanCount, [](const Span& a, const Span& b) { return a.left < b.left; });
        int merged = 0;
        for (int i = 0; i < spanCount; ++i) {
            if (merged > 0 && spans[i].left <= spans[merged - 1].right) {
                spans[merged - 1].right = std::max(spans[merged - 1].right, spans[i].right);
            } else {
                spans[merged++] = spans[i];
            }
        }
        // A band with the same spans as the one above it continues its boxes.
        bool same = merged == previousCount && merged > 0;
        for (int i = 0; same && i < merged; ++i)
            same = out[previousFirst + i].x0 == spans[i].left && out[previousFirst + i].x1 == spans[i].right &&
                   out[previousFirst + i].y1 == top;
        if (same) {
            for (int i = 0; i < merged; ++i) out[previousFirst + i].y1 = bottom;
            continue;
        }
        previousFirst = produced;
        previousCount = 0;
        for (int i = 0; i < merged && produced < room; ++i) {
            out[produced++] = {spans[i].left, top, spans[i].right, bottom};
            ++previousCount;
        }
    }
    return produced;
}

}  // namespace

namespace {

// For a turned frame: boxes of window pixels holding every pixel its visible tiles may change (0 if the grid
// cannot say in few enough boxes).
template <class ScreenBox>
int TurnedTileBoxes(const gxtkFrameShows& shows, const ScreenBox& screenBox, int width, int height,
                    const PixelBox& clip, PixelBox* boxes) {
    // Each tile's screen box marks the grid cells it touches; runs of marked cells in a row, and rows with the
    // same runs, become the boxes. Coarser than the tiles, but few boxes, and still every pixel that may change.
    constexpr int kCell = 32;
    constexpr int kMaxRows = 128;
    const int columns = (width + kCell - 1) / kCell, rows = (height + kCell - 1) / kCell;
    if (columns > 64 || rows > kMaxRows || columns <= 0 || rows <= 0) return 0;
    uint64_t marked[kMaxRows] = {};
    const float cx0 = std::max(0.0f, clip.x0), cy0 = std::max(0.0f, clip.y0);
    const float cx1 = std::min(static_cast<float>(width), clip.x1), cy1 = std::min(static_cast<float>(height), clip.y1);
    for (const gxtkVisibleBox& tile : shows.tiles) {
        PixelBox box = screenBox(tile);
        float x0 = std::max(cx0, box.x0), y0 = std::max(cy0, box.y0);
        float x1 = std::min(cx1, box.x1), y1 = std::min(cy1, box.y1);
        if (!(x1 > x0 && y1 > y0)) continue;
        int c0 = static_cast<int>(x0) / kCell, c1 = (static_cast<int>(std::ceil(x1)) + kCell - 1) / kCell;
        int r0 = static_cast<int>(y0) / kCell, r1 = (static_cast<int>(std::ceil(y1)) + kCell - 1) / kCell;
        c1 = std::min(c1, columns);
        r1 = std::min(r1, rows);
        uint64_t bits = (c1 - c0 >= 64 ? ~uint64_t{0} : ((uint64_t{1} << (c1 - c0)) - 1)) << c0;
        for (int r = r0; r < r1; ++r) marked[r] |= bits;
    }
    int count = 0;
    for (int r = 0; r < rows;) {
        int end = r + 1;
        while (end < rows && marked[end] == marked[r]) ++end;
        uint64_t bits = marked[r];
        for (int c = 0; c < columns && bits;) {
            if (!(bits >> c & 1)) {
                ++c;
                continue;
            }
            int runEnd = c;
            while (runEnd < columns && (bits >> runEnd & 1)) ++runEnd;
            if (count == kMaxPieces - 4) return 0;  // too many: the bands will do
            boxes[count++] = {static_cast<float>(c * kCell), static_cast<float>(r * kCell),
                              static_cast<float>(runEnd * kCell), static_cast<float>(end * kCell)};
            c = runEnd;
        }
        r = end;
    }
    return count;
}

}  // namespace

int gxtkGraphics::DrawFramePart(const Ref<gxtkSurface>& surface, float x, float y, int srcX, int srcY, int srcW,
                                int srcH, const gxtkFrameShows& shows) {
    if (!surface) return 0;
    // The quad and its texture coordinates exactly as DrawSurface2 makes them.
    float w = static_cast<float>(srcW);
    float h = static_cast<float>(srcH);
    float px[4], py[4], pu[4], pv[4];
    SourceQuad(*surface, x, y, srcX, srcY, srcW, srcH, px, py, pu, pv);
    for (int i = 0; i < 4; ++i) Transform(px[i], py[i]);
    if (Unseen(px, py, 4)) return 0;
    bool opaque = shows.opaque;
    if (!shows.known || QuadTouchesNaN(px, py) || !clipKnown_) {
        AppendQuad(surface, px, py, pu, pv, false);
        return 0;
    }
    // Nothing with alpha above 0 anywhere the quad can sample: no pixel would change.
    if (shows.around.width <= 0 || shows.around.height <= 0) return 0;

    // Boxes of window pixels that together hold every pixel that may change: those within a pixel of the frame's
    // visible texels, and a strip along each quad edge whose outside line has visible texels. Every other pixel
    // of the quad samples a texel with alpha 0 and keeps its colour.
    auto screenBox = [&](const gxtkVisibleBox& box) {
        float bx0 = x + box.x, by0 = y + box.y;
        float bx[4] = {bx0, bx0 + box.width, bx0 + box.width, bx0};
        float by[4] = {by0, by0, by0 + box.height, by0 + box.height};
        for (int i = 0; i < 4; ++i) Transform(bx[i], by[i]);
        return AroundCorners(bx, by);
    };
    // Pixels on the quad's very edge may sample the line just outside the frame: a strip along the stretch of
    // each edge where that line has visible texels.
    PixelBox strips[4];
    int stripCount = 0;
    const float sideX[4][2] = {{0, 0}, {0, 1}, {w, 0}, {0, 1}};  // left, top, right, bottom: x at t, dx/dt
    const float sideY[4][2] = {{0, 1}, {0, 0}, {0, 1}, {h, 0}};
    for (int side = 0; side < 4; ++side) {
        if (!(shows.ring & (1 << side))) continue;
        float ex[4], ey[4];
        for (int end = 0; end < 2; ++end) {
            float t = end ? shows.ringTo[side] : shows.ringFrom[side];
            ex[end] = ex[end + 2] = x + sideX[side][0] + sideX[side][1] * t;
            ey[end] = ey[end + 2] = y + sideY[side][0] + sideY[side][1] * t;
        }
        for (int i = 0; i < 4; ++i) Transform(ex[i], ey[i]);
        strips[stripCount++] = AroundCorners(ex, ey);
    }
    const PixelBox clip = {clipX0_, clipY0_, clipX1_, clipY1_};
    // The pieces to draw in, from the frame's bands or (turned) its tiles; -1 when the tiles cannot say.
    auto plan = [&](bool byTiles, PixelBox* pieces, float& kept) {
        PixelBox boxes[kMaxPieces];
        int count = 0;
        if (byTiles) {
            count = TurnedTileBoxes(shows, screenBox, width_, height_, clip, boxes);
            if (count == 0) return -1;
        } else if (!shows.bands.empty() && static_cast<int>(shows.bands.size()) <= kMaxPieces - 4) {
            for (const gxtkVisibleBox& band : shows.bands) boxes[count++] = screenBox(band);
        } else if (shows.own.width > 0 && shows.own.height > 0) {
            boxes[count++] = screenBox(shows.own);
        }
        const int bandCount = count;
        for (int i = 0; i < stripCount; ++i) boxes[count++] = strips[i];
        int pieceCount = Disjoint(boxes, count, clip, pieces, kMaxPieces);
        // Turned boxes overlap in many ways and may cut the window into too many pieces: neighbouring bands are
        // joined, coarser each time, until the pieces fit.
        int bandBoxes = bandCount;
        while (pieceCount == kMaxPieces && bandBoxes > 1) {
            int joined = 0;
            for (int i = 0; i < bandBoxes; i += 2) {
                PixelBox box = boxes[i];
                if (i + 1 < bandBoxes) {
                    const PixelBox& next = boxes[i + 1];
                    box = {std::min(box.x0, next.x0), std::min(box.y0, next.y0), std::max(box.x1, next.x1),
                           std::max(box.y1, next.y1)};
                }
                boxes[joined++] = box;
            }
            for (int i = bandBoxes; i < count; ++i) boxes[joined + i - bandBoxes] = boxes[i];
            count -= bandBoxes - joined;
            bandBoxes = joined;
            pieceCount = Disjoint(boxes, count, clip, pieces, kMaxPieces);
        }
        kept = 0;
        for (int i = 0; i < pieceCount; ++i) kept += (pieces[i].x1 - pieces[i].x0) * (pieces[i].y1 - pieces[i].y0);
        return pieceCount;
    };
    PixelBox pieces[kMaxPieces];
    float kept = 0;
    int pieceCount = plan(false, pieces, kept);
    if (pieceCount > 0 && transformed_ && (mb_ != 0 || mc_ != 0) && !shows.tiles.empty()) {
        // Turned: whichever of bands and tiles leaves less to draw, a box counted as the pixels it costs.
        PixelBox tilePieces[kMaxPieces];
        float tileKept = 0;
        int tileCount = plan(true, tilePieces, tileKept);
        if (tileCount > 0 && tileCount < kMaxPieces &&
            (pieceCount == kMaxPieces ||
             tileKept + kTrimMinPixels * tileCount < kept + kTrimMinPixels * pieceCount)) {
            std::copy(tilePieces, tilePieces + tileCount, pieces);
            pieceCount = tileCount;
            kept = tileKept;
        }
    }
    if (pieceCount == 0) return 0;

    // What the whole quad would cover inside the window or scissor box, at most.
    float quadArea = std::fabs((px[1] - px[0]) * (py[3] - py[0]) - (py[1] - py[0]) * (px[3] - px[0]));
    PixelBox quadBox = AroundCorners(px, py);
    float boxWidth = std::min(quadBox.x1, clipX1_) - std::max(quadBox.x0, clipX0_);
    float boxHeight = std::min(quadBox.y1, clipY1_) - std::max(quadBox.y0, clipY0_);
    float shown = std::min(quadArea, std::max(0.0f, boxWidth) * std::max(0.0f, boxHeight));
    if (pieceCount == kMaxPieces || shown - kept < kTrimMinPixels * pieceCount) {
        AppendQuad(surface, px, py, pu, pv, opaque);
        return 0;
    }

    // A batch of its own inside each box, then the caller's scissor state again.
    if (vertexCount_) Flush();
    float saved[4] = {clipX0_, clipY0_, clipX1_, clipY1_};
    if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < pieceCount; ++i) {
        const PixelBox& piece = pieces[i];
        clipX0_ = piece.x0;
        clipY0_ = piece.y0;
        clipX1_ = piece.x1;
        clipY1_ = piece.y1;
        glScissor(static_cast<int>(piece.x0), height_ - static_cast<int>(piece.y1), static_cast<int>(piece.x1 - piece.x0),
                  static_cast<int>(piece.y1 - piece.y0));
        AppendQuad(surface, px, py, pu, pv, opaque);
        Flush();
    }
    clipX0_ = saved[0];
    clipY0_ = saved[1];
    clipX1_ = saved[2];
    clipY1_ = saved[3];
    if (scissorOn_) {
        glScissor(scissorGl_[0], scissorGl_[1], scissorGl_[2], scissorGl_[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    return 0;
}
