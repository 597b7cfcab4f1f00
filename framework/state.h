// state.h -- the truv framework's module globals: flat arrays and scalars, grouped by what they serve
#pragma once

#include "core/array.h"
#include "core/object.h"
#include "graphics/graphics.h"

// ---- drawing: style, command lists, image slots ----

// Current draw style, by element:
//   0 alpha 0..1 | 1, 2, 3 red, green, blue 0..255 | 4, 5 size x, y | 6 rotation (degrees) | 7, 8 skew x, y
//   11, 12, 13 clear colour shown | 14 clear alpha | 15, 16, 17 clear colour the shown one eases towards
extern Array<float> bb_truv_TRUV_DrawStyle;  // 50

// Command lists, 20 floats a command:
//   0..8 style copy (alpha, r, g, b, size x, size y, rotation, skew x, skew y) | 9 kind | 10 image slot
//   11, 12 x, y | 13 frame, width or second x | 14 height or second y | 15, 16 third point | 17..19 unused
// Kinds: 1 image, 2 rectangle, 3 oval, 4 triangle, 5 line, 101 skew change.
extern Array<float> bb_truv_TRUV_Draw;    // 150000: recorded during the current update
extern int bb_truv_Sprtup;                // commands in TRUV_Draw
extern Array<float> bb_truv_TRUV_Buffer;  // 150000: the commands every render replays
extern int bb_truv_Bufferup;              // commands in TRUV_Buffer

// Image slots, 150: slots 0..69 hold the game's own images, 70 and above the shared interface images.
extern Array<Ref<c_Image>> bb_truv_TRUV_Img;
extern Array<float> bb_truv_TRUV_ImgW;  // frame width given at load
extern Array<float> bb_truv_TRUV_ImgH;  // frame height given at load
extern Array<int> bb_truv_TRUV_ImgD;    // frame count (128 for a font)

// ---- the virtual screen ----

extern int bb_truv_TRUV_TargetSize;   // virtual length of the longer screen side (800)
extern float bb_truv_TRUV_Scale;      // device pixels per virtual pixel, set on every render
extern int bb_truv_jscrw;             // virtual screen width
extern int bb_truv_jscrh;             // virtual screen height
extern int bb_truv_RealW, bb_truv_RealH;    // device size in pixels
extern int bb_truv_WRealW, bb_truv_WRealH;  // the same values, kept for callers that read this pair
extern int bb_truv_TRUV_Orientation;  // 1 when the virtual screen is taller than wide

// Camera: the world is drawn offset by (scrx, scry), which eases towards (aimx, aimy) once per render.
extern float bb_truv_scrx, bb_truv_scry;
extern float bb_truv_aimx, bb_truv_aimy;
extern float bb_truv_TRUV_ScrollX, bb_truv_TRUV_ScrollY;            // the last easing step
extern float bb_truv_TRUV_ScrollSpeedX, bb_truv_TRUV_ScrollSpeedY;  // divisor of the easing (8)

// ---- statistics and display switches ----

// Frame statistics, by element:
//   1 updates in the last whole second | 2 renders in the last whole second | 3 commands replayed last render
//   6 clock at which the update second began | 7 clock at which the render second began
//   8 updates so far this second | 9 renders so far this second | 48 total updates | 49 total renders
extern Array<float> bb_truv_TRUV_Data;  // 50
extern int bb_truv_TRUV_DebugMode;       // 1 shows the statistics line
extern int bb_truv_TRUV_ScreenshotMode;  // 1 hides the interface for clean screenshots
extern int bb_truv_TRUV_Paused;          // 1 while the pause menu is open; the screen clears to black
extern int bb_truv_TRUV_Fullscreen;      // 1 while the window covers the desktop

// ---- game identity, modes and settings ----

extern int bb_truv_TRUV_GameNum;   // names the game's image folder and identifies it to the score service
extern int bb_truv_TRUV_GameMode;  // 0 menu, 1 return to the menu, 10 game running, 11 start a game
extern int bb_truv_TRUV_GameType;  // difficulty: 1 easy, 2 normal, 3 hard

// Settings, 256 (entries 0..200 are stored), by entry:
//   0 music volume 0..10 | 1 effects volume 0..10 | 6 game number of the record's writer
//   11 invert left stick y | 12 invert right stick y | 21 overscan 0..10 | 22 statistics shown | 23 screenshot mode
extern Array<int> bb_truv_TRUV_Set;

// ---- text ----

extern int bb_truv_TRUV_Font;             // image slot of the current font; 0 = none, text is not drawn
extern Array<int> bb_truv_TRUV_FontKern;  // 112: advance width of characters 32..143 (index = code - 32)

// ---- controls ----

// Control table, 2000: slot s (0 keyboard, 1..4 joysticks 0..3) at 100 s, by index within the slot:
//   0 up | 3 left | 5 right | 8 down | 10..15 buttons 1..6 | 20 menu | 21, 22 analogue x, y -1..1
//   31, 32 aim x, y
extern Array<float> bb_truv_TRUV_Control;

// Touch table, 512: point t (0..9) at 10 t: down flag, x, y (virtual pixels); 100, 101, 102 the pointer.
extern Array<float> bb_truv_TRUV_Touch;

extern int bb_truv_mdAll;                  // pointer down (1) or up (0)
extern int bb_truv_mx, bb_truv_my;         // pointer position, virtual pixels
extern int bb_truv_mwx, bb_truv_mwy;       // position at the previous update while down; -100 after a release
extern int bb_truv_msx, bb_truv_msy;       // movement since the previous update while down
extern int bb_truv_mPadcx, bb_truv_mPadcy; // drag stick anchor; -100 = none
extern float bb_truv_mPadx, bb_truv_mPady; // drag stick, -1..1
extern int bb_truv_KeyPadMouse;            // control method the button glyphs show: 0 keyboard, 1 pad, 2 mouse
extern Array<int> bb_truv_kdis;            // 50 menu lock flags: 1 = the control must be released first
extern Array<int> bb_truv_mdis;            // 50 pointer lock flags; entry 0 clears when the pointer lifts
extern Array<int> bb_truv_Joy_Disable;     // 10: 1 disables joystick i

extern int bb_truv_TRUV_MixControls;        // 1: the keyboard is added into slot 1
extern int bb_truv_TRUV_AllowMouseControl;  // 1: pointer drags drive the drag stick
extern int bb_truv_isOuya;                  // 1 on the OUYA console
extern int bb_truv_HasQuit;                 // 1: the main menu shows "Quit"
extern int bb_truv_TRUV_AllowName;          // 1: name entry offered and scores exchanged

// ---- online scores, credits and name entry (framework/online_state.cpp) ----

// Online top five per difficulty, as the score service last sent it: difficulty d (0-based) at 20 (d + 1) + place
// (0..4, best first); a score of 0 is an empty place.
extern Array<int> bb_truv_TRUV_OnScore;     // 10000
extern Array<String> bb_truv_TRUV_OnName;   // 10000
extern int bb_truv_TRUV_OnlineBoard;        // 1 once a valid reply has arrived; the title screen shows the board
extern int bb_truv_TRUV_CanSend;            // 1 when a new exchange may start
extern int bb_truv_TRUV_ForceSend;          // 1 makes the next update start an exchange
extern int bb_truv_TRUV_WebQueue;           // 0 idle, 1 request sent, 2 reply received
extern String bb_truv_TRUV_WebReceived;     // "N/A" while waiting, then the last reply's text
extern int bb_truv_TRUV_GameVersion;        // sent with the scores
extern int bb_truv_TRUV_LastRank;           // place 0..4 of the last finished game, -1 when it did not place
extern int bb_truv_TRUV_LastPlay;           // difficulty (1-based) of the last finished game
extern String bb_truv_TRUV_Keyword;         // keys the scrambler together with the game number
extern Array<int> bb_truv_TRUV_Scramble;    // 64: the scrambler's key stream
extern String bb_truv_TRUV_ScoreHost;       // "host[:port]" of the score service, read once at start-up

// Credits: groups of five lines one after another.
extern Array<String> bb_truv_TRUV_Cred;     // 1024
extern int bb_truv_TRUV_Creds;              // lines used, a multiple of 5
extern int bb_truv_TRUV_CredTickA;          // phase of the shown group in degrees, -90..270
extern int bb_truv_TRUV_CredTickB;          // first line of the shown group

// ======== menus, options, pause menu, settings record and sounds ========

#include "core/string.h"

class c_Sound;

// ---- menus ----

// Menu state, 50, by entry:
//   0 page: 1 main list, 2 difficulty list | 1 highlighted main entry | 2 highlighted difficulty (0-based; also
//   the scoreboard table shown) | 5 title background slide 0..jscrw | 10 title intro counter 0..140
//   12 entries of the last generic list | 15 -64 while a game mode runs | 40 pause: highlighted icon (0 quit,
//   1 resume, 2 options) | 41 pause: icon column x | 42 pause: idle counter | 43 pause: gear angle
//   46 options scroll velocity | 47 options scroll target | 48 options scroll shown | 49 highlighted options row
extern Array<int> bb_truv_TRUV_MenuPos;
extern int bb_truv_TRUV_OptCred;  // sub-screen over the menus: 0 none, 1 options, 2 credits, 3 name entry
extern int bb_truv_TRUV_Levels;   // entry count of the last generic list (3)

// Paddle game, 5200: 0 paddle angle | 1, 2 ball x, y | 3, 4 ball velocity | 5 speed of the next return
//   6 bounce cooldown | 7 paddle spin | 8 hits this rally | 9 best rally | per hit k (1..899) at 5k + 10:
//   ring angle, drift factor, colour phase
extern Array<float> bb_truv_paused;

// ---- settings record ----

extern Array<int> bb_truv_TRUV_Username;  // 16: the player's name, character code - 32 a letter (0 = space)
extern int bb_truv_TRUV_UserIDA;          // identity, first half: a date, YYYYMMDD
extern int bb_truv_TRUV_UserIDB;          // identity, second half: time of day and a random part
extern Array<int> bb_truv_TRUV_Score;     // 10000: local score tables, laid out by the game and the scoreboard

// ---- sound effects and tunes ----

extern Array<Ref<c_Sound>> bb_truv_TRUV_SFX;  // 100 effect slots
extern int bb_truv_TRUV_LChan;                // the effect channel used last, 0..31
extern int bb_truv_TRUV_MusicPlaying;         // 0 no tune, 1 playing, 2 paused
extern String bb_truv_TRUV_LastTune;          // name of the last tune started
