// audio_device_test.cpp -- the OpenAL device on OpenAL Soft's null backend: channels, sources, samples, music
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio.h"
#include "audio/audio_local.h"
#include "audio_ogg_encoder.h"
#include "audio_test_support.h"
#include "runtime/glfw_game.h"

using namespace audiotest;

namespace {

// Eight sources in all, so that running out of them is quick to reach.
const bool kBackendChosen = (UseOpenAlBackend("null", "sources = 8"), true);

constexpr int kLongFrames = 441000;  // ten seconds: still playing when a test looks
constexpr int kShortFrames = 441;    // ten milliseconds: over almost at once

// Each test gets a new gxtkAudio with an OpenAL context and two loaded tones; TearDown clears the
// module's device so that bb_audio_* calls from one test never reach a device left over from
// another.
class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Confirms the backend was chosen through UseOpenAlBackend before the device below is
        // opened.
        ASSERT_TRUE(kBackendChosen);
        audio = std::make_shared<gxtkAudio>();
        ASSERT_NE(audio->context, nullptr);
        // The WAV paths are data members, written while the fixture is built and so before SetUp
        // runs.
        longTone = audio->LoadSample(Path(longPath));
        shortTone = audio->LoadSample(Path(shortPath));
        ASSERT_TRUE(longTone && shortTone);
    }
    void TearDown() override { bb_audio_SetAudioDevice(nullptr); }

    // Converts a std::string path into the runtime's String.
    static String Path(const std::string& path) { return String(path.c_str()); }

    // Reads the source state straight from OpenAL, without the channel's own bookkeeping;
    // AL_INITIAL is what remains if the query writes nothing.
    ALint SourceState(int channel) {
        ALint state = AL_INITIAL;
        alGetSourcei(audio->channels[channel].source, AL_SOURCE_STATE, &state);
        return state;
    }
    // Waits for OpenAL to finish the channel's sound without asking the device, which would record it.
    bool WaitForSourceToStop(int channel) {
        // Returns whatever WaitUntil reports, so false means the source was still not stopped when
        // it gave up.
        return WaitUntil([&] { return SourceState(channel) == AL_STOPPED; });
    }

    // Declared before the paths, the device and the samples, so it is built before them and
    // destroyed after them.
    BBGlfwGame game;  // the game object decodes the sound files
    const std::string longPath = WriteToneWav("long.wav", kLongFrames);
    const std::string shortPath = WriteToneWav("short.wav", kShortFrames);
    Ref<gxtkAudio> audio;
    Ref<gxtkSample> longTone;
    Ref<gxtkSample> shortTone;
};

}  // namespace

// ---- the channel state machine ----

TEST_F(AudioDevice, ChannelStatesFollowPlayPauseResumeStop) {
    // Each step gives an operation, the ChannelState the device must then report (0 stopped, 1
    // playing, 2 paused) and the matching OpenAL source state.
    const struct {
        const char* operation;
        int state;
        ALint source;
    } steps[] = {
        {"play", 1, AL_PLAYING},   {"pause", 2, AL_PAUSED},  {"pause", 2, AL_PAUSED},
        {"resume", 1, AL_PLAYING}, {"play", 1, AL_PLAYING},  {"stop", 0, AL_STOPPED},
        {"stop", 0, AL_STOPPED},   {"resume", 0, AL_STOPPED}, {"pause", 0, AL_STOPPED},
        {"play", 1, AL_PLAYING},   {"pause", 2, AL_PAUSED},  {"play", 1, AL_PLAYING},
        {"pause", 2, AL_PAUSED},   {"stop", 0, AL_STOPPED},
    };
    // The table expects a repeated pause or stop to change nothing, resume or pause on a stopped
    // channel to leave it stopped, and play on a paused channel to play again.
    const int channel = 5;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.operation);
        std::string operation = step.operation;
        if (operation == "play") {
            // The long tone with loop flag 1 is still playing whenever the state is read.
            EXPECT_EQ(audio->PlaySample(longTone, channel, 1), 0);
        }
        if (operation == "pause") audio->PauseChannel(channel);
        if (operation == "resume") audio->ResumeChannel(channel);
        if (operation == "stop") audio->StopChannel(channel);
        EXPECT_EQ(audio->ChannelState(channel), step.state);
        EXPECT_EQ(SourceState(channel), step.source);
    }
}

TEST_F(AudioDevice, SoundThatEndedReadsStoppedEvenWhenPaused) {
    const char* askers[] = {"ChannelState", "PauseChannel"};
    for (const char* asker : askers) {
        SCOPED_TRACE(asker);
        ASSERT_EQ(audio->PlaySample(shortTone, 2, 0), 0);
        ASSERT_TRUE(WaitForSourceToStop(2));
        // The stored state still reads playing, because the channel has not yet compared it with
        // OpenAL.
        EXPECT_EQ(audio->channels[2].state, 1);  // nobody has looked yet
        // Pausing a sound that already ended must not turn it into paused: ChannelState reads 0
        // either way.
        if (std::string(asker) == "PauseChannel") audio->PauseChannel(2);
        EXPECT_EQ(audio->ChannelState(2), 0);
    }
}

TEST_F(AudioDevice, AnyNonZeroFlagLoops) {
    const struct {
        int flags;
        ALint looping;
    } cases[] = {{0, AL_FALSE}, {1, AL_TRUE}, {2, AL_TRUE}, {-1, AL_TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The flags are stored unchanged, and looping is on for every nonzero value, including 2
        // and -1.
        audio->PlaySample(shortTone, 0, c.flags);
        ALint looping = -1;
        alGetSourcei(audio->channels[0].source, AL_LOOPING, &looping);
        EXPECT_EQ(looping, c.looping);
        EXPECT_EQ(audio->channels[0].flags, c.flags);
    }
    // Many times its own length later, the looping short sound is still going.
    audio->PlaySample(shortTone, 0, 2);
    // 200 ms is twenty times the 10 ms tone.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(audio->ChannelState(0), 1);
}

TEST_F(AudioDevice, ChannelNumbersOutsideTheDeviceAreIgnored) {
    // Each out-of-range channel makes PlaySample return -1 and ChannelState return 0, and every
    // setter must return without touching a source.
    for (int channel : {-1, 33, 1000}) {
        EXPECT_EQ(audio->PlaySample(longTone, channel, 0), -1);
        EXPECT_EQ(audio->ChannelState(channel), 0);
        audio->SetVolume(channel, 0.5f);
        audio->SetPan(channel, 1);
        audio->SetRate(channel, 2);
        audio->PauseChannel(channel);
        audio->ResumeChannel(channel);
        audio->StopChannel(channel);
    }
}

// ---- volume, pan and rate ----

TEST_F(AudioDevice, VolumeRateAndPanBelongToTheChannelAndOutlastAPlay) {
    // The settings are made before any play, and two plays then follow on the same channel; the
    // source must still carry them afterwards.
    audio->SetVolume(4, 0.3f);
    audio->SetRate(4, 1.5f);
    audio->SetPan(4, 1.0f);
    audio->PlaySample(longTone, 4, 0);
    audio->PlaySample(shortTone, 4, 0);
    ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
    ALuint source = audio->channels[4].source;
    alGetSourcef(source, AL_GAIN, &gain);
    alGetSourcef(source, AL_PITCH, &pitch);
    alGetSource3f(source, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(gain, 0.3f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    // Pan is used as an angle in radians around the listener: pan 1 puts the source at (sin 1, 0,
    // -cos 1), about (0.841, 0, -0.540), right of straight ahead.
    EXPECT_FLOAT_EQ(x, std::sin(1.0f));
    EXPECT_FLOAT_EQ(z, -std::cos(1.0f));
}

TEST_F(AudioDevice, PanTurnsTheSourceAroundTheListener) {
    const struct {
        float pan;
        float x, z;
    } cases[] = {{0, 0, -1}, {1, std::sin(1.0f), -std::cos(1.0f)}, {-1, -std::sin(1.0f), -std::cos(1.0f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pan);
        audio->SetPan(0, c.pan);
        // 9 is a marker value, so an output OpenAL never wrote would fail the check.
        ALfloat x = 9, y = 9, z = 9;
        alGetSource3f(audio->channels[0].source, AL_POSITION, &x, &y, &z);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, 0);
        EXPECT_FLOAT_EQ(z, c.z);
    }
}

// ---- suspending the game ----

TEST_F(AudioDevice, SuspendAndResumeRestartExactlyWhatWasPlaying) {
    // Four channels in four different situations are set up before the suspend.
    audio->PlaySample(longTone, 0, 1);  // playing
    audio->PlaySample(longTone, 1, 1);
    audio->PauseChannel(1);             // paused by the game
    audio->PlaySample(shortTone, 2, 0);  // ended by itself, not yet noticed
    ASSERT_TRUE(WaitForSourceToStop(2));
    audio->PlaySample(longTone, kMusicChannel, 1);

    // Suspend pauses the playing OpenAL sources but leaves each channel's stored state as it was.
    audio->Suspend();
    EXPECT_EQ(SourceState(0), AL_PAUSED);
    EXPECT_EQ(SourceState(1), AL_PAUSED);
    EXPECT_EQ(SourceState(2), AL_STOPPED);
    EXPECT_EQ(SourceState(kMusicChannel), AL_PAUSED);
    EXPECT_EQ(audio->channels[0].state, 1);
    EXPECT_EQ(audio->channels[1].state, 2);
    EXPECT_EQ(audio->channels[kMusicChannel].state, 1);
    EXPECT_EQ(audio->ChannelState(0), 1);  // a suspended sound still counts as playing

    // Resume restarts only channels stored as playing: channel 1, paused by the game, stays
    // paused, and channel 2, which ended, now reads stopped.
    audio->Resume();
    EXPECT_EQ(SourceState(0), AL_PLAYING);
    EXPECT_EQ(SourceState(1), AL_PAUSED);
    EXPECT_EQ(SourceState(2), AL_STOPPED);
    EXPECT_EQ(SourceState(kMusicChannel), AL_PLAYING);
    EXPECT_EQ(audio->ChannelState(1), 2);
    EXPECT_EQ(audio->ChannelState(2), 0);
}

// ---- sources ----

TEST_F(AudioDevice, AChannelOutOfSourcesTakesOneFromAStoppedSoundChannel) {
    // The music channel holds one of the eight sources from the start; seven sound channels take the rest.
    EXPECT_NE(audio->channels[kMusicChannel].source, 0u);
    // Channels 0 to 6 take the seven sources the music channel leaves free.
    for (int channel = 0; channel < 7; ++channel) ASSERT_EQ(audio->PlaySample(longTone, channel, 1), 0);
    // Channel 3 already holds a source; the short tone replaces its sound and soon ends by itself.
    audio->PlaySample(shortTone, 3, 0);
    ASSERT_TRUE(WaitForSourceToStop(3));
    audio->StopChannel(5);
    ALuint ended = audio->channels[3].source;
    ALuint stopped = audio->channels[5].source;

    // Channel 3's sound ended on its own, so it is the first stopped channel.
    EXPECT_EQ(audio->PlaySample(longTone, 10, 1), 0);
    // Channel 10 takes channel 3's source, so channel 3 is left with none and reads stopped.
    EXPECT_EQ(audio->channels[10].source, ended);
    EXPECT_EQ(audio->channels[3].source, 0u);
    EXPECT_EQ(audio->ChannelState(3), 0);
    // The next stopped channel is 5, which was stopped explicitly.
    EXPECT_EQ(audio->PlaySample(longTone, 11, 1), 0);
    EXPECT_EQ(audio->channels[11].source, stopped);

    // Nothing left to take: nothing plays, and the channel's settings go nowhere.
    EXPECT_EQ(audio->PlaySample(longTone, 12, 1), -1);
    EXPECT_EQ(audio->ChannelState(12), 0);
    // Settings on a channel with no source must not get it one.
    audio->SetVolume(12, 0.5f);
    audio->SetPan(12, 1.0f);
    audio->SetRate(12, 2.0f);
    EXPECT_EQ(audio->channels[12].source, 0u);
    // None of the channels still playing lost its source.
    for (int channel : {0, 1, 2, 4, 6, 10, 11}) EXPECT_EQ(audio->ChannelState(channel), 1);
}

// ---- releasing samples ----

TEST_F(AudioDevice, ReleasedSampleLivesUntilItsSoundStopsAndItsBufferGoesAtTheNextLoad) {
    // The buffer id is kept so that the buffer can be checked after the last reference to the
    // sample is dropped.
    ALuint buffer = longTone->buffer;
    audio->PlaySample(longTone, 0, 1);
    longTone = nullptr;  // nobody but the channel refers to it now
    // A play on another channel must not delete a buffer still attached to a playing source.
    audio->PlaySample(shortTone, 1, 0);
    EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_EQ(SourceState(0), AL_PLAYING);

    audio->StopChannel(0);
    EXPECT_TRUE(alIsBuffer(buffer));  // deletion waits for a load or play
    // After the stop, the next play deletes the buffer that was released.
    audio->PlaySample(shortTone, 1, 0);
    EXPECT_FALSE(alIsBuffer(buffer));
}

TEST_F(AudioDevice, DiscardedBufferStillPlayingIsDeletedOnceItsSourceStops) {
    ALuint buffer = longTone->buffer;
    audio->PlaySample(longTone, 0, 1);
    // Discard zeroes the sample's buffer id, but the OpenAL buffer has to outlive the source that
    // is still playing it.
    longTone->Discard();
    EXPECT_EQ(longTone->buffer, 0u);
    audio->PlaySample(shortTone, 1, 0);  // a play tries the deletion, which has to wait
    EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_EQ(SourceState(0), AL_PLAYING);

    // Stopped through OpenAL alone, the channel still reads playing, yet the next play finds the
    // source stopped and deletes the buffer.
    alSourceStop(audio->channels[0].source);  // the channel has not noticed yet
    audio->PlaySample(shortTone, 1, 0);
    EXPECT_FALSE(alIsBuffer(buffer));
}

TEST_F(AudioDevice, SampleOfAFormatOpenAlRefusesLoadsAndPlaysNothing) {
    // A three-channel WAV still loads into a sample, and PlaySample returns 0, but the channel has
    // to read stopped soon after.
    WavLayout threeChannels;
    threeChannels.channels = 3;
    threeChannels.data = std::string(300, '\x80');
    Ref<gxtkSample> sample = audio->LoadSample(Path(WriteFile("three.wav", MakeWav(threeChannels))));
    ASSERT_TRUE(sample);
    EXPECT_EQ(audio->PlaySample(sample, 0, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return audio->ChannelState(0) == 0; }));
}

// ---- music ----

TEST_F(AudioDevice, MusicVolumeSetBeforeTheMusicStartsApplies) {
    // The module forwards bb_audio_* calls to this device; a music volume set before any music
    // must be the source's gain once play starts.
    bb_audio_SetAudioDevice(audio);
    bb_audio_SetMusicVolume(0.25f);
    ASSERT_EQ(bb_audio_PlayMusic(Path(longPath), 1), 0);
    ALfloat gain = 0;
    alGetSourcef(audio->channels[kMusicChannel].source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_EQ(audio->MusicState(), 1);
}

TEST_F(AudioDevice, MusicThatCannotBeLoadedLeavesTheMusicStopped) {
    bb_audio_SetAudioDevice(audio);
    // Working music starts first, so each failed load has to stop it rather than merely fail to
    // start.
    ASSERT_EQ(bb_audio_PlayMusic(Path(longPath), 1), 0);
    for (const char* name : {"missing.ogg", "tune.mid"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bb_audio_PlayMusic(Path(TempPath(name)), 1), -1);
        EXPECT_EQ(audio->MusicState(), 0);
        EXPECT_EQ(SourceState(kMusicChannel), AL_STOPPED);
    }
}

TEST_F(AudioDevice, PausedMusicStaysPausedThroughSuspendAndResume) {
    bb_audio_SetAudioDevice(audio);
    bb_audio_PlayMusic(Path(longPath), 1);
    bb_audio_PauseMusic();
    audio->Suspend();
    audio->Resume();
    EXPECT_EQ(audio->MusicState(), 2);
    EXPECT_EQ(SourceState(kMusicChannel), AL_PAUSED);
    bb_audio_ResumeMusic();
    EXPECT_EQ(audio->MusicState(), 1);
    EXPECT_EQ(SourceState(kMusicChannel), AL_PLAYING);
    bb_audio_StopMusic();
    EXPECT_EQ(audio->MusicState(), 0);
}

TEST_F(AudioDevice, MusicThatEndsReadsStopped) {
    bb_audio_SetAudioDevice(audio);
    // Flag 0 means no loop, so the short tone ends by itself; pausing after that must keep
    // MusicState at 0.
    bb_audio_PlayMusic(Path(shortPath), 0);
    EXPECT_TRUE(WaitUntil([&] { return audio->MusicState() == 0; }));
    bb_audio_PauseMusic();
    EXPECT_EQ(audio->MusicState(), 0);
}

// ---- samples ----

// A tune is decoded straight into the memory of its OpenAL buffer, which then plays like any other.
TEST_F(AudioDevice, OggSampleIsDecodedIntoItsOwnBufferAndPlays) {
    // 20000 stereo frames of an interleaved sine at half amplitude.
    std::vector<float> samples(size_t(20000) * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.05f);
    const std::string tune = EncodeOgg(samples, 2, 22050);
    const std::string tunePath = WriteFile("tune.ogg", tune);
    // Damage late in the stream makes it decode to another length than it states: it cannot be placed.
    std::string damaged = tune;
    // Every 97th byte from 70% of the way in to the end is XORed.
    for (size_t i = damaged.size() * 7 / 10; i < damaged.size(); i += 97) damaged[i] = char(damaged[i] ^ 0x5a);

    // Placing works for the intact OGG only; the WAV and the damaged OGG return 0.
    ALuint placed = LoadBufferInPlace(Path(tunePath));
    EXPECT_NE(placed, 0u) << "OpenAL Soft offers mapped buffers";
    // No sample owns the placed buffer, so the test deletes it itself.
    alDeleteBuffers(1, &placed);
    EXPECT_EQ(LoadBufferInPlace(Path(shortPath)), 0u) << "a WAV file is copied in as before";
    const std::string damagedPath = WriteFile("damaged.ogg", damaged);
    EXPECT_EQ(LoadBufferInPlace(Path(damagedPath)), 0u);

    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"whole", tunePath},
        {"damaged late (decoded and copied in)", damagedPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference decode fixes the expected buffer size: frames times 2 channels times 2
        // bytes, so 20000 frames give 80000 bytes.
        DecodedSound whole = DecodeSound(ReadFile(c.path), "copy.ogg");
        ASSERT_TRUE(whole.ok);
        Ref<gxtkSample> sample = audio->LoadSample(Path(c.path));
        ASSERT_TRUE(sample);
        ALint size = 0, hertz = 0, channels = 0;
        alGetBufferi(sample->buffer, AL_SIZE, &size);
        alGetBufferi(sample->buffer, AL_FREQUENCY, &hertz);
        alGetBufferi(sample->buffer, AL_CHANNELS, &channels);
        EXPECT_EQ(size, whole.length * 2 * 2);
        EXPECT_EQ(hertz, 22050);
        EXPECT_EQ(channels, 2);
        // A buffer still mapped could not be attached to a source.
        EXPECT_EQ(audio->PlaySample(sample, 0, 1), 0);
        EXPECT_EQ(SourceState(0), AL_PLAYING);
        audio->StopChannel(0);
    }
}

// ---- the audio module ----

TEST_F(AudioDevice, ModuleLoadsSoundsThroughTheGameObject) {
    // The cases expect an upper-case .WAV to load and a .aiff file, a missing file and a WAV cut
    // to 50 bytes to return no sound.
    bb_audio_SetAudioDevice(audio);
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        {shortPath, true},
        {WriteFile("CAPITAL.WAV", ReadFile(shortPath)), true},
        {WriteFile("short.aiff", ReadFile(shortPath)), false},
        {TempPath("missing.wav"), false},
        {WriteFile("broken.wav", ReadFile(shortPath).substr(0, 50)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Ref<c_Sound> sound = bb_audio_LoadSound(Path(c.path));
        EXPECT_EQ(sound != nullptr, c.loads);
        if (sound) {
            // A loaded sound has to carry a sample with a real OpenAL buffer.
            EXPECT_NE(sound->m_sample->buffer, 0u);
        }
    }
}

TEST_F(AudioDevice, ModulePlaysSoundsAndForwardsChannelSettings) {
    bb_audio_SetAudioDevice(audio);
    Ref<c_Sound> sound = bb_audio_LoadSound(Path(longPath));
    ASSERT_TRUE(sound);
    // Each channel setting made through the module must reach the source of channel 6; pan -1 has
    // to put the source on the negative x side.
    EXPECT_EQ(bb_audio_PlaySound(sound, 6, 1), 0);
    EXPECT_EQ(audio->ChannelState(6), 1);
    bb_audio_SetChannelVolume(6, 0.5f);
    bb_audio_SetChannelRate(6, 0.75f);
    bb_audio_SetChannelPan(6, -1.0f);
    ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
    alGetSourcef(audio->channels[6].source, AL_GAIN, &gain);
    alGetSourcef(audio->channels[6].source, AL_PITCH, &pitch);
    alGetSource3f(audio->channels[6].source, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_FLOAT_EQ(pitch, 0.75f);
    EXPECT_LT(x, 0);
    bb_audio_StopChannel(6);
    EXPECT_EQ(audio->ChannelState(6), 0);
}

TEST_F(AudioDevice, PlayingNoSoundDoesNothing) {
    bb_audio_SetAudioDevice(audio);
    // A null sound and a new c_Sound that was never loaded both return 0 without giving channel 0
    // a source.
    EXPECT_EQ(bb_audio_PlaySound(nullptr, 0, 0), 0);
    EXPECT_EQ(bb_audio_PlaySound(std::make_shared<c_Sound>()->m_new2(), 0, 0), 0);
    EXPECT_EQ(audio->ChannelState(0), 0);
    EXPECT_EQ(audio->channels[0].source, 0u);
}

// ---- closing ----

TEST_F(AudioDevice, ClosedDeviceStopsEverythingAndStaysSilent) {
    audio->PlaySample(longTone, 0, 1);
    audio->PlaySample(longTone, kMusicChannel, 1);
    // After Close the device and the current context are gone; every state reads 0, PlaySample
    // returns -1, and the other calls must do nothing.
    audio->Close();
    EXPECT_EQ(audio->device, nullptr);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(audio->ChannelState(0), 0);
    EXPECT_EQ(audio->MusicState(), 0);
    EXPECT_EQ(audio->PlaySample(shortTone, 0, 0), -1);
    audio->SetVolume(0, 0.5f);
    audio->Suspend();
    audio->Resume();
}
