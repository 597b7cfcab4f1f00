// name_entry.cpp -- the name entry screen: cells, cursor, character cycling with held-key repeat, finish and save
#include "framework/controls.h"
#include "framework/credits.h"
#include "framework/draw.h"
#include "framework/name_entry.h"
#include "framework/settings.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "framework/text.h"
#include "runtime/app.h"
#include "runtime/input.h"

// ---- state ----

namespace {

constexpr int kCells = 13;
constexpr int kLastCell = kCells - 1;
constexpr int kCursorEntry = 47;   // of bb_truv_TRUV_MenuPos
constexpr int kActionLock = 0;     // entries of bb_truv_kdis
constexpr int kRepeatCountdown = 1;
constexpr int kRepeatInterval = 2;
constexpr int kFirstRepeat = 30, kRepeatShrink = 15, kFastestRepeat = 2;

// Name entries hold code - 32: the entry offers space and "!" .. "~".
constexpr int kSpace = 0, kBang = 1, kDigitNine = 25, kGreaterThan = 30, kAtSign = 32, kLetterA = 33, kTilde = 94;

constexpr int kEnterKey = 13;
constexpr int kInterfaceIcons = 90, kBackArrow = 11;
constexpr float kBackArrowX = 48, kBackArrowY = 38, kBackArrowSize = 0.75f;
constexpr int kEffectMove = 98, kEffectLeave = 99;

// ---- internal helpers ----

bool Held(int control) { return bb_truv_PlayKey(control, -2) != 0; }

bool IsNameChar(int value) { return value >= kSpace && value <= kTilde; }

bool PressedIn(float centreX, float centreY, float width, float height) {
    return bb_truv_mdAll != 0 && bb_truv_MouseIn_Centered(centreX, centreY, width, height) != 0;
}

float CellX(int cell) { return bb_truv_jscrw / 2.0f - 192 + 32.0f * cell; }

int Cursor() {
    int& cursor = bb_truv_TRUV_MenuPos[kCursorEntry];
    // The entry is shared with the options list's scroll; the name array must never be indexed outside it.
    if (cursor < 0 || cursor > kLastCell) cursor = 0;
    return cursor;
}

// Draws the cells and moves the cursor to a touched one; returns the cursor's cell.
int DrawCells(int cursor) {
    const float middle = bb_truv_jscrh / 2.0f;
    for (int cell = 0; cell < kCells; cell++) {
        const float x = CellX(cell);
        const float y = cell == cursor ? middle - 8 : middle;
        bb_truv_ResetDraw();
        if (cell == cursor) {
            bb_truv_SetCol(100, 200, 100, 0.75f);
        } else {
            bb_truv_SetCol(180, 100, 0, 0.5f);
        }
        bb_truv_Rect(x - 16, y - 16, 30, 30, 0, 0);
        if (bb_truv_mdAll != 0 && bb_truv_MouseIn(x - 16, y - 16, 30, 30) != 0) {
            bb_truv_TRUV_MenuPos[kCursorEntry] = cell;
        }
        bb_truv_ResetDraw();
        if (bb_truv_TRUV_Font != 0) {
            bb_truv_DrawImg(bb_truv_TRUV_Font, x + 8, y - 8, bb_truv_NameGlyphFrame(bb_truv_TRUV_Username[cell]));
        }
    }
    return Cursor();
}

void DrawArrows(int cursor) {
    const float x = CellX(cursor);
    const float y = bb_truv_jscrh / 2.0f - 8;
    bb_truv_ResetDraw();
    bb_truv_SetRot(90);
    bb_truv_Text(x, y - 60, String(">"), 1, 1, 0, 0);
    bb_truv_Text(x, y + 60, String("<"), 1, 1, 0, 0);
    bb_truv_ResetDraw();
}

// Up or down, from the controls or from the arrow boxes above and below the cursor's cell.
void ReadDirections(int cursor, bool* up, bool* down) {
    const float x = CellX(cursor) - 8;
    const float y = bb_truv_jscrh / 2.0f - 8;
    const bool touchAllowed = bb_truv_kdis[kActionLock] == 0;
    *up = Held(kControlUp) || (touchAllowed && PressedIn(x, y - 60, 64, 40));
    *down = Held(kControlDown) || (touchAllowed && PressedIn(x, y + 60, 64, 40));
}

// A held direction steps at once, then after 30, 15 and every 2 updates.
void CycleCharacter(int cursor, bool up, bool down) {
    int& countdown = bb_truv_kdis[kRepeatCountdown];
    int& interval = bb_truv_kdis[kRepeatInterval];
    if (countdown > 0) countdown--;
    if (!up && !down) {
        countdown = 0;
        interval = kFirstRepeat;
        return;
    }
    if (countdown != 0) return;
    int& cell = bb_truv_TRUV_Username[cursor];
    cell = up ? bb_truv_NextNameChar(cell) : bb_truv_PreviousNameChar(cell);
    countdown = interval;
    interval = interval - kRepeatShrink < kFastestRepeat ? kFastestRepeat : interval - kRepeatShrink;
    bb_truv_PlaySFX(kEffectMove);
}

void Acted() {
    bb_truv_kdis[kActionLock] = 1;
    bb_truv_PlaySFX(kEffectMove);
}

void MoveAndEdit(int cursor) {
    int& position = bb_truv_TRUV_MenuPos[kCursorEntry];
    Array<int>& name = bb_truv_TRUV_Username;
    if (bb_truv_kdis[kActionLock] != 0) return;
    if (Held(kControlLeft) || Held(kControlRight)) {
        const int step = Held(kControlLeft) ? -1 : 1;
        position = (cursor + step + kCells) % kCells;
        Acted();
    } else if (Held(kControlButton1 + 1)) {
        name[cursor] = kSpace;
        position = cursor > 0 ? cursor - 1 : 0;
        Acted();
    } else if (Held(kControlButton1) && !bb_input_KeyDown(kEnterKey)) {
        // Spelling goes on from the letter before. At the last cell the cursor stays, and a blank last cell still
        // takes the letter of the cell before it.
        position = cursor < kLastCell ? cursor + 1 : kLastCell;
        const int previous = name[position - 1];
        if (name[position] == kSpace) name[position] = IsNameChar(previous) ? previous : kSpace;
        Acted();
    }
}

void DrawFinishHint() {
    const int t = bb_app_Millisecs();
    bb_truv_ResetDraw();
    bb_truv_SetSize(kBackArrowSize);
    bb_truv_DrawImg(kInterfaceIcons, kBackArrowX, kBackArrowY, kBackArrow);
    bb_truv_SetSize(0.5f);
    bb_truv_Text(48, 84, String("Finish"), 1, 1, 0, 0);
    // The hint shows the pad's button and the key in turn.
    bb_truv_KeyPadMouse = t % 2000 < 1000 ? 1 : 0;
    bb_truv_Text(48, 66, String::FromChar(kButtonGlyphMark) + String("I"), 1, 1, 0, 0);
    bb_truv_ResetDraw();
}

bool FinishRequested() {
    const float arrowSide = bb_truv_TRUV_ImgW[kInterfaceIcons] * kBackArrowSize;
    return Held(kControlButton1 + 3) || Held(kControlMenu) || bb_input_KeyDown(kEnterKey) ||
           PressedIn(kBackArrowX, kBackArrowY, arrowSide, arrowSide);
}

}  // namespace

// ---- name cells ----

int bb_truv_NextNameChar(int value) {
    if (!IsNameChar(value) || value == kSpace || value == kTilde) return kLetterA;
    if (value == kGreaterThan) return kSpace;
    return value + 1;
}

int bb_truv_PreviousNameChar(int value) {
    if (!IsNameChar(value) || value == kSpace) return kDigitNine;
    if (value == kBang) return kTilde;
    if (value == kAtSign) return kSpace;
    return value - 1;
}

int bb_truv_NameGlyphFrame(int value) { return IsNameChar(value) ? value : kSpace; }

// ---- the screen ----

int bb_truv_EnterName() {
    bb_truv_CreditsBackground();
    if (!Held(kControlButton1) && !Held(kControlButton1 + 1) && !Held(kControlButton1 + 2) &&
        !Held(kControlButton1 + 3) && !Held(kControlMenu) && !Held(kControlUp) && !Held(kControlLeft) &&
        !Held(kControlRight) && !Held(kControlDown)) {
        bb_truv_kdis[kActionLock] = 0;
    }

    bb_truv_ResetDraw();
    bb_truv_SetSize(1.25f);
    bb_truv_Text(bb_truv_jscrw / 2.0f, bb_truv_jscrh / 2.0f - 128, String("Enter Your Name"), 1, 1, 0, 0);

    int cursor = DrawCells(Cursor());
    DrawArrows(cursor);
    bool up, down;
    ReadDirections(cursor, &up, &down);
    CycleCharacter(cursor, up, down);
    MoveAndEdit(cursor);
    DrawFinishHint();

    if (bb_truv_kdis[kActionLock] == 0 && FinishRequested()) {
        bb_truv_TRUV_ForceSend = 1;
        bb_truv_TRUV_OptCred = 0;
        bb_truv_PlaySFX(kEffectLeave);
        bb_truv_LockKeys();
        bb_truv_Save();
    }
    return 0;
}
