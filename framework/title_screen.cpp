// title_screen.cpp -- the title screen: sliding artwork, background, logo, the main and difficulty lists
#include <algorithm>

#include "framework/draw.h"
#include "framework/menu_local.h"
#include "framework/online.h"
#include "framework/settings.h"
#include "framework/text.h"
#include "game/my_game.h"
#include "runtime/error.h"

using namespace truv;

// ---- internal helpers ----

namespace {

constexpr int kMainPage = 1;
constexpr int kDifficultyPage = 2;
constexpr int kIntroEnd = 140;
constexpr int kSlideStep = 32;
constexpr int kStartGameMode = 11;

enum class MainAction { kStart, kName, kOptions, kCredits, kQuit };

struct MainEntry {
    MainAction action;
    String label;
};

// Every action plays the activate effect before it acts. Start only switches to the difficulty
// page. Name and Options each set bb_truv_TRUV_OptCred and menu slot 47. Credits sets only
// bb_truv_TRUV_OptCred.
void Activate(MainAction action) {
    Act(kEffectActivate);
    switch (action) {
    case MainAction::kStart:
        bb_truv_TRUV_MenuPos[0] = kDifficultyPage;
        break;
    case MainAction::kName:
        bb_truv_TRUV_OptCred = 3;
        bb_truv_TRUV_MenuPos[47] = 0;
        break;
    case MainAction::kOptions:
        bb_truv_TRUV_OptCred = 1;
        bb_truv_TRUV_MenuPos[47] = 128;
        break;
    case MainAction::kCredits:
        bb_truv_TRUV_OptCred = 2;
        break;
    case MainAction::kQuit:
        bbError(String());
    }
}

// The main list in either form: rows of `rowHeight` ending at the bottom of the screen, so a list without
// "Quit" sits one row lower.
void MainList(c_MyGame& game, const MainEntry* entries, int count, int rowHeight) {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    const Array<int>& lock = bb_truv_kdis;
    // The list's left edge is a quarter of the screen width.
    float x = static_cast<float>(bb_truv_jscrw / 4);
    // The rows end exactly at the bottom edge: with a screen height of 480 and 5 rows of 48, top
    // is 240 and the last row spans 432 to 480.
    int top = bb_truv_jscrh - rowHeight * count;
    // The highlight is clamped and written back, so a list that became shorter (Quit missing, Name
    // removed) never keeps an out-of-range menu[1].
    int highlight = menu[1] = ClampInt(menu[1], 0, count - 1);

    int pressed = -1;
    // Every row is drawn, but only the first row that reports a press is kept.
    for (int k = 0; k < count; k++) {
        float y = static_cast<float>(top + rowHeight * k);
        if (game.p_TBut(x, y, entries[k].label, k == highlight ? 1 : 0, rowHeight) && pressed < 0) pressed = k;
    }

    if (lock[kMenuLock] == 0) {
        // A press on a row other than the highlighted one only moves the highlight. A press on the
        // highlighted row activates it. Up and Down stop at the ends here and do not wrap.
        if (pressed >= 0 && pressed != highlight) {
            menu[1] = pressed;
            Act(kEffectMove);
        } else if (pressed >= 0 || Held(kControlButton1)) {
            Activate(entries[highlight].action);
        } else if (Held(kControlUp) && highlight > 0) {
            menu[1] = highlight - 1;
            Act(kEffectMove);
        } else if (Held(kControlDown) && highlight < count - 1) {
            menu[1] = highlight + 1;
            Act(kEffectMove);
        }
    }
    // The lock is cleared only when bb_truv_mdAll is 0 and none of the five controls the list
    // reacts to is held.
    if (bb_truv_mdAll == 0 && !Held(kControlUp) && !Held(kControlDown) && !Held(kControlButton1) &&
        !Held(kButton2)) {
        lock[kMenuLock] = 0;
    }
}

// At most five entries are added (Start, Name, Options, Credits, Quit), so callers pass arrays of
// 5.
int MainEntries(MainEntry* entries, bool withName) {
    int count = 0;
    entries[count++] = {MainAction::kStart, String("Start Game")};
    if (withName) entries[count++] = {MainAction::kName, String("Name - ") + bb_truv_MyName()};
    entries[count++] = {MainAction::kOptions, String("Options")};
    entries[count++] = {MainAction::kCredits, String("Credits")};
    if (bb_truv_HasQuit == 1) entries[count++] = {MainAction::kQuit, String("Quit")};
    return count;
}

// Two diagonal halves that part as the background slides (offset m).
void DrawBackground(float m) {
    // Both triangles reach 128 px or more past the screen edges. m runs from 0 down to -2 × screen
    // width, which moves the first triangle left and the second right.
    float w = static_cast<float>(bb_truv_jscrw), h = static_cast<float>(bb_truv_jscrh);
    bb_truv_ResetDraw();
    bb_truv_SetCol(100, 100, 0, 0.75f);
    bb_truv_Triangle(m - 124, -128, w + m + 132, h + 128, m - 124, h + 128);
    bb_truv_SetCol(100, 50, 0, 0.75f);
    bb_truv_Triangle(-m - 128, -128, w - m + 132, -128, w - m + 132, h + 128);
}

// The three pieces of the artwork slide in from the top, the left and the bottom, one after another.
void DrawArtwork(int intro) {
    // Each piece sits 8 px away per intro step still to go. The bottom piece lands at intro 100,
    // the left at 120 and the top at 140. At intro 0 the top piece is 1120 px above centre.
    float cx = static_cast<float>(bb_truv_jscrw / 2), cy = static_cast<float>(bb_truv_jscrh / 2);
    bb_truv_ResetDraw();
    bb_truv_SetSize(0.85f);
    bb_truv_DrawImg(kTitleArt, cx, cy - 8.0f * std::max(0, 140 - intro), 0);
    bb_truv_DrawImg(kTitleArt, cx - 8.0f * std::max(0, 120 - intro), cy, 2);
    bb_truv_DrawImg(kTitleArt, cx, cy + 8.0f * std::max(0, 100 - intro), 1);
}

void DrawLogo(int intro) {
    // The logo falls into place by intro 100. In landscape it starts at y = 8 × (16 − 100) = −672
    // and settles at 128; in portrait it settles at 160.
    int drop = std::max(0, 100 - intro);
    bb_truv_ResetDraw();
    bool portrait = bb_truv_TRUV_Orientation == 1;
    bb_truv_SetSize(portrait ? 0.35f : 0.4f);
    bb_truv_DrawImg(kLogo, static_cast<float>(bb_truv_jscrw / 2), 8.0f * ((portrait ? 20 : 16) - drop), 0);
}

}  // namespace

// ---- the title screen ----

int c_MyGame::p_MainMenu() {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    bb_truv_SetCLSCol(80, 140, 80, 1);
    // This update draws with the old intro value. The counter then rises by 4 and stops at 140, 35
    // updates after it started from 0.
    int intro = menu[10];
    menu[10] = std::min(kIntroEnd, intro + 4);
    DrawArtwork(intro);

    if (menu[0] == kDifficultyPage) {
        const char* names[] = {"Easy", "Normal", "Hard"};
        Array<String> labels(3);
        for (int i = 0; i < 3; i++) labels[i] = String(names[i]);
        // p_Menu_Basic returns 1 to 3 for a chosen difficulty and −1 otherwise. Each call also
        // adds 32 to menu[5], which slides the background.
        int chosen = p_Menu_Basic(labels);
        if (chosen >= 1 && chosen <= 3) {
            bb_truv_TRUV_GameMode = kStartGameMode;
            bb_truv_TRUV_GameType = chosen;
            bb_truv_GuessControlMethod();
        }
    }

    // m comes from menu[5] before this update's main-page step and clamp.
    float m = -2.0f * menu[5];
    DrawBackground(m);

    if (menu[0] == kMainPage) {
        if (bb_truv_TRUV_AllowName == 1) p_Menu_A_Plus();
        else p_Menu_A();
        // On the main page the slide shrinks by 32 per update. With a width of 640, a full slide
        // closes in 20 updates.
        menu[5] -= kSlideStep;
    }
    menu[5] = ClampInt(menu[5], 0, bb_truv_jscrw);

    DrawLogo(intro);
    bb_truv_ResetDraw();
    bb_truv_DrawImg(kInterfaceIcons, static_cast<float>(bb_truv_jscrw - 64), 48, 10);
    // At the fullest slide (m = −2 × width) the scoreboard's x is width + 64.
    bb_truv_Draw_Scoreboard(3.0f * bb_truv_jscrw + m + 64, static_cast<float>(bb_truv_jscrh - 190), 0, 0);
    return 0;
}

// ---- the main list ----

int c_MyGame::p_Menu_A() {
    MainEntry entries[5];
    int count = MainEntries(entries, false);
    bb_truv_ResetDraw();
    MainList(*this, entries, count, 48);
    return 0;
}

int c_MyGame::p_Menu_A_Plus() {
    MainEntry entries[5];
    int count = MainEntries(entries, true);
    bb_truv_ResetDraw();
    // The extra Name row is fitted by the smaller size and 40-px rows.
    bb_truv_SetSize(0.75f);
    MainList(*this, entries, count, 40);
    return 0;
}

// ---- the generic list ----

int c_MyGame::p_Menu_Basic(Array<String> labels) {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    const Array<int>& lock = bb_truv_kdis;
    // The count is stored in bb_truv_TRUV_Levels and menu[12], and the slide grows, even when the
    // list is empty. An empty list returns −1 before anything is drawn.
    int count = labels.Length();
    bb_truv_TRUV_Levels = count;
    menu[12] = count;
    menu[5] += kSlideStep;
    if (count == 0) return -1;

    bb_truv_ResetDraw();
    float x = static_cast<float>(bb_truv_jscrw / 4);
    int top = bb_truv_jscrh - 48 * count;
    // This list keeps its own highlight in menu[2], separate from the main list's menu[1].
    int highlight = menu[2] = ClampInt(menu[2], 0, count - 1);
    int pressed = -1;
    for (int k = 0; k < count; k++) {
        if (p_TBut(x, static_cast<float>(top + 48 * k), labels[k], k == highlight ? 1 : 0, 48) && pressed < 0)
            pressed = k;
    }
    bb_truv_SetSize(0.75f);
    bool back = bb_truv_Button(kInterfaceIcons, 64, 64, 11) != 0;
    bb_truv_SetSize(1);

    int chosen = -1;
    if (lock[kMenuLock] == 0) {
        if (pressed >= 0 && pressed != highlight) {
            menu[2] = pressed;
            Act(kEffectMove);
        } else if (pressed >= 0 || Held(kControlButton1)) {
            Act(kEffectActivate);
            chosen = highlight + 1;
        } else if (back || Held(kButton2) || Held(kButton3) || Held(kControlMenu)) {
            menu[0] = kMainPage;
            Act(kEffectActivate);
        } else if (Held(kControlUp)) {
            // Up and Down wrap here: with 3 rows, Up from row 0 goes to row 2.
            menu[2] = highlight == 0 ? count - 1 : highlight - 1;
            Act(kEffectMove);
        } else if (Held(kControlDown)) {
            menu[2] = highlight == count - 1 ? 0 : highlight + 1;
            Act(kEffectMove);
        }
    }
    // Unlike the main list, Button 3 and Menu must also be released before the lock clears.
    if (bb_truv_mdAll == 0 && !Held(kControlUp) && !Held(kControlDown) && !Held(kControlButton1) &&
        !Held(kButton2) && !Held(kButton3) && !Held(kControlMenu)) {
        lock[kMenuLock] = 0;
    }
    return chosen;
}
