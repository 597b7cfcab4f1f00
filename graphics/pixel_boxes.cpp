// pixel_boxes.cpp -- rectangles of window pixels: around a shape's corners, and cut into pieces drawn once each
#include "graphics/pixel_boxes.h"

#include <algorithm>
#include <cmath>

gxtkPixelBox AroundCorners(const float* px, const float* py, int n) {
    float minX = *std::min_element(px, px + n), maxX = *std::max_element(px, px + n);
    float minY = *std::min_element(py, py + n), maxY = *std::max_element(py, py + n);
    return {std::floor(minX) - 1, std::floor(minY) - 1, std::ceil(maxX) + 1, std::ceil(maxY) + 1};
}

// All top and bottom edges, clamped to the clip, cut the plane into horizontal bands. Within a
// band, each box either spans it fully or misses it. The spans of the boxes that span a band are
// merged, cut by the holes, and then either extend the band above's pieces or start new ones.
int Disjoint(const gxtkPixelBox* boxes, int count, const Holes& holes, const gxtkPixelBox& clip, gxtkPixelBox* out,
             int room) {
    // Two edges per box and per hole, so count plus holes.count must stay within 2 * kMaxPieces.
    float ys[4 * kMaxPieces];
    int yCount = 0;
    auto addEdges = [&](const gxtkPixelBox& box) {
        ys[yCount++] = std::max(clip.y0, std::min(clip.y1, box.y0));
        ys[yCount++] = std::max(clip.y0, std::min(clip.y1, box.y1));
    };
    for (int i = 0; i < count; ++i) addEdges(boxes[i]);
    for (int i = 0; i < holes.count; ++i) addEdges(holes.boxes[i]);
    std::sort(ys, ys + yCount);
    // Edges clamped onto the clip border or shared by boxes collapse here, so no band has zero
    // height.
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
            // Edges are band borders, so a box that does not span the whole band lies wholly
            // outside it.
            if (boxes[i].y0 > top || boxes[i].y1 < bottom) continue;
            float left = std::max(clip.x0, boxes[i].x0), right = std::min(clip.x1, boxes[i].x1);
            if (right <= left) continue;
            spans[spanCount++] = {left, right};
        }
        std::sort(spans, spans + spanCount, [](const Span& a, const Span& b) { return a.left < b.left; });
        int merged = 0;
        for (int i = 0; i < spanCount; ++i) {
            // Uses <= so spans that only touch also join: [0,10] and [10,20] become [0,20].
            if (merged > 0 && spans[i].left <= spans[merged - 1].right) {
                spans[merged - 1].right = std::max(spans[merged - 1].right, spans[i].right);
            } else {
                spans[merged++] = spans[i];
            }
        }
        // Holes across the whole band cut the spans (holes do not overlap, so one cut never meets another).
        for (int h = 0; h < holes.count; ++h) {
            const gxtkPixelBox& hole = holes.boxes[h];
            if (hole.y0 > top || hole.y1 < bottom) continue;
            int kept = 0;
            Span cut[kMaxPieces];
            for (int i = 0; i < merged; ++i) {
                // Each span can turn into two, so room is checked before writing; returning room
                // tells the caller the cut does not fit.
                if (kept + 2 > kMaxPieces) return room;  // too many pieces: the caller draws the whole quad
                if (hole.x1 <= spans[i].left || hole.x0 >= spans[i].right) {
                    cut[kept++] = spans[i];
                    continue;
                }
                // A span [0,100] cut by a hole [40,60] leaves [0,40] and [60,100]; a hole covering
                // the span leaves nothing.
                if (spans[i].left < hole.x0) cut[kept++] = {spans[i].left, hole.x0};
                if (hole.x1 < spans[i].right) cut[kept++] = {hole.x1, spans[i].right};
            }
            std::copy(cut, cut + kept, spans);
            merged = kept;
        }
        // A band with the same spans as the one above it continues its boxes.
        bool same = merged == previousCount && merged > 0;
        // Also needs y1 == top, so only pieces ending right at this band are stretched, never ones
        // from a band further up.
        for (int i = 0; same && i < merged; ++i)
            same = out[previousFirst + i].x0 == spans[i].left && out[previousFirst + i].x1 == spans[i].right &&
                   out[previousFirst + i].y1 == top;
        if (same) {
            for (int i = 0; i < merged; ++i) out[previousFirst + i].y1 = bottom;
            continue;
        }
        previousFirst = produced;
        previousCount = 0;
        // Stops once out is full, so a shape that needs more pieces ends with produced == room,
        // the same value as the not-fitting case.
        for (int i = 0; i < merged && produced < room; ++i) {
            out[produced++] = {spans[i].left, top, spans[i].right, bottom};
            ++previousCount;
        }
    }
    return produced;
}
