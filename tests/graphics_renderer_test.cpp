// graphics_renderer_test.cpp -- the batched renderer on real Mesa OpenGL: colour, blending, scissor, batching, pixels
#include <GL/gl.h>

#include "tests/graphics_window.h"

namespace {

using RendererTest = GraphicsWindowTest;

// ---- colour and blending ----

TEST_F(RendererTest, ColourIsPremultipliedByAlphaBeforeBlending) {
    device->SetColor(200, 100, 50);
    device->SetAlpha(0.5f);
    // Alpha 0.5 becomes 127. Each colour channel is halved: 200, 100 and 50 become 100, 50 and 25.
    EXPECT_EQ(Hex{device->PackedColor()}, Hex{0x7f193264});  // A 127, B 25, G 50, R 100

    device->DrawRect(10, 10, 20, 20);
    EXPECT_EQ(Hex{Pixel(15, 15)}, Hex{0xff643219});  // over black only the premultiplied colour shows

    device->Cls(255, 255, 255);
    device->DrawRect(10, 10, 20, 20);
    uint32_t overWhite = Pixel(15, 15);  // colour + white * (1 - 127/255)
    // Over white, red is 100 + 255 x 128 / 255, about 228. Green becomes about 178 and blue about
    // 153.
    EXPECT_NEAR(Channel(overWhite, 16), 228, 1);
    EXPECT_NEAR(Channel(overWhite, 8), 178, 1);
    EXPECT_NEAR(Channel(overWhite, 0), 153, 1);
}

TEST_F(RendererTest, BlendOneAddsWhileOtherModesCover) {
    struct Case {
        int blend;
        uint32_t expected;
    };
    // Blend 1 adds green 100 to the red 100 already there. Blend 0 and blend 7 both replace the
    // red with green.
    for (Case c : {Case{0, 0xff006400}, Case{1, 0xff646400}, Case{7, 0xff006400}}) {
        device->Cls(100, 0, 0);
        device->SetBlend(c.blend);
        device->SetColor(0, 100, 0);
        device->DrawRect(0, 0, 50, 50);
        EXPECT_EQ(Hex{Pixel(25, 25)}, Hex{c.expected}) << "blend " << c.blend;
    }
}

// ---- scissor ----

TEST_F(RendererTest, ScissorRectangleIsTurnedToGlBottomLeftOrigin) {
    device->SetScissor(10, 20, 100, 50);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    // GL counts y from the bottom, so the box's bottom edge is 480 - 20 - 50 = 410.
    EXPECT_EQ(box[1], 410);
    EXPECT_EQ(box[2], 100);
    EXPECT_EQ(box[3], 50);

    device->DrawRect(0, 0, 640, 480);
    // The rectangle must be flushed while the box is still set, because the new scissor would
    // apply to anything still pending.
    device->Flush();
    device->SetScissor(0, 0, 640, 480);
    // A box covering the whole window turns the GL scissor test off.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    struct Probe {
        int x, y;
        uint32_t expected;
    };
    // The box spans x 10 to 109 and y 20 to 69. Each probe either sits on an inside edge or lies
    // one pixel outside it.
    for (Probe p : {Probe{10, 20, kWhite}, Probe{109, 69, kWhite}, Probe{9, 20, kBlack}, Probe{10, 19, kBlack},
                    Probe{110, 69, kBlack}, Probe{109, 70, kBlack}}) {
        EXPECT_EQ(Hex{Pixel(p.x, p.y)}, Hex{p.expected}) << "at " << p.x << "," << p.y;
    }
}

// ---- points, rectangles and pixel reads ----

TEST_F(RendererTest, ClsDropsPendingVerticesWithoutDrawingThem) {
    device->DrawRect(0, 0, 640, 480);
    long long flushesBefore = Flushes();
    device->Cls(0, 0, 255);
    EXPECT_EQ(device->PendingVertices(), 0);
    device->EndRender();
    // EndRender finds nothing to flush, so the full-window rectangle is never drawn and the window
    // shows only the blue clear.
    EXPECT_EQ(Flushes(), flushesBefore);
    EXPECT_EQ(Hex{Pixel(320, 240)}, Hex{kBlue});
}

TEST_F(RendererTest, PointsAndLinesSitOnPixelCentresAndRectanglesOnCorners) {
    device->DrawPoint(3, 4);
    // Points and line ends move half a pixel to the pixel's centre. Rectangle corners are not
    // shifted.
    EXPECT_FLOAT_EQ(device->Vertices()[0].x, 3.5f);
    EXPECT_FLOAT_EQ(device->Vertices()[0].y, 4.5f);
    EXPECT_EQ(Hex{Pixel(3, 4)}, Hex{kWhite});
    EXPECT_EQ(Hex{Pixel(4, 4)}, Hex{kBlack});
    EXPECT_EQ(Hex{Pixel(3, 5)}, Hex{kBlack});

    device->DrawLine(10, 20, 30, 20);
    EXPECT_FLOAT_EQ(device->Vertices()[0].x, 10.5f);
    EXPECT_FLOAT_EQ(device->Vertices()[1].y, 20.5f);
    EXPECT_EQ(Hex{Pixel(20, 20)}, Hex{kWhite});
    EXPECT_EQ(Hex{Pixel(20, 21)}, Hex{kBlack});
    EXPECT_EQ(Hex{Pixel(20, 19)}, Hex{kBlack});

    device->DrawRect(3, 4, 2, 2);
    EXPECT_FLOAT_EQ(device->Vertices()[0].x, 3.0f);
    EXPECT_FLOAT_EQ(device->Vertices()[0].y, 4.0f);
}

TEST_F(RendererTest, ReadPixelsGivesTheTopRowFirstAtOffsetAndPitch) {
    device->DrawRect(0, 10, 4, 1);
    device->SetColor(255, 0, 0);
    device->DrawRect(0, 11, 4, 1);

    Array<int> out(3 + 2 * 5);
    // The arguments are x, y, width, height, offset and pitch. Row y = 10 lands at indices 3 to 6,
    // and row y = 11 lands one pitch later at indices 8 to 11.
    device->ReadPixels(out, 0, 10, 4, 2, 3, 5);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Hex{static_cast<uint32_t>(out[3 + x])}, Hex{kWhite}) << x;
        EXPECT_EQ(Hex{static_cast<uint32_t>(out[8 + x])}, Hex{kRed}) << x;
    }
    EXPECT_EQ(out[0], 0);  // before the offset
    EXPECT_EQ(out[7], 0);  // the gap the pitch leaves
}

TEST_F(RendererTest, ReadPixelsIntoTooSmallAnArrayReadsNothing) {
    Array<int> out(4);
    // Four pixels per row over two rows at pitch 4 would need 8 ints, but only 4 are provided.
    device->ReadPixels(out, 0, 0, 4, 2, 0, 4);
    // With a negative pitch and offset 1, the second row would start before index 0. This call too
    // writes nothing.
    device->ReadPixels(out, 0, 0, 2, 2, 1, -4);
    for (int value : out) EXPECT_EQ(value, 0);
}

// ---- matrix ----

TEST_F(RendererTest, OnlyTheIdentityLeavesVerticesUntransformed) {
    struct Case {
        float m[6];
        bool transformed;
    };
    for (const Case& c : {Case{{1, 0, 0, 1, 0, 0}, false}, Case{{1, 0, 0, 1, 5, 0}, true},
                          Case{{2, 0, 0, 2, 0, 0}, true}, Case{{0, 1, -1, 0, 0, 0}, true}}) {
        device->SetMatrix(c.m[0], c.m[1], c.m[2], c.m[3], c.m[4], c.m[5]);
        // Only a, d = 1 with b, c, tx and ty all zero counts as untransformed. A translation alone
        // already sets the flag.
        EXPECT_EQ(device->Transformed(), c.transformed);
    }
    device->SetMatrix(0, 1, -1, 0, 100, 0);  // a quarter turn, then 100 to the right
    device->DrawPoint(10, 0);
    EXPECT_FLOAT_EQ(device->Vertices()[0].x, 100.5f);
    // x' = 0 x 10 + (-1) x 0 + 100 = 100 and y' = 1 x 10 = 10. Adding the half-pixel centre gives
    // 100.5 and 10.5.
    EXPECT_FLOAT_EQ(device->Vertices()[0].y, 10.5f);
}

// ---- batching ----

TEST_F(RendererTest, TwoHundredFiftySevenRectanglesTakeTwoDraws) {
    long long before = DrawCalls();
    for (int i = 0; i < 257; ++i) device->DrawRect(static_cast<float>(i), 0, 1, 1);
    // A batch holds 256 rectangles. The 257th rectangle's four vertices wait in a new batch.
    EXPECT_EQ(DrawCalls() - before, 1);  // the first 256 went out when the 257th did not fit
    EXPECT_EQ(device->PendingVertices(), 4);
    // EndRender draws the remaining batch.
    device->EndRender();
    EXPECT_EQ(DrawCalls() - before, 2);
}

TEST_F(RendererTest, ChangingPrimitiveOrTextureFlushesButColourAndMatrixDoNot) {
    Ref<gxtkSurface> first = device->CreateSurface(8, 8);
    Ref<gxtkSurface> second = device->CreateSurface(8, 8);
    long long before = Flushes();

    device->DrawLine(0, 0, 10, 10);
    device->DrawRect(0, 0, 5, 5);
    // Switching from lines to quads ends the line batch.
    EXPECT_EQ(Flushes() - before, 1) << "a rectangle after a line";

    device->SetColor(10, 20, 30);
    device->SetAlpha(0.25f);
    device->SetMatrix(2, 0, 0, 2, 1, 1);
    device->DrawRect(0, 0, 5, 5);
    EXPECT_EQ(Flushes() - before, 1) << "colour, alpha and matrix are per vertex";

    device->DrawSurface(first, 0, 0);
    device->DrawSurface(first, 10, 0);
    // The second draw of the same texture stays in the same batch.
    EXPECT_EQ(Flushes() - before, 2) << "untextured to textured";
    device->DrawSurface2(second, 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(Flushes() - before, 3) << "one texture to another";
    device->EndRender();
    // EndRender flushes the last textured batch.
    EXPECT_EQ(Flushes() - before, 4);
}

TEST_F(RendererTest, OvalSegmentsFollowTheirSizeOnScreen) {
    struct Case {
        float w, h, scale;
        int segments;
    };
    for (Case c : {Case{2, 2, 1, 12}, Case{100, 50, 1, 72}, Case{100, 50, 2, 148}, Case{50, 25, 2, 72},
                   Case{5000, 5000, 1, 1024}, Case{-100, -50, 1, 72}}) {
        device->SetMatrix(c.scale, 0, 0, c.scale, 0, 0);
        device->DrawOval(0, 0, c.w, c.h);
        // For an oval, the batch's primitive type equals its number of points.
        EXPECT_EQ(device->PrimitiveType(), c.segments) << c.w << " x " << c.h << " at scale " << c.scale;
        EXPECT_EQ(device->PendingVertices(), c.segments);
        device->Flush();
    }
}

TEST_F(RendererTest, OvalStartsAtItsRightmostPointAndRunsUpwards) {
    device->DrawOval(0, 0, 100, 50);
    const gxtkVertex* v = device->Vertices();
    // The first point is the right end of the middle line, at (x + w, y + h / 2). The next point
    // has a smaller y, so the outline runs upward on screen.
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[0].y, 25);
    EXPECT_LT(v[1].y, 25);
    EXPECT_EQ(Hex{Pixel(50, 25)}, Hex{kWhite});
    EXPECT_EQ(Hex{Pixel(2, 2)}, Hex{kBlack});
}

// Drawing everything as it comes; the shortcuts cut a batch's ovals in one draw, each within its own corners
// (graphics_shortcuts_test proves the pixels the same).
TEST_F(RendererTest, EachPolygonInABatchIsItsOwnFan) {
    gxtkShortcuts().SetAll(false);
    long long before = DrawCalls();
    device->DrawOval(0, 0, 2, 2);
    device->DrawOval(10, 0, 2, 2);
    device->EndRender();
    gxtkShortcuts().SetAll(true);
    // Both ovals fill one batch and one flush, but each takes its own draw call.
    EXPECT_EQ(DrawCalls() - before, 2);
    EXPECT_EQ(Flushes(), 1);
}

TEST_F(RendererTest, PolygonsOutsideOneToThousandTwentyFourPointsDrawNothing) {
    long long before = DrawCalls();
    // An empty polygon and ones with 1025 points are all dropped. The textured polygon has 1025
    // points of four floats each.
    device->DrawPoly(Array<float>());
    device->DrawPoly(Array<float>(1025 * 2));
    device->DrawPoly2(Array<float>(1025 * 4), device->CreateSurface(4, 4), 0, 0);
    EXPECT_EQ(device->PendingVertices(), 0);
    device->EndRender();
    EXPECT_EQ(DrawCalls(), before);
}

TEST_F(RendererTest, SmallPolygonsJoinTheBatchOfTheirVertexCount) {
    Array<float> triangle(6);
    device->DrawPoly(triangle);
    // A three-point polygon goes into a batch whose primitive type is 3.
    EXPECT_EQ(device->PrimitiveType(), 3);
    Array<float> quad(8);
    device->DrawRect(0, 0, 1, 1);
    long long before = Flushes();
    device->DrawPoly(quad);
    // The four-point polygon joins the pending rectangle's batch without a flush, so 8 vertices
    // are pending.
    EXPECT_EQ(Flushes(), before) << "a four-point polygon is a quad";
    EXPECT_EQ(device->PendingVertices(), 8);
}

}  // namespace
