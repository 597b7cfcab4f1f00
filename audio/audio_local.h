// audio_local.h -- what the audio layer's own files share and nobody else needs
#pragma once

#include "audio/audio_device.h"

// OpenAL's state of a source (AL_INITIAL for none).
ALint AL_SourceState(ALuint source);

// The OpenAL format of samples with this many channels and bytes per sample; 0 (which OpenAL refuses) for others.
ALenum BufferFormat(int channels, int bytesPerSample);

// A new buffer holding the sound at path, decoded straight into OpenAL's memory; 0 where the library or the file
// does not allow that (the sound is then decoded and copied in as usual).
ALuint LoadBufferInPlace(const String& path);
