// arena.cpp -- one game update in order, and the arena around it: geometry, shades by level, margins, grid, score
#include <cmath>

#include "core/string.h"
#include "framework/draw.h"
#include "framework/state.h"
#include "framework/text.h"
#include "game/game_local.h"
#include "game/my_game.h"
#include "game/world.h"

namespace game {

// ---- state ----

// Arena fill and line shades by level mod 6; the screen clears to the inverse of the lines.
struct Scheme {
    float fill;
    float lines;
};
// Example: at level 7 scheme 1 applies, so the fill target is 64, the lines target 128 and the
// clear colour 127.
static const Scheme kSchemes[6] = {{128, 255}, {64, 128}, {0, 96}, {128, 0}, {192, 64}, {255, 128}};

// Score panel size, blanking the middle of the bottom row of cells.
constexpr float kPanelWidth = 284, kPanelHeight = 28;

// ---- internal helpers ----

static int Trunc(float value) {
    // NaN and values beyond about ±2.147e9 give 0, so the cast never overflows int.
    if (!(value > -2147483000.0f && value < 2147483000.0f)) return 0;
    return static_cast<int>(value);
}

// Rounds towards negative infinity: FloorDiv(−7, 32) is −1, where plain division gives 0.
static int FloorDiv(int value, int divisor) {
    int quotient = value / divisor;
    if (value % divisor != 0 && value < 0) quotient--;
    return quotient;
}

static void SetGrey(float shade) { bb_truv_SetCol(shade, shade, shade); }

// A wheel of bars either side of the arena, red and blue on the left, yellow and green on the right, brighter
// towards the middle.
static void DrawSideMargins(const Arena& a) {
    // Bars 16 px high repeat every 24 px, from the first multiple of 24 at or below the arena top
    // down to the middle of the screen. Shade v is 128 at y0 and climbs to 255 near the middle.
    // The ratio is 0 when span is 0, to avoid dividing by zero.
    int bottom = bb_truv_jscrh / 2 - 31;
    float span = static_cast<float>(bb_truv_jscrh / 2 - 32) - a.y0;
    float ratio = span != 0 ? 255 / span : 0;
    // Starting at −128, a width of x0 + 128 reaches exactly the arena's left edge.
    float width = a.x0 + 128;
    int first = Trunc(a.y0);
    while (first % 24 != 0) first++;
    for (int y = first; y < bottom; y += 24) {
        float v = Clamp((static_cast<float>(y) - a.y0) * ratio * 0.5f + 128, 0, 255);
        float fy = static_cast<float>(y);
        // Each bar is mirrored across the horizontal centre; the 16 accounts for the bar's height.
        float mirrored = static_cast<float>(bb_truv_jscrh) - fy - 16;
        float right = static_cast<float>(bb_truv_jscrw) - a.x0;
        bb_truv_SetCol(v, 0, 0);
        bb_truv_Rect(-128, fy, width, 16, 0, 0);
        bb_truv_SetCol(0, 0, v);
        bb_truv_Rect(-128, mirrored, width, 16, 0, 0);
        bb_truv_SetCol(v, v, 0);
        bb_truv_Rect(right, fy, width, 16, 0, 0);
        bb_truv_SetCol(0, v, 0);
        bb_truv_Rect(right, mirrored, width, 16, 0, 0);
    }
}

static void DrawTopAndBottomMargins(const Arena& a) {
    // Columns 17 px wide repeat every 16 px, so neighbours overlap by 1 px. v runs from 0 at x0 to
    // about 255 near the middle. Because first is rounded up to x0 or beyond, v is never negative.
    int end = bb_truv_jscrw / 2 - 47;
    float span = static_cast<float>(bb_truv_jscrw / 2 - 48) - a.x0;
    float ratio = span != 0 ? 255 / span : 0;
    float height = a.y0 + 128;
    float bottom = static_cast<float>(bb_truv_jscrh) - a.y0;
    int first = Trunc(a.x0);
    while (first % 16 != 0) first++;
    for (int x = first; x < end; x += 16) {
        float v = (static_cast<float>(x) - a.x0) * ratio;
        float fx = static_cast<float>(x);
        // Each column is mirrored across the vertical centre, less its 17-px width.
        float mirrored = static_cast<float>(bb_truv_jscrw) - fx - 17;
        bb_truv_SetCol(v, 255, 255 - v);
        bb_truv_Rect(fx, -128, 17, height, 0, 0);
        bb_truv_SetCol(255, v, 255 - v);
        bb_truv_Rect(mirrored, -128, 17, height, 0, 0);
        SetGrey(v / 2);
        bb_truv_Rect(fx, bottom, 17, height, 0, 0);
        SetGrey(255 - v / 2);
        bb_truv_Rect(mirrored, bottom, 17, height, 0, 0);
    }
}

static void DrawBorder(float lineShade) {
    float midX = static_cast<float>(bb_truv_jscrw / 2), midY = static_cast<float>(bb_truv_jscrh / 2);
    bb_truv_ResetDraw();
    bb_truv_SetSize(2, 2);
    SetGrey(lineShade);
    // One border frame at double size sits 32 px in from each edge, turned to face inwards.
    const struct { float x, y, angle; } pieces[4] = {
        {midX, 32, 0},
        {midX, static_cast<float>(bb_truv_jscrh - 32), 180},
        {static_cast<float>(bb_truv_jscrw - 32), midY, 270},
        {32, midY, 90},
    };
    for (const auto& piece : pieces) {
        bb_truv_SetRot(piece.angle);
        bb_truv_DrawImg(kSpriteSheet, piece.x, piece.y, kFrameBorder);
    }
    // The reset stops the rotation from carrying over into later drawing.
    bb_truv_ResetDraw();
}

// The shades move a twelfth of the way to their targets, then the targets follow the level.
static void EaseShades() {
    const Array<float>& plr = bb_truv_plr;
    // The ease is geometric: going from 128 towards 64, the first step gives about 122.67. Targets
    // are set afterwards, so a new level starts to show one update later.
    plr[kPlrFill] += (plr[kPlrFillTarget] - plr[kPlrFill]) / 12;
    plr[kPlrLines] += (plr[kPlrLinesTarget] - plr[kPlrLines]) / 12;
    int scheme = Trunc(plr[kPlrLevel]) % 6;
    // A negative level still maps into schemes 0 to 5.
    if (scheme < 0) scheme += 6;
    plr[kPlrFillTarget] = kSchemes[scheme].fill;
    plr[kPlrLinesTarget] = kSchemes[scheme].lines;
}

static void DrawGrid(const Arena& a, float lineShade) {
    SetGrey(lineShade);
    int columns = Trunc(a.w), rows = Trunc(a.h);
    // Each of the columns + 1 vertical lines is 4 px wide and reaches 1 px past the top and bottom
    // of the arena.
    for (int i = 0; i <= columns; i++) bb_truv_Rect(a.PixelX(static_cast<float>(i)) - 2, a.y0 - 1, 4, 32 * a.h + 2, 0, 0);
    for (int j = 0; j <= rows; j++) bb_truv_Rect(a.x0 - 1, a.PixelY(static_cast<float>(j)) - 2, 32 * a.w + 2, 4, 0, 0);
}

static void DrawScore(const Arena& a) {
    const Array<float>& plr = bb_truv_plr;
    bb_truv_ResetDraw();
    bb_truv_SetSize(0.5f);
    // The shown score closes a sixth of the gap each update, for example 0, 10, 18.33 towards 60.
    // It snaps to the score once within 1, so it settles exactly.
    plr[kPlrShownScore] += (plr[kPlrScore] - plr[kPlrShownScore]) / 6;
    if (std::fabs(plr[kPlrScore] - plr[kPlrShownScore]) < 1) plr[kPlrShownScore] = plr[kPlrScore];
    bb_truv_Text(static_cast<float>(bb_truv_jscrw / 2 + 124), a.rowTop + 16, String(Trunc(plr[kPlrShownScore])), 2, 1,
                 0, 0);
}

// ---- the arena ----

Arena ArenaOfScreen(int screenWidth, int screenHeight) {
    // For a 640 × 480 screen: w = 18, h = 13, x0 = 32, y0 = 32, and rowTop = 32 + 32 × 12 = 416,
    // which is the top of the bottom row of cells.
    Arena a;
    a.w = static_cast<float>(FloorDiv(screenWidth - 64, 32));
    a.h = static_cast<float>(FloorDiv(screenHeight - 64, 32));
    a.cx = screenWidth / 2;
    a.cy = screenHeight / 2;
    a.x0 = static_cast<float>(a.cx) - 16 * a.w;
    a.y0 = static_cast<float>(a.cy) - 16 * a.h;
    a.rowTop = a.y0 + 32 * static_cast<float>(Trunc(a.h - 1));
    return a;
}

float Clamp(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

// This is the fraction of |value|, so both 2.3 and −2.3 give 0.3.
float PastWhole(float value) { return std::fmod(std::fabs(value), 1.0f); }

int OnlineTargetPlace(const Array<int>& onlineScores, int difficulty, int shownScore) {
    int base = 20 * difficulty;
    // Each difficulty owns 20 entries. The function returns 0 unless entries base to base + 4
    // exist and the top score is positive.
    if (base < 0 || base + 4 >= onlineScores.Length() || onlineScores[base] <= 0) return 0;
    // The function returns the lowest place whose nonzero score is still at least the shown score.
    // For scores 500, 400, 300, 200, 100 and a shown score of 250, it returns 3. If no such place
    // exists it returns 1.
    for (int place = 5; place >= 2; place--) {
        int score = onlineScores[base + place - 1];
        if (score != 0 && score >= shownScore) return place;
    }
    return 1;
}

void DrawOnlineTarget(const Arena& a, const Array<int>& onlineScores, const Array<String>& onlineNames) {
    int difficulty = bb_truv_TRUV_GameType;
    int place = OnlineTargetPlace(onlineScores, difficulty, Trunc(bb_truv_plr[kPlrShownScore]));
    if (place == 0) return;
    int entry = 20 * difficulty + place - 1;
    float x = static_cast<float>(bb_truv_jscrw / 2 - 124);
    bb_truv_SetSize(0.35f);
    bb_truv_SetCol(255, 255, 255, 0.65f);
    bb_truv_Text(x, a.rowTop + 10, String(onlineScores[entry]), 0, 1, 0, 0);
    if (entry < onlineNames.Length()) bb_truv_Text(x, a.rowTop + 22, onlineNames[entry], 0, 1, 0, 0);
}

void DrawArenaAndScore(const Arena& a) {
    const Array<float>& plr = bb_truv_plr;
    // The clear colour uses last update's lines target, not the eased shade. For example, a target
    // of 96 clears to 159.
    int clear = static_cast<int>(Clamp(static_cast<float>(Trunc(255 - plr[kPlrLinesTarget])), 0, 255));
    bb_truv_SetCLSCol(clear, clear, clear, 1);
    plr[kPlrW] = a.w;
    plr[kPlrH] = a.h;

    // The border uses the eased shade from before this update's easing step.
    DrawBorder(plr[kPlrLines]);
    EaseShades();

    SetGrey(plr[kPlrFill]);
    bb_truv_Rect(a.x0, a.y0, 32 * a.w, 32 * a.h, 0, 0);
    DrawSideMargins(a);
    DrawTopAndBottomMargins(a);
    DrawGrid(a, plr[kPlrLines]);

    SetGrey(plr[kPlrFill]);
    // The panel is drawn after the grid, so it blanks the grid lines inside it before the score is
    // drawn on top.
    bb_truv_Rect(a.PixelX(static_cast<float>(Trunc(a.w / 2 - 4))) + 2, a.rowTop + 2, kPanelWidth, kPanelHeight, 0, 0);
    DrawScore(a);
    DrawOnlineTarget(a, bb_truv_TRUV_OnScore, bb_truv_TRUV_OnName);
    // Sprites that follow are drawn in the plain style whether or not a target was shown.
    bb_truv_ResetDraw();
}

void DrawNest(const Arena& a) {
    float cx = static_cast<float>(a.cx), cy = static_cast<float>(a.cy);
    bb_truv_ResetDraw();
    SetGrey(Clamp(bb_truv_plr[kPlrFill], 0, 255));
    bb_truv_Alpha(0.7f);
    bb_truv_Oval(cx, cy, 240, 240, 1, 1);
    bb_truv_ResetDraw();
    bb_truv_SetSize(2);
    bb_truv_Alpha(0.5f);
    bb_truv_DrawImg(92, cx, cy, 0);
    bb_truv_ResetDraw();
    bb_truv_DrawImg(91, cx, cy, 0);
}

}  // namespace game

// ---- one game update ----

int c_MyGame::p_Game() {
    // The arena is recomputed from the screen size on every update. The runner moves after the
    // object pass, which is why the catch test sees the runner's previous position. The nest is
    // drawn last, over everything else.
    game::Arena arena = game::ArenaOfScreen(bb_truv_jscrw, bb_truv_jscrh);
    game::DrawArenaAndScore(arena);
    game::FireControl();
    game::ObjectPass(arena);
    game::MovePlayer(arena);
    game::DrawNest(arena);
    return 0;
}
