// renderer_frames.cpp -- gxtkGraphics: a surface's source rectangle as a quad, and the same quad kept to the part of
// an image frame that can change a pixel
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/pixel_boxes.h"
#include "graphics/renderer.h"
#include "graphics/surface.h"

// ---- internal helpers ----

namespace {

// A frame's transparent parts are cut away only when that saves at least this many pixels for each scissor box
// it takes: every box costs a batch of its own and a scissor change.
constexpr float kTrimMinPixels = 1024;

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

// Boxes of window pixels holding every pixel a frame's visible tiles may change (0 if the grid cannot say in few
// enough boxes): closer than bands for a turned frame, or for an upright one with scattered shapes.
template <class ScreenBox>
int TileBoxes(const gxtkFrameShows& shows, const ScreenBox& screenBox, int width, int height, const gxtkPixelBox& clip,
              gxtkPixelBox* boxes) {
    // Each tile's screen box marks the grid cells it touches; runs of marked cells in a row, and rows with the
    // same runs, become the boxes. Coarser than the tiles, but few boxes, and still every pixel that may change.
    // Cells as fine as 64 of them across the window allow.
    const int kCell = width <= 64 * 16 ? 16 : 32;
    constexpr int kMaxRows = 128;
    const int columns = (width + kCell - 1) / kCell, rows = (height + kCell - 1) / kCell;
    if (columns > 64 || rows > kMaxRows || columns <= 0 || rows <= 0) return 0;
    uint64_t marked[kMaxRows] = {};
    const float cx0 = std::max(0.0f, clip.x0), cy0 = std::max(0.0f, clip.y0);
    const float cx1 = std::min(static_cast<float>(width), clip.x1), cy1 = std::min(static_cast<float>(height), clip.y1);
    for (const gxtkVisibleBox& tile : shows.tiles) {
        gxtkPixelBox box = screenBox(tile);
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

// ---- frame quads ----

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
    gxtkPixelBox strips[4];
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
    const gxtkPixelBox clip = {clipX0_, clipY0_, clipX1_, clipY1_};
    gxtkPixelBox cores[kMaxPieces];
    const Holes holes = {cores, OpaqueCoreBoxes(x, y, shows, cores)};
    // The pieces to draw in, from the frame's bands or its tiles; -1 when the tiles cannot say.
    auto plan = [&](bool byTiles, gxtkPixelBox* pieces, float& kept) {
        gxtkPixelBox boxes[kMaxPieces];
        int count = 0;
        if (byTiles) {
            count = TileBoxes(shows, screenBox, width_, height_, clip, boxes);
            if (count == 0) return -1;
        } else if (!shows.bands.empty() && static_cast<int>(shows.bands.size()) <= kMaxPieces - 4) {
            for (const gxtkVisibleBox& band : shows.bands) boxes[count++] = screenBox(band);
        } else if (shows.own.width > 0 && shows.own.height > 0) {
            boxes[count++] = screenBox(shows.own);
        }
        const int bandCount = count;
        for (int i = 0; i < stripCount; ++i) boxes[count++] = strips[i];
        int pieceCount = Disjoint(boxes, count, holes, clip, pieces, kMaxPieces);
        // Turned boxes overlap in many ways and may cut the window into too many pieces: neighbouring bands are
        // joined, coarser each time, until the pieces fit.
        int bandBoxes = bandCount;
        while (pieceCount == kMaxPieces && bandBoxes > 1) {
            int joined = 0;
            for (int i = 0; i < bandBoxes; i += 2) {
                gxtkPixelBox box = boxes[i];
                if (i + 1 < bandBoxes) {
                    const gxtkPixelBox& next = boxes[i + 1];
                    box = {std::min(box.x0, next.x0), std::min(box.y0, next.y0), std::max(box.x1, next.x1),
                           std::max(box.y1, next.y1)};
                }
                boxes[joined++] = box;
            }
            for (int i = bandBoxes; i < count; ++i) boxes[joined + i - bandBoxes] = boxes[i];
            count -= bandBoxes - joined;
            bandBoxes = joined;
            pieceCount = Disjoint(boxes, count, holes, clip, pieces, kMaxPieces);
        }
        kept = 0;
        for (int i = 0; i < pieceCount; ++i) kept += (pieces[i].x1 - pieces[i].x0) * (pieces[i].y1 - pieces[i].y0);
        return pieceCount;
    };
    gxtkPixelBox pieces[kMaxPieces];
    float kept = 0;
    int pieceCount = plan(false, pieces, kept);
    if (pieceCount > 0 && !shows.tiles.empty()) {
        // Whichever of bands and tiles leaves less to draw, a box counted as the pixels it costs.
        gxtkPixelBox tilePieces[kMaxPieces];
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
    gxtkPixelBox quadBox = AroundCorners(px, py);
    float boxWidth = std::min(quadBox.x1, clipX1_) - std::max(quadBox.x0, clipX0_);
    float boxHeight = std::min(quadBox.y1, clipY1_) - std::max(quadBox.y0, clipY0_);
    float shown = std::min(quadArea, std::max(0.0f, boxWidth) * std::max(0.0f, boxHeight));
    if (pieceCount == kMaxPieces || shown - kept < kTrimMinPixels * pieceCount) {
        // Drawn whole, the opaque cores once more over it change no pixel and let the rasteriser drop the
        // blended work beneath wherever a core covers a whole tile.
        AppendQuad(surface, px, py, pu, pv, opaque);
    } else {
        DrawInBoxes(pieces, pieceCount, [&] { AppendQuad(surface, px, py, pu, pv, opaque); });
    }
    if (holes.count > 0) DrawInBoxes(cores, holes.count, [&] { AppendQuad(surface, px, py, pu, pv, true); });
    return 0;
}

void gxtkGraphics::DrawInBoxes(const gxtkPixelBox* boxes, int count, const std::function<void()>& append) {
    // A batch of its own inside each box, then the caller's scissor state again.
    if (vertexCount_) Flush();
    const gxtkPixelBox saved = {clipX0_, clipY0_, clipX1_, clipY1_};
    if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < count; ++i) {
        const gxtkPixelBox& box = boxes[i];
        ClipTo(box.x0, box.y0, box.x1, box.y1);
        glScissor(static_cast<int>(box.x0), height_ - static_cast<int>(box.y1), static_cast<int>(box.x1 - box.x0),
                  static_cast<int>(box.y1 - box.y0));
        append();
        Flush();
    }
    ClipTo(saved.x0, saved.y0, saved.x1, saved.y1);
    if (scissorOn_) {
        glScissor(scissorGl_[0], scissorGl_[1], scissorGl_[2], scissorGl_[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

int gxtkGraphics::OpaqueCoreBoxes(float x, float y, const gxtkFrameShows& shows, gxtkPixelBox* boxes) const {
    if (shows.cores.empty() || shows.opaque || !gxtkShortcuts().opaqueRuns) return 0;
    if (blend_ != 0 || (packedColor_ >> 24) != 0xff || (transformed_ && (mb_ != 0 || mc_ != 0))) return 0;
    // Neighbouring bands' stretches become one box while that keeps most of its width.
    gxtkVisibleBox joined[kMaxPieces];
    int joinedCount = 0;
    for (const gxtkVisibleBox& core : shows.cores) {
        if (joinedCount > 0) {
            gxtkVisibleBox& last = joined[joinedCount - 1];
            int left = std::max(last.x, core.x), right = std::min(last.x + last.width, core.x + core.width);
            if (last.y + last.height == core.y && (right - left) * 4 >= last.width * 3) {
                last = {left, last.y, right - left, last.height + core.height, true};
                continue;
            }
        }
        if (joinedCount == kMaxPieces) return 0;
        joined[joinedCount++] = core;
    }
    int count = 0;
    for (int i = 0; i < joinedCount; ++i) {
        const gxtkVisibleBox& core = joined[i];
        // A texel in from every side: linear filtering reaches half a texel beyond a pixel centre's texel, and
        // only pixels whose whole square lies inside are taken.
        float cx[2] = {x + core.x + 1, x + core.x + core.width - 1};
        float cy[2] = {y + core.y + 1, y + core.y + core.height - 1};
        for (int k = 0; k < 2; ++k) Transform(cx[k], cy[k]);
        gxtkPixelBox box = {std::max(clipX0_, std::ceil(std::min(cx[0], cx[1]))),
                            std::max(clipY0_, std::ceil(std::min(cy[0], cy[1]))),
                            std::min(clipX1_, std::floor(std::max(cx[0], cx[1]))),
                            std::min(clipY1_, std::floor(std::max(cy[0], cy[1])))};
        // Worth a batch only where it covers a whole tile of the rasteriser (64 x 64 pixels in llvmpipe).
        constexpr float kTile = 64;
        if (std::floor(box.x1 / kTile) - std::ceil(box.x0 / kTile) < 1) continue;
        if (std::floor(box.y1 / kTile) - std::ceil(box.y0 / kTile) < 1) continue;
        boxes[count++] = box;
    }
    return count;
}
