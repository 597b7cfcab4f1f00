// audio.cpp -- the audio module: sounds and music forwarded to the one device
#include "audio/audio.h"
#include "runtime/files.h"

// ---- state ----

Ref<gxtkAudio> bb_audio_device;

// ---- sounds ----

Ref<c_Sound> c_Sound::m_new(Ref<gxtkSample> sample) {
    // The sample is shared rather than duplicated: each sound holding it keeps it alive, and its
    // buffer is queued for deletion only when the last holder lets go.
    m_sample = sample;
    return SelfAs<c_Sound>();
}

// This leaves m_sample empty, so bb_audio_PlaySound ignores such a sound.
Ref<c_Sound> c_Sound::m_new2() { return SelfAs<c_Sound>(); }

// ---- the module's functions ----

int bb_audio_SetAudioDevice(Ref<gxtkAudio> device) {
    // Every other function reads this global. Until it is set they do nothing: LoadSound gives
    // none and PlayMusic gives -1.
    bb_audio_device = device;
    return 0;
}

Ref<c_Sound> bb_audio_LoadSound(String path) {
    if (!bb_audio_device) return nullptr;
    Ref<gxtkSample> sample = bb_audio_device->LoadSample(bb_data_FixDataPath(path));
    if (!sample) return nullptr;
    return std::make_shared<c_Sound>()->m_new(sample);
}

int bb_audio_PlaySound(Ref<c_Sound> sound, int channel, int flags) {
    // The device's result is dropped, so a channel that gets no source still returns 0 here.
    if (bb_audio_device && sound && sound->m_sample) bb_audio_device->PlaySample(sound->m_sample, channel, flags);
    return 0;
}

int bb_audio_StopChannel(int channel) {
    if (bb_audio_device) bb_audio_device->StopChannel(channel);
    return 0;
}

// Channel 32 is the music channel, so this also sets the music volume. The device ignores numbers
// outside 0..32.
int bb_audio_SetChannelVolume(int channel, float volume) {
    if (bb_audio_device) bb_audio_device->SetVolume(channel, volume);
    return 0;
}

int bb_audio_SetChannelRate(int channel, float rate) {
    if (bb_audio_device) bb_audio_device->SetRate(channel, rate);
    return 0;
}

int bb_audio_SetChannelPan(int channel, float pan) {
    if (bb_audio_device) bb_audio_device->SetPan(channel, pan);
    return 0;
}

// ---- music ----

int bb_audio_PlayMusic(String path, int flags) {
    if (!bb_audio_device) return -1;
    // The result is -1 both with no device and when loading fails.
    return bb_audio_device->PlayMusic(bb_data_FixDataPath(path), flags);
}

int bb_audio_StopMusic() {
    if (bb_audio_device) bb_audio_device->StopMusic();
    return 0;
}

int bb_audio_PauseMusic() {
    if (bb_audio_device) bb_audio_device->PauseMusic();
    return 0;
}

int bb_audio_ResumeMusic() {
    if (bb_audio_device) bb_audio_device->ResumeMusic();
    return 0;
}

int bb_audio_SetMusicVolume(float volume) {
    if (bb_audio_device) bb_audio_device->SetMusicVolume(volume);
    return 0;
}
