// audio_device.cpp -- the OpenAL device: opening it, channels and their sources, playing, pausing, suspending
#include <malloc.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "audio/audio_device.h"
#include "audio/audio_local.h"
#include "runtime/error.h"
#include "runtime/game.h"

// ---- state ----

gxtkAudio* gxtkAudio::audio = nullptr;

// ---- internal helpers ----

namespace {

bool IsChannel(int channel) { return channel >= 0 && channel < kAudioChannelCount; }

// The channel lets go of its sample once it has stopped, so a released sample's buffer can be deleted.
void MarkStopped(gxtkChannel& channel) {
    channel.state = kChannelStopped;
    channel.sample = nullptr;
}

void CloseDeviceAtExit() {
    if (gxtkAudio::audio) gxtkAudio::audio->Close();
}

// Decodes the sound here and has OpenAL copy it into a new buffer; false when the file gives no sound.
bool LoadBufferCopied(const String& path, ALuint* buffer) {
    int length = 0, channelCount = 0, bytesPerSample = 0, hertz = 0;
    unsigned char* data = BBGame::_game->LoadAudioData(path, &length, &channelCount, &bytesPerSample, &hertz);
    if (!data) return false;
    long long size = (long long)length * channelCount * bytesPerSample;
    if (length < 0 || channelCount < 0 || bytesPerSample < 0 || size > INT_MAX) {
        std::free(data);
        return false;
    }
    alGetError();
    alGenBuffers(1, buffer);
    alBufferData(*buffer, BufferFormat(channelCount, bytesPerSample), data, ALsizei(size), hertz);
    alGetError();  // a refused format leaves an empty buffer; nobody asks about that error later
    std::free(data);
    // OpenAL holds its own copy now; decoded samples are megabytes the heap would otherwise keep.
    malloc_trim(0);
    return true;
}

}  // namespace

ALenum BufferFormat(int channels, int bytesPerSample) {
    if (channels == 1 && bytesPerSample == 1) return AL_FORMAT_MONO8;
    if (channels == 1 && bytesPerSample == 2) return AL_FORMAT_MONO16;
    if (channels == 2 && bytesPerSample == 1) return AL_FORMAT_STEREO8;
    if (channels == 2 && bytesPerSample == 2) return AL_FORMAT_STEREO16;
    return 0;  // OpenAL refuses it, and the sample stays silent
}

ALint AL_SourceState(ALuint source) {
    ALint state = AL_INITIAL;
    if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// ---- a channel's source ----

ALuint gxtkChannel::AL_Source() {
    if (source != 0) return source;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR) return source;
    source = 0;
    if (!owner) return 0;
    // Out of sources: take one from a sound channel that has finished with its own.
    for (int i = 0; i < kMusicChannel; ++i) {
        gxtkChannel& other = owner->channels[i];
        if (&other == this || other.source == 0 || owner->ChannelState(i) != kChannelStopped) continue;
        source = other.source;
        other.source = 0;
        break;
    }
    return source;
}

// ---- construction ----

gxtkAudio::gxtkAudio() {
    audio = this;
    for (gxtkChannel& channel : channels) channel.owner = this;

    device = alcOpenDevice(nullptr);
    if (!device) device = alcOpenDevice("Generic Hardware");
    if (!device) device = alcOpenDevice("Generic Software");
    if (device) {
        context = alcCreateContext(device, nullptr);
        if (!context) {
            bbPrint(String("OpenAl error: alcCreateContext failed"));
        } else if (!alcMakeContextCurrent(context)) {
            bbPrint(String("OpenAl error: alcMakeContextCurrent failed"));
        }
    } else {
        bbPrint(String("OpenAl error: alcOpenDevice failed"));
    }

    // Positions only pan; distance never makes anything quieter.
    alDistanceModel(AL_NONE);
    channels[kMusicChannel].AL_Source();

    // The game keeps its device to the end and quits through exit(); closing it then finishes the output
    // and leaves OpenAL's own clean-up nothing to complain about.
    static bool closeAtExit = (std::atexit(CloseDeviceAtExit), true);
    (void)closeAtExit;
}

gxtkAudio::~gxtkAudio() {
    Close();
    if (audio == this) audio = nullptr;
}

void gxtkAudio::Close() {
    for (gxtkChannel& channel : channels) {
        if (channel.source != 0) {
            alSourceStop(channel.source);
            alSourcei(channel.source, AL_BUFFER, 0);
            alDeleteSources(1, &channel.source);
        }
        channel.source = 0;
        MarkStopped(channel);
    }
    FlushDiscarded();
    if (context) {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) alcCloseDevice(device);
    device = nullptr;
}

// ---- lifecycle ----

int gxtkAudio::Suspend() {
    for (gxtkChannel& channel : channels) {
        if (channel.state == kChannelPlaying && AL_SourceState(channel.source) == AL_PLAYING) {
            alSourcePause(channel.source);
        }
    }
    return 0;
}

int gxtkAudio::Resume() {
    // Channels the game paused itself read 2 and stay paused.
    for (gxtkChannel& channel : channels) {
        if (channel.state == kChannelPlaying && AL_SourceState(channel.source) == AL_PAUSED) {
            alSourcePlay(channel.source);
        }
    }
    return 0;
}

// ---- samples ----

Ref<gxtkSample> gxtkAudio::LoadSample(String path) {
    FlushDiscarded();
    auto sample = std::make_shared<gxtkSample>();
    if (!LoadSample__UNSAFE__(sample, path)) return nullptr;
    return sample;
}

int gxtkAudio::LoadSample__UNSAFE__(Ref<gxtkSample> sample, String path) {
    if (!sample || !BBGame::_game) return 0;
    // A tune would otherwise exist twice for a moment: decoded here, and copied into OpenAL's memory.
    ALuint buffer = LoadBufferInPlace(path);
    if (buffer == 0 && !LoadBufferCopied(path, &buffer)) return 0;
    sample->Discard();
    sample->buffer = buffer;
    return 1;
}

// ---- channels ----

int gxtkAudio::PlaySample(Ref<gxtkSample> sample, int channel, int flags) {
    FlushDiscarded();
    if (!IsChannel(channel) || !sample) return -1;
    gxtkChannel& target = channels[channel];
    ALuint source = target.AL_Source();
    if (source == 0) return -1;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(sample->buffer));
    alSourcei(source, AL_LOOPING, flags != 0 ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    target.sample = sample;
    target.state = kChannelPlaying;
    target.flags = flags;
    return 0;
}

int gxtkAudio::StopChannel(int channel) {
    if (!IsChannel(channel)) return 0;
    gxtkChannel& target = channels[channel];
    if (target.state != kChannelStopped) {
        alSourceStop(target.source);
        MarkStopped(target);
    }
    return 0;
}

int gxtkAudio::PauseChannel(int channel) {
    if (!IsChannel(channel)) return 0;
    gxtkChannel& target = channels[channel];
    if (target.state != kChannelPlaying) return 0;
    if (AL_SourceState(target.source) == AL_STOPPED) {
        MarkStopped(target);
    } else {
        alSourcePause(target.source);
        target.state = kChannelPaused;
    }
    return 0;
}

int gxtkAudio::ResumeChannel(int channel) {
    if (!IsChannel(channel)) return 0;
    gxtkChannel& target = channels[channel];
    if (target.state == kChannelPaused) {
        alSourcePlay(target.source);
        target.state = kChannelPlaying;
    }
    return 0;
}

int gxtkAudio::ChannelState(int channel) {
    if (!IsChannel(channel)) return kChannelStopped;
    gxtkChannel& target = channels[channel];
    if (target.state == kChannelPlaying && AL_SourceState(target.source) == AL_STOPPED) MarkStopped(target);
    return target.state;
}

int gxtkAudio::SetVolume(int channel, float volume) {
    if (!IsChannel(channel)) return 0;
    if (ALuint source = channels[channel].AL_Source()) alSourcef(source, AL_GAIN, volume);
    return 0;
}

int gxtkAudio::SetPan(int channel, float pan) {
    if (!IsChannel(channel)) return 0;
    // On the unit circle around the listener: 0 straight ahead, positive to the right.
    if (ALuint source = channels[channel].AL_Source()) {
        alSource3f(source, AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
    }
    return 0;
}

int gxtkAudio::SetRate(int channel, float rate) {
    if (!IsChannel(channel)) return 0;
    if (ALuint source = channels[channel].AL_Source()) alSourcef(source, AL_PITCH, rate);
    return 0;
}

// ---- music ----

int gxtkAudio::PlayMusic(String path, int flags) {
    StopChannel(kMusicChannel);
    Ref<gxtkSample> music = LoadSample(path);
    if (!music) return -1;
    PlaySample(music, kMusicChannel, flags);
    return 0;
}

int gxtkAudio::StopMusic() { return StopChannel(kMusicChannel); }

int gxtkAudio::PauseMusic() { return PauseChannel(kMusicChannel); }

int gxtkAudio::ResumeMusic() { return ResumeChannel(kMusicChannel); }

int gxtkAudio::MusicState() { return ChannelState(kMusicChannel); }

int gxtkAudio::SetMusicVolume(float volume) { return SetVolume(kMusicChannel, volume); }
