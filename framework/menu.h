// menu.h -- the menus' shared widgets, the options screen and the pause menu with its paddle game
#pragma once

#include "core/string.h"

// Option row styles for a toggle's value text.
constexpr int kToggleOffOn = 0;             // "Off   " / "    On"
constexpr int kToggleStandardInverted = 2;  // "   Standard" / "Inverted   "

// Settings entry that rows acting rather than editing are bound to.
constexpr int kActionSetting = 99;

// ---- widgets ----

// One row of the options screens bound to settings entry `setting`: a toggle (0..1), a scale (0..10) or, with
// any other range, an action row. Returns 1 when the row was activated in this update.
int bb_truv_Option(float y, int setting, int row, int icon, String label, int min, int max, int style);

// ---- screens (one update each) ----

int bb_truv_Options();     // the options screen; every way out saves the settings
int bb_truv_Pause_Menu();  // the pause menu: quit, resume and options icons over the paddle game
int bb_truv_PaddleGame();  // the paddle game alone, played on the ring right of the icon column
