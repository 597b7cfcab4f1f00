// menu_state.cpp -- start values of the menus', settings record's and sounds' globals, allocated once
#include "audio/audio.h"
#include "framework/state.h"

// ---- menus ----

Array<int> bb_truv_TRUV_MenuPos(50);
int bb_truv_TRUV_OptCred = 0;
int bb_truv_TRUV_Levels = 3;
Array<float> bb_truv_paused(5200);

// ---- settings record ----

Array<int> bb_truv_TRUV_Username(16);
int bb_truv_TRUV_UserIDA = 0;
int bb_truv_TRUV_UserIDB = 0;
Array<int> bb_truv_TRUV_Score(10000);

// ---- sound effects and tunes ----

Array<Ref<c_Sound>> bb_truv_TRUV_SFX(100);
int bb_truv_TRUV_LChan = 0;
int bb_truv_TRUV_MusicPlaying = 0;
String bb_truv_TRUV_LastTune;
