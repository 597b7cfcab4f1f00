// game_flow_test.cpp -- the game flow at the level of its globals: the local top five, game start, pause, game over
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/settings.h"
#include "framework/state.h"
#include "tests/game_rules_fixture.h"

namespace {

using namespace game;

// ---- the local score table ----

struct Block {
    // Each vector holds the five entries of one column of a difficulty's 20-entry block in the
    // score table.
    std::vector<int> best, last, counts;
};

Block ReadBlock(const Array<int>& table, int difficulty) {
    Block block;
    for (int i = 0; i < 5; i++) {
        block.best.push_back(table[20 * difficulty + i]);
        block.last.push_back(table[20 * difficulty + 5 + i]);
        block.counts.push_back(table[20 * difficulty + 10 + i]);
    }
    return block;
}

// Setting the counts to 1..5 tags each old best score, so the expected counts show where every
// entry moved.
void WriteBest(const Array<int>& table, int difficulty, std::vector<int> best) {
    for (int i = 0; i < 5; i++) {
        table[20 * difficulty + i] = best[i];
        table[20 * difficulty + 10 + i] = i + 1;
    }
}

// Each case starts from difficulty 2's five best scores and a history of 10, 20, 30, 40, 50.
// RecordScore returns the new score's zero-based rank, or -1 if it does not place. A placed score
// goes below every equal one. For example, 300 against {500, 400, 300, 200, 100} lands at rank 3.
// The old 100 and its count 5 drop off, and the count 9 passed in fills rank 3.
TEST(LocalScoreTable, PlacesEachScoreBelowEveryEqualOrBetterOne) {
    struct Case {
        const char* what;
        std::vector<int> before;
        int score;
        int rank;
        std::vector<int> after;
        std::vector<int> countsAfter;
    };
    const Case cases[] = {
        {"first game", {0, 0, 0, 0, 0}, 100, 0, {100, 0, 0, 0, 0}, {9, 1, 2, 3, 4}},
        {"new best pushes the rest down", {500, 400, 300, 200, 100}, 600, 0, {600, 500, 400, 300, 200}, {9, 1, 2, 3, 4}},
        {"equal to third goes fourth", {500, 400, 300, 200, 100}, 300, 3, {500, 400, 300, 300, 200}, {1, 2, 3, 9, 4}},
        {"between fourth and fifth", {500, 400, 300, 200, 100}, 150, 4, {500, 400, 300, 200, 150}, {1, 2, 3, 4, 9}},
        {"equal to fifth does not place", {500, 400, 300, 200, 100}, 100, -1, {500, 400, 300, 200, 100}, {1, 2, 3, 4, 5}},
        {"equal to all five does not place", {100, 100, 100, 100, 100}, 100, -1, {100, 100, 100, 100, 100}, {1, 2, 3, 4, 5}},
        {"below all", {500, 400, 300, 200, 100}, 5, -1, {500, 400, 300, 200, 100}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        Array<int> table(10000);
        WriteBest(table, 2, c.before);
        // 45 is 20 × 2 + 5, the start of difficulty 2's history.
        for (int i = 0; i < 5; i++) table[45 + i] = 10 * (i + 1);  // last games 10, 20, 30, 40, 50
        EXPECT_EQ(c.rank, RecordScore(table, 2, c.score, 9)) << c.what;
        Block block = ReadBlock(table, 2);
        EXPECT_EQ(c.after, block.best) << c.what;
        EXPECT_EQ(c.countsAfter, block.counts) << c.what;
        // The history shifts down whether or not the score placed: the new score comes first and
        // the oldest, 50, falls off.
        EXPECT_EQ((std::vector<int>{c.score, 10, 20, 30, 40}), block.last) << "every game enters the history: " << c.what;
        // Entry 20 is difficulty 1's top score, next to the block under test.
        EXPECT_EQ(0, table[20]) << "other difficulties untouched";
    }
}

// A difficulty of 500 would start its block at entry 10000, one past the end, and -1 lies below
// the start. Both return -1 and leave every entry zero.
TEST(LocalScoreTable, ADifficultyOutsideTheTableRecordsNothing) {
    Array<int> table(10000);
    EXPECT_EQ(-1, RecordScore(table, 500, 100, 1));
    EXPECT_EQ(-1, RecordScore(table, -1, 100, 1));
    for (int entry : table) ASSERT_EQ(0, entry);
}

// SubmitsAfterGame(games played, rank) is true after games 1, 6 and 11, or whenever the rank is 0.
// Game 5 at rank 3 and game 10 at rank 4 stay local, while game 7 at rank 0 sends.
TEST(LocalScoreTable, ScoresGoOutAfterTheFirstSixthEleventhGameAndAfterANewBest) {
    struct Case { int games; int rank; bool sends; };
    const Case cases[] = {{1, -1, true}, {2, -1, false}, {5, 3, false}, {6, -1, true}, {10, 4, false},
                          {11, -1, true}, {7, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(c.sends, SubmitsAfterGame(c.games, c.rank)) << c.games << " games";
}

// ---- the flow ----

class GameFlowTest : public GameRulesTest {
protected:
    // The folder string is static and is modified in place by mkdtemp. chdir makes the relative
    // path ".velkorstate" written by p_GotoMenu land in this fresh temporary folder.
    static void SetUpTestSuite() {
        // The return to the menu saves the settings record into the current folder.
        static std::string folder = ::testing::TempDir() + "glim_game_flow_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder.data()));
        ASSERT_EQ(0, chdir(folder.c_str()));
    }

    // These globals live for the whole process, so each test starts with a cleared score table, no
    // control or pointer locks, no pause or game over, and games played (settings entry 5) at
    // zero.
    void SetUp() override {
        GameRulesTest::SetUp();
        for (int& entry : bb_truv_TRUV_Score) entry = 0;
        for (int& lock : bb_truv_kdis) lock = 0;
        for (int& lock : bb_truv_mdis) lock = 0;
        bb_truv_TRUV_Paused = 0;
        bb_truv_TRUV_EndofGame = 0;
        bb_truv_TRUV_EndReason = 0;
        bb_truv_TRUV_Set[5] = 0;
        bb_truv_TRUV_AllowName = 0;
    }
};

// Whatever the prior state (mode 11, a score, a filled object table, a game over in progress),
// p_GotoGame switches to mode 10. It puts the player at (11.5, 1) and sets the lowest kind from
// the difficulty: 7 for 1, 6 for 2, 5 for 3, and 7 again for the out-of-range 0.
TEST_F(GameFlowTest, AGameStartsOnTheArenaWithSlowKindsByDifficulty) {
    struct Case { int difficulty; float lowestKind; };
    const Case cases[] = {{1, 7}, {2, 6}, {3, 5}, {0, 7}};
    for (const Case& c : cases) {
        bb_truv_TRUV_GameType = c.difficulty;
        bb_truv_TRUV_GameMode = 11;
        bb_truv_plr[kPlrScore] = 99;
        bb_truv_obj[700] = 13;
        bb_truv_TRUV_EndofGame = 7;
        game_.p_GotoGame();
        EXPECT_EQ(10, bb_truv_TRUV_GameMode);
        EXPECT_EQ(c.lowestKind, bb_truv_plr[kPlrKindLo]) << c.difficulty;
        EXPECT_EQ(7, bb_truv_plr[kPlrKindHi]);
        EXPECT_EQ(0, bb_truv_plr[kPlrScore]);
        EXPECT_EQ(0, bb_truv_obj[700]) << "the tables are flushed";
        EXPECT_EQ(0, bb_truv_TRUV_EndofGame);
        EXPECT_EQ(500, bb_truv_kdis[kFireControlLock]) << "fire held from the menu must be released first";
        EXPECT_EQ(11.5f, bb_truv_plr[kPlrX]);
        EXPECT_EQ(1, bb_truv_plr[kPlrY]);
        EXPECT_EQ(255, bb_truv_plr[kPlrLines]);
        EXPECT_EQ(128, bb_truv_plr[kPlrFill]);
    }
}

TEST_F(GameFlowTest, TheLogoTilesLandBottomRowsFirstAndTheTopRowLast) {
    // 1024 frames on slot 95 make the logo a 32 × 32 grid of tiles; frame = column + 32 × row.
    bb_truv_TRUV_ImgD[95] = 1024;
    // The update in which tile (column, row) first rests at its place in the assembled logo.
    auto landsAt = [this](int column, int row) {
        // A tile's rest height is its row times 15.99 plus 60.15. For row 31 that is 495.69 +
        // 60.15 = 555.84. The search reports the first loader value whose image command for that
        // frame is at exactly that height.
        float restY = static_cast<float>(row) * 15.99f + (300 - 239.85f);
        for (int loader = 3; loader < 40; loader++) {
            bb_truv_TRUV_Loader = loader;
            ClearCommands();
            game_.p_LoadScreen();
            for (const Command& c : RecordedCommands())
                if (c.kind == 1 && c.slot == 95 && c.third == column + 32 * row && c.y == restY) return bb_truv_TRUV_Loader;
        }
        // -1 means the tile never settled within loader values 3 to 39.
        return -1;
    };
    EXPECT_EQ(23, landsAt(0, 31)) << "the bottom row at 22.25";
    EXPECT_EQ(25, landsAt(31, 31)) << "each column 0.075 later: 24.575";
    EXPECT_EQ(30, landsAt(0, 0)) << "the top row at 30";
    EXPECT_EQ(33, landsAt(31, 0)) << "32.325";

    bb_truv_TRUV_Loader = 10;
    ClearCommands();
    game_.p_LoadScreen();
    std::vector<Command> commands = RecordedCommands();
    // 1025 commands: one backdrop plus one per tile, since no font slot is set for text.
    ASSERT_EQ(1u + 1024u, commands.size()) << "the backdrop and every tile; no text without a font";
    EXPECT_EQ(2, commands[0].kind);
    EXPECT_EQ(180, commands[0].red);
}

// The toggle acts on the press edge. It pauses on the first update and stays paused while held. It
// unpauses only after the control is released (Hold with 0) and pressed again.
TEST_F(GameFlowTest, TheMenuControlTogglesThePauseOncePerPress) {
    Hold(kControlMenu);
    bb_truv_InGame();
    EXPECT_EQ(1, bb_truv_TRUV_Paused);
    for (int update = 0; update < 5; update++) bb_truv_InGame();
    EXPECT_EQ(1, bb_truv_TRUV_Paused) << "holding it does not toggle again";
    Hold(kControlMenu, 0);
    bb_truv_InGame();
    Hold(kControlMenu);
    bb_truv_InGame();
    EXPECT_EQ(0, bb_truv_TRUV_Paused);
}

// A nonzero game-over counter blocks the pause control.
TEST_F(GameFlowTest, DuringTheGameOverThePauseControlHasNoEffect) {
    bb_truv_TRUV_EndofGame = 3;
    Hold(kControlMenu);
    bb_truv_InGame();
    EXPECT_EQ(0, bb_truv_TRUV_Paused);
}

// Touch point n occupies Touch[10n..10n+2] as down flag, x, y. The cases show the pause area is
// not a square: (48, 0) pauses while (34, 34) does not.
TEST_F(GameFlowTest, ATouchInTheTopLeftCornerPauses) {
    struct Case { float x, y; int paused; };
    const Case cases[] = {{10, 10, 1}, {33, 33, 1}, {34, 34, 0}, {48, 0, 1}, {200, 10, 0}};
    for (const Case& c : cases) {
        bb_truv_TRUV_Paused = 0;
        // Clearing the pointer lock lets each case's touch act as a new press.
        bb_truv_mdis[0] = 0;
        bb_truv_TRUV_Touch[30] = 1;  // touch point 3
        bb_truv_TRUV_Touch[31] = c.x;
        bb_truv_TRUV_Touch[32] = c.y;
        bb_truv_InGame();
        EXPECT_EQ(c.paused, bb_truv_TRUV_Paused) << c.x << "," << c.y;
    }
    // The pointer lock keeps a touch that is still down from pausing again once resumed.
    bb_truv_TRUV_Touch[31] = bb_truv_TRUV_Touch[32] = 10;
    bb_truv_InGame();
    ASSERT_EQ(1, bb_truv_TRUV_Paused);
    // The touch stays down at (10, 10); after a forced resume, the lock set by the earlier pause
    // keeps this update from pausing again.
    bb_truv_TRUV_Paused = 0;
    bb_truv_InGame();
    EXPECT_EQ(0, bb_truv_TRUV_Paused);
}

TEST_F(GameFlowTest, TheGameOverBannerSaysWhyTheGameEnded) {
    // A font in slot 99 with 128 frames makes the banner's text record glyph commands, which
    // RecordedGlyphs reads back.
    bb_truv_TRUV_Font = 99;
    bb_truv_TRUV_ImgD[99] = 128;
    struct Case { int reason; const char* words; };
    const Case cases[] = {{0, "GameOver"}, {1, "LevelComplete"}, {2, "QuitGame"}, {3, "YouGotCuddled"},
                          {4, "OutOfTime"}, {5, "!WellDone!"}, {9, "GameOver"}};
    for (const Case& c : cases) {
        // The out-of-range reason 9 falls back to the same words as 0.
        bb_truv_TRUV_EndofGame = 50;  // the words are in place
        bb_truv_TRUV_EndReason = c.reason;
        ClearCommands();
        bb_truv_GameOver();
        EXPECT_EQ(c.words, RecordedGlyphs(99)) << c.reason;
    }
}

TEST_F(GameFlowTest, TheBannerSlidesInHoldsHandsOverToTheMenuAndSlidesOut) {
    bb_truv_TRUV_Font = 99;
    bb_truv_TRUV_ImgD[99] = 128;
    bb_truv_TRUV_GameMode = 10;
    bb_truv_TRUV_EndofGame = 1;
    std::vector<float> upperY;
    // The counter starts at 1 and each GameOver call advances it, so loop frame n is the call
    // after which the counter reads n.
    for (int frame = 2; frame <= 161; frame++) {
        ClearCommands();
        bb_truv_GameOver();
        std::vector<Command> commands = RecordedCommands();
        // y stays 0 when no glyph of font 99 is recorded that frame, which stands for off screen.
        float y = 0;
        for (const Command& c : commands)
            if (c.kind == 1 && c.slot == 99) { y = c.y; break; }
        upperY.push_back(y);
        if (frame < 90) {
            EXPECT_EQ(10, bb_truv_TRUV_GameMode) << frame;
        } else if (frame == 90) {
            EXPECT_EQ(1, bb_truv_TRUV_GameMode) << "the return to the menu at frame 90";
        }
    }
    EXPECT_EQ(0, bb_truv_TRUV_EndofGame) << "over after frame 160";
    EXPECT_EQ(0, bb_truv_TRUV_EndReason);
    // Frame n shows phase n - 1: off screen at first, 264 (centre less 36) from frame 41 until the slide-out.
    EXPECT_EQ(0, upperY[0]) << "frame 2 draws its words far above the screen, where no glyph is recorded";
    EXPECT_EQ(264, upperY[41 - 2]);
    EXPECT_EQ(264, upperY[120 - 2]);
    EXPECT_EQ(0, upperY[160 - 2]) << "gone again at the end";
}

// With difficulty 3's best at {300, 200, 100, 0, 0}, a score of 125 ranks 2. Entry 62 = 60 + 2
// gets the score, and entry 72 = 60 + 10 + 2 gets the events count 19. Entry 65, the newest
// history slot, also gets 125.
TEST_F(GameFlowTest, ReturningToTheMenuRecordsTheScoreCountsTheGameAndSaves) {
    // Deleting any earlier file makes the final read see only this return's save.
    std::remove(".velkorstate");
    bb_truv_TRUV_GameType = 3;
    bb_truv_TRUV_GameMode = 1;
    bb_truv_plr[kPlrScore] = 125.0f;
    bb_truv_plr[kPlrEvents] = 19;
    WriteBest(bb_truv_TRUV_Score, 3, {300, 200, 100, 0, 0});
    game_.p_GotoMenu();
    EXPECT_EQ(0, bb_truv_TRUV_GameMode);
    EXPECT_EQ(3, bb_truv_TRUV_LastPlay);
    EXPECT_EQ(2, bb_truv_TRUV_LastRank);
    EXPECT_EQ(125, bb_truv_TRUV_Score[62]);
    EXPECT_EQ(19, bb_truv_TRUV_Score[72]);
    EXPECT_EQ(125, bb_truv_TRUV_Score[65]);
    EXPECT_EQ(1, bb_truv_TRUV_Set[5]);
    EXPECT_EQ(1, bb_truv_kdis[0]) << "controls must be released before the menu acts";
    std::ifstream state(".velkorstate");
    std::string record((std::istreambuf_iterator<char>(state)), std::istreambuf_iterator<char>());
    // rfind with position 0 returns 0 only when the record begins with the prefix.
    EXPECT_EQ(0u, record.rfind("TRUV_v2.0|", 0)) << "the settings record is saved";
}

// A valid record whose games-played count (settings entry 5) sits at the int limit: finishing a game keeps it
// there, the same in every build, and the record written back passes its own checks at the next start.
TEST_F(GameFlowTest, GamesPlayedStopsAtTheLimitAndTheSavedRecordStaysValid) {
    // The count saturates upward: MAX − 1 becomes MAX and MAX stays MAX, while INT_MIN goes up by
    // one. INT_MIN is written as −2147483647 − 1 because 2147483648 does not fit in an int
    // literal.
    struct Case { int before, after; };
    const Case cases[] = {{2147483646, 2147483647}, {2147483647, 2147483647}, {-2147483647 - 1, -2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The fixture: the record an earlier run saved with that count and a volume other than the default.
        bb_truv_TRUV_Set[5] = c.before;
        bb_truv_TRUV_Set[0] = 3;
        // Saving and reloading first proves the record accepts this count before the game is
        // played.
        bb_truv_Save();
        bb_truv_TRUV_Set[5] = 0;
        bb_truv_Load();
        ASSERT_EQ(c.before, bb_truv_TRUV_Set[5]);

        bb_truv_TRUV_GameType = 1;
        bb_truv_plr[kPlrScore] = 10.0f;
        game_.p_GotoMenu();
        EXPECT_EQ(c.after, bb_truv_TRUV_Set[5]);

        bb_truv_TRUV_Set[5] = 0;
        // Setting volume 7 and games played to 0 before the load shows whether the load took the
        // record's values.
        bb_truv_TRUV_Set[0] = 7;
        bb_truv_Load();
        EXPECT_EQ(c.after, bb_truv_TRUV_Set[5]);
        EXPECT_EQ(3, bb_truv_TRUV_Set[0]) << "the settings check failed, so the defaults came back";
    }
}

}  // namespace
