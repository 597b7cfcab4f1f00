// audio_no_device_test.cpp -- without any OpenAL device the game says so once and runs silent
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "audio_test_support.h"
#include "runtime/glfw_game.h"

using namespace audiotest;

namespace {

// A backend that does not exist leaves OpenAL Soft without any device to open.
const bool kBackendChosen = (UseOpenAlBackend("no-such-backend"), true);

}  // namespace

TEST(AudioWithoutDevice, PrintsWhyAndEveryCallStaysHarmless) {
    ASSERT_TRUE(kBackendChosen);
    BBGlfwGame game;
    testing::internal::CaptureStdout();
    auto audio = std::make_shared<gxtkAudio>();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OpenAl error: alcOpenDevice failed\n");
    EXPECT_EQ(audio->device, nullptr);
    EXPECT_EQ(gxtkAudio::audio, audio.get());
    bb_audio_SetAudioDevice(audio);

    std::string tone = WriteToneWav("tone.wav", 4410);
    Ref<c_Sound> sound = bb_audio_LoadSound(String(tone.c_str()));
    ASSERT_TRUE(sound);  // decoding needs no device
    EXPECT_EQ(audio->PlaySample(sound->m_sample, 0, 1), -1);
    EXPECT_EQ(bb_audio_PlaySound(sound, 0, 1), 0);
    bb_audio_SetChannelVolume(0, 0.5f);
    bb_audio_SetChannelPan(0, 1);
    bb_audio_SetChannelRate(0, 2);
    EXPECT_EQ(audio->ChannelState(0), 0);
    EXPECT_EQ(bb_audio_PlayMusic(String(tone.c_str()), 1), 0);
    bb_audio_SetMusicVolume(0.5f);
    bb_audio_PauseMusic();
    bb_audio_ResumeMusic();
    EXPECT_EQ(audio->MusicState(), 0);
    audio->Suspend();
    audio->Resume();
    sound = nullptr;
    EXPECT_TRUE(bb_audio_LoadSound(String(tone.c_str())));
    bb_audio_StopMusic();
    bb_audio_SetAudioDevice(nullptr);
}
