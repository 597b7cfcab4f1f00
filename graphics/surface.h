// surface.h -- gxtkSurface: decoded pixels kept in memory and the GL texture made from them per window generation
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/object.h"
#include "core/string.h"

// The part of a rectangle of a surface that can change a pixel when drawn.
struct gxtkVisibleBox {
    int x = 0, y = 0, width = 0, height = 0;  // relative to the rectangle; 0 x 0 when nothing shows
    bool opaque = false;                      // every texel inside has full alpha
};

// What of an image frame can show when its quad is drawn: the frame's own texels with alpha above 0, and which
// of the texel lines just outside it (that a pixel on the quad's very edge may sample) have any.
struct gxtkFrameShows {
    enum { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };
    gxtkVisibleBox own;      // relative to the frame
    gxtkVisibleBox around;   // the same with the line around the frame, relative to the frame
    // For large frames: the visible box of each band of rows (relative to the frame, empty bands left out), so
    // shapes that fill their box poorly are kept to what each band needs.
    std::vector<gxtkVisibleBox> bands;
    // The same texels by square tiles: a turned band's screen box grows with the turn, a tile's hardly does, and
    // tiles leave out the gaps between scattered shapes.
    std::vector<gxtkVisibleBox> tiles;
    // Band by band, the widest stretch of columns whose texels are all opaque (empty bands left out).
    std::vector<gxtkVisibleBox> cores;
    int ring = 0;            // sides whose outside line has a texel with alpha above 0
    // Per side (left, top, right, bottom): the stretch of the edge, in texels from the frame's corner, along
    // which that line's visible texels lie, a texel wider each way.
    float ringFrom[4] = {0, 0, 0, 0}, ringTo[4] = {0, 0, 0, 0};
    bool opaque = false;     // every texel the quad can sample has full alpha
    bool known = true;       // false: nothing is known, draw the whole quad
};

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

    // ---- pixels given back ----
    // Keeps the image file the pixels were decoded from, so they can be given back and decoded again.
    void KeepFileBytes(std::vector<unsigned char> bytes) { fileBytes_ = std::move(bytes); }
    // Frees the decoded pixels once the current texture holds them and the file can give them again.
    bool ReleasePixels();
    // The decoded pixels, decoded again from the kept file if they were given back; none if there are none.
    const unsigned char* Pixels();
    bool PixelsReleased() const { return !data && !fileBytes_.empty(); }
    size_t FileBytes() const { return fileBytes_.size(); }
    // Holds the pixels of exactly this file, unwritten since: a new load of it may stand on this surface.
    bool HoldsFile(const std::vector<unsigned char>& bytes) const {
        return !written_ && !fileBytes_.empty() && fileBytes_ == bytes;
    }

    // ---- what shows ----
    // The smallest box of the rectangle holding every texel with alpha above 0, and whether all of them are
    // opaque. Without known pixels (an empty surface) the whole rectangle counts, opaque only without alpha.
    gxtkVisibleBox VisibleBox(int x, int y, int w, int h);
    // The widest run of the rectangle's columns in which every texel has full alpha (0 wide when none; the whole
    // rectangle for a surface without alpha). Needs known pixels, like VisibleBox.
    gxtkVisibleBox OpaqueColumns(int x, int y, int w, int h);
    // Changes whenever the surface's pixels do, so cached boxes can tell they are stale.
    int PixelVersion() const { return pixelVersion_; }

    // The device binds textures only when the binding changed; a new frame starts from "unknown".
    static void ForgetBoundTexture();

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

private:
    bool Redecode();
    // The pixels, for reading alpha inside the rectangle, when the texture is known to hold them; null when not
    // (or outside the surface, or without alpha). released: they were given back, and should be again after.
    const unsigned char* KnownAlpha(int x, int y, int w, int h, bool* released);

    std::vector<unsigned char> fileBytes_;  // the PNG file, kept while the pixels may be given back
    bool written_ = false;                  // pixels written after load: only the pixels themselves hold them
    bool textureFromPixels_ = false;        // the texture was filled from pixels, not left undefined
    int pixelVersion_ = 0;
};

// Far above the game's largest picture file (about 1.4 MB): a longer file is refused like a damaged one.
constexpr size_t kMaxImageFileBytes = size_t{32} << 20;

// The whole image file at path (through the game object), under the bound above; empty if it cannot be read.
std::vector<unsigned char> gxtkReadImageFile(String path);

// Decodes a PNG file held in memory into malloc'd pixels (native channel count), or none.
unsigned char* gxtkDecodeImage(const unsigned char* bytes, size_t size, int* width, int* height, int* depth);
