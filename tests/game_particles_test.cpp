// game_particles_test.cpp -- particles moving, fading, drawing and retiring, and the world update's bookkeeping
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <vector>

#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/state.h"
#include "game/random.h"
#include "game/world.h"
#include "runtime/app.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/input_device.h"
#include "tests/game_world_fixture.h"

namespace {


// The 20 floats of recorded command n.
const float* Command(int n) { return &bb_truv_TRUV_Draw[20 * n]; }

// Every test starts with all particle records free (kind 0), slots 70–72 holding 16 frames, an 800
// × 600 screen with the camera at the origin, and no font. The generator seed is 1234 and a fresh
// input device is installed.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (float& element : bb_truv_part) element = 0;
        for (int slot = 70; slot <= 72; slot++) bb_truv_TRUV_ImgD[slot] = 16;
        bb_truv_jscrw = 800;
        bb_truv_jscrh = 600;
        bb_truv_scrx = 0;
        bb_truv_scry = 0;
        bb_truv_TRUV_Font = 0;
        bb_truv_Sprtup = 0;
        // A fixed seed makes each random draw repeatable, and StepsBetween can count how many a
        // pass took.
        bb_random_Seed = 1234;
        input_ = std::make_shared<c_InputDevice>();
        input_->m_new();
        bb_input_SetInputDevice(input_);
    }
    void TearDown() override { bb_input_SetInputDevice(nullptr); }

    // Puts a particle straight into record `record`, as a spawner would, with no spin and full alpha.
    static void Place(int record, float kind, float x, float y, float dx, float dy, float colour = 9) {
        // Each record is 10 floats: kind (0 = free), x, y, dx, dy, rotation, spin, alpha, a
        // per-kind value (the bouncing spark's floor), colour index.
        float* p = &bb_truv_part[10 * record];
        const float values[10] = {kind, x, y, dx, dy, 0, 0, 1, 0, colour};
        for (int i = 0; i < 10; i++) p[i] = values[i];
    }

    // One end-of-update particle pass on a fresh command list.
    static void Update() {
        // Sprtup counts recorded commands, so zeroing it makes the pass write from command 0.
        bb_truv_Sprtup = 0;
        bb_truv_DoParticles();
    }

    SteppedClockGame game_;
    Ref<c_InputDevice> input_;
};

// ---- motion, looks and lifetime by kind ----

TEST_F(ParticlesTest, EachKindMovesDrawsAndFadesInItsOwnWay) {
    // One particle at the centre heading right at 2 pixels per update; after one update its velocity has
    // changed within these bounds, it was drawn with this slot and size, and it lives this many updates.
    struct Case {
        float kind;
        int slot;          // 0: drawn as text
        float size;        // at full alpha
        float dxLo, dxHi;  // velocity after the first update
        float dyLo, dyHi;
        int draws;         // generator steps per update
        int lifetime;      // updates until the record is free again
    };
    // Kinds 1, 11 and 2 take two draws per update, as do kind 5's drag and kind 1's rise. Kind 11
    // fades at half kind 1's rate (101 vs 51 updates). Kinds 4, 7 and 10 take no draws. Kind 10 is
    // the score number, which only draws as text.
    const Case cases[] = {
        {1, 72, 1.0f, 1.9f, 1.96f, -0.1f, -0.025f, 2, 51},
        {11, 72, 1.0f, 1.9f, 1.96f, -0.05f, -0.0125f, 2, 101},
        {2, 70, 0.3f, 1.9f, 1.96f, 0.1f, 0.25f, 2, 51},
        {4, 71, 0.3f, 2, 2, 0, 0, 0, 67},
        {5, 71, 0.5f, 1.84f, 1.92f, 0, 0, 2, 67},
        {10, 0, 0.3f, 2, 2, -0.02f, -0.02f, 0, 51},
        {7, 70, 1.0f, 2, 2, 0, 0, 0, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // Calling SetUp again clears the records and reseeds between cases.
        SetUp();
        Place(3, c.kind, 200, 300, 2, 0);
        int seed = bb_random_Seed;
        Update();

        // Record 3 starts at float 30.
        const float* p = &bb_truv_part[30];
        EXPECT_EQ(c.draws, StepsBetween(seed, bb_random_Seed));
        EXPECT_GE(p[3], c.dxLo);
        EXPECT_LE(p[3], c.dxHi);
        EXPECT_GE(p[4], c.dyLo);
        EXPECT_LE(p[4], c.dyHi);
        if (c.slot != 0) {
            ASSERT_EQ(1, bb_truv_Sprtup);
            const float* cmd = Command(0);
            EXPECT_EQ(1, cmd[9]);  // image
            EXPECT_EQ(c.slot, cmd[10]);
            // x 200 plus dx 2 gives the drawn 202.
            EXPECT_EQ(202, cmd[11]) << "drawn where the common step put it, before any sway";
            EXPECT_EQ(3, cmd[13]) << "frame = record index mod 16";
            EXPECT_FLOAT_EQ(c.size, cmd[4]);
            EXPECT_FLOAT_EQ(c.size, cmd[5]);
        } else {
            EXPECT_EQ(0, bb_truv_Sprtup) << "no font loaded: the number is not drawn";
        }

        // The count starts at 1 for the update already run; the cap of 500 stops a particle that
        // never retires from hanging the test.
        int lifetime = 1;
        while (p[0] != 0 && lifetime < 500) {
            Update();
            lifetime++;
        }
        EXPECT_EQ(c.lifetime, lifetime);
        EXPECT_EQ(0, p[7]);
    }
}

// The drawn size is 5 − 4 × alpha, using the alpha the update started with. That gives 1.0 at
// alpha 1, then 1.08 at 0.98, then 1.16 at 0.96.
TEST_F(ParticlesTest, SmokeGrowsAsItFades) {
    Place(0, 1, 400, 300, 0, 0);
    std::vector<float> sizes;
    for (int i = 0; i < 3; i++) {
        Update();
        sizes.push_back(Command(0)[4]);
    }
    EXPECT_FLOAT_EQ(1.0f, sizes[0]);
    EXPECT_FLOAT_EQ(5 - 4 * 0.98f, sizes[1]);
    EXPECT_FLOAT_EQ(5 - 4 * 0.96f, sizes[2]);
}

TEST_F(ParticlesTest, SmokeSwaysOnTheClockAndItsRecord) {
    // Two still smoke puffs in records whose phases differ by 35 degrees x 2 records = 70 degrees.
    game_.now = 24 * 20;  // clock phase 20 degrees
    Place(0, 1, 400, 300, 0, 0);
    Place(2, 1, 400, 300, 0, 0);
    Update();
    // Each still puff moves by 0.3 × sin(phase). Record 0 uses 20°, and record 2 uses 20 + 70 =
    // 90°, giving 400.3.
    EXPECT_NEAR(400 + 0.3 * std::sin(20 * M_PI / 180), bb_truv_part[1], 1e-4);
    EXPECT_NEAR(400 + 0.3 * std::sin(90 * M_PI / 180), bb_truv_part[21], 1e-4);
}

TEST_F(ParticlesTest, DrawsFollowTheWrittenOrderOfEachKind) {
    // Kind 2: first the fall (dy), then the drag (dx).
    Place(0, 2, 400, 300, 2, 1);
    // Drawing two values ahead and then restoring the seed gives the pass the same r1 and r2, so
    // the expectations show which draw went to dy and which to dx.
    float r1 = bb_random_Rnd(), r2 = bb_random_Rnd();
    bb_random_Seed = 1234;
    Update();
    EXPECT_FLOAT_EQ(1 + 0.1f + 0.15f * r1, bb_truv_part[4]);
    EXPECT_FLOAT_EQ(2 * (0.95f + 0.03f * r2), bb_truv_part[3]);
}

// With Partto at 0 the number lands in record 1. Its dy grows by −0.02 per update until clamped at
// −0.35; update 18 is the first to reach the clamp (−0.36). Its y moves by the previous update's
// dy.
TEST_F(ParticlesTest, TheScoreNumberRisesFasterUntilItsTopSpeed) {
    bb_truv_TRUV_Partto = 0;
    bb_truv_Gimme(5, 400, 300, 0);
    const float* p = &bb_truv_part[10];
    float expectedY = 300;
    for (int update = 1; update <= 50; update++) {
        expectedY += std::max(-0.02f * (update - 1), -0.35f);  // moved by the speed of the update before
        Update();
        EXPECT_NEAR(std::max(-0.02f * update, -0.35f), p[4], 1e-5) << "update " << update;
        EXPECT_NEAR(expectedY, p[2], 1e-3) << "update " << update;
    }
    // After 50 updates of 0.02 the alpha is a rounding crumb above zero: one more, invisible, update ends it.
    EXPECT_LT(p[7], 1e-5);
    Update();
    EXPECT_EQ(0, p[0]);
}

// Each digit becomes one glyph command from slot 99 at size 0.3. The font is reset at the end
// because it is a global.
TEST_F(ParticlesTest, TheScoreNumberIsTextWhileAFontIsLoaded) {
    bb_truv_TRUV_Font = 99;
    bb_truv_TRUV_ImgD[99] = 128;
    bb_truv_Gimme(25, 400, 300, 0);
    Update();
    EXPECT_GE(bb_truv_Sprtup, 2) << "one glyph per digit";
    for (int n = 0; n < bb_truv_Sprtup; n++) {
        EXPECT_EQ(99, Command(n)[10]);
        EXPECT_FLOAT_EQ(0.3f, Command(n)[4]);
        EXPECT_EQ(255, Command(n)[1]) << "yellow";
        EXPECT_EQ(255, Command(n)[2]);
        EXPECT_FLOAT_EQ(25.5f, Command(n)[3]);
    }
    bb_truv_TRUV_Font = 0;
}

// Thrown at angle 0 with speed 3, the spark goes straight up. Its floor (float 8) lies within 16
// of the start height. An update costs two draws, or three when it crosses the floor, and each
// bounce sends it back up at 2.5 to 4.
TEST_F(ParticlesTest, ABouncingSparkFallsBackAndBouncesOffItsOwnFloor) {
    bb_truv_TRUV_Partto = 0;
    bb_truv_ThrowParticle(400, 300, 3, 2, 0, 3);  // thrown straight up
    const float* p = &bb_truv_part[10];
    float floorY = p[8];
    ASSERT_GE(floorY, 300 - 16);
    ASSERT_LT(floorY, 300 + 16);

    int bounces = 0;
    bool cameDown = false;
    while (p[0] != 0) {
        // y + dy predicts the common step, which decides whether this update bounces.
        float yBefore = p[2] + p[4];  // where the common step takes it
        int seed = bb_random_Seed;
        Update();
        if (p[4] > 0) cameDown = true;
        bool bounced = yBefore > floorY;
        EXPECT_EQ(bounced ? 3 : 2, StepsBetween(seed, bb_random_Seed));
        if (bounced) {
            bounces++;
            EXPECT_GE(p[4], -4.0f);
            EXPECT_LE(p[4], -2.5f);
        }
        EXPECT_LT(p[2], std::max(floorY, 300.0f) + 8) << "never sinks far through its floor";
    }
    EXPECT_TRUE(cameDown);
    EXPECT_GE(bounces, 2);
}

// ---- drawing ----

TEST_F(ParticlesTest, ColourComesFromTheColourIndex) {
    // Values are fractions of 255: 25.5 is 0.1, 76.5 is 0.3, 127.5 is 0.5. Indexes 0 and 12,
    // outside 1–9, both give the 0.3 grey.
    struct Case { float index; float r, g, b; };
    const Case cases[] = {
        {1, 255, 25.5f, 25.5f},  {2, 255, 127.5f, 25.5f}, {3, 255, 255, 25.5f},
        {4, 25.5f, 255, 25.5f},  {5, 25.5f, 255, 255},    {6, 25.5f, 25.5f, 255},
        {7, 127.5f, 25.5f, 255}, {8, 255, 25.5f, 127.5f}, {9, 255, 255, 255},
        {0, 76.5f, 76.5f, 76.5f}, {12, 76.5f, 76.5f, 76.5f},
    };
    for (const Case& c : cases) {
        SetUp();
        Place(0, 4, 400, 300, 0, 0, c.index);
        Update();
        EXPECT_FLOAT_EQ(c.r, Command(0)[1]) << "colour " << c.index;
        EXPECT_FLOAT_EQ(c.g, Command(0)[2]) << "colour " << c.index;
        EXPECT_FLOAT_EQ(c.b, Command(0)[3]) << "colour " << c.index;
    }
}

TEST_F(ParticlesTest, RotationTurnsBySpinAndWraps) {
    Place(0, 4, 400, 300, 0, 0);
    // 350 + spin 20 = 370, which wraps to 10.
    bb_truv_part[5] = 350;
    bb_truv_part[6] = 20;
    Update();
    EXPECT_FLOAT_EQ(10, bb_truv_part[5]);
    EXPECT_FLOAT_EQ(10, Command(0)[6]);
    EXPECT_FLOAT_EQ(1, bb_truv_TRUV_DrawStyle[4]) << "the style is reset after the pass";
}

// The drawn position is world position minus camera. It survives while within 128 of the 800 × 600
// screen: 928 and −128 stay, 929 and −129 go, and the camera offsets of ±600 and 500 push it out.
// A retired particle is still drawn that update.
TEST_F(ParticlesTest, ParticlesLeavingTheScreenMarginAreRetired) {
    struct Case { float x, y, dx, dy, scrx, scry; bool alive; };
    const Case cases[] = {
        {927, 300, 1, 0, 0, 0, true},      // drawn at 928: on the margin
        {927, 300, 2, 0, 0, 0, false},     // drawn at 929
        {-127, 300, -1, 0, 0, 0, true},
        {-127, 300, -2, 0, 0, 0, false},
        {400, -127, 0, -2, 0, 0, false},
        {400, 727, 0, 2, 0, 0, false},
        {400, 300, 0, 0, 600, 0, false},   // the camera moved it off the left
        {400, 300, 0, 0, -600, 0, false},  // and off the right
        {400, 300, 0, 0, 0, 500, false},
    };
    for (const Case& c : cases) {
        SetUp();
        bb_truv_scrx = c.scrx;
        bb_truv_scry = c.scry;
        Place(0, 4, c.x, c.y, c.dx, c.dy);
        Update();
        EXPECT_EQ(c.alive ? 4.0f : 0.0f, bb_truv_part[0]) << c.x << "," << c.y << " camera " << c.scrx;
        EXPECT_EQ(1, bb_truv_Sprtup) << "drawn on its last update too";
        EXPECT_FLOAT_EQ(c.x + c.dx - c.scrx, Command(0)[11]);
    }
}

// Records 0 to 250 are stepped and drawn. Float 2501 is record 250's x, which moves, while record
// 251's x at float 2511 stays at 400.
TEST_F(ParticlesTest, Record250IsProcessedButNotBeyond) {
    Place(250, 4, 400, 300, 1, 0);
    Place(251, 4, 400, 300, 1, 0);
    Update();
    EXPECT_EQ(401, bb_truv_part[2501]);
    EXPECT_EQ(400, bb_truv_part[2511]);
    EXPECT_EQ(1, bb_truv_Sprtup);
    EXPECT_EQ(250 % 16, Command(0)[13]);
}

// ---- the world update ----

TEST_F(ParticlesTest, WorldUpdateCountsUpdatesPerSecond) {
    // Each update counts into data[8]. Once the clock is at least 1000 past the second's start in
    // data[6], the count including that update moves to data[1] and data[48], data[8] restarts and
    // data[6] takes the clock. The jump from 1500 back to 400 starts a new second with a count of
    // 1.
    const Array<float>& data = bb_truv_TRUV_Data;
    for (int i = 0; i < 50; i++) data[i] = 0;
    game_.now = 500;
    data[6] = 500;
    for (int i = 0; i < 59; i++) bb_truv_UpdateWorld();
    game_.now = 1499;
    bb_truv_UpdateWorld();
    EXPECT_EQ(60, data[8]);
    EXPECT_EQ(0, data[1]);
    game_.now = 1500;
    bb_truv_UpdateWorld();
    EXPECT_EQ(61, data[1]);
    EXPECT_EQ(0, data[8]);
    EXPECT_EQ(1500, data[6]);
    EXPECT_EQ(61, data[48]);
    // A clock that jumps back a whole second also starts a new one.
    game_.now = 400;
    bb_truv_UpdateWorld();
    EXPECT_EQ(1, data[1]);
    EXPECT_EQ(400, data[6]);
}

TEST_F(ParticlesTest, WorldUpdateForcesThePauseOffOutsideAGame) {
    struct Case { int mode; int pausedAfter; };
    // Only mode 10 keeps the pause; the other modes clear it and set MenuPos[40] to 1.
    const Case cases[] = {{0, 0}, {1, 0}, {11, 0}, {10, 1}};
    for (const Case& c : cases) {
        bb_truv_TRUV_GameMode = c.mode;
        bb_truv_TRUV_Paused = 1;
        bb_truv_TRUV_MenuPos[40] = 3;
        bb_truv_UpdateWorld();
        EXPECT_EQ(c.pausedAfter, bb_truv_TRUV_Paused) << "mode " << c.mode;
        EXPECT_EQ(c.pausedAfter ? 3 : 1, bb_truv_TRUV_MenuPos[40]) << "mode " << c.mode << ": opens on resume";
    }
    // Mode and pause are restored because these globals outlive the test.
    bb_truv_TRUV_GameMode = 0;
    bb_truv_TRUV_Paused = 0;
}

TEST_F(ParticlesTest, WorldUpdateRunsTheFunctionKeysAndFillsTheControls) {
    // 32 is space and 112 is F1: F1 flips debug mode and space fills the control PlayKey(10, −3)
    // reads.
    const int kSpace = 32, kF1 = 112;
    int debugBefore = bb_truv_TRUV_DebugMode;
    input_->p_BeginUpdate();
    input_->p_KeyEvent(1, kSpace);
    input_->p_KeyEvent(1, kF1);
    bb_truv_UpdateWorld();
    input_->p_EndUpdate();
    EXPECT_EQ(1 - debugBefore, bb_truv_TRUV_DebugMode);
    EXPECT_EQ(1, bb_truv_PlayKey(10, -3));
    // Releasing both keys and restoring debug mode stops the held keys and the flip leaking into
    // later tests.
    input_->p_KeyEvent(2, kSpace);
    input_->p_KeyEvent(2, kF1);
    bb_truv_TRUV_DebugMode = debugBefore;
}

// Channels 11–13 each move a sixteenth of the gap to their targets in 15–17. 0 goes toward 160 by
// 10, 160 goes toward 0 by 10, and 32 already at 32 stays.
TEST_F(ParticlesTest, WorldUpdateEasesTheClearColourBySixteenths) {
    const Array<float>& style = bb_truv_TRUV_DrawStyle;
    style[11] = 0;
    style[12] = 160;
    style[13] = 32;
    style[15] = 160;
    style[16] = 0;
    style[17] = 32;
    bb_truv_UpdateWorld();
    EXPECT_FLOAT_EQ(10, style[11]);
    EXPECT_FLOAT_EQ(150, style[12]);
    EXPECT_FLOAT_EQ(32, style[13]);
}

}  // namespace
