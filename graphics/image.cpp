// image.cpp -- images cut into frames, their flags and handles, loading them, and the font
#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "graphics/graphics.h"
#include "runtime/error.h"
#include "runtime/files.h"

// ---- internal helpers ----

namespace {

// Frames of at least this many texels are described band by band, bands of this many rows.
constexpr int kBandedFrameTexels = 256 * 256;
constexpr int kBandRows = 32;
constexpr int kSplitBandsUpTo = 512;  // frames at most this tall may split their bands around a gap
constexpr int kMinGapColumns = 32;
// Sides of the square tiles a large frame is also described by: fine for frames of up to 256 x 256 texels (often
// drawn large, as the pause menu's rings), coarser above, where fine ones would be thousands to go through.
constexpr int kFineTileTexels = 16;
constexpr int kTileTexels = 32;
constexpr int kFineTilesUpTo = 256;

// The widest run of columns inside a band's box whose texels in the band all have alpha 0 (width 0 if none).
gxtkVisibleBox WidestGap(gxtkSurface& surface, int fx, int y, int rows, const gxtkVisibleBox& band) {
    gxtkVisibleBox gap{0, band.y, 0, band.height, false};
    const unsigned char* pixels = surface.data;
    if (!pixels || (surface.depth != 2 && surface.depth != 4)) return gap;
    int depth = surface.depth;
    int start = -1;
    for (int col = band.x; col <= band.x + band.width; ++col) {
        bool empty = col < band.x + band.width;
        for (int row = 0; empty && row < rows; ++row)
            empty = pixels[(static_cast<size_t>(y + row) * surface.width + fx + col) * depth + depth - 1] == 0;
        if (empty && start < 0) start = col;
        if (!empty && start >= 0) {
            if (col - start > gap.width) {
                gap.x = start;
                gap.width = col - start;
            }
            start = -1;
        }
    }
    return gap;
}

}  // namespace

// ---- frames ----

Ref<c_Frame> c_Frame::m_new(int x, int y) {
    m_x = x;
    m_y = y;
    return SelfAs<c_Frame>();
}

// ---- images ----

Ref<c_Image> c_Image::m_new() { return SelfAs<c_Image>(); }

Ref<c_Image> c_Image::p_Init(Ref<gxtkSurface> surface, int frameCount, int flags) {
    if (m_surface) bbError(String("Image already initialized"));
    // A frame count below one cannot divide the surface into frames.
    if (frameCount < 1) bbError(String("Image frame outside surface"));
    m_surface = surface;
    m_width = surface->Width() / frameCount;
    m_height = surface->Height();
    m_frames = Array<Ref<c_Frame>>(frameCount);
    for (int i = 0; i < frameCount; ++i) m_frames[i] = std::make_shared<c_Frame>()->m_new(i * m_width, 0);
    p_ApplyFlags(flags);
    return SelfAs<c_Image>();
}

Ref<c_Image> c_Image::p_Init2(Ref<gxtkSurface> surface, int x, int y, int width, int height, int frameCount,
                              int flags, Ref<c_Image> source, int srcX, int srcY, int srcWidth, int srcHeight) {
    if (m_surface) bbError(String("Image already initialized"));
    m_surface = surface;
    m_source = source;
    m_width = width;
    m_height = height;
    m_frames = Array<Ref<c_Frame>>(frameCount);
    for (int i = 0; i < frameCount; ++i) {
        if (x + width > srcWidth) {
            if (width > srcWidth) bbError(String("Image frame outside surface"));
            x = 0;
            y += height;
        }
        if (y + height > srcHeight) bbError(String("Image frame outside surface"));
        m_frames[i] = std::make_shared<c_Frame>()->m_new(srcX + x, srcY + y);
        x += width;
    }
    p_ApplyFlags(flags);
    return SelfAs<c_Image>();
}

int c_Image::p_ApplyFlags(int flags) {
    m_flags = flags;
    if (m_flags & kImageXPadding) {
        for (const Ref<c_Frame>& f : m_frames) f->m_x += 1;
        m_width -= 2;
    }
    if (m_flags & kImageYPadding) {
        for (const Ref<c_Frame>& f : m_frames) f->m_y += 1;
        m_height -= 2;
    }
    if (m_flags & kImageMidHandle) {
        m_flags &= ~kImageMidHandle;
        m_tx = m_width * 0.5f;
        m_ty = m_height * 0.5f;
    }
    if (m_frames.Length() == 1 && m_frames[0]->m_x == 0 && m_frames[0]->m_y == 0 &&
        m_width == m_surface->Width() && m_height == m_surface->Height()) {
        m_flags |= kImageFullFrame;
    }
    return 0;
}

const gxtkFrameShows& c_Image::VisibleBox(c_Frame& frame) {
    int* key = frame.m_visibleFor;
    int version = m_surface->PixelVersion();
    if (key[0] == frame.m_x && key[1] == frame.m_y && key[2] == m_width && key[3] == m_height && key[4] == version) {
        return frame.m_visible;
    }
    key[0] = frame.m_x;
    key[1] = frame.m_y;
    key[2] = m_width;
    key[3] = m_height;
    key[4] = version;

    gxtkFrameShows shows;
    gxtkSurface& surface = *m_surface;
    int fx = frame.m_x, fy = frame.m_y, w = m_width, h = m_height;
    // One texel around the frame as well: a pixel on the quad's very edge may sample just past it.
    int x0 = std::max(0, fx - 1), y0 = std::max(0, fy - 1);
    int x1 = std::min(surface.Width(), fx + w + 1), y1 = std::min(surface.Height(), fy + h + 1);
    if (w <= 0 || h <= 0 || fx < 0 || fy < 0 || fx + w > surface.Width() || fy + h > surface.Height()) {
        shows.known = false;  // nothing sensible to cut: drawn as it is
        frame.m_visible = shows;
        return frame.m_visible;
    }
    // Pixels given back are decoded once for all the questions below.
    bool released = surface.PixelsReleased();
    surface.Pixels();
    shows.around = surface.VisibleBox(x0, y0, x1 - x0, y1 - y0);
    // Opaque only if every texel the quad can reach is.
    shows.opaque = shows.around.opaque && shows.around.width == x1 - x0 && shows.around.height == y1 - y0;
    shows.around.x += x0 - fx;
    shows.around.y += y0 - fy;
    shows.own = surface.VisibleBox(fx, fy, w, h);
    // The line just outside each side: where along the edge its visible texels lie.
    auto line = [&](int side, int index, int x, int y, int lw, int lh, int along0, int length) {
        gxtkVisibleBox box = surface.VisibleBox(x, y, lw, lh);
        if (box.width <= 0) return;
        int from = lh == 1 ? box.x : box.y, count = lh == 1 ? box.width : box.height;
        shows.ring |= side;
        shows.ringFrom[index] = static_cast<float>(std::max(0, along0 + from - 1));
        shows.ringTo[index] = static_cast<float>(std::min(length, along0 + from + count + 1));
    };
    if (x0 < fx) line(gxtkFrameShows::kLeft, 0, x0, fy, 1, h, 0, h);
    if (y0 < fy) line(gxtkFrameShows::kTop, 1, x0, y0, x1 - x0, 1, x0 - fx, w);
    if (x1 > fx + w) line(gxtkFrameShows::kRight, 2, fx + w, fy, 1, h, 0, h);
    if (y1 > fy + h) line(gxtkFrameShows::kBottom, 3, x0, fy + h, x1 - x0, 1, x0 - fx, w);
    if (w * h >= kBandedFrameTexels && shows.own.width > 0) {
        for (int top = shows.own.y; top < shows.own.y + shows.own.height; top += kBandRows) {
            int rows = std::min(kBandRows, shows.own.y + shows.own.height - top);
            gxtkVisibleBox band = surface.VisibleBox(fx, fy + top, w, rows);
            if (band.width <= 0) continue;
            band.y += top;
            // A hollow shape (a ring) leaves a wide empty gap across its middle bands: kept as two boxes.
            gxtkVisibleBox gap;
            if (h <= kSplitBandsUpTo) gap = WidestGap(surface, fx, fy + top, rows, band);
            if (gap.width >= kMinGapColumns) {
                shows.bands.push_back({band.x, band.y, gap.x - band.x, band.height, false});
                shows.bands.push_back({gap.x + gap.width, band.y, band.x + band.width - gap.x - gap.width,
                                       band.height, false});
            } else {
                shows.bands.push_back(band);
            }
        }
        for (int top = shows.own.y; top < shows.own.y + shows.own.height; top += kBandRows) {
            int rows = std::min(kBandRows, shows.own.y + shows.own.height - top);
            gxtkVisibleBox core = surface.OpaqueColumns(fx, fy + top, w, rows);
            if (core.width <= 0) continue;
            core.y += top;
            shows.cores.push_back(core);
        }
        const gxtkVisibleBox& own = shows.own;
        const int side = std::max(w, h) <= kFineTilesUpTo ? kFineTileTexels : kTileTexels;
        for (int top = own.y; top < own.y + own.height; top += side) {
            int rows = std::min(side, own.y + own.height - top);
            for (int left = own.x; left < own.x + own.width; left += side) {
                int cols = std::min(side, own.x + own.width - left);
                gxtkVisibleBox tile = surface.VisibleBox(fx + left, fy + top, cols, rows);
                if (tile.width <= 0) continue;
                tile.x += left;
                tile.y += top;
                shows.tiles.push_back(tile);
            }
        }
    }
    if (released) surface.ReleasePixels();
    frame.m_visible = shows;
    return frame.m_visible;
}

int c_Image::p_SetHandle(float x, float y) {
    m_tx = x;
    m_ty = y;
    m_flags &= ~kImageMidHandle;
    return 0;
}

// ---- loading ----

namespace {

// Works out what each frame shows while the pixels are at hand, then lets the pixels go: the texture holds
// them, and the kept file gives them back if a new window or a write needs them.
Ref<c_Image> Loaded(Ref<c_Image> image) {
    for (const Ref<c_Frame>& frame : image->m_frames) image->VisibleBox(*frame);
    // Large pictures' pixels (or those of a shared surface, decoded again to describe the new cut's frames) may
    // sit in the middle of the heap, which keeps freed pages unless asked.
    image->m_surface->ReleasePixels();
    malloc_trim(0);
    return image;
}

// One file loaded twice (the framework cuts its emblem two ways) becomes one surface: images have no way to write
// their pixels, so every cut can read the same texture, and the file is neither decoded nor uploaded again.
Ref<gxtkSurface> LoadSharedSurface(const String& path) {
    static std::map<std::string, std::weak_ptr<gxtkSurface>> loaded;
    std::weak_ptr<gxtkSurface>& entry = loaded[path.ToUtf8()];
    if (Ref<gxtkSurface> earlier = entry.lock()) {
        if (earlier->HoldsFile(gxtkReadImageFile(path))) return earlier;
    }
    Ref<gxtkSurface> fresh = bb_graphics_device->LoadSurface(path);
    if (fresh) entry = fresh;
    return fresh;
}

}  // namespace

Ref<c_Image> bb_graphics_LoadImage(String path, int frameCount, int flags) {
    if (!bb_graphics_device) return nullptr;
    Ref<gxtkSurface> surface = LoadSharedSurface(bb_data_FixDataPath(path));
    if (!surface) return nullptr;
    return Loaded(std::make_shared<c_Image>()->m_new()->p_Init(surface, frameCount, flags));
}

Ref<c_Image> bb_graphics_LoadImage2(String path, int frameWidth, int frameHeight, int frameCount, int flags) {
    if (!bb_graphics_device) return nullptr;
    Ref<gxtkSurface> surface = LoadSharedSurface(bb_data_FixDataPath(path));
    if (!surface) return nullptr;
    return Loaded(std::make_shared<c_Image>()->m_new()->p_Init2(surface, 0, 0, frameWidth, frameHeight, frameCount,
                                                                flags, nullptr, 0, 0, surface->Width(),
                                                                surface->Height()));
}

// ---- font ----

int bb_graphics_SetFont(Ref<c_Image> font, int firstChar) {
    c_GraphicsContext& g = *bb_graphics_context;
    if (!font) {
        if (!g.m_defaultFont) g.m_defaultFont = bb_graphics_LoadImage(String("tazo_font.png"), 96, kImageXPadding);
        font = g.m_defaultFont;
        firstChar = 32;
    }
    g.m_font = font;
    g.m_firstChar = firstChar;
    return 0;
}
