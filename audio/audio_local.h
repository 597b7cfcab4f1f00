// audio_local.h -- what the audio layer's own files share and nobody else needs
#pragma once

#include "audio/audio_device.h"

// OpenAL's state of a source (AL_INITIAL for none).
ALint AL_SourceState(ALuint source);
