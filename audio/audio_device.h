// audio_device.h -- the sound device over OpenAL: 33 channels, samples decoded whole into buffers
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "core/object.h"
#include "core/string.h"

// ---- constants ----

constexpr int kAudioChannelCount = 33;  // 0..31 sound effects, 32 music
constexpr int kMusicChannel = 32;

// Channel states.
constexpr int kChannelStopped = 0;
constexpr int kChannelPlaying = 1;
constexpr int kChannelPaused = 2;

// ---- types ----

class gxtkAudio;

// One decoded sound in one OpenAL buffer; releasing it queues the buffer for deletion at the next load or play.
class gxtkSample : public Object {
public:
    ALuint buffer = 0;  // 0 when it has none

    gxtkSample() = default;
    explicit gxtkSample(ALuint buffer) : buffer(buffer) {}
    ~gxtkSample() override;
    gxtkSample(const gxtkSample&) = delete;
    gxtkSample& operator=(const gxtkSample&) = delete;

    virtual int Discard();
};

// A playback slot of the device; its source is made on first need and may be taken by another channel once
// this one has stopped.
struct gxtkChannel {
    ALuint source = 0;           // 0 until first needed
    Ref<gxtkSample> sample;      // what the channel last played, held while it plays or is paused
    int flags = 0;               // flags of the last play: 0 once, anything else loops
    int state = kChannelStopped;
    gxtkAudio* owner = nullptr;  // the device whose other channels a source may be taken from

    // The channel's source, made (or taken from a stopped sound channel) if it has none; 0 if none can be had.
    ALuint AL_Source();
};

class gxtkAudio : public Object {
public:
    static gxtkAudio* audio;  // the one device, set by the constructor

    ALCdevice* device = nullptr;    // none when no device could be opened
    ALCcontext* context = nullptr;
    gxtkChannel channels[kAudioChannelCount];

    // Opens the default device (then two named fallbacks); without one it prints why and stays silent.
    gxtkAudio();
    ~gxtkAudio() override;
    gxtkAudio(const gxtkAudio&) = delete;
    gxtkAudio& operator=(const gxtkAudio&) = delete;

    // ---- lifecycle: pause every playing source and restart exactly those, states untouched ----
    virtual int Suspend();
    virtual int Resume();

    // ---- samples ----
    virtual Ref<gxtkSample> LoadSample(String path);
    virtual int LoadSample__UNSAFE__(Ref<gxtkSample> sample, String path);  // 1 loaded, 0 failed

    // ---- sound channels (0..31; 32 is music); numbers outside 0..32 are ignored ----
    virtual int PlaySample(Ref<gxtkSample> sample, int channel, int flags);  // 0, or -1 with no source
    virtual int StopChannel(int channel);
    virtual int PauseChannel(int channel);
    virtual int ResumeChannel(int channel);
    virtual int ChannelState(int channel);
    virtual int SetVolume(int channel, float volume);  // OpenAL gain
    virtual int SetPan(int channel, float pan);        // radians around the listener, positive to the right
    virtual int SetRate(int channel, float rate);      // OpenAL pitch factor

    // ---- music on channel 32 ----
    virtual int PlayMusic(String path, int flags);  // 0, or -1 when the file could not be loaded
    virtual int StopMusic();
    virtual int PauseMusic();
    virtual int ResumeMusic();
    virtual int MusicState();
    virtual int SetMusicVolume(float volume);

    // Deletes the buffers of released samples that no source holds any more.
    static void FlushDiscarded();

    // Stops every channel and closes the device, which then stays silent; done as the process exits.
    void Close();
};
