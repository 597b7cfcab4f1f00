// credits.cpp -- the credits screen: its groups, the pulsing rings, the shown group and the fading list
#include <cmath>

#include "framework/controls.h"
#include "framework/credits.h"
#include "framework/draw.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "framework/text.h"
#include "runtime/app.h"

// ---- state ----

namespace {

// Lines per credit group: bb_truv_AddCredit writes exactly this many, and AdvancePhase moves
// bb_truv_TRUV_CredTickB on by this many to show the next group.
constexpr int kLinesPerGroup = 5;
// The phase climbs past 270 and then drops by 360, so each group spans roughly -89..270, one full
// sine cycle. That is 360 updates at normal speed, or 72 while a direction is held.
constexpr int kPhaseEnd = 270;           // degrees; the next group starts a full turn earlier
constexpr int kFastPhaseStep = 5;        // while a direction is held
// Index into bb_truv_kdis. bb_truv_LockKeys sets it along with the others, so a key that is still
// held cannot leave a second time.
constexpr int kLeaveLock = 38;
constexpr int kListedGroups = 17;        // groups in the fading list down the left edge
constexpr int kInterfaceIcons = 90, kMakerBadge = 10, kToolBadge = 9;
constexpr int kRings = 91;
constexpr int kTiles = 81, kTileFrame = 48;
constexpr int kEffectLeave = 99;
constexpr double kRadians = 3.14159265358979323846 / 180.0;

const char* const kMakerLines[] = {"Glimmerdeck", "made by", "its own team"};
constexpr char kToolLine[] = "truv framework";

const char* const kDefaultGroups[][kLinesPerGroup] = {
    {"Glimmerdeck", "", "Design, code and tests", "the Glimmerdeck team", ""},
    {"Development tool", "", "our own truv framework", "on GLFW, OpenGL and OpenAL", ""},
    {"Graphics", "", "every picture drawn", "by our asset generator", ""},
    {"Font", "", "Bandwidth", "a bitmap font of our own", ""},
    {"Sound effects", "", "synthesised at build time", "by our asset generator", ""},
    {"Audio editing", "", "envelopes, filters and levels", "set in code", ""},
    {"Music", "", "\"Questions\"", "composed and rendered in code", ""},
    {"Supporters", "", "everyone who played", "the early builds", ""},
    {"Thanks", "", "to you", "for playing", ""},
};

// ---- internal helpers ----

double SinDeg(double degrees) { return std::sin(degrees * kRadians); }

float Clamp01(double value) { return static_cast<float>(value < 0 ? 0 : (value > 1 ? 1 : value)); }

// Player -2 sums all five slots, so a direction on the keyboard or any pad counts.
bool DirectionHeld() {
    return bb_truv_PlayKey(kControlUp, -2) != 0 || bb_truv_PlayKey(kControlLeft, -2) != 0 ||
           bb_truv_PlayKey(kControlRight, -2) != 0 || bb_truv_PlayKey(kControlDown, -2) != 0;
}

bool LeaveControlHeld() {
    return bb_truv_PlayKey(kControlButton1, -2) != 0 || bb_truv_PlayKey(kControlButton1 + 1, -2) != 0 ||
           bb_truv_PlayKey(kControlButton1 + 2, -2) != 0 || bb_truv_PlayKey(kControlMenu, -2) != 0;
}

void AdvancePhase() {
    bb_truv_TRUV_CredTickA += DirectionHeld() ? kFastPhaseStep : 1;
    // Example: at 268 with a direction held the phase becomes 273, then 273 - 360 = -87, and the
    // next group starts.
    if (bb_truv_TRUV_CredTickA > kPhaseEnd) {
        bb_truv_TRUV_CredTickA -= 360;
        bb_truv_TRUV_CredTickB += kLinesPerGroup;
    }
    // The last group is the blank one the game adds after its own, so the cycle turns back before it.
    if (bb_truv_TRUV_CredTickB >= bb_truv_TRUV_Creds - kLinesPerGroup || bb_truv_TRUV_CredTickB < 0) {
        // Example: with the nine default groups plus the blank one, Creds is 50, and TickB
        // reaching 45 wraps to 0.
        bb_truv_TRUV_CredTickB = 0;
    }
}

void LeaveOnRequest() {
    // A nonzero bb_truv_mdAll also counts as a request to leave.
    const bool pressed = LeaveControlHeld() || bb_truv_mdAll != 0;
    // The lock clears only on an update with nothing pressed, so a press carried over from the
    // previous screen must be released first.
    if (!pressed) bb_truv_kdis[kLeaveLock] = 0;
    if (!pressed || bb_truv_kdis[kLeaveLock] != 0) return;
    bb_truv_LockKeys();
    // Leaving is done only by clearing bb_truv_TRUV_OptCred; this function draws nothing itself.
    bb_truv_TRUV_OptCred = 0;
    bb_truv_PlaySFX(kEffectLeave);
}

// The badges go first so that the lines beside them stay readable where they meet.
void DrawCorners() {
    // The tool block stacks downward from 128 above the bottom edge: the caption, then the badge
    // 48 lower, then the name 96 lower.
    const float right = bb_truv_jscrw - 96.0f;
    const float bottom = bb_truv_jscrh - 128.0f;
    bb_truv_ResetDraw();
    bb_truv_DrawImg(kInterfaceIcons, 96, 128, kMakerBadge);
    bb_truv_DrawImg(kInterfaceIcons, right, bottom + 48, kToolBadge);
    bb_truv_SetSize(0.5f);
    // The maker lines sit at y 24, 52 and 80, above the maker badge at 128.
    for (int line = 0; line < 3; line++) bb_truv_Text(96, 24 + 28 * line, String(kMakerLines[line]), 1, 1, 0, 0);
    bb_truv_Text(right, bottom, String("Created using"), 1, 1, 0, 0);
    bb_truv_Text(right, bottom + 96, String(kToolLine), 1, 1, 0, 0);
}

void DrawRings(double pulse, double t) {
    const float cx = bb_truv_jscrw / 2.0f, cy = bb_truv_jscrh / 2.0f;
    bb_truv_ResetDraw();
    bb_truv_Alpha(0.1f);
    // Each ring's scale is Clamp01(10*pulse + c), with c running from 9 down to 7.5. As pulse
    // nears -1, frame 2 (c 7.5) vanishes at -0.75 and frame 3 (c 9) vanishes last at -0.9; they
    // return in the reverse order.
    bb_truv_SetSize(1.9f * Clamp01(10 * pulse + 9));
    bb_truv_DrawImg(kRings, cx, cy, 3);

    bb_truv_Alpha(0.4f);
    bb_truv_SetCol(255, 255, 0);
    bb_truv_SetSize(1.7f * Clamp01(10 * pulse + 8.5));
    bb_truv_SetRot(static_cast<float>(t / 22));
    bb_truv_DrawImg(kRings, cx, cy, 1);

    const float grown = Clamp01(10 * pulse + 8);
    bb_truv_SetCol(255, 128, 0);
    // The width follows sin(t/27.5 degrees), one cycle every 9900 ms, so this ring narrows to zero
    // and widens again while its height stays fixed.
    bb_truv_SetSize(static_cast<float>(1.5 * grown * SinDeg(t / 27.5)), 1.5f * grown);
    bb_truv_SetRot(static_cast<float>(t / 11.5));
    bb_truv_DrawImg(kRings, cx, cy, 0);

    bb_truv_SetCol(0, 128, 255);
    bb_truv_SetSize(1.3f * Clamp01(10 * pulse + 7.5));
    bb_truv_SetRot(static_cast<float>(-t / 15));
    bb_truv_DrawImg(kRings, cx, cy, 2);
    bb_truv_ResetDraw();
}

void DrawGroups(double pulse) {
    const int lines = bb_truv_TRUV_Creds;
    if (lines <= 0) return;
    // This scale is zero once pulse falls to -0.6 and full from -0.5. The shown group therefore
    // shrinks away around each switch and the new one grows in.
    const float grown = Clamp01(10 * pulse + 6);
    bb_truv_ResetDraw();
    bb_truv_SetSize(0.75f * grown);
    for (int k = -2; k <= 2; k++) {
        // k+2 runs 0..4, which reads the current group's five lines. They are spaced by 32*grown,
        // so the spacing collapses together with the text.
        const String& line = bb_truv_TRUV_Cred[(bb_truv_TRUV_CredTickB + k + 2) % lines];
        bb_truv_Text(bb_truv_jscrw / 2.0f, bb_truv_jscrh / 2.0f + k * 32 * grown, line, 1, 1, 0, 0);
    }

    bb_truv_SetSize(0.25f);
    for (int k = 0; k < kListedGroups; k++) {
        // Alpha is 0.8 for the current group and falls by 0.05 per row, reaching 0 on the
        // seventeenth row.
        bb_truv_Alpha((16 - k) * 0.05f);
        // Each row steps one whole group ahead. The modulo wraps past the last line to the first,
        // so a short table repeats down the list.
        const String& first = bb_truv_TRUV_Cred[(bb_truv_TRUV_CredTickB + kLinesPerGroup * k) % lines];
        bb_truv_Text(8, bb_truv_jscrh - 192.0f + 12 * k, first, 0, 1, 0, 0);
    }
    bb_truv_ResetDraw();
}

void DrawCounters() {
    bb_truv_ResetDraw();
    bb_truv_SetSize(0.5f);
    const float right = bb_truv_jscrw - 4.0f;
    // Shows setting entry 5 after "Plays : ", and below it bb_truv_RealW and bb_truv_RealH joined
    // by a colon.
    bb_truv_Text(right, 4, String("Plays : ") + String(bb_truv_TRUV_Set[5]), 2, 0, 0, 0);
    bb_truv_Text(right, 26, String(bb_truv_RealW) + String(":") + String(bb_truv_RealH), 2, 0, 0, 0);
    bb_truv_ResetDraw();
}

}  // namespace

// ---- credit groups ----

int bb_truv_AddCredit(String line1, String line2, String line3, String line4, String line5) {
    // A full table keeps the groups it has rather than writing past its end.
    if (bb_truv_TRUV_Creds < 0 || bb_truv_TRUV_Creds + kLinesPerGroup > bb_truv_TRUV_Cred.Length()) return 0;
    const String lines[kLinesPerGroup] = {line1, line2, line3, line4, line5};
    for (const String& line : lines) bb_truv_TRUV_Cred[bb_truv_TRUV_Creds++] = line;
    return 0;
}

int bb_truv_DefaultCredits() {
    // Adds 45 lines after whatever the table already holds; each call appends them again.
    for (const auto& group : kDefaultGroups) {
        bb_truv_AddCredit(String(group[0]), String(group[1]), String(group[2]), String(group[3]), String(group[4]));
    }
    return 0;
}

// ---- the screen ----

int bb_truv_CreditsBackground() {
    const int t = bb_app_Millisecs();
    bb_truv_BGRot(t / 64.0f, 1, 0.4f);
    // Integer division: drift grows by one pixel every 64 ms and wraps at 64, one tile's width, so
    // the wrap lands the grid on the same positions. Column -1 fills the left edge while the tiles
    // are shifted right.
    const int drift = (t / 64) % 64;
    bb_truv_ResetDraw();
    bb_truv_Alpha(0.2f);
    for (int column = -1; column <= 14; column++) {
        for (int row = 0; row <= 14; row++) {
            bb_truv_DrawImg(kTiles, 64.0f * column + drift, 64.0f * row - drift, kTileFrame);
        }
    }
    bb_truv_ResetDraw();
    return 0;
}

int bb_truv_Credits() {
    // One timestamp serves every ring, so their rotations stay in step within a single update.
    const double t = bb_app_Millisecs();
    // The phase is advanced before pulse is read from it. The background is drawn first so that
    // everything else lies over it.
    AdvancePhase();
    bb_truv_CreditsBackground();
    LeaveOnRequest();
    DrawCorners();
    const double pulse = SinDeg(bb_truv_TRUV_CredTickA);
    DrawRings(pulse, t);
    DrawGroups(pulse);
    DrawCounters();
    return 0;
}
