// graphics_module_test.cpp -- the graphics module on real Mesa OpenGL: matrices, images on screen, frame resets, font
#include <sys/stat.h>

#include <cstdio>

#include "runtime/platform.h"
#include "tests/graphics_window.h"

namespace {

using ModuleTest = GraphicsWindowTest;

// Loads an image written as a PNG by the test, through the module and the platform's decoder.
class ImageTest : public ModuleTest {
protected:
    Ref<c_Image> Load(const std::string& name, int width, int height, uint32_t (*fill)(int, int), int frames,
                      int flags) {
        std::string path = WritePng(name, width, height, 4, RgbaPixels(width, height, fill));
        return bb_graphics_LoadImage(String(path.c_str()), frames, flags);
    }

    BBGlfwGame game;
};

// ---- matrix ----

TEST_F(ModuleTest, TransformsActOnCoordinatesBeforeTheCurrentMatrix) {
    // Translate then Scale compose so that coordinates are scaled first and moved second.
    bb_graphics_Translate(10, 0);
    bb_graphics_Scale(2, 2);
    // The six values are a, b, c, d, tx, ty, and a point maps to x' = a x + c y + tx, y' = b x + d
    // y + ty. The point (1, 1) is scaled to (2, 2) and then moved by 10 to (12, 2).
    Array<float> m = bb_graphics_GetMatrix();
    EXPECT_FLOAT_EQ(m[0] * 1 + m[2] * 1 + m[4], 12);
    EXPECT_FLOAT_EQ(m[1] * 1 + m[3] * 1 + m[5], 2);

    // The rectangle's first vertex is its top-left corner (1, 1). The device holds it already
    // transformed, so it reads (12, 2) just as the matrix arithmetic above predicts.
    bb_graphics_DrawRect(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(device->Vertices()[0].x, 12);
    EXPECT_FLOAT_EQ(device->Vertices()[0].y, 2);
}

TEST_F(ModuleTest, MatrixStackGrowsByDoublingAndPopsInReverse) {
    for (int i = 0; i < 33; ++i) {
        // Each pushed matrix differs only in tx, which is set to the loop index so the pops below
        // can tell the saved matrices apart.
        bb_graphics_SetMatrix(1, 0, 0, 1, static_cast<float>(i), 0);
        bb_graphics_PushMatrix();
    }
    // Length() measures the stack's storage, which grows by doubling, and not the number of
    // pushes. That is why 33 pushes give 384.
    EXPECT_EQ(bb_graphics_context->m_matrixStack.Length(), 384);
    for (int i = 32; i >= 0; --i) {
        // Pops come back in reverse: the last push saved tx = 32, so the first pop restores 32 and
        // the last restores 0.
        bb_graphics_PopMatrix();
        EXPECT_FLOAT_EQ(bb_graphics_GetMatrix()[4], static_cast<float>(i));
    }
    bb_graphics_PopMatrix();  // one too many is ignored
    // The stack pointer stays at zero rather than going negative.
    EXPECT_EQ(bb_graphics_context->m_matrixSp, 0);
}

// A device that counts how often the module hands it a matrix.
class CountingDevice : public gxtkGraphics {
public:
    // Counts every matrix the module hands over, then forwards it to the base device so drawing
    // still takes effect.
    int SetMatrix(float a, float b, float c, float d, float tx, float ty) override {
        ++uploads;
        return gxtkGraphics::SetMatrix(a, b, c, d, tx, ty);
    }
    int uploads = 0;
};

TEST_F(ModuleTest, TheMatrixReachesTheDeviceOnceAfterEachChange) {
    auto counting = std::make_shared<CountingDevice>();
    // The counting device replaces the fixture's device, so every later module call reaches it.
    bb_graphics_SetGraphicsDevice(counting);
    // The device's frame is begun before the module's, in the same order StartFrame uses.
    counting->BeginRender();
    bb_graphics_BeginRender();
    EXPECT_EQ(counting->uploads, 0) << "the frame's identity waits for the first drawing call";

    // Three rectangles cost a single upload: the matrix is sent at the first drawing call after a
    // change and is not sent again while it stays the same.
    for (int i = 0; i < 3; ++i) bb_graphics_DrawRect(0, 0, 1, 1);
    EXPECT_EQ(counting->uploads, 1);
    // Translate, Rotate and PushMatrix only mark the matrix as changed in the context. The upload
    // waits for the next drawing call.
    bb_graphics_Translate(5, 5);
    bb_graphics_Rotate(10);
    bb_graphics_PushMatrix();
    EXPECT_EQ(counting->uploads, 1) << "matrix work touches only the context";
    bb_graphics_DrawOval(0, 0, 4, 4);
    bb_graphics_DrawLine(0, 0, 4, 4);
    // The oval and the line together add one upload, because the matrix did not change between
    // them.
    EXPECT_EQ(counting->uploads, 2);
}

TEST_F(ModuleTest, EveryFrameStartsFromAnEmptyStackAndTheIdentity) {
    bb_graphics_PushMatrix();
    bb_graphics_Translate(5, 5);
    bb_graphics_SetColor(1, 2, 3);
    bb_graphics_SetAlpha(0.5f);
    bb_graphics_SetBlend(1);
    bb_graphics_SetScissor(1, 1, 10, 10);
    // The module's frame ends before the device's, and ending it drops the module's render device.
    bb_graphics_EndRender();
    device->EndRender();
    EXPECT_EQ(bb_graphics_renderDevice, nullptr);

    // Every state set above must be back at its default at the start of the new frame.
    StartFrame();
    const c_GraphicsContext& g = *bb_graphics_context;
    EXPECT_EQ(g.m_matrixSp, 0);
    EXPECT_EQ(g.m_transformed, 0);
    EXPECT_FLOAT_EQ(g.m_tx, 0);
    // Colour and alpha reset to opaque white, which packs to all ones.
    EXPECT_EQ(Hex{device->PackedColor()}, Hex{0xffffffff});
    EXPECT_EQ(g.m_blend, 0);
    // The scissor box is reset to the full 640-pixel window width, and the GL scissor test is
    // switched off.
    EXPECT_FLOAT_EQ(g.m_scissorWidth, 640);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ModuleTest, DrawingOutsideTheFrameOrWithoutAnImageIsIgnored) {
    // A null image is ignored by DrawImage and DrawImage2. DrawPoly2 also ignores it, even with a
    // valid twelve-float point array.
    bb_graphics_DrawImage(nullptr, 0, 0, 0);
    bb_graphics_DrawImage2(nullptr, 0, 0, 45, 1, 1, 0);
    bb_graphics_DrawPoly2(Array<float>(12), nullptr, 0);
    EXPECT_EQ(device->PendingVertices(), 0);

    // Once the module's frame has ended there is no render device, so the rectangle queues
    // nothing.
    bb_graphics_EndRender();
    bb_graphics_DrawRect(0, 0, 10, 10);
    EXPECT_EQ(device->PendingVertices(), 0);
}

// ---- images on screen ----

TEST_F(ImageTest, MissingImageLoadsAsNone) {
    // A file that cannot be read yields a null image from both loaders rather than an empty one.
    EXPECT_EQ(bb_graphics_LoadImage(String("/nonexistent/glim.png"), 1, 0), nullptr);
    EXPECT_EQ(bb_graphics_LoadImage2(String("/nonexistent/glim.png"), 8, 8, 1, 0), nullptr);
}

TEST_F(ImageTest, EachFrameDrawsItsOwnPart) {
    // Four 8 x 8 frames in a row: red, green, blue, white.
    Ref<c_Image> image = Load("frames.png", 32, 8, [](int x, int) {
        const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
        // x / 8 picks the frame a column belongs to: columns 0 to 7 are red and 24 to 31 are
        // white.
        return colours[x / 8];
    }, 4, 0);
    ASSERT_NE(image, nullptr);
    // Frames are drawn in reverse, so screen slot i shows frame 3 - i at x = 100 + 20 i.
    for (int frame = 0; frame < 4; ++frame) bb_graphics_DrawImage(image, 100.0f + frame * 20, 50, 3 - frame);
    bb_graphics_DrawImage(image, 0, 0, 4);  // no such frame: ignored
    const uint32_t expected[4] = {kWhite, kBlue, kGreen, kRed};
    for (int i = 0; i < 4; ++i) {
        // Each slot covers exactly 8 x 8 pixels. Its corners at offsets 0 and 7 show the frame's
        // colour, and offset 8 is already black.
        EXPECT_EQ(Hex{Pixel(100 + i * 20, 50)}, Hex{expected[i]}) << i;
        EXPECT_EQ(Hex{Pixel(107 + i * 20, 57)}, Hex{expected[i]}) << i;
        EXPECT_EQ(Hex{Pixel(108 + i * 20, 57)}, Hex{kBlack}) << i;
    }
}

// One file cut two ways is held once; another file at the same path, or pixels written since, are not shared.
TEST_F(ImageTest, ImagesOfOneFileShareTheirPixelsAndEachDrawsItsOwnCut) {
    auto halves = [](int x, int) { return x < 8 ? kRed : kBlue; };
    Ref<c_Image> whole = Load("cut.png", 16, 8, halves, 1, 0);
    ASSERT_NE(whole, nullptr);
    // This is the file Load wrote for "cut.png", now cut into two 8 x 8 frames.
    const String path((::testing::TempDir() + "glim_graphics_cut.png").c_str());
    Ref<c_Image> frames = bb_graphics_LoadImage2(path, 8, 8, 2, 0);
    ASSERT_NE(frames, nullptr);
    // Both cuts of the same unchanged file share one surface.
    EXPECT_EQ(frames->m_surface, whole->m_surface);
    bb_graphics_DrawImage(frames, 100, 50, 1);
    bb_graphics_DrawImage(whole, 200, 50, 0);
    // Frame 1 of the cut starts at texel 8, so it shows blue. The whole image shows red in its
    // left half and blue from x = 208.
    EXPECT_EQ(Hex{Pixel(104, 54)}, Hex{kBlue});
    EXPECT_EQ(Hex{Pixel(204, 54)}, Hex{kRed});
    EXPECT_EQ(Hex{Pixel(212, 54)}, Hex{kBlue});

    // Rewriting the file at the same path produces a new surface instead of reusing the old
    // pixels.
    Ref<c_Image> repainted = Load("cut.png", 16, 8, [](int, int) { return kGreen; }, 1, 0);
    ASSERT_NE(repainted, nullptr);
    EXPECT_NE(repainted->m_surface, whole->m_surface) << "the file changed: its new pixels are loaded";

    Array<int> white(4 * 4);
    for (int& pixel : white) pixel = static_cast<int>(0xffffffffu);
    // Writes a 4 x 4 white block into the surface's top-left corner. The offset is 0 and the pitch
    // is 4.
    device->WritePixels2(repainted->m_surface, white, 0, 0, 4, 4, 0, 4);
    Ref<c_Image> again = bb_graphics_LoadImage(path, 1, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->m_surface, repainted->m_surface) << "written pixels are no longer the file's";
}

// A 32 x 16 image with a mid handle has its handle at (16, 8). Drawn at (100, 100), it covers x 84
// to 115 and y 92 to 107.
TEST_F(ImageTest, MidHandlePlacesTheCentreAtTheDrawingPosition) {
    Ref<c_Image> image = Load("handle.png", 32, 16, [](int, int) { return kWhite; }, 1, kImageMidHandle);
    ASSERT_NE(image, nullptr);
    bb_graphics_DrawImage(image, 100, 100, 0);
    EXPECT_EQ(Hex{Pixel(84, 92)}, Hex{kWhite});
    EXPECT_EQ(Hex{Pixel(115, 107)}, Hex{kWhite});
    // These probes sit one pixel past each edge.
    EXPECT_EQ(Hex{Pixel(83, 92)}, Hex{kBlack});
    EXPECT_EQ(Hex{Pixel(84, 91)}, Hex{kBlack});
    EXPECT_EQ(Hex{Pixel(116, 107)}, Hex{kBlack});
}

// X padding drops one texel from each side of a frame, so a 10-texel frame shows 8 pixels.
TEST_F(ImageTest, PaddedFramesNeverShowTheirBorder) {
    // Two 10 x 10 frames, each a green square inside a one-texel red border left and right.
    Ref<c_Image> image = Load("padded.png", 20, 10, [](int x, int) {
        return (x % 10 == 0 || x % 10 == 9) ? kRed : kGreen;
    }, 2, kImageXPadding);
    ASSERT_NE(image, nullptr);
    // Frame 1 drawn at (10, 10) shows green from x = 10 to 17. x = 18 is past the frame, so the
    // red border texel never appears.
    bb_graphics_DrawImage(image, 10, 10, 1);
    EXPECT_EQ(Hex{Pixel(10, 10)}, Hex{kGreen});
    EXPECT_EQ(Hex{Pixel(17, 19)}, Hex{kGreen});
    EXPECT_EQ(Hex{Pixel(18, 10)}, Hex{kBlack});
}

TEST_F(ImageTest, DrawImage2TurnsCounterClockwiseAboutTheHandle) {
    // Left half red, right half green; after a quarter turn the green half must point up.
    Ref<c_Image> image = Load("turn.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kGreen; }, 1,
                              kImageMidHandle);
    ASSERT_NE(image, nullptr);
    // With the handle at (10, 5), a 90-degree counter-clockwise turn stands the 20 x 10 image
    // upright. It then covers x 195 to 204 and y 190 to 209, with the green half above the centre.
    bb_graphics_DrawImage2(image, 200, 200, 90, 1, 1, 0);
    EXPECT_EQ(Hex{Pixel(200, 192)}, Hex{kGreen});
    EXPECT_EQ(Hex{Pixel(200, 207)}, Hex{kRed});
    EXPECT_EQ(Hex{Pixel(207, 200)}, Hex{kBlack}) << "the long side is now upright";
    EXPECT_EQ(Hex{Pixel(196, 203)}, Hex{kRed}) << "the centre stays at (200, 200)";
    // DrawImage2 leaves the context's matrix stack and transformed flag as it found them.
    EXPECT_EQ(bb_graphics_context->m_matrixSp, 0);
    EXPECT_EQ(bb_graphics_context->m_transformed, 0);
}

TEST_F(ImageTest, DrawImage2ScalesAboutTheHandle) {
    Ref<c_Image> image = Load("scale.png", 10, 10, [](int, int) { return kWhite; }, 1, kImageMidHandle);
    ASSERT_NE(image, nullptr);
    // Scaling by 2 and 3 about the handle (5, 5) stretches the 10 x 10 image to 20 x 30. Centred
    // on (100, 100), it covers x 90 to 109 and y 85 to 114.
    bb_graphics_DrawImage2(image, 100, 100, 0, 2, 3, 0);
    EXPECT_EQ(Hex{Pixel(90, 85)}, Hex{kWhite});
    EXPECT_EQ(Hex{Pixel(109, 114)}, Hex{kWhite});
    EXPECT_EQ(Hex{Pixel(89, 85)}, Hex{kBlack});
    EXPECT_EQ(Hex{Pixel(110, 114)}, Hex{kBlack});
    EXPECT_EQ(Hex{Pixel(100, 84)}, Hex{kBlack});
}

TEST_F(ImageTest, DrawPoly2MapsTexelsFromTheFrameCorner) {
    Ref<c_Image> image = Load("poly.png", 16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, 2, 0);
    ASSERT_NE(image, nullptr);
    // Each point is x, y, u, v. The texture coordinates equal the positions, so the quad maps one
    // texel per pixel.
    float quad[16] = {0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 8, 8, 0, 8, 0, 8};
    Array<float> verts(16);
    for (int i = 0; i < 16; ++i) verts[i] = quad[i];
    bb_graphics_Translate(30, 30);
    // u and v count from frame 1's own corner at texel 8, so the whole quad is blue and appears at
    // the translated position (30, 30).
    bb_graphics_DrawPoly2(verts, image, 1);
    EXPECT_EQ(Hex{Pixel(30, 30)}, Hex{kBlue});
    EXPECT_EQ(Hex{Pixel(37, 37)}, Hex{kBlue});
}

// ---- font ----

TEST_F(ImageTest, TheDefaultFontComesFromTheDataFolderOnceItIsThere) {
    std::string dataDir = platform::ExecutablePath();
    // The data folder sits beside the executable.
    dataDir = dataDir.substr(0, dataDir.rfind('/')) + "/data";
    std::string fontPath = dataDir + "/tazo_font.png";
    // Removing any existing font file makes the first SetFont find none.
    remove(fontPath.c_str());

    bb_graphics_SetFont(nullptr, 50);
    EXPECT_EQ(bb_graphics_context->m_font, nullptr) << "no font file: no font";
    // Passing no font sets the first character to 32, whatever value is passed.
    EXPECT_EQ(bb_graphics_context->m_firstChar, 32);

    mkdir(dataDir.c_str(), 0755);
    // 96 glyphs, each 6 texels wide and 8 tall.
    const int width = 96 * 6;
    std::vector<unsigned char> pixels = RgbaPixels(width, 8, [](int, int) { return kWhite; });
    ASSERT_TRUE(stbi_write_png(fontPath.c_str(), width, 8, 4, pixels.data(), width * 4));
    bb_graphics_SetFont(nullptr, 50);
    // The font is already loaded, so the file can be removed without losing it.
    remove(fontPath.c_str());

    Ref<c_Image> font = bb_graphics_context->m_font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, bb_graphics_context->m_defaultFont);
    EXPECT_EQ(bb_graphics_context->m_firstChar, 32);
    EXPECT_EQ(font->p_Frames(), 96);
    // Padding takes one texel off each side of a 6-texel glyph, giving a width of 4. Frame 1
    // therefore starts at 6 + 1 = 7.
    EXPECT_EQ(font->p_Width(), 4) << "glyphs are x-padded";
    EXPECT_EQ(font->m_frames[1]->m_x, 7);
}

TEST_F(ImageTest, AGivenFontKeepsItsFirstCharacter) {
    Ref<c_Image> font = Load("font.png", 96 * 4, 6, [](int, int) { return kWhite; }, 96, kImageXPadding);
    ASSERT_NE(font, nullptr);
    // A font passed in explicitly keeps the first character given with it.
    bb_graphics_SetFont(font, 40);
    EXPECT_EQ(bb_graphics_context->m_font, font);
    EXPECT_EQ(bb_graphics_context->m_firstChar, 40);
    bb_graphics_SetFont(nullptr, 50);
    EXPECT_EQ(bb_graphics_context->m_firstChar, 32);
}

}  // namespace
