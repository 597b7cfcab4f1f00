// framework_name_entry_test.cpp -- the name entry driven by real key events: cycling, repeat, cursor, finish
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/input_device.h"

namespace {

// ---- fixture ----

constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39;
constexpr int kButton1 = 'Z', kButton2 = 'X', kButton4 = 'V', kEnter = 13;
// The name entry keeps its cursor cell in this entry of the shared bb_truv_TRUV_MenuPos table, so
// another screen can leave any value there, as the out-of-range cursor case does.
constexpr int kCursor = 47;  // entry of bb_truv_TRUV_MenuPos
// A cell holds a character code minus 32, as SetName in the online tests stores it: 0 is a space,
// 33 'A', 25 '9', 32 '@' and 94 '~'.
constexpr int kSpace = 0, kA = 33, kB = 34, kC = 35, kD = 36, kNine = 25, kAt = 32, kTilde = 94;

// A game object with a clock the test moves and a state store that counts what it is given.
class RecordingGame : public BBGame {
public:
    // Timing comes only from `now`, which Update moves by 16 per call, so every update of the
    // entry sees a clock 16 ms later than the one before.
    int Millisecs() override { return now; }
    // Counts each save and keeps the last state string, so the finishing cases can check that one
    // save happened and how the text begins.
    int SaveState(String state) override {
        saves++;
        saved = state;
        return 0;
    }

    int now = 1000;
    int saves = 0;
    String saved;
};

class NameEntryTest : public ::testing::Test {
protected:
    // Installs the recording game and a fresh input device as the globals the entry reads, then
    // resets the name, the cursor, the credit option and bb_truv_kdis, so nothing from an earlier
    // test carries over. The closing Update runs one frame with no key held before any case
    // presses a key.
    void SetUp() override {
        game = std::make_unique<RecordingGame>();
        bb_app__game = game.get();
        input = std::make_shared<c_InputDevice>();
        input->m_new();
        bb_input_SetInputDevice(input);
        bb_truv_TRUV_GameNum = 4127;
        for (int& entry : bb_truv_TRUV_Username) entry = kSpace;
        for (int& lock : bb_truv_kdis) lock = 0;
        bb_truv_TRUV_MenuPos[kCursor] = 0;
        bb_truv_TRUV_OptCred = 3;
        bb_truv_TRUV_ForceSend = 0;
        Update();
    }

    // Both global pointers are cleared before the game object is destroyed, so neither global is
    // left pointing at a freed object.
    void TearDown() override {
        bb_input_SetInputDevice(nullptr);
        bb_app__game = nullptr;
        game.reset();
    }

    // One update of the name entry between the input device's brackets, as the game runs it.
    void Update() {
        // The order matters: DoControls turns this update's key events into control state before
        // EnterName acts on it. Setting Sprtup to 0 empties the draw command list, so a case that
        // reads bb_truv_TRUV_Draw sees only the commands of this update.
        input->p_BeginUpdate();
        bb_truv_DoControls();
        bb_truv_Sprtup = 0;
        bb_truv_EnterName();
        input->p_EndUpdate();
        game->now += 16;
    }

    void Press(int key) { input->p_KeyEvent(c_BBGameEvent::KeyDown, key); }
    void Release(int key) { input->p_KeyEvent(c_BBGameEvent::KeyUp, key); }
    // Each half gets its own update: the key is seen down for one update and then up for one,
    // which ends any wait for release before the next press.
    void Tap(int key) {
        Press(key);
        Update();
        Release(key);
        Update();
    }

    int Cell(int cell) const { return bb_truv_TRUV_Username[cell]; }
    int CursorCell() const { return bb_truv_TRUV_MenuPos[kCursor]; }

    std::unique_ptr<RecordingGame> game;
    Ref<c_InputDevice> input;
};

// ---- character cycling ----

TEST_F(NameEntryTest, HoldingUpOnASpaceStepsThroughTheLettersAfter30Then15ThenEvery2Updates) {
    // Up stays held for 52 updates, and the number of each update that changes cell 0 is recorded.
    Press(kUp);
    std::vector<int> stepAt;
    std::vector<int> values;
    for (int update = 1; update <= 52; update++) {
        const int before = Cell(0);
        Update();
        if (Cell(0) != before) {
            stepAt.push_back(update);
            values.push_back(Cell(0));
        }
    }
    // Steps come at updates 1, 31, 46, 48, 50 and 52: the first on the press, then gaps of 30 and
    // 15, then 2. This gives at least four values, A through D, starting from a space.
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ((std::vector<int>{kA, kB, kC, kD}), std::vector<int>(values.begin(), values.begin() + 4));
    EXPECT_EQ(30, stepAt[1] - stepAt[0]);
    EXPECT_EQ(15, stepAt[2] - stepAt[1]);
    for (size_t step = 3; step < stepAt.size(); step++) EXPECT_EQ(2, stepAt[step] - stepAt[step - 1]);
}

TEST_F(NameEntryTest, ReleasingTheDirectionStartsTheRepeatOverAt30) {
    // After 50 held updates the repeat is already stepping every 2 updates. The release and the
    // new press must bring back the 30-update wait.
    Press(kUp);
    for (int update = 0; update < 50; update++) Update();
    Release(kUp);
    Update();
    const int before = Cell(0);
    Press(kUp);
    // The new press steps on its first update. The next 29 updates change nothing, and the 30th
    // steps again.
    Update();
    EXPECT_EQ(before + 1, Cell(0));
    for (int update = 0; update < 29; update++) Update();
    EXPECT_EQ(before + 1, Cell(0));
    Update();
    EXPECT_EQ(before + 2, Cell(0));
}

// The cycle is not plain code order. Up from a space goes to A, and up from ~ wraps to A. Down
// from a space goes to 9, and down from ! wraps to ~. Both 30 going up and @ going down reach a
// space.
TEST_F(NameEntryTest, OneStepUpOrDownFollowsTheWrapRules) {
    struct Case {
        int key;
        int from;
        int to;
    };
    const Case cases[] = {
        {kUp, kSpace, kA},    {kUp, kTilde, kA},  {kUp, 30, kSpace}, {kUp, kA, kB},
        {kDown, kSpace, kNine}, {kDown, 1, kTilde}, {kDown, kAt, kSpace}, {kDown, kB, kA},
    };
    for (const Case& c : cases) {
        bb_truv_TRUV_Username[0] = c.from;
        // A tap keeps Up or Down held for only one update, so each case steps exactly once, and
        // the release lets the next case's press count as new.
        Tap(c.key);
        EXPECT_EQ(c.to, Cell(0)) << (c.key == kUp ? "up from " : "down from ") << c.from;
    }
}

// A hand-edited state file can put any integer into a name entry: it draws as a space, steps like one, and no
// glyph outside the font's frames is ever asked for.
TEST_F(NameEntryTest, AValueThatIsNoCharacterDrawsAndStepsAsASpace) {
    // An unused font slot with 128 frames marks the name glyphs apart from other drawing. A frame
    // outside 0..127 in any command for this slot would show a glyph asked for past the font.
    const int font = 99;
    bb_truv_TRUV_Font = font;
    bb_truv_TRUV_ImgD[font] = 128;
    // The first cell is under the cursor: its glyph sits at (jscrw / 2 - 184, jscrh / 2 - 16).
    const float cellX = bb_truv_jscrw / 2.0f - 184, cellY = bb_truv_jscrh / 2.0f - 16;
    // The values cover both int extremes and codes just past ~ (95) and at the frame count (128).
    const int values[] = {-1, -2147483647 - 1, 95, 128, 129, 5000, 2147483647};
    for (int value : values) {
        bb_truv_TRUV_Username[0] = value;
        Update();
        int cellGlyphs = 0;
        // A draw command is 20 floats. Field 9 equal to 1 with field 10 naming the slot marks an
        // image; fields 11 and 12 hold its position and field 13 its frame.
        for (int command = 0; command < bb_truv_Sprtup; command++) {
            const float* record = &bb_truv_TRUV_Draw[20 * command];
            if (record[9] != 1 || record[10] != font) continue;
            EXPECT_GE(record[13], 0) << value;
            EXPECT_LT(record[13], 128) << value;
            // Exactly one glyph is drawn at the cursor cell's position, and it must be frame 0,
            // the space.
            if (record[11] == cellX && record[12] == cellY) {
                EXPECT_EQ(0, record[13]) << value;
                cellGlyphs++;
            }
        }
        EXPECT_EQ(1, cellGlyphs) << value;
    }
    // Out-of-range values step as a space would: up from 5000 gives A, and down from -7 gives 9.
    bb_truv_TRUV_Username[0] = 5000;
    Tap(kUp);
    EXPECT_EQ(kA, Cell(0));
    bb_truv_TRUV_Username[0] = -7;
    Tap(kDown);
    EXPECT_EQ(kNine, Cell(0));
    // The font is global, so it is set back to 0 for later tests.
    bb_truv_TRUV_Font = 0;
}

// ---- cursor ----

TEST_F(NameEntryTest, Button1MovesRightAndCarriesTheLetterIntoABlankCell) {
    // Button 1 moves the cursor from cell 0 to cell 1 and copies C into the blank cell.
    bb_truv_TRUV_Username[0] = kC;
    Tap(kButton1);
    EXPECT_EQ(1, CursorCell());
    EXPECT_EQ(kC, Cell(1));
}

TEST_F(NameEntryTest, Button1AtTheLastCellStaysThereAndFillsItOnlyWhenBlank) {
    struct Case {
        int last, expected;
    };
    // The cell before holds B: a blank last cell takes it, a letter stays.
    const Case cases[] = {{kSpace, kB}, {kD, kD}};
    for (const Case& c : cases) {
        // Cell 12 is the last of the 13 cells (0..12). Cell 11 must keep its B in both cases.
        bb_truv_TRUV_MenuPos[kCursor] = 12;
        bb_truv_TRUV_Username[11] = kB;
        bb_truv_TRUV_Username[12] = c.last;
        Tap(kButton1);
        EXPECT_EQ(12, CursorCell());
        EXPECT_EQ(c.expected, Cell(12)) << c.last;
        EXPECT_EQ(kB, Cell(11));
    }
}

// The cursor starts at cell 0. Left wraps it to 12, and Right from 12 wraps it back to 0.
TEST_F(NameEntryTest, LeftAndRightWrapAroundTheThirteenCells) {
    Tap(kLeft);
    EXPECT_EQ(12, CursorCell());
    Tap(kRight);
    EXPECT_EQ(0, CursorCell());
    Tap(kRight);
    EXPECT_EQ(1, CursorCell());
}

// Button 2 blanks cell 3 and steps back to 2. At cell 0 it stays there instead of wrapping as Left
// does.
TEST_F(NameEntryTest, Button2ClearsTheCellAndStepsBack) {
    bb_truv_TRUV_MenuPos[kCursor] = 3;
    bb_truv_TRUV_Username[3] = kD;
    Tap(kButton2);
    EXPECT_EQ(kSpace, Cell(3));
    EXPECT_EQ(2, CursorCell());
    bb_truv_TRUV_MenuPos[kCursor] = 0;
    Tap(kButton2);
    EXPECT_EQ(0, CursorCell());
}

// A cursor of 128 lies outside 0..12. The one Up press both sets it to 0 and steps that cell from
// a space to A.
TEST_F(NameEntryTest, ACursorLeftOutsideTheCellsByAnotherScreenStartsAtTheFirst) {
    bb_truv_TRUV_MenuPos[kCursor] = 128;  // the options list keeps its scroll in the same entry
    Tap(kUp);
    EXPECT_EQ(0, CursorCell());
    EXPECT_EQ(kA, Cell(0));
}

TEST_F(NameEntryTest, EachMoveWaitsForAllControlsToBeReleased) {
    // Holding Right for 10 updates moves the cursor only once, because a further move needs every
    // control up first.
    Press(kRight);
    for (int update = 0; update < 10; update++) Update();
    EXPECT_EQ(1, CursorCell());
    Release(kRight);
    Update();
    Tap(kRight);
    EXPECT_EQ(2, CursorCell());
}

// ---- finishing ----

TEST_F(NameEntryTest, EveryWayOutSavesAndAsksForAScoreExchangeEvenWithTheNameUnchanged) {
    // Both keys finish the entry. The credit option, the send flag and bb_truv_kdis are reset per
    // key, so the second key starts from the same state as the first.
    for (int key : {kButton4, kEnter}) {
        bb_truv_TRUV_OptCred = 3;
        bb_truv_TRUV_ForceSend = 0;
        for (int& lock : bb_truv_kdis) lock = 0;
        const int savesBefore = game->saves;
        Press(key);
        Update();
        // No update follows the release, so nothing after the finishing update can change the
        // counts checked below.
        Release(key);
        // One save per finish. The credit option drops from 3 to 0, the send flag goes to 1, and
        // the saved state starts with its version tag.
        EXPECT_EQ(savesBefore + 1, game->saves) << key;
        EXPECT_EQ(0, bb_truv_TRUV_OptCred) << key;
        EXPECT_EQ(1, bb_truv_TRUV_ForceSend) << key;
        EXPECT_TRUE(game->saved.StartsWith(String("TRUV_v2.0|"))) << key;
    }
}

// Enter finishes in one update and leaves the cursor on cell 0. Button 1 would have moved it to
// cell 1.
TEST_F(NameEntryTest, TheEnterKeyFinishesWithoutMovingTheCursor) {
    Press(kEnter);
    Update();
    Release(kEnter);
    EXPECT_EQ(0, CursorCell());
    EXPECT_EQ(0, bb_truv_TRUV_OptCred);
}

}  // namespace
