// framework_draw_test.cpp -- the draw style, the recording rules, the hand-over, the virtual screen and the
// small text helpers
#include <gtest/gtest.h>

#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/game.h"

namespace {

// ---- fixture ----

constexpr int kFloats = 20;

// Each command takes kFloats consecutive floats, so element e of command c is at c * 20 + e. For
// example, command 5000, element 11 is float 100011.
float Element(const Array<float>& list, int command, int element) { return list[command * kFloats + element]; }

// Element 9 holds the command kind. The tests rely on 1 for images, 2 for rectangles, 3 for ovals,
// 5 for lines and 101 for skew changes.
int CountKind(const Array<float>& list, int count, int kind) {
    int found = 0;
    for (int command = 0; command < count; ++command)
        if (Element(list, command, 9) == kind) ++found;
    return found;
}

// Empty lists, a fresh style and a game object without a window (device size 0: the replay draws nothing).
class DrawTest : public ::testing::Test {
protected:
    // The skew lives in style elements 7 and 8. Zeroing them before ResetDraw keeps the reset from
    // recording a skew change into the fresh list.
    void SetUp() override {
        bb_app__game = &game;
        bb_app__devWidth = bb_app__devHeight = 0;
        bb_truv_Sprtup = 0;
        bb_truv_Bufferup = 0;
        bb_truv_TRUV_DebugMode = 0;
        bb_truv_TRUV_DrawStyle[7] = bb_truv_TRUV_DrawStyle[8] = 0;
        bb_truv_ResetDraw();
    }
    void TearDown() override { bb_app__game = nullptr; }

    // Rectangle i is recorded at x = i, and x is stored in element 11. A command's element 11
    // therefore tells which rectangle it was.
    void RecordRects(int count) {
        for (int i = 0; i < count; ++i) bb_truv_Rect(static_cast<float>(i), 0, 1, 1, 0, 0);
    }

    BBGame game;
};

// ---- recording and hand-over ----

TEST_F(DrawTest, ListsRecordAtMost5001AndReplayAtMost4999) {
    // Of 6000 rectangles, only the first 5001 are kept; the last kept one is command 5000 with x
    // 5000. Anything recorded afterwards is dropped.
    RecordRects(6000);
    EXPECT_EQ(bb_truv_Sprtup, 5001);
    EXPECT_EQ(Element(bb_truv_TRUV_Draw, 5000, 11), 5000);
    bb_truv_SetSkew(1, 1);  // a skew change is dropped like any other command
    EXPECT_EQ(bb_truv_Sprtup, 5001);
    // The style's skew is put back to zero by hand after the SetSkew above.
    bb_truv_TRUV_DrawStyle[7] = bb_truv_TRUV_DrawStyle[8] = 0;

    // Buffer moves all 5001 commands into TRUV_Buffer and empties the draw list. RenderWorld then
    // cuts the count to 4999 and stores that count in TRUV_Data[3].
    bb_truv_Buffer();
    EXPECT_EQ(bb_truv_Bufferup, 5001);
    EXPECT_EQ(bb_truv_Sprtup, 0);
    bb_truv_RenderWorld();
    EXPECT_EQ(bb_truv_Bufferup, 4999);
    EXPECT_EQ(bb_truv_TRUV_Data[3], 4999);
}

// The first update, with 20 commands, fills the buffer. The second records 15 commands, which
// leaves the buffer alone and keeps all 15 in the draw list. The third adds 1 command and the
// buffer gets 15 + 1 = 16, with the kept line first.
TEST_F(DrawTest, AnUpdateOfFifteenCommandsOrFewerKeepsThePreviousPicture) {
    RecordRects(20);
    bb_truv_Buffer();
    ASSERT_EQ(bb_truv_Bufferup, 20);

    // A line stores its endpoints in elements 11 to 14, so element 14 of the kept line is 4.
    bb_truv_Line(1, 2, 3, 4);
    RecordRects(14);
    bb_truv_Buffer();
    EXPECT_EQ(bb_truv_Bufferup, 20);
    EXPECT_EQ(Element(bb_truv_TRUV_Buffer, 0, 9), 2);  // still the first update's rectangles
    EXPECT_EQ(bb_truv_Sprtup, 15);

    // The kept 15 are shown with the next update's commands, in front of them.
    RecordRects(1);
    bb_truv_Buffer();
    EXPECT_EQ(bb_truv_Bufferup, 16);
    EXPECT_EQ(Element(bb_truv_TRUV_Buffer, 0, 9), 5);
    EXPECT_EQ(Element(bb_truv_TRUV_Buffer, 0, 14), 4);
    EXPECT_EQ(bb_truv_Sprtup, 0);
}

// Both SetSkew and the first reset record a kind-101 command. The second reset finds the skew
// already zero and records nothing, leaving 3 commands.
TEST_F(DrawTest, ResetWithSkewRecordsExactlyOneSkewChangeBackToZero) {
    bb_truv_SetSkew(0.5f, -0.25f);
    EXPECT_EQ(bb_truv_Sprtup, 1);
    bb_truv_Rect(0, 0, 10, 10, 0, 0);
    EXPECT_EQ(Element(bb_truv_TRUV_Draw, 1, 7), 0.5f);  // commands carry the skew they were drawn with
    bb_truv_ResetDraw();
    bb_truv_ResetDraw();
    ASSERT_EQ(bb_truv_Sprtup, 3);
    EXPECT_EQ(CountKind(bb_truv_TRUV_Draw, 3, 101), 2);
    EXPECT_EQ(Element(bb_truv_TRUV_Draw, 2, 9), 101);
    EXPECT_EQ(Element(bb_truv_TRUV_Draw, 2, 7), 0);
    EXPECT_EQ(Element(bb_truv_TRUV_Draw, 2, 8), 0);
}

// With an empty list, resetting only clears the style's skew.
TEST_F(DrawTest, ResetWithSkewButNothingRecordedRecordsNothing) {
    bb_truv_TRUV_DrawStyle[7] = 0.5f;
    bb_truv_ResetDraw();
    EXPECT_EQ(bb_truv_Sprtup, 0);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[7], 0);
}

// Layout: 0 alpha, 1 to 3 colour, 4 and 5 size, 6 rotation, 7 and 8 skew, 9 kind, 10 slot, 11 and
// up geometry. Handle (1, 1) moves the rectangle by half its unscaled size, giving 100 - 20 = 80
// and 100 - 10 = 90. Handle (0, 0) leaves the oval at 100, and the triangle stores its six
// coordinates in 11 to 16.
TEST_F(DrawTest, RecordersPlaceShapesByTheirHandleAndCopyTheStyle) {
    bb_truv_SetCol(10, 20, 30, 0.5f);
    bb_truv_SetSize(2, 3);
    bb_truv_SetRot(45);
    bb_truv_Rect(100, 100, 40, 20, 1, 1);
    bb_truv_Oval(100, 100, 40, 20, 0, 0);
    bb_truv_Triangle(1, 2, 3, 4, 5, 6);
    const float rect[] = {0.5f, 10, 20, 30, 2, 3, 45, 0, 0, 2, 0, 80, 90, 40, 20};
    for (int e = 0; e < 15; ++e) EXPECT_EQ(Element(bb_truv_TRUV_Draw, 0, e), rect[e]) << e;
    EXPECT_EQ(Element(bb_truv_TRUV_Draw, 1, 9), 3);
    EXPECT_EQ(Element(bb_truv_TRUV_Draw, 1, 11), 100);
    for (int e = 0; e < 6; ++e) EXPECT_EQ(Element(bb_truv_TRUV_Draw, 2, 11 + e), e + 1);
}

// The frame is reduced modulo the frame count in ImgD and keeps its sign: 6 becomes 2, -6 becomes
// -2 and 3 stays 3. A slot with no frames stores 0. Slots 0, 100 and -1 record nothing.
TEST_F(DrawTest, DrawImgWrapsTheFrameAndIgnoresSlotsOutside1To99) {
    bb_truv_TRUV_ImgD[5] = 4;
    bb_truv_TRUV_ImgD[6] = 0;  // never loaded
    struct Case { int slot, frame; bool recorded; float stored; };
    const Case cases[] = {
        {5, 6, true, 2}, {5, -6, true, -2}, {5, 3, true, 3}, {6, 7, true, 0},
        {0, 1, false, 0}, {100, 1, false, 0}, {-1, 1, false, 0},
    };
    for (const Case& c : cases) {
        int before = bb_truv_Sprtup;
        bb_truv_DrawImg(c.slot, 1, 2, c.frame);
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.frame);
        ASSERT_EQ(bb_truv_Sprtup, before + (c.recorded ? 1 : 0));
        if (c.recorded) {
            EXPECT_EQ(Element(bb_truv_TRUV_Draw, before, 9), 1);
            EXPECT_EQ(Element(bb_truv_TRUV_Draw, before, 10), c.slot);
            EXPECT_EQ(Element(bb_truv_TRUV_Draw, before, 13), c.stored);
        }
    }
}

// ---- style and colours ----

TEST_F(DrawTest, StyleSettersClamp) {
    // Colour channels clamp to 0..255 and alpha clamps to 0..1. Ink scales a table colour by its
    // second argument, as in orange at 0.5 giving 127.5, 63.75, 12.75. An unknown index gives grey
    // at 0.3 * 255 = 76.5.
    struct Case { const char* name; void (*apply)(); float alpha, red, green, blue; };
    const Case cases[] = {
        {"SetCol keeps alpha", [] { bb_truv_Alpha(0.3f); bb_truv_SetCol(10, 20, 300); }, 0.3f, 10, 20, 255},
        {"SetCol clamps alpha", [] { bb_truv_SetCol(-5, 256, 0, 2); }, 1, 0, 255, 0},
        {"Alpha below 0", [] { bb_truv_Alpha(-1); }, 0, 255, 255, 255},
        {"Ink red", [] { bb_truv_Ink(1, 1); }, 1, 255, 25.5f, 25.5f},
        {"Ink orange dim", [] { bb_truv_Ink(2, 0.5f); }, 1, 127.5f, 63.75f, 12.75f},
        {"Ink white over-bright", [] { bb_truv_Ink(9, 3); }, 1, 255, 255, 255},
        {"Ink unknown is grey", [] { bb_truv_Ink(12, 1); }, 1, 76.5f, 76.5f, 76.5f},
        {"Ink negative", [] { bb_truv_Ink(5, -1); }, 1, 0, 0, 0},
        {"InkRot red", [] { bb_truv_InkRot(0, 1, 1); }, 1, 255, 63.75f, 63.75f},
        {"InkRot saturated", [] { bb_truv_InkRot(0, 2, 1.5f); }, 1, 255, 127.5f, 127.5f},
        {"InkRot dark", [] { bb_truv_InkRot(120, 1, 0); }, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb_truv_ResetDraw();
        c.apply();
        EXPECT_FLOAT_EQ(bb_truv_TRUV_DrawStyle[0], c.alpha);
        EXPECT_NEAR(bb_truv_TRUV_DrawStyle[1], c.red, 1e-3);
        EXPECT_NEAR(bb_truv_TRUV_DrawStyle[2], c.green, 1e-3);
        EXPECT_NEAR(bb_truv_TRUV_DrawStyle[3], c.blue, 1e-3);
    }
    // With one argument, SetSize sets both axes.
    bb_truv_SetSize(2);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[4], 2);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[5], 2);
}

// The target colour lives in 15 to 17 and its alpha in 14; the shown colour is in 11 to 13. Each
// EaseClearColour call moves the shown colour a sixteenth of the way to the target: 255 / 16 =
// 15.9375 and 128 / 16 = 8.
TEST_F(DrawTest, ClearColourTargetClampsAndTheShownColourEasesTowardsIt) {
    for (int e = 11; e <= 13; ++e) bb_truv_TRUV_DrawStyle[e] = 0;
    bb_truv_SetCLSCol(300, -4, 128, 1.5f);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[15], 255);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[16], 0);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[17], 128);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[14], 1);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[11], 0);  // the shown colour only moves once per update
    bb_truv_EaseClearColour();
    EXPECT_FLOAT_EQ(bb_truv_TRUV_DrawStyle[11], 15.9375f);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_DrawStyle[13], 8);
    for (int i = 0; i < 400; ++i) bb_truv_EaseClearColour();
    EXPECT_NEAR(bb_truv_TRUV_DrawStyle[11], 255, 0.01);

    bb_truv_SetCLSCol(0, 0, 0, 0.25f);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[14], 0.25f);
    // BGRot sets the target like InkRot with the same arguments and resets the alpha to 1.
    bb_truv_BGRot(0, 1, 1);
    EXPECT_EQ(bb_truv_TRUV_DrawStyle[14], 1);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_DrawStyle[15], 255);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_DrawStyle[16], 63.75f);
}

// ---- the virtual screen ----

TEST_F(DrawTest, VirtualScreenHasTheLongerSide800) {
    // The scale is the longer side divided by 800. For example, 1920 x 1080 gives 2.4 and a
    // virtual 800 x 450. A window taller than it is wide sets orientation 1.
    struct Case { int width, height; float scale; int virtualWidth, virtualHeight, orientation; };
    const Case cases[] = {
        {640, 480, 0.8f, 800, 600, 0},
        {1920, 1080, 2.4f, 800, 450, 0},
        {600, 1000, 1.25f, 480, 800, 1},
        {800, 800, 1, 800, 800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        bb_truv_FitVirtualScreen(c.width, c.height);
        EXPECT_FLOAT_EQ(bb_truv_TRUV_Scale, c.scale);
        EXPECT_EQ(bb_truv_jscrw, c.virtualWidth);
        EXPECT_EQ(bb_truv_jscrh, c.virtualHeight);
        EXPECT_EQ(bb_truv_TRUV_Orientation, c.orientation);
        EXPECT_EQ(bb_truv_RealW, c.width);
        EXPECT_EQ(bb_truv_WRealH, c.height);
    }
    // A window with no area leaves the last screen in place instead of dividing by zero.
    bb_truv_FitVirtualScreen(0, 0);
    EXPECT_EQ(bb_truv_jscrw, 800);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Scale, 1);
}

// Each render adds 1 to TRUV_Data[49]. The camera covers an eighth of the gap per render: going
// from 80 towards 0 it moves 10, to 70. scrx is restored afterwards because these globals persist
// across tests.
TEST_F(DrawTest, RenderWorldCountsRendersAndEasesTheCamera) {
    bb_truv_TRUV_ImgD[7] = -2;
    bb_truv_scrx = 80;
    bb_truv_aimx = 0;
    float renders = bb_truv_TRUV_Data[49];
    bb_truv_RenderWorld();
    EXPECT_EQ(bb_truv_TRUV_Data[49], renders + 1);
    EXPECT_EQ(bb_truv_TRUV_ImgD[7], 1);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_ScrollX, 10);
    EXPECT_FLOAT_EQ(bb_truv_scrx, 70);
    bb_truv_scrx = 0;
}

// Font slot 3 has 128 frames, and glyph frames count from character 32. TRUV_Data[1] to [3] supply
// the line's three numbers, and with a screen height of 600 the line starts at y 568.
TEST_F(DrawTest, StatisticsLineIsRecordedAtTheBottomLeftWhenDebugModeIsOn) {
    bb_truv_TRUV_Font = 3;
    bb_truv_TRUV_ImgD[3] = 128;
    bb_truv_jscrh = 600;
    bb_truv_TRUV_Data[1] = 60;
    bb_truv_TRUV_Data[2] = 59;
    bb_truv_TRUV_Data[3] = 7;
    bb_truv_TRUV_DebugMode = 1;
    bb_truv_Buffer();
    // "Update 60 - Render 59 (7 sprites)" has 27 glyphs besides its spaces.
    EXPECT_EQ(bb_truv_Bufferup, 27);
    EXPECT_EQ(Element(bb_truv_TRUV_Buffer, 0, 10), 3);
    EXPECT_EQ(Element(bb_truv_TRUV_Buffer, 0, 13), 'U' - 32);
    EXPECT_FLOAT_EQ(Element(bb_truv_TRUV_Buffer, 0, 11), 16 + 12);  // after the leading space at size 0.5
    EXPECT_FLOAT_EQ(Element(bb_truv_TRUV_Buffer, 0, 12), 568 + 11);
    EXPECT_FLOAT_EQ(Element(bb_truv_TRUV_Buffer, 0, 4), 0.5f);
    bb_truv_TRUV_DebugMode = 0;
    bb_truv_TRUV_Font = 0;
}

// ---- text helpers ----

TEST(DrawStrings, LeftRightAndRightAligned) {
    // rstr keeps the rightmost n characters and pads on the left, adding at most 24 pad
    // characters. Left, Right and rstr give an empty string for zero or negative counts. Left and
    // Right return the whole string when the count exceeds its length.
    struct Case { String result; const char* expected; };
    const Case cases[] = {
        {bb_truv_rstr("7", 3, "0"), "007"},
        {bb_truv_rstr("12345", 3, "0"), "345"},
        {bb_truv_rstr("9", 30, "0"), "0000000000000000000000009"},  // at most 24 pads
        {bb_truv_rstr("ab", 5, "-="), "=-=ab"},
        {bb_truv_rstr("ab", 0, " "), ""},
        {bb_truv_rstr("ab", -2, " "), ""},
        {bb_truv_Left("Glimmer", 3), "Gli"},
        {bb_truv_Left("Glimmer", 30), "Glimmer"},
        {bb_truv_Left("Glimmer", -1), ""},
        {bb_truv_Right("Glimmer", 3), "mer"},
        {bb_truv_Right("Glimmer", 30), "Glimmer"},
        {bb_truv_Right("Glimmer", -1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.ToUtf8(), c.expected);
}

}  // namespace
