// renderer_triangles.cpp -- gxtkGraphics: a large flat triangle drawn as rectangles inside it, and as itself only
// along its edges
#include <algorithm>
#include <cmath>

#include "graphics/pixel_boxes.h"
#include "graphics/renderer.h"

// ---- internal helpers ----

namespace {

constexpr float kBandRows = 32;            // rows of the rectangles inside
constexpr float kMinSplitArea = 256 * 64;  // smaller triangles are not worth the extra batches
// A rectangle's pixels stay clear of the edges by this much at least: far more than the rounding of the chords
// here and of GL's own snapping of corners to a 256th of a pixel, for corners within kMaxCorner of the window.
constexpr float kEdgeMargin = 1.0f / 16;
constexpr float kMaxCorner = 8192;

// Where the horizontal line at height `at` crosses the triangle: false when it misses it.
bool Chord(const float* x, const float* y, float at, float& left, float& right) {
    left = INFINITY;
    right = -INFINITY;
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        if (at < std::min(y[i], y[j]) || at > std::max(y[i], y[j])) continue;
        if (y[i] == y[j]) {  // a level edge at this height lies on the line from end to end
            left = std::min({left, x[i], x[j]});
            right = std::max({right, x[i], x[j]});
            continue;
        }
        float cross = x[i] + (at - y[i]) / (y[j] - y[i]) * (x[j] - x[i]);
        left = std::min(left, cross);
        right = std::max(right, cross);
    }
    return left <= right;
}

}  // namespace

// ---- splitting ----

bool gxtkGraphics::DrawTriangleSplit(const float* px, const float* py) {
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(px[i]) <= kMaxCorner && std::fabs(py[i]) <= kMaxCorner)) return false;  // also NaN
    }
    float area = std::fabs((px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0])) / 2;
    if (!(area >= kMinSplitArea)) return false;
    const gxtkPixelBox clip = {clipX0_, clipY0_, clipX1_, clipY1_};
    float top = std::max(clip.y0, std::ceil(*std::min_element(py, py + 3)));
    float bottom = std::min(clip.y1, std::floor(*std::max_element(py, py + 3)));

    // Band by band, the columns whose pixels lie wholly inside: there the triangle and a rectangle of its colour
    // give every pixel the same value, and the rasteriser fills a rectangle far faster.
    gxtkPixelBox inside[kMaxPieces];
    int count = 0;
    for (float y0 = top; y0 < bottom && count < kMaxPieces; ) {
        float y1 = std::min(bottom, (std::floor(y0 / kBandRows) + 1) * kBandRows);
        float left = -INFINITY, right = INFINITY;
        bool crossed = true;
        for (float at : {y0, y1, py[0], py[1], py[2]}) {
            if (at < y0 || at > y1) continue;
            float l = 0, r = 0;
            crossed = crossed && Chord(px, py, at, l, r);
            left = std::max(left, l);
            right = std::min(right, r);
        }
        float x0 = std::max(clip.x0, std::ceil(left + kEdgeMargin));
        float x1 = std::min(clip.x1, std::floor(right - kEdgeMargin));
        if (crossed && x1 - x0 >= kBandRows) inside[count++] = {x0, y0, x1, y1};
        y0 = y1;
    }
    if (count == 0) return false;
    gxtkPixelBox around = AroundCorners(px, py, 3);
    gxtkPixelBox edges[kMaxPieces];
    int edgeCount = Disjoint(&around, 1, Holes{inside, count}, clip, edges, kMaxPieces);
    if (edgeCount == kMaxPieces) return false;

    if (vertexCount_) Flush();
    for (int i = 0; i < count; ++i) {
        const gxtkPixelBox& box = inside[i];
        float qx[4] = {box.x0, box.x1, box.x1, box.x0};
        float qy[4] = {box.y0, box.y0, box.y1, box.y1};
        AppendQuad(kNoSurface, qx, qy, nullptr, nullptr, true);
    }
    Flush();
    DrawInBoxes(edges, edgeCount, [&] {
        gxtkVertex* v = Begin(3, 3, kNoSurface);
        for (int i = 0; i < 3; ++i) v[i] = {px[i], py[i], 0, 0, packedColor_};
    });
    return true;
}
