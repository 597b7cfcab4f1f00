// audio_sample.cpp -- samples and the deferred deletion of the buffers of released ones
#include <vector>

#include "audio/audio_device.h"
#include "audio/audio_local.h"

// ---- state ----

// Buffer names of released samples; deleting waits until no source holds them. The list is never destroyed,
// because samples held by other globals may be released while the process exits.
static std::vector<ALuint>& Discarded() {
    static auto* names = new std::vector<ALuint>();
    return *names;
}

// ---- samples ----

gxtkSample::~gxtkSample() { gxtkSample::Discard(); }

int gxtkSample::Discard() {
    if (buffer != 0) {
        Discarded().push_back(buffer);
        buffer = 0;
    }
    return 0;
}

// ---- deferred deletion ----

void gxtkAudio::FlushDiscarded() {
    std::vector<ALuint>& names = Discarded();
    if (names.empty()) return;
    // A stopped source has no more use for its buffer, whichever state its channel records.
    if (audio) {
        for (gxtkChannel& channel : audio->channels) {
            if (AL_SourceState(channel.source) == AL_STOPPED) alSourcei(channel.source, AL_BUFFER, 0);
        }
    }
    std::vector<ALuint> kept;
    alGetError();
    for (ALuint name : names) {
        alDeleteBuffers(1, &name);
        // Still attached to a playing or paused source; a name OpenAL does not know is dropped.
        if (alGetError() == AL_INVALID_OPERATION) kept.push_back(name);
    }
    names.swap(kept);
}
