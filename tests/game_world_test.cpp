// game_world_test.cpp -- the shared generator, record allocation, resets and the game's end
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "framework/state.h"
#include "game/random.h"
#include "game/world.h"
#include "runtime/app.h"
#include "tests/game_world_fixture.h"

namespace {

// Sets the generator so that its next step lands on `state`, by running one step backwards
// (1664525 is odd, so it has an inverse modulo 2^32).
void ForceNextState(uint32_t state) {
    // Newton's iteration for an inverse modulo 2^32 starts from the odd multiplier itself, because
    // any odd number times itself is 1 modulo 8, so the start is already right in 3 bits. Each
    // pass doubles the correct bits (3, 6, 12, 24, 48), so five passes cover all 32.
    uint32_t inverse = 1664525u;
    for (int i = 0; i < 5; i++) inverse *= 2u - 1664525u * inverse;  // Newton's iteration for the inverse
    // Running one step backwards: with seed = (state - 1013904223) x inverse, the next step seed x
    // 1664525 + 1013904223 gives exactly `state`, with all arithmetic wrapping modulo 2^32.
    bb_random_Seed = static_cast<int>((state - 1013904223u) * inverse);
}

// The range loop yields writable floats even though the table is passed as const, so this
// overwrites the shared global contents.
void Fill(const Array<float>& table, float value) {
    for (float& element : table) element = value;
}

// The tables, ring index, end flags and seed are globals shared by every test, so each test starts
// from zeroed tables and the seed 1234 that the worked cases below are traced from.
class WorldTest : public ::testing::Test {
protected:
    // Some tests call this again between their cases to get the same clean start.
    void SetUp() override {
        Fill(bb_truv_obj, 0);
        Fill(bb_truv_plr, 0);
        Fill(bb_truv_part, 0);
        bb_truv_TRUV_Partto = 0;
        bb_truv_TRUV_EndofGame = 0;
        bb_truv_TRUV_EndReason = 0;
        bb_random_Seed = 1234;
    }

    // The clock game installs itself as the application's game for the whole test and puts back
    // the previous one afterwards.
    SteppedClockGame game_;
};

// ---- the generator ----

TEST_F(WorldTest, GeneratorFollowsTheLinearCongruenceFromItsStartValue) {
    // Worked by hand: 1234 x 1664525 + 1013904223 = 3067928073 (below 2^32, no wrap);
    // the unit draw is (3067928073 >> 8) / 2^24 = 11984094 / 16777216.
    struct Case { uint32_t state; float draw; };
    // Each row is one further step from 1234, taken modulo 2^32, with its draw as the state's top
    // 24 bits over 2^24.
    const Case cases[] = {
        {3067928073u, 11984094.0f / 16777216.0f},
        {889114580u, 3473103.0f / 16777216.0f},
        {3219257635u, 12575225.0f / 16777216.0f},
        {1486326822u, 5805964.0f / 16777216.0f},
    };
    for (const Case& c : cases) {
        // Exact float equality holds because a 24-bit whole number over 2^24 is exactly
        // representable as a float.
        EXPECT_EQ(c.draw, bb_random_Rnd());
        EXPECT_EQ(c.state, static_cast<uint32_t>(bb_random_Seed));
    }
}

// Only the top 24 bits are used, so even the largest state gives (2^32 - 1) >> 8 = 16777215, and
// 16777215/16777216 is exact and below 1.
TEST_F(WorldTest, DrawsStayBelowOneEvenAtTheTopState) {
    ForceNextState(0xFFFFFFFFu);
    float top = bb_random_Rnd();
    EXPECT_LT(top, 1.0f);
    EXPECT_EQ(16777215.0f / 16777216.0f, top);
    // State 0 gives the bottom of the range, exactly 0.
    ForceNextState(0);
    EXPECT_EQ(0.0f, bb_random_Rnd());
}

// 0x80000000 >> 8 = 8388608 = 2^23, so r = 0.5. Rnd2(4, 10) then gives 4 + 0.5 x 6 = 7, and
// Rnd3(-4) gives 0.5 x -4 = -2.
TEST_F(WorldTest, ScaledDrawsEachTakeOneStep) {
    ForceNextState(0x80000000u);  // a draw of exactly one half
    EXPECT_EQ(7.0f, bb_random_Rnd2(4, 10));
    ForceNextState(0x80000000u);
    EXPECT_EQ(-2.0f, bb_random_Rnd3(-4));
}

TEST_F(WorldTest, RandMapsTheDrawOntoWholeNumbersWithTheTopOneRarer) {
    // result = floor(lo + r x (hi + 0.99 - lo)); the top value gets 0.99 of a unit.
    struct Case { float lo, hi; uint32_t state; int expected; };
    // When lo equals hi, the span is only 0.99, so every draw floors to lo. Because r < 1, the
    // largest draw stays below hi + 0.99 and floors to hi, never to hi + 1.
    const Case cases[] = {
        {1, 1, 0u, 1},
        {1, 1, 0xFFFFFFFFu, 1},
        {2, 7, 0u, 2},
        {2, 7, 0xFFFFFFFFu, 7},
        {2, 7, 0x80000000u, 4},           // 2 + 0.5 x 5.99 = 4.995
        {-1, 1, 0u, -1},
        {-1, 1, 0x55000000u, -1},         // r = 0.332: -1 + 0.993 stays below 0
        {-1, 1, 0x56000000u, 0},          // r = 0.336: just over 1/2.99
        {-1, 1, 0xAC000000u, 1},          // r = 0.672: just over 2/2.99
        {-1, 1, 0xFFFFFFFFu, 1},
    };
    for (const Case& c : cases) {
        // Forcing the state before each call makes Rand use exactly that state's draw.
        ForceNextState(c.state);
        EXPECT_EQ(c.expected, bb_truv_Rand(c.lo, c.hi)) << c.lo << ".." << c.hi << " state " << c.state;
    }
}

// The six values from 2 to 7 index `seen` directly, so slots 0 and 1 stay unused. About 1000 hits
// are expected for each value; the top value has 0.99/5.99 of the range, which still gives about
// 990, well above 800.
TEST_F(WorldTest, RandCoversItsWholeRangeAndNothingElse) {
    int seen[8] = {};
    for (int i = 0; i < 6000; i++) {
        int value = bb_truv_Rand(2, 7);
        ASSERT_GE(value, 2);
        ASSERT_LE(value, 7);
        seen[value]++;
    }
    for (int value = 2; value <= 7; value++) EXPECT_GT(seen[value], 800) << value;
}

TEST_F(WorldTest, SeedingStepsTheSeedTwentyOneTimes) {
    // 7 stepped 21 times, worked out with the step formula modulo 2^32.
    bb_truv_SeedRnd(7);
    // The stored seed is the raw argument, not the stepped generator state.
    EXPECT_EQ(1556770654u, static_cast<uint32_t>(bb_random_Seed));
    EXPECT_EQ(7, bb_truv_TRUV_Seed);
}

TEST_F(WorldTest, TheSameSeedReplaysTheSameDraws) {
    // The Rand call is in the triple too, so the replay covers integer draws as well as the raw
    // ones.
    bb_truv_SeedRnd(99);
    float first[3] = {bb_random_Rnd(), bb_random_Rnd(), static_cast<float>(bb_truv_Rand(0, 100))};
    bb_truv_SeedRnd(99);
    float second[3] = {bb_random_Rnd(), bb_random_Rnd(), static_cast<float>(bb_truv_Rand(0, 100))};
    for (int i = 0; i < 3; i++) EXPECT_EQ(first[i], second[i]);
}

TEST_F(WorldTest, TheClockSentinelSeedsFromTheClockAndRecordsIt) {
    // The sentinel is replaced by the installed game's Millisecs. Reseeding with the recorded
    // value reaches the same generator state, so a game can be replayed from TRUV_Seed alone.
    game_.now = 81234;
    bb_truv_SeedRnd(kSeedFromClock);
    EXPECT_EQ(81234, bb_truv_TRUV_Seed);
    int reached = bb_random_Seed;
    bb_truv_SeedRnd(81234);
    EXPECT_EQ(reached, bb_random_Seed);
}

// ---- records ----

TEST_F(WorldTest, GimmeShowsTheNumberInTheNextRingRecordAndPaysThePlayer) {
    // With Partto at 4, Gimme advances to record 5 before writing, so its ten elements are 50 to
    // 59.
    bb_truv_TRUV_Partto = 4;
    int seed = bb_random_Seed;
    bb_truv_Gimme(5, 300, 200, 1);
    EXPECT_EQ(5, bb_truv_TRUV_Partto);
    const float expected[10] = {10, 300, 200, 0, 0, 0, 0, 1, 5, 3};
    for (int i = 0; i < 10; i++) EXPECT_EQ(expected[i], bb_truv_part[50 + i]) << "element " << i;
    // Player 1 is paid in the player record starting at element 0: the amount goes into element 50
    // and 1 into element 52.
    EXPECT_EQ(5, bb_truv_plr[50]);
    EXPECT_EQ(1, bb_truv_plr[52]);
    EXPECT_EQ(seed, bb_random_Seed) << "no draws";
}

TEST_F(WorldTest, GimmeWithoutPositionOrWithoutPlayer) {
    struct Case { float x; int player; bool showsNumber; int paidRecord; };
    // Player n is paid in the record at (n - 1) x 100, so player 3 uses 200 and player 7 uses 600.
    // Players 0 and 8 pay no one, and x = kGimmeNoNumber writes no number record, leaving Partto
    // at 0.
    const Case cases[] = {
        {kGimmeNoNumber, 1, false, 0},
        {100, 0, true, -1},
        {100, 8, true, -1},
        {100, 7, true, 600},
        {kGimmeNoNumber, 3, false, 200},
    };
    for (const Case& c : cases) {
        SetUp();
        bb_truv_Gimme(10, c.x, 50, c.player);
        EXPECT_EQ(c.showsNumber ? 1 : 0, bb_truv_TRUV_Partto) << "player " << c.player;
        EXPECT_EQ(c.showsNumber ? 10.0f : 0.0f, bb_truv_part[10]);
        // This scans all ten player records of 100 elements, so any payment to the wrong record is
        // caught.
        for (int p = 0; p < 1000; p += 100) {
            EXPECT_EQ(p == c.paidRecord ? 10.0f : 0.0f, bb_truv_plr[p + 50]) << "record " << p;
            EXPECT_EQ(p == c.paidRecord ? 1.0f : 0.0f, bb_truv_plr[p + 52]) << "record " << p;
        }
    }
}

TEST_F(WorldTest, ThrownParticleHeadsAlongItsAngleAndTakesThreeDraws) {
    struct Case { float angle; float dx, dy; };
    // A speed of 2 gives dx = 2 sin(angle) and dy = -2 cos(angle): angle 0 heads up the screen,
    // and 45 gives about 1.414 on each axis.
    const Case cases[] = {{0, 0, -2}, {90, 2, 0}, {180, 0, 2}, {270, -2, 0}, {45, 1.41421356f, -1.41421356f}};
    for (const Case& c : cases) {
        SetUp();
        float r[3];
        // The three draws are taken first, then the seed is put back, so r[] holds exactly the
        // draws ThrowParticle will make.
        for (float& draw : r) draw = bb_random_Rnd();
        bb_random_Seed = 1234;
        bb_truv_ThrowParticle(40, 60, 4, 6, c.angle, 2);
        // Partto was 0, so the particle goes into record 1, elements 10 to 19.
        const float* rec = &bb_truv_part[10];
        EXPECT_EQ(4, rec[0]);
        EXPECT_EQ(40, rec[1]);
        EXPECT_EQ(60, rec[2]);
        EXPECT_NEAR(c.dx, rec[3], 1e-5) << "angle " << c.angle;
        EXPECT_NEAR(c.dy, rec[4], 1e-5) << "angle " << c.angle;
        EXPECT_FLOAT_EQ(r[0] * 360, rec[5]);
        EXPECT_FLOAT_EQ(r[1] * 6 - 3, rec[6]);
        EXPECT_EQ(1, rec[7]);
        // The third draw times 15.99, truncated, gives a whole number from 0 to 15.
        EXPECT_EQ(static_cast<float>(static_cast<int>(r[2] * 15.99f)), rec[8]);
        EXPECT_EQ(6, rec[9]);
        EXPECT_EQ(3, StepsBetween(1234, bb_random_Seed));
    }
}

// Type 3 takes a fourth draw, which sets element 8 of record 1 (part[18]) to y plus an offset from
// -16 to just under +16.
TEST_F(WorldTest, BouncingParticleDrawsItsFloorFourth) {
    float r[4];
    for (float& draw : r) draw = bb_random_Rnd();
    bb_random_Seed = 1234;
    bb_truv_ThrowParticle(40, 60, 3, 1, 0, 2);
    EXPECT_FLOAT_EQ(60 + r[3] * 32 - 16, bb_truv_part[18]);
    EXPECT_EQ(4, StepsBetween(1234, bb_random_Seed));
}

TEST_F(WorldTest, TheRingOfParticlesWrapsAfter250AndOverwrites) {
    bb_truv_TRUV_Partto = 0;
    // 249 throws leave the index at 249. The next throw wraps to record 0 instead of using record
    // 250, so the ring holds records 0 to 249.
    for (int i = 0; i < 249; i++) bb_truv_ThrowParticle(1, 1, 4, 1, 0, 1);
    EXPECT_EQ(249, bb_truv_TRUV_Partto);
    bb_truv_ThrowParticle(77, 1, 5, 1, 0, 1);
    EXPECT_EQ(0, bb_truv_TRUV_Partto);
    EXPECT_EQ(5, bb_truv_part[0]);
    EXPECT_EQ(77, bb_truv_part[1]);
    EXPECT_EQ(0, bb_truv_part[2500]) << "record 250 is never written";
}

TEST_F(WorldTest, FreeObjectSearchFindsTheFirstEmptyRecord) {
    // A negative limit means an empty range. The limit is inclusive: a limit of 2 with records 0
    // to 2 taken finds nothing. The result is the element index, record x 10, so record 3 gives 30
    // and record 101 gives 1010.
    EXPECT_EQ(-1, bb_truv_FreeObj(-1, 10));
    EXPECT_EQ(0, bb_truv_FreeObj(100, 10));
    for (int n = 0; n < 3; n++) bb_truv_obj[10 * n] = 50;
    EXPECT_EQ(30, bb_truv_FreeObj(100, 10));
    EXPECT_EQ(-1, bb_truv_FreeObj(2, 10));
    EXPECT_EQ(1010, bb_truv_FreeObjIn(101, 200, 10));
}

TEST_F(WorldTest, FreeObjectSearchReportsAFullRange) {
    // This fills records 0 to 200. Freeing record 150 is visible only to the 101..200 search, not
    // to a search that stops at 100.
    for (int n = 0; n <= 200; n++) bb_truv_obj[10 * n] = 100;
    EXPECT_EQ(-1, bb_truv_FreeObj(100, 10));
    EXPECT_EQ(-1, bb_truv_FreeObjIn(101, 200, 10));
    bb_truv_obj[10 * 150] = 0;
    EXPECT_EQ(1500, bb_truv_FreeObjIn(101, 200, 10));
    EXPECT_EQ(-1, bb_truv_FreeObj(100, 10));
}

TEST_F(WorldTest, StrideChoosesTheTestedElementButNotTheResult) {
    // With stride 20, record n is tested at element 20n. Records 0 to 19 are marked at stride 10,
    // so record 10 (element 200) is the first zero, and it is still reported as 10 x 10 = 100.
    for (int n = 0; n < 20; n++) bb_truv_obj[10 * n] = 1;
    // Stride 20 tests elements 0, 20, 40, ...; element 20 x 10 = 200 is the first zero.
    EXPECT_EQ(100, bb_truv_FreeObj(50, 20));
}

TEST_F(WorldTest, FreeObjectSearchNeverReadsPastTheTable) {
    Fill(bb_truv_obj, 1);
    // A huge limit stops at the end of the table and does not overflow. A negative start or stride
    // finds nothing unless record 0 itself is free.
    EXPECT_EQ(-1, bb_truv_FreeObj(INT_MAX, 10));
    EXPECT_EQ(-1, bb_truv_FreeObjIn(-5, 3, -10)) << "no record before the first";
    EXPECT_EQ(-1, bb_truv_FreeObj(10, -10));
    bb_truv_obj[0] = 0;
    EXPECT_EQ(0, bb_truv_FreeObj(1000000, -10));
}

// ---- resets ----

TEST(WorldResetTest, EachResetClearsExactlyItsRange) {
    // firstKept is the first element a reset must leave alone. The `if` skips the kept checks for
    // a reset that clears the whole table.
    struct Case { const char* name; int (*reset)(); const Array<float>* table; int firstKept; };
    const Case cases[] = {
        {"grid", bb_truv_ResetGrid, &bb_truv_grid, 5000000},
        {"players", bb_truv_ResetPlrs, &bb_truv_plr, 1024},
        {"objects", bb_truv_ResetObjs, &bb_truv_obj, 5100},
        {"particles", bb_truv_ResetParticles, &bb_truv_part, 2501},
    };
    for (const Case& c : cases) {
        const Array<float>& table = *c.table;
        Fill(table, 7);
        c.reset();
        EXPECT_EQ(0, table[0]) << c.name;
        EXPECT_EQ(0, table[c.firstKept - 1]) << c.name;
        if (c.firstKept < table.Length()) {
            EXPECT_EQ(7, table[c.firstKept]) << c.name;
            EXPECT_EQ(7, table[table.Length() - 1]) << c.name;
        }
        // Minus zero compares equal to zero, yet a cleared table holds plain zeros.
        Fill(table, -0.0f);
        c.reset();
        EXPECT_FALSE(std::signbit(table[0])) << c.name;
        EXPECT_FALSE(std::signbit(table[c.firstKept - 1])) << c.name;
        // This test has no fixture, so each table is zeroed again before later tests see it.
        Fill(table, 0);
    }
}

TEST(WorldResetTest, StarsAreDrawnFromAFreshClockSeedSixDrawsEach) {
    SteppedClockGame game;
    game.now = 4242;
    bb_truv_ResetStars();
    EXPECT_EQ(4242, bb_truv_TRUV_Seed);
    int reached = bb_random_Seed;
    bb_truv_SeedRnd(4242);
    // 1506 = 251 stars x 6 draws. Matching the state after replaying that many draws shows that
    // each star takes exactly six.
    for (int i = 0; i < 1506; i++) bb_random_Rnd();
    EXPECT_EQ(reached, bb_random_Seed);

    // Stars may lie up to 128 units beyond each screen edge. Element 0 is a whole number from 0 to
    // 15, element 5 an angle in [0, 360), and element 6 lies in [-2, 2).
    for (int s = 0; s < 251; s++) {
        const float* star = &bb_truv_astar[10 * s];
        EXPECT_EQ(star[0], static_cast<float>(static_cast<int>(star[0])));
        EXPECT_GE(star[0], 0);
        EXPECT_LE(star[0], 15);
        EXPECT_GE(star[1], -128);
        EXPECT_LT(star[1], bb_truv_jscrw + 128);
        EXPECT_GE(star[2], -128);
        EXPECT_LT(star[2], bb_truv_jscrh + 128);
        EXPECT_GE(star[3], 0.25f);
        EXPECT_LT(star[3], 0.9f);
        EXPECT_GE(star[5], 0);
        EXPECT_LT(star[5], 360);
        EXPECT_GE(star[6], -2);
        EXPECT_LT(star[6], 2);
    }
}

TEST_F(WorldTest, FlushClearsWhatItsFlagsAskAndAlwaysTheParticlesAndEnd) {
    struct Case { int grid, players, objects; };
    // Only a flag of exactly 1 clears its table; 2 behaves like 0. The particles and both end
    // values are cleared whatever the flags are.
    const Case cases[] = {{1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 2, 2}};
    for (const Case& c : cases) {
        bb_truv_grid[123] = 7;
        bb_truv_plr[50] = 7;
        bb_truv_obj[610] = 7;
        bb_truv_part[30] = 7;
        bb_truv_TRUV_Partto = 17;
        bb_truv_TRUV_EndofGame = 40;
        bb_truv_TRUV_EndReason = 3;
        bb_truv_FlushGame(c.grid, c.players, c.objects);
        EXPECT_EQ(c.grid == 1 ? 0 : 7, bb_truv_grid[123]);
        EXPECT_EQ(c.players == 1 ? 0 : 7, bb_truv_plr[50]);
        EXPECT_EQ(c.objects == 1 ? 0 : 7, bb_truv_obj[610]);
        EXPECT_EQ(0, bb_truv_part[30]);
        EXPECT_EQ(17, bb_truv_TRUV_Partto) << "the ring just continues";
        EXPECT_EQ(0, bb_truv_TRUV_EndofGame);
        EXPECT_EQ(0, bb_truv_TRUV_EndReason);
    }
    // The fixture never zeroes the grid, so the marker is removed here.
    bb_truv_grid[123] = 0;
}

TEST_F(WorldTest, TheFirstReasonToEndTheGameWins) {
    // EndGame starts the ending at 1 and records the reason only while no ending is under way.
    // Once EndofGame has run on to 25, a later reason is ignored.
    bb_truv_EndGame(3);
    EXPECT_EQ(1, bb_truv_TRUV_EndofGame);
    bb_truv_TRUV_EndofGame = 25;
    bb_truv_EndGame(1);
    EXPECT_EQ(3, bb_truv_TRUV_EndReason);
    EXPECT_EQ(25, bb_truv_TRUV_EndofGame);

    // The flush zeroes EndofGame, so the next EndGame takes effect again.
    bb_truv_FlushGame(0, 0, 0);
    bb_truv_EndGame(2);
    EXPECT_EQ(1, bb_truv_TRUV_EndofGame);
    EXPECT_EQ(2, bb_truv_TRUV_EndReason);
}

TEST(WorldGeometryTest, DistanceIsEuclidean) {
    // A 3-4-5 triangle: dx = 3 and dy = 4 give exactly 5.
    EXPECT_FLOAT_EQ(5, bb_truv_Dist(1, 2, 4, 6));
    EXPECT_FLOAT_EQ(0, bb_truv_Dist(-3, -3, -3, -3));
}

TEST(WorldGeometryTest, AbsoluteValuesAndMaximaOfIntsAndFloats) {
    EXPECT_EQ(5, bb_math_Abs(-5));
    EXPECT_EQ(5, bb_math_Abs(5));
    // The absolute value of INT_MIN does not fit in an int, so this pins the saturating result.
    EXPECT_EQ(INT_MAX, bb_math_Abs(INT_MIN)) << "saturates instead of overflowing";
    EXPECT_EQ(2.5f, bb_math_Abs2(-2.5f));
    EXPECT_EQ(3, bb_math_Max(-7, 3));
    EXPECT_EQ(-0.5f, bb_math_Max2(-0.5f, -1.5f));
}

}  // namespace
