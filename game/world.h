// world.h -- the world's record tables, their allocation and resets, the game's end, particles and the world update
#pragma once

#include "core/array.h"

// ---- tables (created once at start-up, zero-filled, never reallocated) ----
//
// Records are addressed by index arithmetic: record n of a 10-float table starts at element 10n, and a
// record whose element 0 is 0 is free.

// Objects, 1024 records of 10. Element 0 is the type: 1..9 caged enemy of that kind, 11..19 free enemy
// (10 + kind), 50 shot, 100 bonus. Elements 1, 2 position in cells; 3 speed (enemy) or dx (shot); 4 dy
// (shot); 5 direction (enemy: 0 and 4 left, 1 up, 2 right, 3 down); 7 cage counter (enemy) or life (bonus).
extern Array<float> bb_truv_obj;
// Players, records of 100; player p (1-based) owns 100(p-1) .. 100(p-1)+99. Offsets: 1, 2 position in cells;
// 5 direction (0 not yet moved, 1 up, 2 right, 3 down, 4 left); 11 auto-fire interval; 18, 19 pixel centre;
// 50 score; 52 scoring events; 53 score shown; 61, 62 arena size; 71, 72 shades; 73, 74 their targets;
// 79 level; 81, 82 lowest and highest enemy kind to hatch.
extern Array<float> bb_truv_plr;
// Particles, records of 10; spawners use records 0..249 as a ring. Elements: 0 kind (0 free); 1, 2 position
// in pixels; 3, 4 velocity; 5 rotation; 6 spin; 7 alpha; 8 number shown (kind 10), bounce floor (kind 3),
// else unused; 9 colour 1..9 (red, orange, yellow, green, cyan, blue, purple, pink, white; else grey).
extern Array<float> bb_truv_part;
// Stars, 251 records of 10: 0 frame, 1, 2 position, 3 scale, 5 rotation, 6 spin. Filled on every flush.
extern Array<float> bb_truv_astar;
// The framework's general-purpose store; this game only clears it.
extern Array<float> bb_truv_grid;

// ---- world state ----

extern int bb_truv_TRUV_Partto;      // ring index of the particle written last, 0..249
extern int bb_truv_TRUV_EndofGame;   // 0 while a game runs, then the count of game-over frames shown
extern int bb_truv_TRUV_EndReason;   // why the game ended; the first reason given wins

// Gimme x that awards points without a floating number.
constexpr float kGimmeNoNumber = -3717.0f;

// ---- records ----

int bb_truv_Gimme(float points, float x, float y, int player);
int bb_truv_ThrowParticle(float x, float y, float kind, float colour, float angle, float speed);
int bb_truv_FreeObj(int last, int stride);
// First free object record among first..last, tested at element stride x i; 10 x i, or -1 when none is.
int bb_truv_FreeObjIn(int first, int last, int stride);

// ---- resets ----

int bb_truv_ResetGrid();
int bb_truv_ResetPlrs();
int bb_truv_ResetObjs();
int bb_truv_ResetParticles();
int bb_truv_ResetStars();
int bb_truv_FlushGame(int grid, int players, int objects);
int bb_truv_EndGame(int reason);

// ---- per update ----

int bb_truv_UpdateWorld();
int bb_truv_DoParticles();

// ---- geometry and the math module's plain helpers ----

float bb_truv_Dist(float x1, float y1, float x2, float y2);
int bb_math_Abs(int value);        // saturates at the largest int instead of overflowing
float bb_math_Abs2(float value);
int bb_math_Max(int a, int b);
float bb_math_Max2(float a, float b);
