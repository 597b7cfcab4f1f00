// graphics_surface_test.cpp -- surfaces: premultiplied pixels, sub-rectangle updates, PNG loading, new windows
#include <GL/gl.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/graphics_window.h"

namespace {

// A malloc'd copy, as the image decoder hands pixels over.
unsigned char* Owned(std::vector<unsigned char> bytes) {
    // Copies the bytes into a malloc'd block, so each case hands SetData a heap buffer of the kind
    // the decoder returns rather than a pointer into a temporary vector.
    auto* data = static_cast<unsigned char*>(malloc(bytes.size()));
    memcpy(data, bytes.data(), bytes.size());
    return data;
}

// ---- pixel data (no GL needed) ----

TEST(SurfacePixels, AlphaIsMultipliedInOnceAtLoad) {
    // One single-pixel case: depth is the bytes per pixel, in and out are that pixel before and
    // after SetData, and format is the GL format the depth must select.
    struct Case {
        int depth;
        std::vector<unsigned char> in, out;
        int format;
    };
    // Premultiplying at alpha 128 gives 200*128/255 = 100.4 → 100, then 50 and 25. Alpha 0 zeroes
    // the colour and alpha 255 keeps it. Luminance-alpha 255 at alpha 51 becomes 51. The depths
    // without alpha pass through unchanged.
    const Case cases[] = {
        {4, {200, 100, 50, 128}, {100, 50, 25, 128}, GL_RGBA},
        {4, {200, 100, 50, 0}, {0, 0, 0, 0}, GL_RGBA},
        {4, {200, 100, 50, 255}, {200, 100, 50, 255}, GL_RGBA},
        {2, {255, 51}, {51, 51}, GL_LUMINANCE_ALPHA},
        {3, {200, 100, 50}, {200, 100, 50}, GL_RGB},
        {1, {77}, {77}, GL_LUMINANCE},
    };
    for (const Case& c : cases) {
        gxtkSurface surface;
        surface.SetData(Owned(c.in), 1, 1, c.depth);
        EXPECT_EQ(surface.format, c.format) << "depth " << c.depth;
        // Only the first depth bytes are compared, since the surface is 1 x 1.
        EXPECT_EQ(std::vector<unsigned char>(surface.data, surface.data + c.depth), c.out) << "depth " << c.depth;
    }
}

TEST(SurfacePixels, SubDataOnlyChangesRgbaSurfaces) {
    gxtkSurface rgb;
    // A 2 x 1 RGB surface with six distinct bytes, so any write would show.
    rgb.SetData(Owned({1, 2, 3, 4, 5, 6}), 2, 1, 3);
    // 0xffffffff as an int is -1: opaque white in ARGB.
    const int pixels[2] = {static_cast<int>(0xffffffff), static_cast<int>(0xffffffff)};
    rgb.SetSubData(0, 0, 2, 1, pixels, 2);
    // The bytes are unchanged: sub-rectangle writes apply only to depth-4 surfaces.
    EXPECT_EQ(std::vector<unsigned char>(rgb.data, rgb.data + 6), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
}

TEST(SurfacePixels, SubDataOutsideTheSurfaceIsIgnored) {
    gxtkSurface surface;
    // Starts with no pixel buffer, so data staying null proves every rectangle below was refused
    // before anything was allocated.
    surface.SetData(nullptr, 4, 4, 4);
    const int pixels[64] = {};
    // Each rectangle is x, y, w, h on a 4 x 4 surface. {3,0,2,1} ends at x = 5 and {0,3,1,2} ends
    // at y = 5. The others have a negative x, a zero width, and a width of a million.
    for (auto r : {std::vector<int>{3, 0, 2, 1}, {0, 3, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 1000000, 1}}) {
        surface.SetSubData(r[0], r[1], r[2], r[3], pixels, 8);
        EXPECT_EQ(surface.data, nullptr) << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
    }
}

// ---- textures on a real window ----

using SurfaceTest = GraphicsWindowTest;

TEST_F(SurfaceTest, AnyTextureSizeIsKeptExactWhereGlAcceptsIt) {
    Ref<gxtkSurface> surface = device->CreateSurface(100, 60);
    EXPECT_EQ(surface->seq, glfwGraphicsSeq);
    // The scale is 1/100 rather than 1/128, so the texture is not padded up to a power of two.
    EXPECT_FLOAT_EQ(surface->uscale, 1.0f / 100);
    EXPECT_FLOAT_EQ(surface->vscale, 1.0f / 60);
    // Creating a surface allocates no CPU-side pixels; they appear only on the first write.
    EXPECT_EQ(surface->data, nullptr);
}

TEST_F(SurfaceTest, WritePixelsFillsExactlyTheRectangleAndUploadsIt) {
    Ref<gxtkSurface> surface = device->CreateSurface(64, 32);
    Array<int> pixels(16 * 16);
    // 0x80ff8040 premultiplies to R 255*128/255 = 128, G 128*128/255 = 64, B 64*128/255 = 32, with
    // alpha 128.
    for (int& p : pixels) p = static_cast<int>(0x80ff8040);  // half-transparent orange
    // The arguments are pixels, x = 8, y = 4, w = 16, h = 16, offset 0 and pitch 16, so columns
    // 8..23 and rows 4..19 are filled.
    device->WritePixels2(surface, pixels, 8, 4, 16, 16, 0, 16);

    ASSERT_NE(surface->data, nullptr);
    // Byte address of pixel (x, y) in the row-major, 4-byte, 64-wide buffer.
    auto at = [&](int x, int y) { return surface->data + (y * 64 + x) * 4; };
    EXPECT_EQ(std::vector<unsigned char>(at(8, 4), at(8, 4) + 4), (std::vector<unsigned char>{128, 64, 32, 128}));
    EXPECT_EQ(std::vector<unsigned char>(at(23, 19), at(23, 19) + 4), (std::vector<unsigned char>{128, 64, 32, 128}));
    // The pixels just left of, right of and below the rectangle keep alpha 0, so the rest of the
    // buffer starts transparent.
    EXPECT_EQ(at(7, 4)[3], 0);
    EXPECT_EQ(at(24, 4)[3], 0);
    EXPECT_EQ(at(8, 20)[3], 0);

    // At (100, 100) the filled block covers window pixels 108..123 by 104..119.
    device->DrawSurface(surface, 100, 100);
    // The premultiplied colour over black leaves 0x80, 0x40, 0x20, and the window reads alpha as
    // 255.
    EXPECT_EQ(Hex{Pixel(108, 104)}, Hex{0xff804020});
    EXPECT_EQ(Hex{Pixel(123, 119)}, Hex{0xff804020});
    EXPECT_EQ(Hex{Pixel(107, 104)}, Hex{kBlack});
    EXPECT_EQ(Hex{Pixel(124, 104)}, Hex{kBlack});
}

TEST_F(SurfaceTest, WritePixelsBeyondThePixelArrayIsIgnored) {
    Ref<gxtkSurface> surface = device->CreateSurface(64, 32);
    // Ten ints: the first write needs 256, and the second, at offset 8 and pitch 4, reaches index
    // 8 + 3*4 + 3 = 23.
    Array<int> pixels(10);
    device->WritePixels2(surface, pixels, 0, 0, 16, 16, 0, 16);
    device->WritePixels2(surface, pixels, 0, 0, 4, 4, 8, 4);
    EXPECT_EQ(surface->data, nullptr);
}

TEST_F(SurfaceTest, AnOldSurfaceIsUploadedAgainInANewWindow) {
    std::string path = WritePng("recreate.png", 8, 8, 4, RgbaPixels(8, 8, [](int, int) { return kGreen; }));
    BBGlfwGame game;
    Ref<gxtkSurface> surface = device->LoadSurface(String(path.c_str()));
    ASSERT_NE(surface, nullptr);
    // Remembers the context generation in which the texture was first made.
    int firstSeq = surface->seq;
    device->DrawSurface(surface, 0, 0);
    device->EndRender();

    // OpenWindow bumps glfwGraphicsSeq, so the surface's texture now belongs to a destroyed
    // context.
    CloseWindow();
    OpenWindow();
    StartFrame();
    EXPECT_EQ(surface->seq, firstSeq) << "nothing is touched until the surface is drawn";
    device->DrawSurface(surface, 20, 20);
    // Pixel (24, 24) lies inside the 8 x 8 block drawn at (20, 20).
    EXPECT_EQ(Hex{Pixel(24, 24)}, Hex{kGreen});
    EXPECT_EQ(surface->seq, glfwGraphicsSeq);
    EXPECT_NE(surface->seq, firstSeq);
}

TEST_F(SurfaceTest, PngFilesLoadPremultipliedAndBound) {
    // 0x80c86432 is alpha 128 over 200, 100, 50, which premultiplies to 100, 50, 25.
    std::string path = WritePng("half.png", 3, 2, 4, RgbaPixels(3, 2, [](int, int) { return 0x80c86432u; }));
    BBGlfwGame game;
    Ref<gxtkSurface> surface = device->LoadSurface(String(path.c_str()));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Width(), 3);
    EXPECT_EQ(surface->Height(), 2);
    EXPECT_EQ(surface->depth, 4);
    EXPECT_EQ(std::vector<unsigned char>(surface->data, surface->data + 4),
              (std::vector<unsigned char>{100, 50, 25, 128}));
    // A loaded surface is already tagged with the current generation, unlike one that has only
    // been created.
    EXPECT_EQ(surface->seq, glfwGraphicsSeq);
}

TEST_F(SurfaceTest, MissingOrNonPngFilesLoadAsNone) {
    BBGlfwGame game;
    std::vector<unsigned char> pixels = RgbaPixels(4, 4, [](int, int) { return kWhite; });
    std::string bmp = ::testing::TempDir() + "glim_graphics_image.bmp";
    // BMP and TGA files that the writer produces correctly; they must still be refused because
    // they are not PNG.
    stbi_write_bmp(bmp.c_str(), 4, 4, 4, pixels.data());
    std::string tga = ::testing::TempDir() + "glim_graphics_image.tga";
    stbi_write_tga(tga.c_str(), 4, 4, 4, pixels.data());
    std::string truncated = ::testing::TempDir() + "glim_graphics_truncated.png";
    {
        std::string png = WritePng("whole.png", 4, 4, 4, pixels);
        FILE* in = fopen(png.c_str(), "rb");
        unsigned char head[20];
        // Keeps only the first 20 bytes of a valid PNG, cutting it off inside its header.
        size_t got = fread(head, 1, sizeof head, in);
        fclose(in);
        FILE* out = fopen(truncated.c_str(), "wb");
        fwrite(head, 1, got, out);
        fclose(out);
    }
    std::string empty = ::testing::TempDir() + "glim_graphics_empty.png";
    // Leaves a zero-length file.
    fclose(fopen(empty.c_str(), "wb"));

    // The first path is never created.
    for (const std::string& path : {::testing::TempDir() + "glim_graphics_missing.png", bmp, tga, truncated, empty}) {
        EXPECT_EQ(device->LoadSurface(String(path.c_str())), nullptr) << path;
        int w = -1, h = -1, d = -1;
        EXPECT_EQ(game.LoadImageData(String(path.c_str()), &w, &h, &d), nullptr) << path;
    }
}

// A picture may state a size its file does not pay for; past 8192 pixels a side, or past 32 MiB of file, it is
// refused before the decoder allocates for it.
TEST(ImageData, PicturesPastTheBoundsAreRefused) {
    BBGlfwGame game;
    struct Case { int width, height; bool loads; };
    // 8192 on either side loads; 8193 on either side is refused.
    const Case cases[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
    for (const Case& c : cases) {
        // Computed in size_t so that width * height * 4 cannot overflow int.
        std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.height * 4, 0x40);
        std::string path = WritePng("wide.png", c.width, c.height, 4, pixels);
        int w = -1, h = -1, d = -1;
        unsigned char* data = game.LoadImageData(String(path.c_str()), &w, &h, &d);
        EXPECT_EQ(data != nullptr, c.loads) << c.width << "x" << c.height;
        if (data) {
            EXPECT_EQ(w * h, c.width * c.height);
        }
        // The buffer is released with free, as an allocation from the loader.
        free(data);
    }

    std::string padded = WritePng("padded.png", 4, 4, 4, std::vector<unsigned char>(64, 0x80));
    int w = -1, h = -1, d = -1;
    unsigned char* small = game.LoadImageData(String(padded.c_str()), &w, &h, &d);
    EXPECT_NE(small, nullptr);
    free(small);
    // The same picture with trailing bytes past the file bound (sparse: no disk is used).
    ASSERT_EQ(truncate(padded.c_str(), (off_t{32} << 20) + 1), 0);
    EXPECT_EQ(game.LoadImageData(String(padded.c_str()), &w, &h, &d), nullptr);
    // Removes the oversized file so it does not stay in the temporary folder.
    std::remove(padded.c_str());
}

}  // namespace
