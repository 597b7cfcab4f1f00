// game_local.h -- what the game's rule files share: record fields, the arena's geometry and the update's steps
#pragma once

#include "core/array.h"
#include "core/string.h"

namespace game {

// ---- player 1's record (element offsets in bb_truv_plr) ----

constexpr int kPlrX = 1, kPlrY = 2;            // position in cells
constexpr int kPlrDir = 5;                     // 0 not yet moved, 1 up, 2 right, 3 down, 4 left
constexpr int kPlrFireInterval = 11;           // auto-fire interval in updates, grows while fire is held
constexpr int kPlrPixelX = 18, kPlrPixelY = 19;
constexpr int kPlrScore = 50;
constexpr int kPlrEvents = 52;                 // scoring events: kills and bonuses
constexpr int kPlrShownScore = 53;             // eases towards the score
constexpr int kPlrW = 61, kPlrH = 62;          // last grid column and row
constexpr int kPlrFill = 71, kPlrLines = 72;   // arena shades shown
constexpr int kPlrFillTarget = 73, kPlrLinesTarget = 74;
constexpr int kPlrLevel = 79;
constexpr int kPlrKindLo = 81, kPlrKindHi = 82;  // enemy kinds that may hatch

// ---- object records (element offsets within a record of bb_truv_obj) ----

constexpr int kObjType = 0;
constexpr int kObjX = 1, kObjY = 2;
constexpr int kObjSpeed = 3;                   // enemy: cells per update
constexpr int kObjDx = 3, kObjDy = 4;          // shot: cells per update
constexpr int kObjDir = 5;                     // enemy: 0 and 4 left, 1 up, 2 right, 3 down
constexpr int kObjLife = 7;                    // bonus: fades below 1 and is gone
constexpr int kObjCage = 7;                    // enemy: lowered on release, read by nothing else

constexpr float kShot = 50;
constexpr float kBonus = 100;
constexpr int kFreeEnemyBase = 10;             // a free enemy's type is 10 + its kind

// Object records by role: shots take the first free of 0..100, enemies live in 61..99, bonuses in 101..200.
constexpr int kLastShotRecord = 100;
constexpr int kFirstEnemyRecord = 61, kLastEnemyRecord = 99;
constexpr int kFirstTargetRecord = 60, kLastTargetRecord = 100;  // what a shot's hit test scans
constexpr int kLastObjectRecord = 200;

// Image slot 1, the sprite sheet, by frame.
constexpr int kSpriteSheet = 1;
constexpr int kFrameBorder = 0, kFramePlayer = 1, kFrameShot = 2, kFrameBonus = 3, kFrameBonusBlink = 4;
constexpr int kFrameEnemy = 6;       // + kind; the second animation frame is 7 further on

// Controls the game reads (summed over every controller).
constexpr int kFireControlLock = 10;  // entry of bb_truv_kdis that counts down to the next auto-fire shot

// ---- the arena ----

// Recomputed at the start of every update from the virtual screen, so a resize takes effect at once.
struct Arena {
    float w, h;      // last grid column and row
    float x0, y0;    // pixel position of cell (0, 0)
    int cx, cy;      // screen centre, the nest's centre
    float rowTop;    // top of the bottom row of cells, where the score panel sits

    float PixelX(float cellX) const { return x0 + 32 * cellX; }
    float PixelY(float cellY) const { return y0 + 32 * cellY; }
};

Arena ArenaOfScreen(int screenWidth, int screenHeight);

// ---- the steps of one game update, in the order p_Game runs them ----

void DrawArenaAndScore(const Arena& arena);  // clear colour, border, shades, margins, grid, panel, score, target
void FireControl();                           // auto-fire and the new shot
void ObjectPass(const Arena& arena);          // records 200 down to 0: bonuses, shots, hatching, enemies
void MovePlayer(const Arena& arena);          // along the grid lines, turning only at crossings
void DrawNest(const Arena& arena);

// The online place the score panel shows as the next target: the lowest of places 5..2 whose score is set and
// not below the shown score, else 1; 0 when the difficulty's online board is empty.
int OnlineTargetPlace(const Array<int>& onlineScores, int difficulty, int shownScore);
void DrawOnlineTarget(const Arena& arena, const Array<int>& onlineScores, const Array<String>& onlineNames);

// ---- the local score table ----

// Places a finished game's score among difficulty d's five best (a tie does not displace an earlier score) and
// in its last five games; returns the place 0..4, or -1 when it did not place.
int RecordScore(const Array<int>& table, int difficulty, int score, int events);
// Scores go to the service after the first, sixth, eleventh ... finished game, and after any new best.
bool SubmitsAfterGame(int gamesPlayed, int rank);
// A count that only grows (games played): it stops at the largest int instead of overflowing, in every build, so the
// record written back still holds a number its own checks accept.
int CountOneMore(int count);

// ---- helpers shared by the rule files ----

void UpdateShot(int record, const Arena& arena);  // flight, hit test, burst
float Clamp(float value, float lo, float hi);
// First free bonus record among 101..200, tested at element stride x i; 10 x i, or -1 when none is.
int FreeBonusRecord(int stride);
// Distance of a cell coordinate past its last whole number, for the "on a line" tests: fmod(|v|, 1).
float PastWhole(float value);

}  // namespace game
