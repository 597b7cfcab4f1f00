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

constexpr float kTwoPi = 6.2831855f;

// Area of a convex polygon clipped to a rectangle (Sutherland-Hodgman against the four edges).
double ClippedArea(const gxtkVertex* v, int n, float x0, float y0, float x1, float y1) {
    // Clipping a convex polygon against one edge adds at most one corner, so four edges add at
    // most four, which is why the buffers hold kMaxClip + 4 corners.
    float bufA[2 * (kMaxClip + 4)], bufB[2 * (kMaxClip + 4)];
    // Only the first kMaxClip corners are used, so a larger polygon is measured by that part of
    // its outline.
    if (n > kMaxClip) n = kMaxClip;
    int count = n;
    for (int i = 0; i < n; ++i) {
        bufA[2 * i] = v[i].x;
        bufA[2 * i + 1] = v[i].y;
    }
    float* in = bufA;
    float* out = bufB;
    // Edges 0 to 3 keep x >= x0, y >= y0, x <= x1 and y <= y1 in turn; a polygon clipped away
    // entirely ends the loop early with area 0.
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
                // The signs of da and db differ here, so da - db is never zero and t lies between
                // 0 and 1.
                float t = da / (da - db);
                out[2 * produced] = a[0] + (b[0] - a[0]) * t;
                out[2 * produced + 1] = a[1] + (b[1] - a[1]) * t;
                ++produced;
            }
        }
        count = produced;
        std::swap(in, out);
    }
    // Shoelace sum of the clipped outline; fabs makes the area the same for either winding.
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const float* a = &in[2 * i];
        const float* b = &in[2 * ((i + 1) % count)];
        twice += static_cast<double>(a[0]) * b[1] - static_cast<double>(b[0]) * a[1];
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace

// A null surface, used as the surface of every untextured batch so Begin can compare it with
// primSurface_.
const Ref<gxtkSurface> gxtkGraphics::kNoSurface;

// Read once, on first use. A GLIM_DRAW_EVERYTHING that is set, non-empty and not starting with '0'
// (such as "1") passes false to SetAll; unset, empty or "0" keeps the defaults.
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
    // Quad q uses vertices 4q to 4q+3 as triangles (0,1,2) and (0,2,3). Indices are 16-bit, so
    // kMaxQuads * 4 must stay within 65536. DrawRun points into this table instead of building
    // indices per flush.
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
    // Without a current GLFW context the size is 0 by 0.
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
    // Bottom is height_ and top is 0, so units are window pixels with the origin at the top left
    // and y pointing down.
    glOrtho(0, width_, height_, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // The arrays point into vertices_ for the whole frame, so the batch only has to be written
    // there before a draw call.
    glVertexPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices_[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices_[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gxtkVertex), &vertices_[0].color);

    glEnable(GL_BLEND);
    // Source colour is not multiplied by alpha because UpdatePackedColor stores colour already
    // multiplied by it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glBlending_ = true;
    glTexturing_ = false;
    // Texture, blending and scissor state are set or read back from GL here, so the cached flags
    // start out matching GL.
    gxtkSurface::ForgetBoundTexture();
    blend_ = 0;
    ClipTo(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    clipKnown_ = true;
    // The scissor state is read from GL, which may have been left on before the frame.
    scissorOn_ = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, scissorGl_);

    vertexCount_ = 0;
    opaqueQuads_ = 0;
    return 1;
}

int gxtkGraphics::EndRender() {
    // Draws whatever the last primitives left in the batch.
    if (vertexCount_) Flush();
    return 0;
}

int gxtkGraphics::DiscardGraphics() { return 0; }

// ---- state ----

void gxtkGraphics::UpdatePackedColor() {
    // Colour channels (0 to 255) are multiplied by alpha (0 to 1) and truncated, while alpha
    // itself is scaled to 0 to 255. Red is the low byte, matching the byte order GL reads for
    // GL_UNSIGNED_BYTE colours. For example, red 255 at alpha 0.5 gives r 127 and a 127.
    uint32_t r = static_cast<uint32_t>(static_cast<int>(red_ * alpha_)) & 0xff;
    uint32_t g = static_cast<uint32_t>(static_cast<int>(green_ * alpha_)) & 0xff;
    uint32_t b = static_cast<uint32_t>(static_cast<int>(blue_ * alpha_)) & 0xff;
    uint32_t a = static_cast<uint32_t>(static_cast<int>(alpha_ * 255)) & 0xff;
    packedColor_ = a << 24 | b << 16 | g << 8 | r;
}

int gxtkGraphics::Cls(float red, float green, float blue) {
    // The pending batch is dropped rather than drawn, since the clear would cover it anyway.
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
    // Flushed first because the batch so far was recorded for the old blend mode. Only 1 selects
    // additive; every other value means alpha blending.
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
    // A scissor of the whole window turns the test off instead of setting a box.
    if (x == 0 && y == 0 && width == Width() && height == Height()) {
        glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        clipKnown_ = true;
        ClipTo(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    } else {
        glEnable(GL_SCISSOR_TEST);
        // GL counts y from the bottom: in a 600-pixel window, y 100 with height 50 becomes 450.
        glScissor(x, Height() - y - height, width, height);
        scissorOn_ = true;
        scissorGl_[0] = x;
        scissorGl_[1] = Height() - y - height;
        scissorGl_[2] = width;
        scissorGl_[3] = height;
        // GL takes a negative size as an error and leaves the old box; nothing is known to be hidden then.
        clipKnown_ = width >= 0 && height >= 0;
        if (!clipKnown_) {
            ClipTo(-1e30f, -1e30f, 1e30f, 1e30f);
        } else {
            // The box kept for Unseen and CountFragments is the scissor box clamped to the window.
            ClipTo(std::max(0.0f, static_cast<float>(x)), std::max(0.0f, static_cast<float>(y)),
                   std::min(static_cast<float>(width_), static_cast<float>(x) + width),
                   std::min(static_cast<float>(height_), static_cast<float>(y) + height));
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
    // False only for the identity matrix; DrawOval then skips the matrix in its estimate.
    transformed_ = !(a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0);
    return 0;
}

// ---- batch ----

gxtkVertex* gxtkGraphics::Begin(int type, int count, const Ref<gxtkSurface>& surface) {
    // The type is the corner count per primitive (1 points, 2 lines, 3 triangles, 4 quads, n
    // polygons). A new batch starts when the type, the surface or the room left changes.
    if (type != primType_ || surface.get() != primSurface_.get() || vertexCount_ + count > kMaxVertices) {
        if (vertexCount_) Flush();
        primType_ = type;
        primConvex_ = false;
        if (surface.get() != primSurface_.get()) primSurface_ = surface;
    }
    gxtkVertex* first = &vertices_[vertexCount_];
    // Each new quad starts as not opaque; AppendQuad marks it afterwards when it qualifies.
    if (type == 4 && count == 4) quadOpaque_[vertexCount_ / 4] = false;
    vertexCount_ += count;
    return first;
}

gxtkVertex* gxtkGraphics::BeginOutline(int n, bool convex) {
    // Begin would merge outlines of the same corner count regardless of convexity, but Flush picks
    // one drawing path per batch, so a change of convexity flushes.
    if (vertexCount_ && primType_ == n && primConvex_ != convex) Flush();
    gxtkVertex* first = Begin(n, n, kNoSurface);
    primConvex_ = convex;
    return first;
}

// Returns the n - 2 triangles of a convex n-gon. For n 6: (0,1,2) and (2,3,4), keeping 0,2,4,5;
// then (0,2,4), keeping 0,4,5; then (0,4,5). Fewer than 3 corners give none.
void gxtkEvenTriangles(int n, std::vector<uint16_t>& indices) {
    indices.clear();
    std::vector<uint16_t> corners(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) corners[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    while (corners.size() >= 3) {
        // Every other corner's ear is cut off; the corners kept make the next, coarser outline.
        std::vector<uint16_t> kept;
        size_t i = 0;
        for (; i + 2 < corners.size(); i += 2) {
            indices.insert(indices.end(), {corners[i], corners[i + 1], corners[i + 2]});
            kept.push_back(corners[i]);
        }
        kept.insert(kept.end(), corners.begin() + static_cast<std::ptrdiff_t>(i), corners.end());
        corners.swap(kept);
    }
}

void gxtkGraphics::DrawEvenOutlines() {
    const int n = primType_;
    // The pattern is rebuilt only when the corner count of the batch changes.
    if (static_cast<int>(evenPattern_.size()) != 3 * (n - 2)) gxtkEvenTriangles(n, evenPattern_);
    evenIndices_.clear();
    // The same pattern is offset to the first vertex of each polygon in the batch.
    for (int first = 0; first + n <= vertexCount_; first += n) {
        for (uint16_t corner : evenPattern_) evenIndices_.push_back(static_cast<uint16_t>(first + corner));
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(evenIndices_.size()), GL_UNSIGNED_SHORT, evenIndices_.data());
    ++stats_.drawCalls;
}

void gxtkGraphics::SetBlending(bool on) {
    // GL is only called when the state actually changes.
    if (on == glBlending_) return;
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlending_ = on;
}

void gxtkGraphics::DrawRun(int firstQuad, int quads) {
    // Each quad takes six entries of the shared index table.
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, quadIndices_ + firstQuad * 6);
    ++stats_.drawCalls;
}

// Approximate pixels drawn: one per point, the longer axis extent of each line, and the area
// inside the clip of each polygon. Nothing is counted when the clip and the window do not overlap.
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
    // Textures are on only while the batch has a surface; glTexturing_ avoids repeating the
    // switch.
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
        // Opaque runs apply only to alpha blending with at least one quad marked. In additive mode
        // every quad must add to what lies beneath.
        if (opaqueQuads_ == 0 || blend_ != 0) {
            SetBlending(true);
            DrawRun(0, quads);
        } else {
            // Runs of quads that cover what lies beneath them are drawn with blending off: the picture is the
            // same, and the rasteriser may then skip whatever those quads hide.
            int start = 0;
            // Splits the quads into runs of equal opacity: flags T T F T give three draw calls.
            while (start < quads) {
                bool opaque = quadOpaque_[start];
                int end = start + 1;
                while (end < quads && quadOpaque_[end] == opaque) ++end;
                SetBlending(!opaque);
                DrawRun(start, end - start);
                if (opaque) stats_.unblendedQuads += end - start;
                start = end;
            }
        }
        break;
    }
    default:
        SetBlending(true);
        // Convex outlines can go through one indexed call with the even triangulation; anything
        // else gets one fan per polygon, which only fills convex shapes correctly.
        if (primConvex_ && gxtkShortcuts().evenOvals) {
            DrawEvenOutlines();
            break;
        }
        for (int first = 0; first < vertexCount_; first += primType_) {
            glDrawArrays(GL_TRIANGLE_FAN, first, primType_);
            ++stats_.drawCalls;
        }
        break;
    }
    // The batch is emptied only after drawing, so the counters above see it whole.
    vertexCount_ = 0;
    opaqueQuads_ = 0;
}

// ---- shortcuts ----

bool gxtkGraphics::Unseen(const float* px, const float* py, int n) const {
    // Returns true only when the shape certainly changes no pixel; a false result just means it is
    // drawn as usual.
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

// Expects corners in DrawRect's order, and only an axis-aligned rectangle reaching past all four
// window edges counts.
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
    // A quad is marked opaque only when the caller says its texels are, blending is alpha, colour
    // alpha is 255 and the shortcut is on.
    if (opaque && blend_ == 0 && (packedColor_ >> 24) == 0xff && gxtkShortcuts().opaqueRuns) {
        quadOpaque_[vertexCount_ / 4 - 1] = true;
        ++opaqueQuads_;
    }
}

// ---- untextured primitives ----

int gxtkGraphics::DrawPoint(float x, float y) {
    Transform(x, y);
    gxtkVertex* v = Begin(1, 1, kNoSurface);
    // Half a pixel puts the point on a pixel centre, so it lands on one pixel.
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
    // Only with alpha blending at full alpha does the rectangle hide everything behind it, so only
    // then can the clear replace both it and the batch.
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
    // The estimate sums the lengths of both semi-axes after the matrix. Untransformed, w 100 and h
    // 60 give 50 + 30 = 80 corners.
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
        // Truncated down to a multiple of four, so 81.9 gives 80; estimates below 12 use 12, and
        // ones above kMaxVertices are capped so the outline fits one batch.
        n = static_cast<int>(estimate) & ~3;
    }

    // Corners on an ellipse under an affine matrix: always a convex outline.
    gxtkVertex* v = BeginOutline(n, true);
    for (int i = 0; i < n; ++i) {
        float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
        float px = cx + rx * std::cos(theta);
        // Minus because y points down, so rising theta runs counter-clockwise on screen.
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
    // One polygon must fit one batch; an odd trailing number is ignored.
    if (n < 1 || n > kMaxVertices) return 0;
    // A triangle is first offered to DrawTriangleSplit, which needs a known clip; if it returns
    // false, the triangle is batched as an outline from the untransformed numbers.
    if (n == 3 && gxtkShortcuts().splitTriangles && clipKnown_) {
        float px[3], py[3];
        for (int i = 0; i < 3; ++i) {
            px[i] = verts[i * 2];
            py[i] = verts[i * 2 + 1];
            Transform(px[i], py[i]);
        }
        if (DrawTriangleSplit(px, py)) return 0;
    }
    gxtkVertex* v = BeginOutline(n, false);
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
    // Each corner is four numbers: x, y, then u and v in texels relative to srcX and srcY, scaled
    // by the surface's uscale and vscale into texture coordinates.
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
    // The quad spans the whole surface at its size in texels. It is never marked opaque, since its
    // texels may have alpha.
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
