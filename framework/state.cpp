// state.cpp -- start values of the truv framework's module globals; every array is allocated here, once
#include "framework/state.h"

// ---- internal helpers ----

namespace {

// Advance widths of the default font: narrow punctuation and letters, wide brackets, 22 for the rest of
// 33..126, nothing for 127..143.
Array<int> DefaultFontKern() {
    Array<int> kern(112);
    for (int code = 33; code <= 126; code++) kern[code - 32] = 22;
    const struct { char code; int width; } narrow[] = {
        {' ', 24}, {'!', 9}, {'"', 17}, {'\'', 9}, {'(', 15}, {')', 15}, {'*', 23}, {',', 9}, {'.', 9},
        {':', 9},  {';', 9}, {'[', 15}, {']', 15},  {'`', 9},  {'i', 11}, {'j', 18}, {'l', 9}, {'{', 18},
        {'}', 18}, {'|', 9},
    };
    for (const auto& entry : narrow) kern[entry.code - 32] = entry.width;
    return kern;
}

}  // namespace

// ---- drawing ----

Array<float> bb_truv_TRUV_DrawStyle(50);
Array<float> bb_truv_TRUV_Draw(150000);
int bb_truv_Sprtup = 0;
Array<float> bb_truv_TRUV_Buffer(150000);
int bb_truv_Bufferup = 0;
Array<Ref<c_Image>> bb_truv_TRUV_Img(150);
Array<float> bb_truv_TRUV_ImgW(150);
Array<float> bb_truv_TRUV_ImgH(150);
Array<int> bb_truv_TRUV_ImgD(150);

// ---- the virtual screen ----

int bb_truv_TRUV_TargetSize = 800;
float bb_truv_TRUV_Scale = 0;
int bb_truv_jscrw = 800;
int bb_truv_jscrh = 600;
int bb_truv_RealW = 0, bb_truv_RealH = 0;
int bb_truv_WRealW = 0, bb_truv_WRealH = 0;
int bb_truv_TRUV_Orientation = 0;
float bb_truv_scrx = 0, bb_truv_scry = 0;
float bb_truv_aimx = 0, bb_truv_aimy = 0;
float bb_truv_TRUV_ScrollX = 0, bb_truv_TRUV_ScrollY = 0;
float bb_truv_TRUV_ScrollSpeedX = 8, bb_truv_TRUV_ScrollSpeedY = 8;

// ---- statistics and display switches ----

Array<float> bb_truv_TRUV_Data(50);
int bb_truv_TRUV_DebugMode = 0;
int bb_truv_TRUV_ScreenshotMode = 0;
int bb_truv_TRUV_Paused = 0;
int bb_truv_TRUV_Fullscreen = 0;

// ---- game identity, modes and settings ----

int bb_truv_TRUV_GameNum = 0;
int bb_truv_TRUV_GameMode = 0;
int bb_truv_TRUV_GameType = 0;
Array<int> bb_truv_TRUV_Set(256);

// ---- text ----

int bb_truv_TRUV_Font = 0;
Array<int> bb_truv_TRUV_FontKern = DefaultFontKern();

// ---- controls ----

Array<float> bb_truv_TRUV_Control(2000);
Array<float> bb_truv_TRUV_Touch(512);
int bb_truv_mdAll = 0;
int bb_truv_mx = 0, bb_truv_my = 0;
int bb_truv_mwx = 0, bb_truv_mwy = 0;
int bb_truv_msx = 0, bb_truv_msy = 0;
int bb_truv_mPadcx = 0, bb_truv_mPadcy = 0;
float bb_truv_mPadx = 0, bb_truv_mPady = 0;
int bb_truv_KeyPadMouse = 0;
Array<int> bb_truv_kdis(50);
Array<int> bb_truv_mdis(50);
Array<int> bb_truv_Joy_Disable(10);
int bb_truv_TRUV_MixControls = 1;
int bb_truv_TRUV_AllowMouseControl = 1;
int bb_truv_isOuya = 0;
int bb_truv_HasQuit = 0;
int bb_truv_TRUV_AllowName = 0;
