// menu_local.h -- what the menu screens share privately: control reads, lock entries and the action step
#pragma once

#include "framework/controls.h"
#include "framework/sound.h"
#include "framework/state.h"

namespace truv {

// Effects the screens play.
constexpr int kEffectMove = 98;      // a highlight moved
constexpr int kEffectActivate = 99;  // an entry activated

// The framework's screens read every controller at once.
constexpr int kAllPlayers = -2;
constexpr int kButton2 = 11;
constexpr int kButton3 = 12;

// Entries of bb_truv_kdis: 1 = wait until the controls behind it are released.
constexpr int kMenuLock = 0;
constexpr int kPauseLock = 1;
constexpr int kJumpLock = 30;        // button 1 or 2 on an option row
constexpr int kStepLock = 31;        // left or right on an option row
constexpr int kRowLock = 32;         // up or down between option rows
constexpr int kTapLock = 33;         // a press on a toggle
constexpr int kPressLock = 34;       // 1 wait, 0 free, -1 dragging the list, -2 dragging along a scale
constexpr int kLeaveLock = 38;       // leaving the options screen
constexpr int kAutoScrollLock = 47;  // no auto-scroll while a flick runs

// Image slots the screens draw from.
constexpr int kTitleArt = 68;
constexpr int kLogo = 69;
constexpr int kOptionIcons = 81;
constexpr int kInterfaceIcons = 90;
constexpr int kRings = 91;

inline bool Held(int control) { return bb_truv_PlayKey(control, kAllPlayers) != 0; }

// Every menu action locks all controls and is heard.
inline void Act(int effect) {
    bb_truv_LockKeys();
    bb_truv_PlaySFX(effect);
}

inline int ClampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace truv
