// audio.h -- the audio module: sounds, channels and music over the one audio device
#pragma once

#include "audio/audio_device.h"
#include "core/object.h"
#include "core/string.h"

// ---- types ----

// A shareable handle on a loaded sample; the last sound to let go of a sample releases its buffer.
class c_Sound : public Object {
public:
    Ref<gxtkSample> m_sample;

    Ref<c_Sound> m_new(Ref<gxtkSample> sample);
    Ref<c_Sound> m_new2();
};

// ---- state ----

extern Ref<gxtkAudio> bb_audio_device;  // installed once when the game starts

// ---- device ----

int bb_audio_SetAudioDevice(Ref<gxtkAudio> device);

// ---- sounds (paths are data-folder names) ----

Ref<c_Sound> bb_audio_LoadSound(String path);  // none when the file is missing or cannot be decoded
int bb_audio_PlaySound(Ref<c_Sound> sound, int channel, int flags);
int bb_audio_StopChannel(int channel);
int bb_audio_SetChannelVolume(int channel, float volume);
int bb_audio_SetChannelRate(int channel, float rate);
int bb_audio_SetChannelPan(int channel, float pan);

// ---- music ----

int bb_audio_PlayMusic(String path, int flags);  // 0, or -1 when the file could not be loaded
int bb_audio_StopMusic();
int bb_audio_PauseMusic();
int bb_audio_ResumeMusic();
int bb_audio_SetMusicVolume(float volume);
