// audio_data.cpp -- the desktop game object's sound file decoding
#include "audio/sound_file.h"
#include "runtime/glfw_game.h"

unsigned char* BBGlfwGame::LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    // The file is closed here whatever the decoder returns, so the decoder must not hold on to it.
    unsigned char* data = LoadSoundFile(file, path, length, channels, format, hertz);
    std::fclose(file);
    return data;
}

bool BBGlfwGame::LoadAudioDataInto(String path, SampleStorage& storage) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return false;
    // This is true only when the whole sound filled the storage. On false, the caller falls back
    // to decoding and copying.
    bool whole = LoadSoundFileInto(file, path, storage);
    std::fclose(file);
    return whole;
}
