// mapped_buffer.cpp -- decoding a sound straight into the memory of an OpenAL buffer, where OpenAL Soft allows it
#include <climits>

#include "audio/audio_local.h"
#include "audio/sound_file.h"
#include "runtime/game.h"

// ---- internal helpers ----

namespace {

// OpenAL Soft's buffer mapping; Debian's headers leave it out because 1.19 names it an extension in trial
// (AL_SOFTX_map_buffer), so its entry points are looked up by name.
using ALbitfieldSOFT = unsigned int;
constexpr ALbitfieldSOFT kMapWrite = 0x00000002;  // AL_MAP_WRITE_BIT_SOFT
using BufferStorageFn = void(AL_APIENTRY*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei, ALbitfieldSOFT);
using MapBufferFn = void*(AL_APIENTRY*)(ALuint, ALsizei, ALsizei, ALbitfieldSOFT);
using UnmapBufferFn = void(AL_APIENTRY*)(ALuint);

struct MapFunctions {
    BufferStorageFn storage = nullptr;
    MapBufferFn map = nullptr;
    UnmapBufferFn unmap = nullptr;
    bool Found() const { return storage && map && unmap; }
};

// Asked of the current context each time: a context made later may offer what an earlier one did not.
MapFunctions FindMapFunctions() {
    MapFunctions found;
    if (!alIsExtensionPresent("AL_SOFT_map_buffer") && !alIsExtensionPresent("AL_SOFTX_map_buffer")) return found;
    found.storage = reinterpret_cast<BufferStorageFn>(alGetProcAddress("alBufferStorageSOFT"));
    found.map = reinterpret_cast<MapBufferFn>(alGetProcAddress("alMapBufferSOFT"));
    found.unmap = reinterpret_cast<UnmapBufferFn>(alGetProcAddress("alUnmapBufferSOFT"));
    return found;
}

// A buffer made when a reader asks for room, mapped for writing while it decodes; deleted unless handed over.
class MappedBuffer : public SampleStorage {
public:
    explicit MappedBuffer(const MapFunctions& functions) : functions_(functions) {}
    ~MappedBuffer() override {
        Unmap();
        if (buffer_ != 0) alDeleteBuffers(1, &buffer_);
    }
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;

    unsigned char* Reserve(int frames, int channels, int format, int hertz) override {
        long long size = static_cast<long long>(frames) * channels * format;
        ALenum bufferFormat = BufferFormat(channels, format);
        if (buffer_ != 0 || bufferFormat == 0 || size <= 0 || size > INT_MAX) return nullptr;
        alGetError();
        alGenBuffers(1, &buffer_);
        if (alGetError() != AL_NO_ERROR) {
            buffer_ = 0;
            return nullptr;
        }
        functions_.storage(buffer_, bufferFormat, nullptr, ALsizei(size), hertz, kMapWrite);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        void* memory = functions_.map(buffer_, 0, ALsizei(size), kMapWrite);
        mapped_ = memory != nullptr;
        return static_cast<unsigned char*>(memory);
    }

    // The filled buffer, unmapped so sources may play it; the storage no longer deletes it.
    ALuint Release() {
        Unmap();
        ALuint filled = buffer_;
        buffer_ = 0;
        return filled;
    }

private:
    void Unmap() {
        if (mapped_) functions_.unmap(buffer_);
        mapped_ = false;
    }

    MapFunctions functions_;
    ALuint buffer_ = 0;
    bool mapped_ = false;
};

}  // namespace

// ---- loading in place ----

ALuint LoadBufferInPlace(const String& path) {
    MapFunctions functions = FindMapFunctions();
    if (!functions.Found() || !BBGame::_game) return 0;
    MappedBuffer storage(functions);
    if (!BBGame::_game->LoadAudioDataInto(path, storage)) return 0;
    return storage.Release();
}
