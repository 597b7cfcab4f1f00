// renderer.cpp -- gxtkGraphics: frame set-up, drawing state and the vertex batch with its primitives
#include "graphics/renderer.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include "graphics/surface.h"

// ---- internal helpers ----

namespace {

// Untextured primitives batch under "no surface".
const Ref<gxtkSurface> kNoSurface;

constexpr float kTwoPi = 6.2831855f;

}  // namespace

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

    vertexCount_ = 0;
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
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, Height() - y - height, width, height);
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
    vertexCount_ += count;
    return first;
}

void gxtkGraphics::Flush() {
    if (!vertexCount_) return;
    ++stats_.flushes;
    if (primSurface_) {
        glEnable(GL_TEXTURE_2D);
        primSurface_->Bind();
    }
    switch (primType_) {
    case 1:
        glDrawArrays(GL_POINTS, 0, vertexCount_);
        ++stats_.drawCalls;
        break;
    case 2:
        glDrawArrays(GL_LINES, 0, vertexCount_);
        ++stats_.drawCalls;
        break;
    case 3:
        glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
        ++stats_.drawCalls;
        break;
    case 4:
        glDrawElements(GL_TRIANGLES, vertexCount_ / 4 * 6, GL_UNSIGNED_SHORT, quadIndices_);
        ++stats_.drawCalls;
        break;
    default:
        for (int first = 0; first < vertexCount_; first += primType_) {
            glDrawArrays(GL_TRIANGLE_FAN, first, primType_);
            ++stats_.drawCalls;
        }
        break;
    }
    if (primSurface_) glDisable(GL_TEXTURE_2D);
    vertexCount_ = 0;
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
    gxtkVertex* v = Begin(4, 4, kNoSurface);
    for (int i = 0; i < 4; ++i) {
        Transform(px[i], py[i]);
        v[i].x = px[i];
        v[i].y = py[i];
        v[i].color = packedColor_;
    }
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
    gxtkVertex* out = Begin(4, 4, surface);
    for (int i = 0; i < 4; ++i) {
        Transform(px[i], py[i]);
        out[i] = {px[i], py[i], pu[i], pv[i], packedColor_};
    }
    return 0;
}

int gxtkGraphics::DrawSurface2(const Ref<gxtkSurface>& surface, float x, float y, int srcX, int srcY, int srcW,
                               int srcH) {
    if (!surface) return 0;
    float w = static_cast<float>(srcW);
    float h = static_cast<float>(srcH);
    float uL = srcX * surface->uscale;
    float vT = srcY * surface->vscale;
    float uR = (srcX + srcW) * surface->uscale;
    float vB = (srcY + srcH) * surface->vscale;
    float px[4] = {x, x + w, x + w, x};
    float py[4] = {y, y, y + h, y + h};
    float pu[4] = {uL, uR, uR, uL};
    float pv[4] = {vT, vT, vB, vB};
    gxtkVertex* out = Begin(4, 4, surface);
    for (int i = 0; i < 4; ++i) {
        Transform(px[i], py[i]);
        out[i] = {px[i], py[i], pu[i], pv[i], packedColor_};
    }
    return 0;
}
