// graphics_shortcuts_test.cpp -- the renderer's shortcuts leave every pixel as drawing everything would, and images
// give their pixels back after upload yet draw, read and take writes as before, also in a new window
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "tests/graphics_window.h"

namespace {

// ---- pictures ----

std::vector<uint32_t> Window(gxtkGraphics& device) {
    Array<int> pixels(640 * 480);
    device.ReadPixels(pixels, 0, 0, 640, 480, 0, 640);
    return std::vector<uint32_t>(pixels.begin(), pixels.end());
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

// A 2 x 2 sheet of 96 x 96 frames, as the game's artwork comes: each frame a disc of colour with a gradient in
// a transparent margin, and the frames' edges touching where the neighbouring discs run into them.
uint32_t Sheet(int x, int y) {
    int fx = x % 96, fy = y % 96;
    int frame = (y / 96) * 2 + x / 96;
    float cx = frame == 0 ? 60.0f : frame == 1 ? 30.0f : 48.0f, cy = frame == 2 ? 80.0f : 48.0f;
    float r = frame == 3 ? 60.0f : 24.0f;
    float d = std::hypot(fx + 0.5f - cx, fy + 0.5f - cy);
    if (d > r) return 0;
    uint32_t alpha = d > r - 6 ? 0x80u : 0xffu;
    return alpha << 24 | static_cast<uint32_t>(fx * 2 + 40) << 16 | static_cast<uint32_t>(fy * 2 + 40) << 8 |
           static_cast<uint32_t>(frame * 60 + 20);
}

class ShortcutsTest : public GraphicsWindowTest {
protected:
    void TearDown() override {
        gxtkShortcuts().SetAll(true);
        GraphicsWindowTest::TearDown();
    }

    Ref<c_Image> LoadSheet(int flags) {
        std::string path = WritePng("sheet.png", 192, 192, 4, RgbaPixels(192, 192, Sheet));
        return bb_graphics_LoadImage2(String(path.c_str()), 96, 96, 4, flags);
    }

    // The same drawing with the shortcuts and without them, each on a fresh grey frame.
    template <class Draw>
    void ExpectSamePictures(const char* what, Draw draw) {
        std::vector<uint32_t> pictures[2];
        double fragments[2];
        for (int pass = 0; pass < 2; ++pass) {
            gxtkShortcuts().SetAll(pass == 0);
            device->EndRender();
            StartFrame();
            device->Cls(90, 90, 90);
            device->Stats().countFragments = true;
            double before = device->Stats().fragments;
            draw();
            pictures[pass] = Window(*device);
            fragments[pass] = device->Stats().fragments - before;
        }
        gxtkShortcuts().SetAll(true);
        EXPECT_EQ(Differing(pictures[0], pictures[1]), 0) << what;
        // A shape cut into pieces sums its areas in another order: equal up to float rounding.
        EXPECT_LE(fragments[0], fragments[1] + 0.01) << what;
        lastSaving = fragments[1] - fragments[0];
    }

    // The image's first frame drawn at the corner of a window made anew, a new context with new textures.
    void DrawInANewWindow(const Ref<c_Image>& image) {
        device->EndRender();
        CloseWindow();
        OpenWindow();
        StartFrame();
        bb_graphics_BeginRender();
        bb_graphics_DrawImage(image, 0, 0, 0);
    }

    BBGlfwGame game;
    double lastSaving = 0;
};

// ---- the same pixels ----

TEST_F(ShortcutsTest, FramesDrawTheSamePixelsUnderEveryTransform) {
    Ref<c_Image> sheet = LoadSheet(kImageMidHandle);
    Ref<c_Image> padded = LoadSheet(kImageXPadding | kImageYPadding);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(padded, nullptr);
    struct Case {
        const char* name;
        float x, y, rotation, scaleX, scaleY;
    };
    const Case cases[] = {
        {"as it is", 200, 200, 0, 1, 1},         {"scaled up", 300, 240, 0, 3, 3},
        {"scaled by 0.68", 220, 200, 0, 0.68f, 0.68f}, {"scaled by 0.5", 210, 190, 0, 0.5f, 0.5f},
        {"flipped across", 320, 240, 0, -2.5f, 2.5f}, {"flipped upside down", 320, 240, 0, 1.7f, -1.7f},
        {"a quarter turn", 300, 250, 90, 2, 2},     {"turned 33 degrees", 310, 230, 33, 2.2f, 1.9f},
        {"half outside the window", 630, 10, 0, 3, 3},
    };
    for (const Case& c : cases) {
        ExpectSamePictures(c.name, [&] {
            bb_graphics_BeginRender();
            for (int frame = 0; frame < 4; ++frame) {
                bb_graphics_SetAlpha(frame == 2 ? 0.6f : 1);
                bb_graphics_DrawImage2(sheet, c.x + frame * 7.3f, c.y + frame * 5.1f, c.rotation, c.scaleX, c.scaleY,
                                       frame);
                bb_graphics_DrawImage2(padded, c.x - 40, c.y + 30, c.rotation, c.scaleX, c.scaleY, frame);
            }
            bb_graphics_SetBlend(1);
            bb_graphics_DrawImage2(sheet, c.x + 20, c.y - 20, c.rotation, c.scaleX, c.scaleY, 3);
        });
    }
}

TEST_F(ShortcutsTest, LargeTransparentMarginsAreNotHandedToGl) {
    Ref<c_Image> sheet = LoadSheet(0);
    ASSERT_NE(sheet, nullptr);
    // Frame 1's disc sits in its left half, away from the sheet's edge: scaled up, most of the quad is margin.
    ExpectSamePictures("a frame with a wide margin", [&] {
        bb_graphics_BeginRender();
        bb_graphics_Scale(4, 4);
        bb_graphics_DrawImage(sheet, 2, 2, 1);
    });
    EXPECT_GT(lastSaving, 96 * 96 * 16 / 4) << "at least a quarter of the quad is left out";
}

// Large frames with an opaque middle, as the title's sky and floor: wherever only opaque texels can be sampled the
// frame is drawn with blending off (once), elsewhere blended as before; turned, tinted see-through or added, it
// is drawn as it always was.
TEST_F(ShortcutsTest, OpaqueMiddlesOfLargeFramesLookTheSame) {
    // Two 256 x 256 frames: an opaque block with a soft edge inside a transparent margin, and scattered dots
    // around a half-transparent band across the second.
    std::string path = WritePng("blocks.png", 512, 256, 4, RgbaPixels(512, 256, [](int x, int y) -> uint32_t {
        uint32_t colour = static_cast<uint32_t>(x * 7 % 256) << 16 | static_cast<uint32_t>(y * 3 % 256) << 8 | 0x40;
        if (x < 256) {
            if (x < 20 || x >= 236 || y < 30 || y >= 220) return 0;
            bool edge = x < 26 || x >= 230 || y < 36 || y >= 214;
            return (edge ? 0x90000000u : 0xff000000u) | colour;
        }
        if (y >= 100 && y < 200) return (y < 110 ? 0x60000000u : 0xff000000u) | colour;
        return (x * 13 + y * 7) % 97 == 0 ? 0xff000000u | colour : 0;
    }));
    Ref<c_Image> blocks = bb_graphics_LoadImage2(String(path.c_str()), 256, 256, 2, kImageMidHandle);
    ASSERT_NE(blocks, nullptr);
    struct Case {
        const char* name;
        float x, y, rotation, scaleX, scaleY, alpha;
        int blend;
        bool unblended;  // some of it is drawn with blending off
    };
    const Case cases[] = {
        {"as it is", 200, 200, 0, 1, 1, 1, 0, true},
        {"scaled up", 300, 240, 0, 2.3f, 1.7f, 1, 0, true},
        {"scaled by 0.85", 330, 230, 0, 0.85f, 0.85f, 1, 0, true},
        {"mirrored both ways", 320, 240, 0, -1.4f, -1.2f, 1, 0, true},
        {"half outside the window", 620, 20, 0, 1.5f, 1.5f, 1, 0, true},
        {"turned 20 degrees", 320, 240, 20, 1.3f, 1.3f, 1, 0, false},
        {"see-through", 320, 240, 0, 1.3f, 1.3f, 0.6f, 0, false},
        {"added", 320, 240, 0, 1.3f, 1.3f, 1, 1, false},
    };
    for (const Case& c : cases) {
        long long before = device->Stats().unblendedQuads;
        ExpectSamePictures(c.name, [&] {
            bb_graphics_BeginRender();
            bb_graphics_SetBlend(c.blend);
            bb_graphics_SetAlpha(c.alpha);
            bb_graphics_SetColor(255, 220, 200);
            for (int frame = 0; frame < 2; ++frame) {
                bb_graphics_DrawImage2(blocks, c.x + frame * 37.3f, c.y - frame * 21.7f, c.rotation, c.scaleX,
                                       c.scaleY, frame);
            }
        });
        EXPECT_EQ(device->Stats().unblendedQuads > before, c.unblended) << c.name;
    }
}

TEST_F(ShortcutsTest, LargeRingsLeaveTheirHollowOutAndLookTheSameTurned) {
    // Two 256 x 256 frames side by side, each a ring touching its frame's edges (so the neighbour's ring reaches
    // the shared edge too).
    std::string path = WritePng("rings.png", 512, 256, 4, RgbaPixels(512, 256, [](int x, int y) -> uint32_t {
        float d = std::hypot(x % 256 + 0.5f - 128, y + 0.5f - 128);
        return d <= 128 && d >= 100 ? 0xc0ffc080u - static_cast<uint32_t>(x % 256) : 0;
    }));
    Ref<c_Image> rings = bb_graphics_LoadImage2(String(path.c_str()), 256, 256, 2, kImageMidHandle);
    ASSERT_NE(rings, nullptr);
    for (float turn : {0.0f, 30.0f, -75.0f}) {
        ExpectSamePictures("turned rings", [&] {
            bb_graphics_BeginRender();
            bb_graphics_SetAlpha(0.4f);
            bb_graphics_DrawImage2(rings, 320, 240, turn, 1.6f, 1.6f, 0);
            bb_graphics_DrawImage2(rings, 300, 250, -turn, 1.1f, 1.1f, 1);
        });
        // Upright by bands, turned by tiles (a band's box on screen grows with the turn): the hollow is left out.
        EXPECT_GT(lastSaving, 40000) << "the hollow of the rings turned " << turn;
    }
}

// Ovals are cut into triangles of even shape: the same pixels, each drawn once, under any matrix and alpha; a
// concave outline of the same corner count drawn between them still fans from its first corner.
TEST_F(ShortcutsTest, OvalsCutEvenlyLookTheSame) {
    const struct {
        const char* name;
        float x, y, w, h, rotation, scaleX, scaleY, alpha;
    } cases[] = {
        {"small and see-through", 100.3f, 80.7f, 40, 40, 0, 1, 1, 0.7f},
        {"wide, turned and scaled", 320, 240, 300, 90, 33, 1.4f, 0.8f, 0.55f},
        {"mirrored", 400, 200, 120, 200, 0, -1, 1, 0.8f},
        {"larger than the window", 320, 240, 2000, 1500, 10, 1, 1, 0.6f},
        {"thinner than a pixel", 200, 300, 300, 0.4f, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        ExpectSamePictures(c.name, [&] {
            bb_graphics_BeginRender();
            bb_graphics_SetColor(40, 200, 120);
            bb_graphics_SetAlpha(c.alpha);
            bb_graphics_Translate(c.x, c.y);
            bb_graphics_Rotate(c.rotation);
            bb_graphics_Scale(c.scaleX, c.scaleY);
            bb_graphics_DrawOval(-c.w / 2, -c.h / 2, c.w, c.h);
            bb_graphics_DrawOval(-c.w / 3, -c.h / 3, c.w / 2, c.h / 2);  // over the first: blends twice there
        });
    }
    ExpectSamePictures("a concave outline between two ovals of its corner count", [&] {
        bb_graphics_BeginRender();
        bb_graphics_SetAlpha(0.5f);
        bb_graphics_DrawOval(100, 100, 12, 12);  // estimate 12: twelve corners
        Array<float> star(24);
        for (int i = 0; i < 12; ++i) {
            float r = i % 2 ? 30.0f : 90.0f, a = static_cast<float>(i) * 0.5236f;
            star[i * 2] = 300 + r * std::cos(a);
            star[i * 2 + 1] = 240 + r * std::sin(a);
        }
        bb_graphics_DrawPoly(star);
        bb_graphics_DrawOval(290, 230, 12, 12);
    });
}

// Large flat triangles are filled by rectangles wherever their pixels lie wholly inside, and drawn as themselves
// only along their edges: the same pixels, each drawn once, whatever their shape, alpha and scissor box.
TEST_F(ShortcutsTest, LargeTrianglesFilledByRectanglesLookTheSame) {
    const struct {
        const char* name;
        float corners[6];
        float alpha;
        bool scissored, turned, split;
    } cases[] = {
        {"half the window, see-through", {-124, -128, 772, 608, -124, 608}, 0.75f, false, false, true},
        {"the other half", {-128, -128, 772, -128, 772, 608}, 0.75f, false, false, true},
        {"thin and steep", {300.3f, -20, 340.7f, 500, 250.1f, 470}, 0.5f, false, false, true},
        {"wide and flat", {-50, 200.5f, 700, 230.2f, 310, 290.9f}, 1, false, false, true},
        {"inside a scissor box", {0, 0, 640, 100, 100, 480}, 0.6f, true, false, true},
        {"under a turned matrix", {100, 50, 500, 120, 260, 420}, 0.8f, false, true, true},
        {"too small to split", {10, 10, 60, 10, 10, 60}, 0.7f, false, false, false},
        // Chords computed so far out are too coarse to trust to a sixteenth of a pixel: drawn as it is.
        {"corners far outside the window", {-1e6f, -1e6f, 1e6f, -1e6f, 0, 1e6f}, 0.7f, false, false, false},
    };
    for (const auto& c : cases) {
        auto draw = [&] {
            bb_graphics_BeginRender();
            if (c.scissored) bb_graphics_SetScissor(50, 40, 400, 300);
            if (c.turned) {
                bb_graphics_Translate(320, 240);
                bb_graphics_Rotate(17);
                bb_graphics_Translate(-320, -240);
            }
            bb_graphics_SetColor(100, 100, 0);
            bb_graphics_SetAlpha(c.alpha);
            Array<float> corners(6);
            for (int i = 0; i < 6; ++i) corners[i] = c.corners[i];
            bb_graphics_DrawPoly(corners);
            bb_graphics_SetColor(100, 50, 0);
            bb_graphics_DrawPoly(corners);  // twice: blends over itself
        };
        ExpectSamePictures(c.name, draw);
        // Whole, both triangles share one batch; split, each takes a batch of rectangles and one per edge box.
        long long before = device->Stats().flushes;
        draw();
        device->Flush();
        EXPECT_EQ(device->Stats().flushes - before > 1, c.split) << c.name;
    }
}

// Every cutting is n - 2 triangles in the outline's own order, filling a regular outline exactly.
TEST(EvenTriangles, CutEveryConvexOutlineIntoItsTriangles) {
    std::vector<uint16_t> indices;
    for (int n = 3; n <= 1024; ++n) {
        gxtkEvenTriangles(n, indices);
        ASSERT_EQ(static_cast<int>(indices.size()), 3 * (n - 2)) << n;
        double area = 0;
        auto corner = [n](int i, int axis) {
            double a = 2 * M_PI * i / n;
            return axis == 0 ? std::cos(a) : std::sin(a);
        };
        for (size_t t = 0; t < indices.size(); t += 3) {
            int a = indices[t], b = indices[t + 1], c = indices[t + 2];
            ASSERT_TRUE(a < b && b < c && c < n) << n << ": " << a << " " << b << " " << c;
            double cross = (corner(b, 0) - corner(a, 0)) * (corner(c, 1) - corner(a, 1)) -
                           (corner(b, 1) - corner(a, 1)) * (corner(c, 0) - corner(a, 0));
            ASSERT_GT(cross, 0) << n;
            area += cross / 2;
        }
        EXPECT_NEAR(area, n * std::sin(2 * M_PI / n) / 2, 1e-9) << n;
    }
    gxtkEvenTriangles(2, indices);
    EXPECT_TRUE(indices.empty());
}

TEST_F(ShortcutsTest, ScissorBoxesAndBlendModesLookTheSame) {
    Ref<c_Image> sheet = LoadSheet(kImageMidHandle);
    ASSERT_NE(sheet, nullptr);
    ExpectSamePictures("inside a scissor box", [&] {
        bb_graphics_BeginRender();
        bb_graphics_SetScissor(100, 80, 250, 200);
        bb_graphics_DrawImage2(sheet, 200, 180, 0, 3, 3, 1);
        bb_graphics_DrawImage2(sheet, 500, 400, 0, 1, 1, 0);  // outside the box
        bb_graphics_SetColor(200, 30, 30);
        bb_graphics_DrawRect(-50, -50, 800, 600);  // covers the window, clears only the box
        bb_graphics_SetColor(255, 255, 255);
        bb_graphics_DrawImage2(sheet, 220, 200, 0, 2, 2, 3);
    });
    ExpectSamePictures("a clear over pending quads, then additive and see-through colours", [&] {
        bb_graphics_BeginRender();
        bb_graphics_DrawImage(sheet, 100, 100, 0);
        bb_graphics_SetColor(10, 120, 200);
        bb_graphics_DrawRect(0, 0, 640, 480);
        bb_graphics_SetColor(255, 255, 255);
        bb_graphics_SetAlpha(0.5f);
        bb_graphics_DrawRect(-10, -10, 700, 500);  // half see-through: not a clear
        bb_graphics_SetAlpha(1);
        bb_graphics_SetBlend(1);
        bb_graphics_DrawRect(0, 0, 640, 480);  // additive: not a clear
        bb_graphics_SetBlend(0);
        bb_graphics_SetAlpha(0);
        bb_graphics_DrawImage(sheet, 300, 300, 3);
        bb_graphics_DrawRect(10, 10, 50, 50);
    });
}

// ---- what is left out ----

TEST_F(ShortcutsTest, QuadsThatCannotShowNeverReachTheBatch) {
    struct Case {
        const char* name;
        float x, y, w, h, alpha;
        int pending;
    };
    const Case cases[] = {
        {"left of the window", -20, 10, 20, 20, 1, 0},
        {"just touching the left edge", -20, 10, 20.5f, 20, 1, 4},
        {"below the window", 10, 480, 20, 20, 1, 0},
        {"colourless", 10, 10, 20, 20, 0, 0},
        {"inside", 10, 10, 20, 20, 0.5f, 4},
    };
    for (const Case& c : cases) {
        device->SetAlpha(c.alpha);
        device->DrawRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(device->PendingVertices(), c.pending) << c.name;
        device->Flush();
    }
    device->SetAlpha(1);
    device->SetScissor(100, 100, 50, 50);
    device->DrawRect(160, 100, 20, 20);
    EXPECT_EQ(device->PendingVertices(), 0) << "right of the scissor box";
    device->DrawRect(140, 140, 20, 20);
    EXPECT_EQ(device->PendingVertices(), 4) << "overlapping the scissor box";
}

TEST_F(ShortcutsTest, AnOpaqueRectangleOverTheWholeWindowClearsIt) {
    device->DrawRect(10, 10, 20, 20);
    device->SetColor(255, 128, 0);
    device->DrawRect(-128, -128, 640 + 256, 480 + 256);
    EXPECT_EQ(device->PendingVertices(), 0) << "what it covers is not drawn";
    EXPECT_EQ(Hex{Pixel(15, 15)}, Hex{0xffff8000});
    EXPECT_EQ(Hex{Pixel(639, 479)}, Hex{0xffff8000});
}

// ---- pixels given back ----

TEST_F(ShortcutsTest, LoadedImagesGiveTheirPixelsBackAndStillDrawAfterANewWindow) {
    Ref<c_Image> sheet = LoadSheet(0);
    ASSERT_NE(sheet, nullptr);
    gxtkSurface& surface = *sheet->m_surface;
    EXPECT_EQ(surface.data, nullptr) << "the texture holds them";
    EXPECT_TRUE(surface.PixelsReleased());
    EXPECT_GT(surface.FileBytes(), 0u);

    bb_graphics_DrawImage(sheet, 0, 0, 0);
    std::vector<uint32_t> first = Window(*device);

    DrawInANewWindow(sheet);
    EXPECT_EQ(Differing(Window(*device), first), 0) << "decoded again for the new window's texture";
    EXPECT_EQ(surface.seq, glfwGraphicsSeq);
    EXPECT_EQ(surface.data, nullptr) << "and given back again";

    // Reading them back decodes them again, premultiplied as at load.
    const unsigned char* pixels = surface.Pixels();
    ASSERT_NE(pixels, nullptr);
    uint32_t argb = Sheet(60, 48);
    EXPECT_EQ(pixels[(48 * 192 + 60) * 4 + 3], argb >> 24);
    EXPECT_EQ(pixels[(48 * 192 + 60) * 4 + 0], (argb >> 16 & 0xff) * (argb >> 24) / 255);
}

TEST_F(ShortcutsTest, WritingIntoAnImageThatGaveItsPixelsBackKeepsTheRest) {
    Ref<c_Image> sheet = LoadSheet(0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->m_surface->PixelsReleased());
    Array<int> white(4 * 4);
    for (int& p : white) p = static_cast<int>(kWhite);
    device->WritePixels2(sheet->m_surface, white, 0, 0, 4, 4, 0, 4);  // a corner of frame 0's margin
    ASSERT_NE(sheet->m_surface->data, nullptr) << "written pixels are kept: the file no longer has them";

    bb_graphics_DrawImage(sheet, 0, 0, 0);
    EXPECT_EQ(Hex{Pixel(2, 2)}, Hex{kWhite}) << "the written corner shows although it was margin at load";
    uint32_t disc = Pixel(60, 48);
    EXPECT_NE(disc, kBlack) << "the rest of the frame is still there";

    DrawInANewWindow(sheet);
    EXPECT_EQ(Hex{Pixel(2, 2)}, Hex{kWhite});
    EXPECT_EQ(Hex{Pixel(60, 48)}, Hex{disc});
}

}  // namespace
