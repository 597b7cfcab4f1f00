// sound_file.cpp -- choosing the sound file reader by the file name's extension
#include "audio/sound_file.h"

unsigned char* LoadSoundFile(FILE* file, const String& path, int* length, int* channels, int* format, int* hertz) {
    // Lowering the path once lets both checks match any case, so "CLICK.WAV" reaches the WAV
    // reader.
    String lower = path.ToLower();
    if (lower.EndsWith(String(".wav"))) return LoadWAV(file, length, channels, format, hertz);
    if (lower.EndsWith(String(".ogg"))) return LoadOGG(file, length, channels, format, hertz);
    return nullptr;
}

// Any other extension, ".wav" included, gives false at once, and the && then never calls the
// reader or touches the file.
bool LoadSoundFileInto(FILE* file, const String& path, SampleStorage& storage) {
    return path.ToLower().EndsWith(String(".ogg")) && LoadOGGInto(file, storage);
}
