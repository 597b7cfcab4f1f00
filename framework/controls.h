// controls.h -- abstract controls for the keyboard and four pads, the pointer and touch table, the input service
#pragma once

// Control indices within a slot (bb_truv_PlayKey's first argument).
constexpr int kControlUp = 0;
constexpr int kControlLeft = 3;
constexpr int kControlRight = 5;
constexpr int kControlDown = 8;
constexpr int kControlButton1 = 10;  // buttons 1..6 are 10..15
constexpr int kControlMenu = 20;     // also addressed as 99
constexpr int kControlAnalogueX = 21;
constexpr int kControlAnalogueY = 22;
constexpr int kControlAimX = 31;
constexpr int kControlAimY = 32;

// bb_truv_SetSet's value that only reads the entry.
constexpr int kReadSetting = -3717;

// ---- per-update input service ----

int bb_truv_UpdateFunctionKeys();  // F1 statistics, F2 screenshot mode, F11 full screen, F4 quit
int bb_truv_UpdatePointer();       // pointer and touch table, drag stick, then bb_truv_DoControls
int bb_truv_DoControls();          // fills the control table from the keyboard and the pads

// ---- reading controls ----

// Player -1 is player 1 (the pad with the keyboard mixed in), 0..5 a pad slot's player, -2 all slots summed,
// -3 the keyboard alone.
float bb_truv_PlayKey(int control, int player);
float bb_truv_ControlX(int player, int stick);  // stick 0 analogue, 1 aim; the drag stick while the pointer is down
int bb_truv_GuessControlMethod();               // sets bb_truv_KeyPadMouse from what was used last

// ---- pointer ----

int bb_truv_MouseIn(float x, float y, float width, float height);          // edges included
int bb_truv_MouseIn_Centered(float x, float y, float width, float height);
int bb_truv_MouseIn_Radius(float x, float y, float radius);
int bb_truv_Button(int slot, float x, float y, int frame);  // draws the image; 1 when a touch lies on it

// ---- menu locks, modes and settings ----

int bb_truv_LockKeys();
int bb_truv_Goto(int mode, int type);
int bb_truv_SetSet(int index, int value);

// ---- options ----

int bb_truv_MixControls(int value);
int bb_truv_AllowMouseAnalogue(int value);
int bb_truv_AllowName(int value);
int bb_truv_ShowQuitButton(int value);
int bb_truv_SetOUYA(int value);
