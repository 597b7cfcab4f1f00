// audio_files.h -- writing synthesised sound: 16-bit PCM WAV for effects, Ogg Vorbis for tunes
#pragma once

#include <string>

#include "tools/assetgen/synth.h"

bool WriteWav(const std::string& path, const Wave& wave);
bool WriteOgg(const std::string& path, const Wave& wave);
