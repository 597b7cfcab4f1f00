// sound.h -- numbered sound effects on 32 rotating channels, and one tune at a time
#pragma once

#include "core/string.h"

// The effect the game plays when a game ends.
constexpr int kEffectGameOver = 96;

// bb_truv_PlaySFX's rate that asks for a slightly random pitch (exactly 1 for the interface sounds).
constexpr float kRandomRate = -1;

// ---- effects ----

// Effect file n: below 10 "<game>/sfx/00n.wav", 10..69 "<game>/sfx/0n.wav", 70..99 "common/0n.wav".
int bb_truv_LoadSFX(int slot, int file = -1);
int bb_truv_PlaySFX(int slot, float rate = kRandomRate, float volume = 1, float pan = 0);

// ---- tunes ("<game>/sfx/<name>.ogg"; the name "-1" replays the last tune) ----

int bb_truv_PlayTune(String name, int loop);
int bb_truv_StopTune();
int bb_truv_PauseTune();   // only a playing tune
int bb_truv_ResumeTune();  // only a paused tune

// ---- every update ----

int bb_truv_RefreshVolumes();  // keeps both volume settings in 0..10 and the music at its setting
