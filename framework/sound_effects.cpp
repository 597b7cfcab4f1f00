// sound_effects.cpp -- numbered effects on 32 rotating channels with a random pitch, and the one tune
#include "audio/audio.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "game/random.h"

// ---- internal helpers ----

namespace {

constexpr int kEffectSlots = 100;
constexpr int kEffectChannels = 32;
constexpr int kFirstSharedEffect = 70;  // 70..99 are the interface sounds every game shares
constexpr int kFirstPlainPitch = 91;    // interface sounds keep their pitch
constexpr int kMusicVolumeSetting = 0;
constexpr int kEffectVolumeSetting = 1;
constexpr float kMusicVolumeStep = 0.0999f;  // volume 10 stays just under full gain

float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// A volume setting kept in 0..10, written back so that the options screen shows what is heard.
int ClampedVolume(int setting) {
    int& volume = bb_truv_TRUV_Set[setting];
    if (volume < 0) volume = 0;
    if (volume > 10) volume = 10;
    return volume;
}

String EffectPath(int file) {
    String number(file);
    if (file >= kFirstSharedEffect) return String("common/0") + number + String(".wav");
    String folder = String(bb_truv_TRUV_GameNum) + String("/sfx/0");
    return folder + (file < 10 ? String("0") : String()) + number + String(".wav");
}

}  // namespace

// ---- effects ----

int bb_truv_LoadSFX(int slot, int file) {
    if (slot < 0 || slot >= kEffectSlots) return 0;
    bb_truv_TRUV_SFX[slot] = nullptr;
    if (file == -1) file = slot;
    if (file < 0 || file >= kEffectSlots) return 0;
    bb_truv_TRUV_SFX[slot] = bb_audio_LoadSound(EffectPath(file));
    return 0;
}

int bb_truv_PlaySFX(int slot, float rate, float volume, float pan) {
    if (rate == kRandomRate) {
        // The draw is taken for every effect so that the shared sequence does not depend on which one played.
        float random = bb_random_Rnd();
        rate = slot >= kFirstPlainPitch ? 1.0f : 0.7f + 0.6f * random;
    }
    rate = Clamp(rate, 0.4f, 3);
    volume = Clamp(volume, 0, 0.99f);
    pan = Clamp(pan, -1, 1);
    int effectVolume = ClampedVolume(kEffectVolumeSetting);
    if (slot < 0 || slot >= kEffectSlots || !bb_truv_TRUV_SFX[slot]) return 0;

    // A silent effect still takes its turn, so that the channel order does not depend on the volume.
    int channel = (bb_truv_TRUV_LChan + 1) % kEffectChannels;
    bb_truv_TRUV_LChan = channel;
    bb_audio_StopChannel(channel);
    bb_audio_PlaySound(bb_truv_TRUV_SFX[slot], channel, 0);
    bb_audio_SetChannelRate(channel, rate);
    bb_audio_SetChannelVolume(channel, volume * effectVolume * 0.1f);
    bb_audio_SetChannelPan(channel, pan);
    return 0;
}

// ---- tunes ----

int bb_truv_PlayTune(String name, int loop) {
    if (name == String("-1") && bb_truv_TRUV_LastTune.Length() > 0) name = bb_truv_TRUV_LastTune;
    if (name.Length() == 0) return 0;
    bb_truv_TRUV_LastTune = name;
    String path = String(bb_truv_TRUV_GameNum) + String("/sfx/") + name + String(".ogg");
    if (bb_truv_TRUV_MusicPlaying != 0) bb_truv_StopTune();
    // A tune that cannot be loaded leaves nothing playing, and the state says so.
    bb_truv_TRUV_MusicPlaying = bb_audio_PlayMusic(path, loop) == 0 ? 1 : 0;
    bb_audio_SetMusicVolume(ClampedVolume(kMusicVolumeSetting) * kMusicVolumeStep);
    return 0;
}

int bb_truv_StopTune() {
    bb_audio_StopMusic();
    bb_truv_TRUV_MusicPlaying = 0;
    return 0;
}

int bb_truv_PauseTune() {
    if (bb_truv_TRUV_MusicPlaying != 1) return 0;
    bb_audio_PauseMusic();
    bb_truv_TRUV_MusicPlaying = 2;
    return 0;
}

int bb_truv_ResumeTune() {
    if (bb_truv_TRUV_MusicPlaying != 2) return 0;
    bb_audio_ResumeMusic();
    bb_truv_TRUV_MusicPlaying = 1;
    return 0;
}

// ---- every update ----

int bb_truv_RefreshVolumes() {
    ClampedVolume(kEffectVolumeSetting);
    bb_audio_SetMusicVolume(ClampedVolume(kMusicVolumeSetting) * kMusicVolumeStep);
    return 0;
}
