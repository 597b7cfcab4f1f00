// framework_text_test.cpp -- bitmap-font text layout: widths, alignment, line breaks, button glyphs, culling
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/game.h"

namespace {

// ---- fixture ----

class ClockGame : public BBGame {
public:
    int now = 0;
    int Millisecs() override { return now; }
};

struct Glyph {
    float x, y;
    int frame;
};

const String kButton = String::FromChar(172);

// A font in slot 1 on an 800 x 600 virtual screen, empty command lists and a fresh style.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        bb_app__game = &game;
        bb_truv_Sprtup = 0;
        bb_truv_TRUV_Font = 1;
        bb_truv_TRUV_ImgD[1] = 128;
        bb_truv_TRUV_ImgD[65] = 128;
        bb_truv_jscrw = 800;
        bb_truv_jscrh = 600;
        bb_truv_KeyPadMouse = 0;
        bb_truv_ResetDraw();
    }
    void TearDown() override {
        bb_truv_TRUV_Font = 0;
        bb_app__game = nullptr;
    }

    static std::vector<Glyph> Recorded() {
        std::vector<Glyph> glyphs;
        for (int n = 0; n < bb_truv_Sprtup; ++n) {
            const float* c = bb_truv_TRUV_Draw.begin() + 20 * n;
            EXPECT_EQ(c[9], 1);
            glyphs.push_back({c[11], c[12], static_cast<int>(c[13])});
        }
        return glyphs;
    }

    ClockGame game;
};

// ---- layout ----

TEST_F(TextTest, AlignmentOnBothAxes) {
    struct Case {
        const char* text;
        int alignX, alignY;
        float size;
        float firstX, firstY;  // the first drawn glyph (after the added leading space)
        int penX;
    };
    // Width of " AB" at size 1 is 24 + 22 = 46: the leading space and every character but the last.
    const Case cases[] = {
        {"AB", 0, 1, 1, 424, 300, 468},
        {"AB", 1, 1, 1, 377 + 24, 300, 445},
        {"AB", 2, 1, 1, 354 + 24, 300, 422},
        {"AB", 0, 0, 1, 424, 322, 468},
        {"AB", 0, 2, 1, 424, 278, 468},
        {"AB", 1, 0, 2, 354 + 48, 344, 490},   // width 92 at size 2
        {"il", 0, 1, 1, 424, 300, 444},        // narrow letters: i 11, l 9
        {"A", 1, 1, 1, 388 + 24, 300, 434},    // width counts only the space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.alignX << "," << c.alignY << " x" << c.size);
        bb_truv_Sprtup = 0;
        bb_truv_SetSize(c.size);
        int pen = bb_truv_Text(400, 300, c.text, c.alignX, c.alignY, 0, 0);
        std::vector<Glyph> glyphs = Recorded();
        ASSERT_FALSE(glyphs.empty());
        EXPECT_FLOAT_EQ(glyphs[0].x, c.firstX);
        EXPECT_FLOAT_EQ(glyphs[0].y, c.firstY);
        EXPECT_EQ(glyphs[0].frame, c.text[0] - 32);
        EXPECT_EQ(pen, c.penX);
    }
}

TEST_F(TextTest, WidthAdditionsAreTruncated) {
    // At size 0.3 each 'A' adds 6.6, truncated once per addition: space 7, then 6 + 6.6 -> 13 ... centred.
    bb_truv_SetSize(0.3f);
    bb_truv_Text(100, 100, "AAA", 1, 1, 0, 0);
    // width: 0 + 7.2 -> 7, 7 + 6.6 -> 13, 13 + 6.6 -> 19; the start is 100 - 9.5
    EXPECT_FLOAT_EQ(Recorded()[0].x, 90.5f + 7.2f);
}

TEST_F(TextTest, BackslashNBreaksTheLine) {
    bb_truv_Text(100, 200, "A\\nB", 0, 1, 0, 0);
    std::vector<Glyph> glyphs = Recorded();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 124);
    EXPECT_FLOAT_EQ(glyphs[1].x, 138);  // the line origin plus 38
    EXPECT_NEAR(glyphs[1].y, 238, 1e-3);
    EXPECT_EQ(glyphs[1].frame, 'B' - 32);

    bb_truv_Sprtup = 0;
    bb_truv_SetSize(2);
    bb_truv_Text(100, 200, "A\\nB\\nC", 0, 1, 0, 0);
    glyphs = Recorded();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_NEAR(glyphs[2].x, 176, 1e-3);
    EXPECT_NEAR(glyphs[2].y, 352, 1e-3);

    // A backslash before anything else is an ordinary glyph.
    bb_truv_Sprtup = 0;
    bb_truv_SetSize(1);
    bb_truv_Text(100, 200, "\\x", 0, 1, 0, 0);
    EXPECT_EQ(Recorded()[0].frame, '\\' - 32);
}

TEST_F(TextTest, RotatedTextRunsUpTheScreen) {
    // Turned 90 degrees counter-clockwise the pen climbs: kern - 7 per character (the space 17, 'A' 15), and
    // alignY 0 moves the row 22 to the right instead of down.
    bb_truv_SetRot(90);
    int pen = bb_truv_Text(400, 300, "AB", 0, 0, 0, 0);
    std::vector<Glyph> glyphs = Recorded();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NEAR(glyphs[0].x, 422, 1e-3);
    EXPECT_NEAR(glyphs[0].y, 283, 1e-3);
    EXPECT_NEAR(glyphs[1].y, 268, 1e-3);
    EXPECT_EQ(pen, 422);
    EXPECT_EQ(bb_truv_TRUV_Draw[6], 90);  // each glyph carries the rotation
}

TEST_F(TextTest, WaveLiftsEachGlyphByItsPenX) {
    bb_truv_Text(100, 200, "A", 0, 1, 90, 10);
    // pen x 124: sin(62 + 90 degrees) x 10
    EXPECT_NEAR(Recorded()[0].y, 200 + 10 * std::sin(152 * 3.14159265358979 / 180), 1e-3);
}

TEST_F(TextTest, MonospaceFontSlot65) {
    bb_truv_TRUV_Font = 65;
    int pen = bb_truv_Text(100, 200, "il", 1, 1, 0, 0);
    std::vector<Glyph> glyphs = Recorded();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 100 - 64 + 60);  // width 128: two glyphs of 64 before the last
    EXPECT_FLOAT_EQ(glyphs[1].x, 156);
    EXPECT_EQ(pen, 216);
}

// ---- button glyphs ----

TEST_F(TextTest, ButtonGlyphFramesByControlMethodAndBlink) {
    struct Case {
        char letter;
        int method;  // 0 keyboard, 1 pad, 2 mouse
        int clock;
        int frame;
    };
    const Case cases[] = {
        {'J', 1, 300, 96},  {'J', 1, 199, 109}, {'J', 1, 699, 109}, {'J', 1, 700, 96}, {'J', 0, 100, 112}, {'J', 2, 100, 96},
        {'U', 1, 0, 110},   {'O', 0, 0, 117},   {'Q', 1, 100, 102}, {'E', 0, 100, 119}, {'F', 1, 100, 104},
        {'W', 1, 100, 104}, {'D', 1, 300, 108}, {'D', 0, 300, 124}, {'Z', 0, 300, 106}, {'Z', 1, 100, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.letter << " method " << c.method << " at " << c.clock);
        bb_truv_Sprtup = 0;
        bb_truv_KeyPadMouse = c.method;
        game.now = c.clock;
        int pen = bb_truv_Text(100, 200, kButton + String::FromChar(c.letter), 0, 1, 0, 0);
        std::vector<Glyph> glyphs = Recorded();
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].frame, c.frame);
        EXPECT_FLOAT_EQ(glyphs[0].x, 124);
        EXPECT_EQ(pen, 180);  // a button glyph advances 56
    }
}

TEST_F(TextTest, ButtonGlyphCountsThirtyInTheWidth) {
    // " ¬JA": space 24, the glyph pair 30, and 'A' is last: width 54, centred start 400 - 27.
    bb_truv_Text(400, 300, kButton + String("JA"), 1, 1, 0, 0);
    std::vector<Glyph> glyphs = Recorded();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 373 + 24);
    EXPECT_FLOAT_EQ(glyphs[1].x, 373 + 24 + 56);

    // A mark with no letter after it ends the text.
    bb_truv_Sprtup = 0;
    EXPECT_EQ(bb_truv_Text(100, 300, String("A") + kButton, 0, 1, 0, 0), 146);
}

// ---- culling and failures ----

TEST_F(TextTest, GlyphsBeyondTheMarginAreNotRecordedButThePenCountsThem) {
    String text;
    for (int i = 0; i < 20; ++i) text += String("A");
    int pen = bb_truv_Text(700, 300, text, 0, 1, 0, 0);
    EXPECT_EQ(pen, 700 + 24 + 20 * 22);
    std::vector<Glyph> glyphs = Recorded();
    // Pen positions 724, 746, ... are recorded while below 800 + 128.
    EXPECT_EQ(glyphs.size(), 10u);
    EXPECT_LT(glyphs.back().x, 928);

    bb_truv_Sprtup = 0;
    EXPECT_EQ(bb_truv_Text(100, 800, "AB", 0, 1, 0, 0), 168);  // below the screen: nothing recorded
    EXPECT_EQ(bb_truv_Sprtup, 0);
}

TEST_F(TextTest, NoFontDrawsNothingAndReturnsZero) {
    bb_truv_TRUV_Font = 0;
    EXPECT_EQ(bb_truv_Text(100, 100, "AB", 0, 1, 0, 0), 0);
    EXPECT_EQ(bb_truv_Sprtup, 0);
}

TEST_F(TextTest, FontSlotOutside1To99RecordsNothingButStillLaysOut) {
    bb_truv_TRUV_Font = 120;
    EXPECT_EQ(bb_truv_Text(100, 100, "AB", 0, 1, 0, 0), 168);
    EXPECT_EQ(bb_truv_Sprtup, 0);
}

TEST_F(TextTest, CharacterZeroIsSkippedAndCharactersBeyondTheTableAdvanceByTheBaseStep) {
    String text = String("A") + String::FromChar(0) + String::FromChar(200) + String("B");
    int pen = bb_truv_Text(100, 100, text, 0, 1, 0, 0);
    std::vector<Glyph> glyphs = Recorded();
    ASSERT_EQ(glyphs.size(), 2u);
    // Character 0 leaves the pen where it is; character 200 draws nothing (no such frame) but moves 28.
    EXPECT_FLOAT_EQ(glyphs[1].x, 174);
    EXPECT_EQ(pen, 196);
}

}  // namespace
