// framework_menu_test.cpp -- the title screen's lists and the option row, driven by key presses and mouse
// clicks through the real input device and the framework's controls
#include "framework_menu_fixture.h"

using namespace menutest;

namespace {

// Adds a game object whose menu methods act as the screen that each fixture update runs; the
// lambdas capture this, so they always call the current mygame.
class MenuTest : public MenuFixture {
protected:
    std::function<void()> MainList() {
        // AllowName is read each time the lambda runs, not when MainList is called, so a test can
        // switch between the two lists between updates.
        return [this] { bb_truv_TRUV_AllowName == 1 ? mygame.p_Menu_A_Plus() : mygame.p_Menu_A(); };
    }
    std::function<void()> TitleScreen() {
        return [this] { mygame.p_MainMenu(); };
    }

    c_MyGame mygame;
};

// The main list without the name: rows of 48 ending at the bottom, at x 200, entry k at y 408 + 48 k.
float MainRowY(int entry) { return 408.0f + 48.0f * entry; }

}  // namespace

// ---- the main list ----

TEST_F(MenuTest, HoldingDownMovesTheHighlightOnce) {
    Press(kDown);
    // Ten updates with Down held move the highlight from 0 to 1 only once; the release and one
    // plain update let the following tap count as a new press.
    Updates(10, MainList());
    EXPECT_EQ(bb_truv_TRUV_MenuPos[1], 1);
    Release(kDown);
    Update(MainList());
    Tap(kDown, MainList());
    EXPECT_EQ(bb_truv_TRUV_MenuPos[1], 2);
    // Neither end is passed.
    for (int i = 0; i < 5; ++i) Tap(kDown, MainList());
    // Without the name the list has entries 0 to 3, so five more taps stop at 3 and five taps up
    // stop at 0.
    EXPECT_EQ(bb_truv_TRUV_MenuPos[1], 3);
    for (int i = 0; i < 5; ++i) Tap(kUp, MainList());
    EXPECT_EQ(bb_truv_TRUV_MenuPos[1], 0);
}

TEST_F(MenuTest, PressOnAnotherEntryHighlightsItAndASecondPressActivates) {
    // Entry 1 sits at y 456. The first click only moves the highlight there; nothing is activated
    // yet.
    Click(220, MainRowY(1), MainList());
    EXPECT_EQ(bb_truv_TRUV_MenuPos[1], 1);
    EXPECT_EQ(bb_truv_TRUV_OptCred, 0);
    // Held down, the press does nothing more.
    MouseDown(220, MainRowY(1));
    Updates(3, MainList());
    // A press on the already highlighted entry activates it, setting OptCred to 1 and MenuPos[47]
    // to 128.
    EXPECT_EQ(bb_truv_TRUV_OptCred, 1);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[47], 128);
    // OptCred is cleared while the mouse stays down, so three more updates show whether the same
    // held press fires again.
    bb_truv_TRUV_OptCred = 0;
    Updates(3, MainList());
    EXPECT_EQ(bb_truv_TRUV_OptCred, 0);
}

TEST_F(MenuTest, EntriesOpenTheirScreens) {
    struct Case {
        int allowName, entry;
        int page, optCred, scroll;
    };
    // Each case gives AllowName, the highlighted entry, and the expected MenuPos[0], OptCred and
    // MenuPos[47]. With the name shown, later entries move down one: {0, 1} and {1, 2} give the
    // same result.
    const Case cases[] = {
        {0, 0, 2, 0, -1}, {0, 1, 1, 1, 128}, {0, 2, 1, 2, -1},
        {1, 0, 2, 0, -1}, {1, 1, 1, 3, 0},   {1, 2, 1, 1, 128}, {1, 3, 1, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowName << " " << c.entry);
        bb_truv_TRUV_AllowName = c.allowName;
        // Every field is reset per case because the previous tap changed the page, OptCred and
        // MenuPos[47].
        bb_truv_TRUV_MenuPos[0] = 1;
        bb_truv_TRUV_MenuPos[1] = c.entry;
        bb_truv_TRUV_MenuPos[47] = -1;
        bb_truv_TRUV_OptCred = 0;
        Tap(kEnter, MainList());
        EXPECT_EQ(bb_truv_TRUV_MenuPos[0], c.page);
        EXPECT_EQ(bb_truv_TRUV_OptCred, c.optCred);
        EXPECT_EQ(bb_truv_TRUV_MenuPos[47], c.scroll);
    }
}

TEST_F(MenuTest, WithoutQuitTheListSitsOneRowLower) {
    struct Case {
        int allowName, hasQuit;
        float firstRowY;
    };
    // Without the name, dropping Quit lowers the first row from 408 to 456, one row of 48. With
    // the name the rows are 40 apart, 400 then 440.
    const Case cases[] = {{0, 1, 408}, {0, 0, 456}, {1, 1, 400}, {1, 0, 440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowName << " " << c.hasQuit);
        bb_truv_TRUV_AllowName = c.allowName;
        bb_truv_HasQuit = c.hasQuit;
        Update(MainList());
        std::vector<Drawn> marks = Glyphs('>');
        // Setup leaves MenuPos[1] at 0, so the single '>' mark is on the first row.
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_FLOAT_EQ(marks[0].y, c.firstRowY);
        // The number of 'Q' glyphs is 1 when HasQuit is 1 and 0 when it is 0.
        EXPECT_EQ(Glyphs('Q').size(), static_cast<size_t>(c.hasQuit));
    }
}

TEST_F(MenuTest, NameEntryShowsThePlayersName) {
    bb_truv_TRUV_AllowName = 1;
    // NewUser is called before drawing so that the name row has text to show; the glyph counts
    // below check that text.
    bb_truv_NewUser();
    Update(MainList());
    EXPECT_EQ(Glyphs('E').size(), 1u);  // "Name - Enter Name   "
    EXPECT_EQ(Glyphs('N').size(), 2u);
}

TEST_F(MenuTest, QuitEndsTheProgramWithExitCodeZero) {
    bb_truv_TRUV_MenuPos[1] = 3;
    // Activating entry 3 ends the process, so EXPECT_EXIT runs the tap in a child process. It
    // passes only on exit code 0 and places no requirement on output.
    EXPECT_EXIT(Tap(kEnter, MainList()), ::testing::ExitedWithCode(0), "");
}

// ---- the difficulty list ----

TEST_F(MenuTest, DifficultyListWrapsAndChoosesAGame) {
    // Page 2 is the difficulty list; MenuPos[2] holds its highlight.
    bb_truv_TRUV_MenuPos[0] = 2;
    bb_truv_TRUV_MenuPos[2] = 0;
    Tap(kUp, TitleScreen());
    EXPECT_EQ(bb_truv_TRUV_MenuPos[2], 2);  // up on "Easy" highlights "Hard"
    Tap(kDown, TitleScreen());
    EXPECT_EQ(bb_truv_TRUV_MenuPos[2], 0);
    // From entry 0, Down moves to entry 1. Enter there sets GameMode 11 and GameType 2.
    Tap(kDown, TitleScreen());
    EXPECT_EQ(bb_truv_TRUV_GameMode, 0);
    Tap(kEnter, TitleScreen());
    EXPECT_EQ(bb_truv_TRUV_GameMode, 11);
    EXPECT_EQ(bb_truv_TRUV_GameType, 2);
    EXPECT_EQ(bb_truv_KeyPadMouse, 0);  // chosen with the keyboard
}

TEST_F(MenuTest, DifficultyListGoesBackWithEscapeButtonsOrTheArrow) {
    // Each way must bring page 2 back to page 1 without starting a game. The click at (64, 64) is
    // the back arrow.
    const std::function<void()> ways[] = {
        [this] { Tap(kEscape, TitleScreen()); },
        [this] { Tap(kKeyX, TitleScreen()); },
        [this] { Tap(kKeyC, TitleScreen()); },
        [this] { Click(64, 64, TitleScreen()); },
    };
    for (const auto& way : ways) {
        // The page is reset to 2 before each way because every way leaves it at 1.
        bb_truv_TRUV_MenuPos[0] = 2;
        way();
        EXPECT_EQ(bb_truv_TRUV_MenuPos[0], 1);
        EXPECT_EQ(bb_truv_TRUV_GameMode, 0);
    }
}

TEST_F(MenuTest, TitleBackgroundSlidesBetweenThePages) {
    bb_truv_TRUV_MenuPos[5] = 400;
    Update(TitleScreen());
    // On page 1 one update moves MenuPos[5] by 32, from 400 to 368. Starting from 368 on page 2,
    // forty steps of 32 would go past 800.
    EXPECT_EQ(bb_truv_TRUV_MenuPos[5], 368);
    bb_truv_TRUV_MenuPos[0] = 2;
    Updates(40, TitleScreen());
    EXPECT_EQ(bb_truv_TRUV_MenuPos[5], 800);  // kept within 0 .. jscrw
    EXPECT_EQ(bb_truv_TRUV_MenuPos[10], 140);
}

// ---- the option row ----

namespace {

// Row at y 300 for setting 1, highlighted when MenuPos[49] is 2, with range 0 to 10. It returns 1
// on the update where it is activated.
int ScaleRow() { return bb_truv_Option(300, 1, 2, 1, String("SFX"), 0, 10, kToggleOffOn); }

}  // namespace

TEST_F(MenuTest, ScaleRowJumpsBetweenItsEnds) {
    // Enter sends any value above 0 to 0, for example 10 or 3, and sends 0 to 10.
    const struct { int from, to; } cases[] = {{10, 0}, {3, 0}, {0, 10}};
    bb_truv_TRUV_MenuPos[49] = 2;
    for (const auto& c : cases) {
        bb_truv_TRUV_Set[1] = c.from;
        int activated = 0;
        Press(kEnter);
        Update([&] { activated = ScaleRow(); });
        EXPECT_EQ(activated, 1);
        EXPECT_EQ(bb_truv_TRUV_Set[1], c.to) << "from " << c.from;
        Release(kEnter);
        // Clearing kdis between cases lets the next Enter press register.
        for (int& entry : bb_truv_kdis) entry = 0;
    }
}

TEST_F(MenuTest, ScaleRowStepsOncePerPressAndStaysInRange) {
    bb_truv_TRUV_MenuPos[49] = 2;
    bb_truv_TRUV_Set[1] = 9;
    Press(kRight);
    // Five updates with Right held raise the value from 9 to 10 only once.
    for (int i = 0; i < 5; ++i) Update([] { ScaleRow(); });
    EXPECT_EQ(bb_truv_TRUV_Set[1], 10);
    // Clearing kdis[31] lets the held Right count again, but 10 is the top of the range, so the
    // value stays.
    bb_truv_kdis[31] = 0;
    Update([] { ScaleRow(); });
    EXPECT_EQ(bb_truv_TRUV_Set[1], 10);
    // A row that is not highlighted ignores the keys.
    bb_truv_TRUV_MenuPos[49] = 0;
    Release(kRight);
    Press(kLeft);
    bb_truv_kdis[31] = 0;
    Update([] { ScaleRow(); });
    EXPECT_EQ(bb_truv_TRUV_Set[1], 10);
}

TEST_F(MenuTest, PressOnAScaleMarkSetsTheValue) {
    bb_truv_TRUV_MenuPos[49] = 2;
    bb_truv_TRUV_Set[1] = 7;
    // Mark i sits at x = 400 + 22 i - 88; its box is centred 6 to the left.
    MouseDown(400 + 22 * 2 - 88 - 6, 300);
    Update([] { ScaleRow(); });
    EXPECT_EQ(bb_truv_TRUV_Set[1], 2);
    // Moving to mark 5 (x 416) while the button is still held sets 5 without any release.
    MouseMove(400 + 22 * 5 - 88 - 6, 300);
    Update([] { ScaleRow(); });
    EXPECT_EQ(bb_truv_TRUV_Set[1], 5);
    MouseUp();
}

TEST_F(MenuTest, FirstPressOnAMarkOfAnotherRowHighlightsItAndSetsTheValue) {
    bb_truv_TRUV_MenuPos[49] = 0;
    bb_truv_TRUV_Set[1] = 5;
    // A press at x 504 hits mark 9 on a row that is not highlighted.
    MouseDown(400 + 22 * 9 - 88 - 6, 300);
    Update([] { ScaleRow(); });
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 2);
    EXPECT_EQ(bb_truv_TRUV_Set[1], 9);
    EXPECT_EQ(bb_truv_kdis[34], -2);  // the press now drags along the scale, not the list
}

TEST_F(MenuTest, TogglesAreSpacedAroundTheirCentre) {
    // The value text is centred on x 472: padding keeps the visible word on its side of the centre.
    struct Case {
        int style, value;
        char first;
        float firstX;
    };
    const Case cases[] = {
        {kToggleOffOn, 1, 'O', 521},             // "    On"
        {kToggleOffOn, 0, 'O', 427},             // "Off   "
        {kToggleStandardInverted, 1, 'I', 372},  // "Inverted   "
        {kToggleStandardInverted, 0, 'S', 443},  // "   Standard"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.value);
        bb_truv_TRUV_Set[22] = c.value;
        Update([&] { bb_truv_Option(300, 22, 7, 47, String("x"), 0, 1, c.style); });
        std::vector<Drawn> glyphs = Glyphs(c.first);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_FLOAT_EQ(glyphs[0].x, c.firstX);
        // A row at y 300 draws its value text at y 292.
        EXPECT_FLOAT_EQ(glyphs[0].y, 292);
    }
}

TEST_F(MenuTest, PressOnAHighlightedToggleFlipsItOnce) {
    bb_truv_TRUV_MenuPos[49] = 7;
    bb_truv_TRUV_Set[22] = 0;
    auto row = [] { bb_truv_Option(300, 22, 7, 47, String("Framerate [F1]"), 0, 1, kToggleOffOn); };
    MouseDown(472, 300);
    // Four updates with the button held at x 472 flip the toggle from 0 to 1 once.
    Updates(4, row);
    EXPECT_EQ(bb_truv_TRUV_Set[22], 1);
    MouseUp();
    // After the release, clearing kdis[33] and kdis[34] lets the next press flip the toggle back
    // to 0.
    bb_truv_kdis[33] = bb_truv_kdis[34] = 0;
    MouseDown(472, 300);
    Update(row);
    EXPECT_EQ(bb_truv_TRUV_Set[22], 0);
}

TEST_F(MenuTest, RowsFarOffScreenDrawNothing) {
    // Rows at y -97 and 697, just outside the 0 to 600 screen, return 0 and record no draw
    // commands.
    for (float y : {-97.0f, 697.0f}) {
        Update([&] { EXPECT_EQ(bb_truv_Option(y, 1, 2, 1, String("SFX"), 0, 10, 0), 0); });
        EXPECT_EQ(bb_truv_Sprtup, 0);
    }
}
