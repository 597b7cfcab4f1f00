// game_rules_test.cpp -- one game update at the level of the records: arena, runner, shots, hits, enemies, bonuses
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/controls.h"
#include "tests/game_rules_fixture.h"

namespace {

using namespace game;

// ---- the arena ----

TEST_F(GameRulesTest, ArenaOnAnEightHundredBySixHundredScreen) {
    // With 32-pixel cells (a pixel x is x0 + 32 × cell, as TheRunnerTurnsOnlyAtCrossings checks),
    // 23 × 32 = 736 leaves 64 pixels across, split as 32 on the left, and 16 × 32 = 512 leaves 88
    // down, split as 44 on top.
    EXPECT_EQ(23, arena_.w);
    EXPECT_EQ(16, arena_.h);
    EXPECT_EQ(32, arena_.x0);
    EXPECT_EQ(44, arena_.y0);
    // 11.5 is half of the arena width 23.
    EXPECT_EQ(11.5f, bb_truv_plr[kPlrX]) << "the runner starts on a half cell";
    EXPECT_EQ(1, bb_truv_plr[kPlrY]);

    // One update copies the arena size into the runner's record and records the score panel as a
    // kind 2 command, whose third and fourth elements are the width and height.
    game_.p_Game();
    EXPECT_EQ(23, bb_truv_plr[kPlrW]);
    EXPECT_EQ(16, bb_truv_plr[kPlrH]);
    bool panel = false;
    for (const Command& c : RecordedCommands())
        panel |= c.kind == 2 && c.x == 258 && c.y == 526 && c.third == 284 && c.fourth == 28;
    EXPECT_TRUE(panel) << "score panel at (258, 526), 284 by 28";
}

TEST_F(GameRulesTest, ScoreIsRightAlignedInThePanelAndEasesTowardsTheScore) {
    // Font slot 99 is used so that the score's glyphs can be told apart from the sprites drawn on
    // slot 1.
    bb_truv_TRUV_Font = 99;
    bb_truv_TRUV_ImgD[99] = 128;
    bb_truv_plr[kPlrScore] = 60;
    game_.p_Game();
    // From a shown score of 0 towards 60, a sixth of the gap is 10.
    EXPECT_EQ(10, bb_truv_plr[kPlrShownScore]) << "a sixth of the way";
    // "10" at size 0.5 ends at x 524 on the line y 540: its last glyph sits half an advance before the end.
    std::vector<Command> glyphs;
    for (const Command& c : RecordedCommands())
        if (c.kind == 1 && c.slot == 99) glyphs.push_back(c);
    // "10" gives exactly two glyphs, and glyphs[1] is the '0'.
    ASSERT_EQ(2u, glyphs.size());
    EXPECT_EQ('0' - 32, glyphs[1].third);
    EXPECT_EQ(540, glyphs[1].y);
    // The added term 11 × 0.5 / 2 × 2 is 5.5, so the last glyph's x must lie within 12 of 518.5.
    EXPECT_NEAR(524, glyphs[1].x + 11 * 0.5f / 2 * 2, 12);

    // If each update closes a sixth of the remaining gap, the 50 left shrinks below 1 after 22
    // updates, so 40 leave room for the snap.
    for (int update = 0; update < 40; update++) game_.p_Game();
    EXPECT_EQ(60, bb_truv_plr[kPlrShownScore]) << "within 1 it snaps to the score";
}

TEST_F(GameRulesTest, ShadesAndClearColourFollowTheLevel) {
    struct Case { int level; float fill, lines; int clear; };
    // In every row the clear shade is 255 minus the line target (255 → 0, 0 → 255, 128 → 127), and
    // level 6 repeats level 0 while 9 repeats 3.
    const Case cases[] = {{0, 128, 255, 0}, {3, 128, 0, 255}, {5, 255, 128, 127}, {6, 128, 255, 0}, {9, 128, 0, 255}};
    for (const Case& c : cases) {
        bb_truv_plr[kPlrLevel] = static_cast<float>(c.level);
        game_.p_Game();  // sets the targets from the level
        game_.p_Game();  // clears to the inverse of the new line target
        EXPECT_EQ(c.fill, bb_truv_plr[kPlrFillTarget]) << "level " << c.level;
        EXPECT_EQ(c.lines, bb_truv_plr[kPlrLinesTarget]) << "level " << c.level;
        // Element 15 of the draw style holds the clear shade.
        EXPECT_EQ(c.clear, bb_truv_TRUV_DrawStyle[15]) << "level " << c.level;
    }
    // The shown shades ease by a twelfth of the way per update.
    bb_truv_plr[kPlrLines] = 255;
    bb_truv_plr[kPlrLinesTarget] = 0;
    bb_truv_plr[kPlrLevel] = 3;
    game_.p_Game();
    // 255 / 12 = 21.25 is taken off in one update, leaving 233.75.
    EXPECT_FLOAT_EQ(255 - 255.0f / 12, bb_truv_plr[kPlrLines]);
}

TEST_F(GameRulesTest, OnlineTargetIsTheLowestPlaceStillAheadOfTheShownScore) {
    Array<int> online(10000);
    struct Case { int shown; int place; };
    // A freshly made table is all zeros, so no place holds a score.
    EXPECT_EQ(0, OnlineTargetPlace(online, 2, 0)) << "an empty board shows no target";
    const int board[5] = {900, 700, 500, 300, 100};
    // For difficulty 2 the five places are read from elements 40 to 44, best first.
    for (int e = 0; e < 5; e++) online[40 + e] = board[e];
    // A place whose score equals the shown score still counts as ahead (100 → place 5, 700 → place
    // 2), and a shown score above the best keeps place 1 as the target.
    const Case cases[] = {{0, 5}, {100, 5}, {101, 4}, {650, 2}, {700, 2}, {701, 1}, {5000, 1}};
    for (const Case& c : cases) EXPECT_EQ(c.place, OnlineTargetPlace(online, 2, c.shown)) << c.shown;
    // With places 4 and 5 emptied, a shown score of 0 makes 300 in place 3 the lowest place left.
    online[43] = online[44] = 0;  // places 4 and 5 empty are skipped
    EXPECT_EQ(3, OnlineTargetPlace(online, 2, 0));
    EXPECT_EQ(0, OnlineTargetPlace(online, 9999, 0)) << "a difficulty outside the table shows nothing";
}

// ---- fire and shots ----

TEST_F(GameRulesTest, HeldFireShootsAtOnceThenAfterLengtheningIntervals) {
    // Fire is not held, so this call only settles the interval at its resting value of 4.
    FireControl();  // fire up: the resting interval
    EXPECT_EQ(4, bb_truv_plr[kPlrFireInterval]);
    Hold(kControlButton1);
    std::vector<int> shotAt;
    for (int update = 0; update < 60; update++) {
        FireControl();
        // A shot goes into the first free shot record; emptying record 0 after each shot makes
        // every later shot land there too, so the loop sees each one.
        if (bb_truv_obj[0] == kShot) {
            shotAt.push_back(update);
            bb_truv_obj[0] = 0;
        }
    }
    std::vector<int> gaps;
    // Only the first seven gaps are compared.
    for (size_t i = 1; i < shotAt.size() && gaps.size() < 7; i++) gaps.push_back(shotAt[i] - shotAt[i - 1]);
    EXPECT_EQ(0, shotAt.front());
    // The gaps grow from 4 to 8 updates while fire stays held.
    EXPECT_EQ((std::vector<int>{4, 4, 5, 6, 7, 7, 8}), gaps);

    Hold(kControlButton1, 0);
    FireControl();
    EXPECT_EQ(4, bb_truv_plr[kPlrFireInterval]) << "releasing resets the interval";
    Hold(kControlButton1);
    FireControl();
    EXPECT_EQ(kShot, bb_truv_obj[0]) << "and the next press shoots at once";
}

TEST_F(GameRulesTest, FireDoesNothingWhileEveryShotRecordIsTakenOrTheGameHasEnded) {
    // Records 0 to 100 are the shot records; type 30 marks each of them as taken.
    for (int n = 0; n <= 100; n++) bb_truv_obj[n * 10] = 30;
    FireControl();
    Hold(kControlButton1);
    for (int update = 0; update < 10; update++) FireControl();
    // With no record free, holding fire never starts the lock countdown, so the interval stays at
    // rest.
    EXPECT_EQ(0, bb_truv_kdis[kFireControlLock]) << "the countdown is not restarted";
    EXPECT_EQ(4, bb_truv_plr[kPlrFireInterval]);

    // One record is free again, but the ended game still refuses the shot.
    bb_truv_obj[50] = 0;
    bb_truv_TRUV_EndofGame = 1;
    FireControl();
    EXPECT_EQ(0, bb_truv_obj[50]);
}

TEST_F(GameRulesTest, ShotsFlyTheWayTheRunnerFacesAndDownBeforeItHasMoved) {
    struct Case { float direction, dx, dy; };
    // Shots move 0.4 cells per update in x (element 3) or y (element 4); direction 0, before any
    // move, fires down like 3, 1 is up, 2 right and 4 left.
    const Case cases[] = {{0, 0, 0.4f}, {1, 0, -0.4f}, {2, 0.4f, 0}, {3, 0, 0.4f}, {4, -0.4f, 0}};
    Hold(kControlButton1);
    for (const Case& c : cases) {
        bb_truv_obj[0] = 0;
        // Clearing the lock makes every case shoot at once instead of waiting out the interval.
        bb_truv_kdis[kFireControlLock] = 0;
        PlacePlayer(11.5f, 1, c.direction);
        FireControl();
        EXPECT_EQ(kShot, bb_truv_obj[0]);
        EXPECT_EQ(11.5f, bb_truv_obj[1]);
        EXPECT_EQ(1, bb_truv_obj[2]);
        EXPECT_EQ(c.dx, bb_truv_obj[3]) << "direction " << c.direction;
        EXPECT_EQ(c.dy, bb_truv_obj[4]) << "direction " << c.direction;
    }
}

TEST_F(GameRulesTest, AShotFromAHalfCellTravelsAlongTheRunnersLineAndHitsOnIt) {
    PlacePlayer(11.5f, 1, 4);
    Hold(kControlButton1);
    FireControl();
    // Type 13 is a free enemy; record 70's type sits in element 700.
    PlaceEnemy(70, 13, 8, 1, 2, 0);  // a free enemy standing on row 1, to the left
    float events = bb_truv_plr[kPlrEvents];
    // From 11.5 to 8 at 0.4 a cell per update takes about 9 updates, within the limit of 12.
    for (int update = 0; update < 12 && bb_truv_obj[0] == kShot; update++) {
        ObjectPass(arena_);
        if (bb_truv_obj[0] == kShot) {
            EXPECT_EQ(1, bb_truv_obj[2]) << "stays on row 1";
        }
    }
    EXPECT_EQ(0, bb_truv_obj[0]);
    EXPECT_EQ(0, bb_truv_obj[700]) << "the enemy is gone";
    EXPECT_EQ(5, bb_truv_plr[kPlrScore]);
    // A hit counts one scoring event on top of the 5 points.
    EXPECT_EQ(events + 1, bb_truv_plr[kPlrEvents]);
}

TEST_F(GameRulesTest, AHitPaysFiveShowsItAboveTheTargetDropsFourBonusesAndBursts) {
    // Records 61 to 99 receive hatched enemies; filling them stops any hatch and its draws.
    for (int n = 61; n <= 99; n++) bb_truv_obj[n * 10] = 30;  // no hatching in the way
    PlaceEnemy(70, 13, 5, 5, 2, 0);
    bb_truv_obj[0] = kShot;
    bb_truv_obj[1] = 5;
    bb_truv_obj[2] = 4.7f;
    // Moving down 0.4 from y 4.7 puts the shot at 5.1, on the enemy at (5, 5).
    bb_truv_obj[4] = 0.4f;
    ObjectPass(arena_);

    EXPECT_EQ(5, bb_truv_plr[kPlrScore]);
    EXPECT_EQ(0, bb_truv_obj[0]) << "the shot is spent";
    EXPECT_EQ(0, bb_truv_obj[700]);
    EXPECT_EQ(1, CountParticles(10)) << "a floating 5";
    bool number = false;
    for (int n = 0; n < 250; n++) {
        const Array<float>& p = bb_truv_part;
        // Particle kind 10 keeps its value in element 8; the target's pixel is 32 × 5 + 32 = 192
        // across and 32 × 5 + 44 = 204 down, and 204 - 24 = 180.
        if (p[n * 10] == 10) number = p[n * 10 + 8] == 5 && p[n * 10 + 1] == 32 * 5 + 32 && p[n * 10 + 2] == 32 * 5 + 44 - 24;
    }
    EXPECT_TRUE(number) << "shown 24 pixels above the target";
    // The spent shot leaves five particles of kind 4.
    EXPECT_EQ(5, CountParticles(4)) << "the shot bursts";
    // The four bonuses take the first free records of 101 to 200, here 101 to 104.
    EXPECT_EQ(4, CountObjects(kBonus, 101, 200));
    for (int n = 101; n <= 104; n++) {
        const Array<float>& b = bb_truv_obj;
        EXPECT_EQ(kBonus, b[n * 10]);
        // A bonus is scattered up to 2.5 cells either way from the target, as the draw 5 + r × 5 -
        // 2.5 in AHitTakesItsDrawsInOrder gives.
        EXPECT_LE(std::fabs(b[n * 10 + 1] - 5), 2.5f);
        EXPECT_LE(std::fabs(b[n * 10 + 2] - 5), 2.5f);
        EXPECT_GE(b[n * 10 + 7], 60 - 0.7f - 0.2f) << "life 60..120, less one update's fading";
        EXPECT_LT(b[n * 10 + 7], 120);
    }
}

TEST_F(GameRulesTest, AHitTakesItsDrawsInOrder) {
    for (int n = 61; n <= 99; n++) bb_truv_obj[n * 10] = 30;
    PlaceEnemy(70, 13, 5, 5, 2, 0);  // standing on a crossing: it draws for a turn before the shot's turn
    bb_truv_obj[0] = kShot;
    bb_truv_obj[1] = 5;
    bb_truv_obj[2] = 4.7f;
    bb_truv_obj[4] = 0.4f;
    // The mirror starts from the same seed as the pass, and with no hatch possible it replays
    // every draw the pass takes, in order.
    MirrorGenerator mirror(bb_random_Seed);
    // The enemy's turn draw: below 2 in 40 it turns, and the turn itself takes a second draw.
    if (40 * mirror.Rnd() < 2) mirror.Rnd();
    mirror.Rnd();  // which kill sound
    mirror.Rnd();  // its pitch
    float expected[4][3];
    for (auto& bonus : expected) {
        // Each bonus takes three draws, x then y then life, and the position is clamped to the
        // arena, 0 to 23 across and 0 to 16 down.
        bonus[0] = Clamp(5 + mirror.Rnd() * 5 - 2.5f, 0, 23);
        bonus[1] = Clamp(5 + mirror.Rnd() * 5 - 2.5f, 0, 16);
        bonus[2] = 60 + mirror.Rnd() * 60;
    }
    // The burst's draw comes after all four bonuses.
    float burstSpeed = 1 + 2 * mirror.Rnd();
    ObjectPass(arena_);

    for (int i = 0; i < 4; i++) {
        int b = (101 + i) * 10;
        EXPECT_EQ(expected[i][0], bb_truv_obj[b + 1]) << "bonus " << i;
        EXPECT_EQ(expected[i][1], bb_truv_obj[b + 2]) << "bonus " << i;
        EXPECT_EQ(expected[i][2], bb_truv_obj[b + 7]) << "bonus " << i;
    }
    // The burst's first particle (after the floating 5) flies at the speed drawn first.
    int p = ((bb_truv_TRUV_Partto - 4 + 250) % 250) * 10;
    // The particle's speed is the length of its x and y steps, elements 3 and 4.
    float speed = std::sqrt(bb_truv_part[p + 3] * bb_truv_part[p + 3] + bb_truv_part[p + 4] * bb_truv_part[p + 4]);
    EXPECT_NEAR(burstSpeed, speed, 1e-4);
}

TEST_F(GameRulesTest, BonusesAroundACornerTargetStayInsideTheArena) {
    PlaceEnemy(70, 11, 0, 0, 2, 0);
    bb_truv_obj[0] = kShot;
    bb_truv_obj[3] = -0.1f;  // flying left along the top edge line
    // The shot's y is still 0 from SetUp, the same top edge line as the enemy at the corner.
    bb_truv_obj[1] = 0.3f;
    ObjectPass(arena_);
    for (int n = 101; n <= 104; n++) {
        // Around (0, 0) the scatter can reach -2.5, so only the clamp keeps these at 0 or more.
        EXPECT_GE(bb_truv_obj[n * 10 + 1], 0);
        EXPECT_GE(bb_truv_obj[n * 10 + 2], 0);
    }
    EXPECT_EQ(5, bb_truv_plr[kPlrScore]) << "a shot along the edge line hits on it";
}

TEST_F(GameRulesTest, TheLevelRisesEveryThirtyFiveTwentyFiveOrFifteenScoringEvents) {
    struct Case { int difficulty; float eventsBefore; bool rises; };
    // Counting the hit's event: difficulty 1 rises at 35, difficulty 2 at 25 and 50, difficulty 3
    // at 15 and 30 but not 25, and difficulty 0 at 25 like difficulty 2.
    const Case cases[] = {{1, 34, true}, {1, 24, false}, {2, 24, true}, {2, 49, true}, {2, 25, false},
                          {3, 14, true}, {3, 29, true}, {3, 24, false}, {0, 24, true}};
    for (const Case& c : cases) {
        bb_truv_TRUV_GameType = c.difficulty;
        bb_truv_plr[kPlrLevel] = 2;
        // Setting the low end of the spawn range shows that a rise lowers it by one, 4 to 3.
        bb_truv_plr[kPlrKindLo] = 4;
        bb_truv_plr[kPlrEvents] = c.eventsBefore;
        PlaceEnemy(70, 13, 5, 5, 2, 0);
        bb_truv_obj[0] = kShot;
        bb_truv_obj[1] = 5;
        bb_truv_obj[2] = 5;
        // Shot and enemy are set again on every case, so earlier hits do not carry over; only the
        // score adds up.
        ObjectPass(arena_);
        EXPECT_EQ(c.rises ? 3 : 2, bb_truv_plr[kPlrLevel]) << c.difficulty << " at " << c.eventsBefore + 1;
        EXPECT_EQ(c.rises ? 3 : 4, bb_truv_plr[kPlrKindLo]);
    }
}

TEST_F(GameRulesTest, AShotLeavingTheGridBurstsWithoutPoints) {
    bb_truv_obj[0] = kShot;
    bb_truv_obj[1] = 22.9f;
    bb_truv_obj[2] = 3;
    bb_truv_obj[3] = 0.4f;
    ObjectPass(arena_);
    // After one pass the shot is at 22.9 + 0.4 = 23.3; the next takes it to 23.7, more than half a
    // cell past the last column.
    EXPECT_EQ(kShot, bb_truv_obj[0]) << "23.3 is within half a cell of the grid";
    ObjectPass(arena_);
    EXPECT_EQ(0, bb_truv_obj[0]);
    EXPECT_EQ(5, CountParticles(4));
    EXPECT_EQ(0, bb_truv_plr[kPlrScore]);
}

TEST_F(GameRulesTest, AShotHitsOnlyFreeEnemiesAndAtMostOne) {
    // Shots in the target range (records 60 and 100) and caged enemies are not targets.
    for (int n = 61; n <= 99; n++) bb_truv_obj[n * 10] = 30;
    // Records 60 and 100 are shot records that hold shots, and record 80 holds a caged type 3
    // enemy on the same spot.
    bb_truv_obj[600] = kShot;
    bb_truv_obj[601] = 8;
    bb_truv_obj[602] = 8;
    bb_truv_obj[1000] = kShot;
    bb_truv_obj[1001] = 8;
    bb_truv_obj[1002] = 8;
    PlaceEnemy(80, 3, 8, 8, 2, 0);
    ObjectPass(arena_);
    EXPECT_EQ(0, bb_truv_plr[kPlrScore]);
    EXPECT_EQ(kShot, bb_truv_obj[600]);
    EXPECT_EQ(kShot, bb_truv_obj[1000]);

    // Two free enemies now stand within reach of both shots.
    PlaceEnemy(81, 14, 8.2f, 8, 2, 0);
    PlaceEnemy(82, 15, 8.1f, 8, 2, 0);
    ObjectPass(arena_);
    // Each hit pays 5, so 10 means two hits.
    EXPECT_EQ(5 * 2, bb_truv_plr[kPlrScore]) << "two shots, one enemy each";
}

TEST_F(GameRulesTest, NoBonusIsDroppedWhenEveryBonusRecordIsTaken) {
    for (int n = 101; n <= 200; n++) {
        bb_truv_obj[n * 10] = kBonus;
        // The bonuses sit far from the runner at (11.5, 1), so none is picked up during the pass.
        bb_truv_obj[n * 10 + 1] = 20;
        bb_truv_obj[n * 10 + 2] = 14;
        bb_truv_obj[n * 10 + 7] = 100;
    }
    PlaceEnemy(70, 13, 5, 5, 2, 0);
    bb_truv_obj[0] = kShot;
    bb_truv_obj[1] = 5;
    bb_truv_obj[2] = 5;
    ObjectPass(arena_);
    EXPECT_EQ(5, bb_truv_plr[kPlrScore]);
    // The hit still pays, but no bonus record is overwritten.
    EXPECT_EQ(100, CountObjects(kBonus, 101, 200));
}

// ---- the runner ----

TEST_F(GameRulesTest, TheRunnerTurnsOnlyAtCrossings) {
    struct Case {
        const char* what;
        float x, y, direction;
        std::vector<int> held;
        float direction2, x2, y2;
    };
    const Case cases[] = {
        {"first move from the half cell must be sideways", 11.5f, 1, 0, {kControlUp}, 0, 11.5f, 1},
        {"left from the start", 11.5f, 1, 0, {kControlLeft}, 4, 11.4f, 1},
        {"between crossings every control is ignored", 5.5f, 3, 2, {kControlLeft, kControlUp}, 2, 5.6f, 3},
        {"reversing at a crossing", 5, 3, 2, {kControlLeft}, 4, 4.9f, 3},
        {"left with up turns up", 5, 3, 2, {kControlLeft, kControlUp}, 1, 5, 2.9f},
        {"right with down turns down", 5, 3, 4, {kControlRight, kControlDown}, 3, 5, 3.1f},
        {"just past the crossing still turns and snaps to the column", 5.1f, 3, 2, {kControlUp}, 1, 5, 2.9f},
        {"just before the crossing does not turn", 4.9f, 3, 2, {kControlUp}, 2, 5, 3},
        {"no control keeps running", 5, 3, 3, {}, 3, 5, 3.1f},
        {"stops at the right edge", 23, 3, 2, {}, 2, 23, 3},
        {"stops at the top edge", 7, 0, 1, {}, 1, 7, 0},
    };
    for (const Case& c : cases) {
        // Controls held by the previous case are released first, because Hold only sets a value
        // and nothing clears it.
        for (int control : {kControlUp, kControlLeft, kControlRight, kControlDown}) Hold(control, 0);
        for (int control : c.held) Hold(control);
        PlacePlayer(c.x, c.y, c.direction);
        MovePlayer(arena_);
        EXPECT_EQ(c.direction2, bb_truv_plr[kPlrDir]) << c.what;
        EXPECT_NEAR(c.x2, bb_truv_plr[kPlrX], 1e-5) << c.what;
        EXPECT_NEAR(c.y2, bb_truv_plr[kPlrY], 1e-5) << c.what;
        // The pixel position follows the cell position at 32 pixels a cell.
        EXPECT_EQ(arena_.x0 + 32 * bb_truv_plr[kPlrX], bb_truv_plr[kPlrPixelX]) << c.what;
    }
}

TEST_F(GameRulesTest, RunningAlongARowReachesEveryCrossing) {
    // The 0.1 steps add up in 32-bit floats; every column must still be seen as a crossing on the way.
    PlacePlayer(0, 5, 2);
    int crossings = 0;
    for (int update = 0; update < 230; update++) {
        float x = bb_truv_plr[kPlrX];
        // The count is taken before each move: x is 0 to 22.9 over the 230 updates, so the columns
        // 0 to 22 give 23 crossings and the final 23 is reached after the last count.
        if (std::fabs(x - std::round(x)) < 0.2f && std::fabs(x - std::round(x)) < 0.05f) crossings++;
        MovePlayer(arena_);
    }
    EXPECT_EQ(23, bb_truv_plr[kPlrX]);
    EXPECT_EQ(23, crossings);
}

TEST_F(GameRulesTest, AfterTheEndTheRunnerIsFrozenAndHidden) {
    bb_truv_TRUV_EndofGame = 1;
    PlacePlayer(5, 3, 2);
    MovePlayer(arena_);
    EXPECT_EQ(5, bb_truv_plr[kPlrX]);
    // No runner frame is drawn on sprite slot 1 after the end.
    for (const Command& c : RecordedCommands()) EXPECT_FALSE(c.kind == 1 && c.slot == 1 && c.third == kFramePlayer);
}

// ---- enemies ----

TEST_F(GameRulesTest, HatchingTakesItsDrawsInOrder) {
    // Records 61 to 98 are filled, so a hatch can only go into record 99, elements 990 to 999.
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    // The forced draw is the hatch chance itself, so the mirror skips it with its first Rnd.
    ForceNextDraw(0.001f);  // 320 x 0.001 < 1: a hatch
    MirrorGenerator mirror(bb_random_Seed);
    mirror.Rnd();
    // Rand(lo, hi) is floor(lo + r × (hi + 0.99 - lo)), an integer from lo to hi; for example
    // Rand(-1, 1) with r = 0.5 gives floor(0.495) = 0.
    int kind = mirror.Rand(6, 7);
    float x = static_cast<float>(mirror.Rand(-1, 1) + 11);
    float y = static_cast<float>(mirror.Rand(-1, 1) + 8);
    // A kind's speed factor, from 0.35 for kind 1 down to 0.1 for kind 7, times a draw between 0.1
    // and 0.25.
    const float factor[8] = {0, 0.35f, 0.325f, 0.275f, 0.225f, 0.175f, 0.125f, 0.1f};
    float speed = factor[kind] * (0.1f + 0.15f * mirror.Rnd());
    // floor(1 + 3.99 × r) gives a direction from 1 to 4.
    float direction = std::floor(1 + 3.99f * mirror.Rnd());

    ObjectPass(arena_);
    const Array<float>& e = bb_truv_obj;
    EXPECT_EQ(kind, e[990]);
    EXPECT_EQ(speed, e[993]);
    EXPECT_EQ(direction, e[995]);
    // Element 7 of a hatched enemy, its cage counter, starts at 0.
    EXPECT_EQ(0, e[997]);
    // It has already taken its first caged step in the same update.
    float dx = direction == 2 ? speed : direction == 4 ? -speed : 0;
    float dy = direction == 3 ? speed : direction == 1 ? -speed : 0;
    EXPECT_EQ(x + dx, e[991]);
    EXPECT_EQ(y + dy, e[992]);
}

TEST_F(GameRulesTest, AboutThirtyNineInThreeHundredTwentyHatchPerUpdateAndNoneWhenFull) {
    int hatched = 0;
    const int updates = 4000;
    // Every hatch record is emptied after each pass, so all 39 of records 61 to 99 are free on
    // every update.
    for (int update = 0; update < updates; update++) {
        ObjectPass(arena_);
        for (int n = 61; n <= 99; n++) {
            if (bb_truv_obj[n * 10] != 0) {
                hatched++;
                bb_truv_obj[n * 10] = 0;
            }
        }
    }
    double perUpdate = static_cast<double>(hatched) / updates;
    // 39 / 320 is about 0.122 hatches per update.
    EXPECT_NEAR(39.0 / 320, perUpdate, 0.025);
    // Hatching leaves no particles.
    for (int n = 0; n < 250; n++) ASSERT_EQ(0, bb_truv_part[n * 10]);

    for (int n = 61; n <= 99; n++) bb_truv_obj[n * 10] = 30;
    int seed = bb_random_Seed;
    for (int update = 0; update < 100; update++) ObjectPass(arena_);
    // With every hatch record taken the generator state is unchanged after 100 passes.
    EXPECT_EQ(seed, bb_random_Seed) << "nothing to hatch, not even a draw";
    EXPECT_EQ(39, CountObjects(30, 61, 99));
}

TEST_F(GameRulesTest, HatchedKindsComeFromTheSpawnRangeWhichLevelsWiden) {
    bb_truv_plr[kPlrKindLo] = 0;  // a level-up below the fastest kind
    bb_truv_plr[kPlrKindHi] = 7;
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    ForceNextDraw(0.001f);
    ObjectPass(arena_);
    // A low end of 0 is raised to 1, the kind with the highest speed factor.
    EXPECT_EQ(1, bb_truv_plr[kPlrKindLo]);
    // Raising the low end comes with lowering the high end by one, 7 to 6.
    EXPECT_EQ(6, bb_truv_plr[kPlrKindHi]) << "then the highest kind comes down instead";
    float kind = bb_truv_obj[990];
    EXPECT_TRUE(kind >= 1 && kind <= 6) << kind;

    bb_truv_plr[kPlrKindLo] = -5;
    bb_truv_plr[kPlrKindHi] = 2;
    bb_truv_obj[990] = 0;
    ForceNextDraw(0.001f);
    ObjectPass(arena_);
    // From -5 and 2, the high end stays at 2 rather than dropping below it.
    EXPECT_EQ(2, bb_truv_plr[kPlrKindHi]) << "never below 2";
}

TEST_F(GameRulesTest, AnEnemyOutsideTheNestIsFreedTurnedRoundAndSentBackTowardsTheCentre) {
    struct Case { float x, y, direction, freedDirection; };
    const Case cases[] = {
        {6.5f, 8.5f, 4, 2},    // left of centre moving left: turned round, heads right
        {6.5f, 8.5f, 2, 2},    // left of centre moving right: turned round would head away, so right again
        {16.5f, 8.5f, 2, 4},   // right of centre moving right: now left
        {16.5f, 8.5f, 4, 4},
        {11.5f, 3.5f, 1, 3},   // above moving up: now down
        {11.5f, 3.5f, 3, 3},
        {11.5f, 12.5f, 1, 1},  // below moving up: the turn round would head down, so up again
    };
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    for (const Case& c : cases) {
        PlaceEnemy(99, 3, c.x, c.y, c.direction, 0.05f);
        // The cage counter is reset for each case, since the previous one left it at -1.
        bb_truv_obj[997] = 0;
        ObjectPass(arena_);
        EXPECT_EQ(13, bb_truv_obj[990]) << c.x << "," << c.y << " moving " << c.direction;
        // A stored direction that is a multiple of 4, such as 0, is read as 4, left.
        EXPECT_EQ(c.freedDirection, std::fmod(bb_truv_obj[995], 4.0f) == 0 ? 4 : bb_truv_obj[995]);
        EXPECT_EQ(-1, bb_truv_obj[997]) << "the cage counter is lowered";
    }
    // Free for good: passing through the nest does not cage it again.
    PlaceEnemy(99, 13, 11.5f, 8.5f, 2, 0.05f);
    ObjectPass(arena_);
    EXPECT_EQ(13, bb_truv_obj[990]);
}

TEST_F(GameRulesTest, ACagedEnemyInsideTheNestStaysCaged) {
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    PlaceEnemy(99, 5, 11.5f, 8.5f, 2, 0.05f);
    // Ten passes at 0.05 a cell move it only half a cell from the centre, still inside the nest.
    for (int update = 0; update < 10; update++) ObjectPass(arena_);
    EXPECT_EQ(5, bb_truv_obj[990]);
}

TEST_F(GameRulesTest, FreeEnemiesBounceOffTheEdges) {
    struct Case { float x, y, direction, bouncedDirection, x2, y2; };
    const Case cases[] = {
        {0.05f, 0, 4, 2, 0, 0},     // left along the top edge line
        {22.95f, 4, 2, 4, 23, 4},
        {3, 0.05f, 1, 3, 3, 0},
        {3, 15.95f, 3, 1, 3, 16},
    };
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    // The runner is kept in the nest's centre, away from the edges, so no case ends in a catch.
    PlacePlayer(11.5f, 8.5f, 0);
    for (const Case& c : cases) {
        PlaceEnemy(99, 12, c.x, c.y, c.direction, 0.1f);
        // 40 × 0.9 = 36 is not below 2, so the enemy keeps its direction at the crossing.
        ForceNextDraw(0.9f);  // no turn at the crossing it reaches
        ObjectPass(arena_);
        EXPECT_EQ(c.bouncedDirection, bb_truv_obj[995]) << c.x << "," << c.y;
        // The step past the edge is clamped onto it, for example 0.05 - 0.1 ends at 0.
        EXPECT_EQ(c.x2, bb_truv_obj[991]);
        EXPECT_EQ(c.y2, bb_truv_obj[992]);
    }
}

TEST_F(GameRulesTest, EnemiesAtACrossingSometimesTurnAndSnapOntoTheLines) {
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    PlacePlayer(0, 0, 0);
    PlaceEnemy(99, 12, 4.05f, 5, 2, 0.1f);  // reaches 4.15: a crossing
    // With 40 × 0.01 = 0.4 below 2 the enemy turns, and its second draw picks the turn.
    ForceNextDraw(0.01f);                    // 40 x 0.01 < 2: turns
    MirrorGenerator mirror(bb_random_Seed);
    mirror.Rnd();
    float turn = std::floor(1 + 2.99f * mirror.Rnd());
    ObjectPass(arena_);
    // A turn of 1, 2 or 3 added to direction 2 gives 3, 0 or 1, so a turn never keeps the old
    // direction.
    EXPECT_EQ(std::fmod(2 + turn, 4.0f), bb_truv_obj[995]);
}

TEST_F(GameRulesTest, TheCatchEndsTheGameOnceWithSixtyFiveFireColouredParticles) {
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    PlacePlayer(5, 5, 2);
    // 192 is 32 + 32 × 5 and 204 is 44 + 32 × 5, the runner's pixel; every catch particle starts
    // there.
    bb_truv_plr[kPlrPixelX] = 192;
    bb_truv_plr[kPlrPixelY] = 204;
    PlaceEnemy(99, 14, 5.5f, 5.3f, 1, 0);
    MirrorGenerator mirror(bb_random_Seed);
    mirror.Rnd();  // the two catch sounds' pitches
    mirror.Rnd();
    // For each particle, a speed from 3 to 7, a draw not checked here, a colour from 1 to 3, then
    // a kind of 4 or 5.
    float firstSpeed = 3 + 4 * mirror.Rnd();
    mirror.Rnd();
    float firstColour = std::floor(1 + 2.99f * mirror.Rnd());
    float firstKind = std::floor(4 + 1.99f * mirror.Rnd());
    // The first new particle goes into the slot after Partto, wrapping at 250.
    int first = (bb_truv_TRUV_Partto + 1) % 250 * 10;
    ObjectPass(arena_);
    EXPECT_EQ(firstKind, bb_truv_part[first]);
    EXPECT_EQ(firstColour, bb_truv_part[first + 9]);
    EXPECT_NEAR(firstSpeed, std::hypot(bb_truv_part[first + 3], bb_truv_part[first + 4]), 1e-4);
    EXPECT_EQ(1, bb_truv_TRUV_EndofGame);
    // End reason 0 marks a catch.
    EXPECT_EQ(0, bb_truv_TRUV_EndReason);
    int fire = 0;
    for (int n = 0; n < 250; n++) {
        const Array<float>& p = bb_truv_part;
        if (p[n * 10] == 0) continue;
        fire++;
        EXPECT_TRUE(p[n * 10] == 4 || p[n * 10] == 5);
        EXPECT_TRUE(p[n * 10 + 9] >= 1 && p[n * 10 + 9] <= 3);
        EXPECT_EQ(192, p[n * 10 + 1]);
        EXPECT_EQ(204, p[n * 10 + 2]);
    }
    EXPECT_EQ(65, fire);
    EXPECT_EQ(14, bb_truv_obj[990]) << "the enemy stays";

    // The game goes on behind the banner, but nothing catches twice.
    bb_truv_TRUV_EndofGame = 5;
    ObjectPass(arena_);
    EXPECT_EQ(5, bb_truv_TRUV_EndofGame);
    // No new particles are added and the 65 are all still present.
    EXPECT_EQ(65, CountParticles(4) + CountParticles(5));
}

TEST_F(GameRulesTest, NoCatchBeyondReach) {
    for (int n = 61; n <= 98; n++) bb_truv_obj[n * 10] = 30;
    PlacePlayer(5, 5, 2);
    PlaceEnemy(99, 14, 5.56f, 5, 1, 0);
    ObjectPass(arena_);
    EXPECT_EQ(0, bb_truv_TRUV_EndofGame);
}

// ---- bonuses ----

TEST_F(GameRulesTest, ABonusWithLifeOneAndAHalfIsDrawnOnceMoreAndGone) {
    // The runner is far from the bonus at (3, 4), so it is not picked up.
    PlacePlayer(20, 14, 0);
    bb_truv_obj[1500] = kBonus;
    bb_truv_obj[1501] = 3;
    bb_truv_obj[1502] = 4;
    bb_truv_obj[1507] = 1.5f;
    for (int n = 61; n <= 99; n++) bb_truv_obj[n * 10] = 30;
    ObjectPass(arena_);
    EXPECT_EQ(0, bb_truv_obj[1500]);
    std::vector<Command> commands = RecordedCommands();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(1, commands[0].slot);
    EXPECT_EQ(kFrameBonus, commands[0].third);
    // Pixel 32 + 32 × 3 = 128 across and 44 + 32 × 4 = 172 down.
    EXPECT_EQ(32 + 96, commands[0].x);
    EXPECT_EQ(44 + 128, commands[0].y);
    ClearCommands();
    ObjectPass(arena_);
    // Once removed, the bonus draws nothing.
    EXPECT_EQ(0u, RecordedCommands().size());
}

TEST_F(GameRulesTest, BonusesBlinkAsTheyFadeAndPayTenWhenRunOver) {
    for (int n = 61; n <= 99; n++) bb_truv_obj[n * 10] = 30;
    // The runner at (3.5, 4) is within reach of the bonus at (4.4, 4.9).
    PlacePlayer(3.5f, 4, 2);
    bb_truv_obj[1500] = kBonus;
    bb_truv_obj[1501] = 4.4f;
    bb_truv_obj[1502] = 4.9f;
    bb_truv_obj[1507] = 9;  // fmod(life, 15) above 7 after the fading: the blink frame
    ObjectPass(arena_);
    EXPECT_EQ(kFrameBonusBlink, RecordedCommands().at(0).third);
    EXPECT_EQ(0, bb_truv_obj[1500]);
    EXPECT_EQ(10, bb_truv_plr[kPlrScore]);
    EXPECT_EQ(1, bb_truv_plr[kPlrEvents]);
    // The pickup shows a floating number like a hit.
    EXPECT_EQ(1, CountParticles(10));
}

// ---- any screen ----

TEST_F(GameRulesTest, AnyScreenShapeKeepsTheUpdateInsideItsTables) {
    // Portrait, square, tiny and wide virtual screens, with the runner running and firing into the corner.
    const int sizes[][2] = {{450, 800}, {800, 800}, {1, 1}, {63, 95}, {800, 64}, {800, 96}};
    for (const auto& size : sizes) {
        bb_truv_jscrw = size[0];
        bb_truv_jscrh = size[1];
        // Starting the game again sets the arena for the new screen.
        game_.p_GotoGame();
        Hold(kControlButton1);
        Hold(kControlLeft);
        Hold(kControlDown);
        for (int update = 0; update < 300; update++) {
            // Each update starts from an empty command list.
            ClearCommands();
            game_.p_Game();
        }
        Arena arena = ArenaOfScreen(size[0], size[1]);
        EXPECT_EQ(arena.w, bb_truv_plr[kPlrW]) << size[0] << "x" << size[1];
        // A screen as small as 1 by 1 can give a negative width, so the position bounds are only
        // checked where the width is 0 or more.
        if (arena.w >= 0) {
            EXPECT_GE(bb_truv_plr[kPlrX], 0);
            EXPECT_LE(bb_truv_plr[kPlrX], arena.w);
        }
    }
    // The portrait screen gives an arena 12 cells wide and 23 high.
    EXPECT_EQ(12, ArenaOfScreen(450, 800).w);
    EXPECT_EQ(23, ArenaOfScreen(450, 800).h);
}

}  // namespace
