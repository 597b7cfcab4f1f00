// files.cpp -- game paths, opening and loading files, and the state file
#include "runtime/files.h"

#include <cstdlib>
#include <cstring>

#include "runtime/glfw_game.h"
#include "runtime/platform.h"

// ---- internal helpers ----

namespace {

const char* const kStatePath = "./.velkorstate";
const int kLoadBlock = 4096;

}  // namespace

// ---- game paths ----

String BBGlfwGame::PathToFilePath(String path) {
    if (_appDir.Length() == 0) {
        // The folder's name may hold any bytes (a backslash is an ordinary character here); as path text it comes
        // back out byte for byte.
        String exe = String::FromPathBytes(platform::ExecutablePath());
        int cut = exe.FindLast(String("/"));
        if (cut < 0) std::abort();
        _appDir = exe.Slice(0, cut);
    }
    if (!path.StartsWith(String("velkor:"))) return path;
    if (path.StartsWith(String("velkor://data/"))) return _appDir + String("/data/") + path.Slice(14);
    if (path.StartsWith(String("velkor://internal/"))) {
        if (_internalDir.Length() == 0) _internalDir = _appDir + String("/internal");
        return _internalDir + String("/") + path.Slice(18);
    }
    if (path.StartsWith(String("velkor://external/"))) return _appDir + String("/external/") + path.Slice(18);
    return String();
}

String bb_data_FixDataPath(String path) {
    int scheme = path.Find(String(":/"));
    if (scheme >= 0 && path.Find(String("/")) > scheme) return path;
    if (path.StartsWith(String("./")) || path.StartsWith(String("/"))) return path;
    return String("velkor://data/") + path;
}

// ---- opening and loading ----

FILE* BBGame::OpenFile(String path, String mode) {
    String filePath = PathToFilePath(path);
    if (filePath.Length() == 0) return nullptr;
    return platform::OpenFileUtf8(filePath.ToPathBytes(), mode.ToNarrow().c_str());
}

String BBGame::LoadString(String path) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return String();
    String text = String::Load(file);
    std::fclose(file);
    return text;
}

unsigned char* BBGame::LoadData(String path, int* size) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    size_t used = 0;
    size_t capacity = kLoadBlock;
    // Never a zero-byte allocation, so an empty file still gives a buffer rather than "no file".
    unsigned char* data = static_cast<unsigned char*>(std::malloc(capacity));
    for (;;) {
        if (!data) break;
        if (capacity - used < static_cast<size_t>(kLoadBlock)) {
            unsigned char* grown = static_cast<unsigned char*>(std::realloc(data, capacity * 2));
            if (!grown) {
                std::free(data);
                data = nullptr;
                break;
            }
            data = grown;
            capacity *= 2;
        }
        size_t got = std::fread(data + used, 1, kLoadBlock, file);
        used += got;
        if (got < static_cast<size_t>(kLoadBlock)) break;
    }
    std::fclose(file);
    if (data) *size = static_cast<int>(used);
    return data;
}

int readInt(FILE* file) {
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) return -1;
    return static_cast<int>(static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8 |
                            static_cast<unsigned>(bytes[2]) << 16 | static_cast<unsigned>(bytes[3]) << 24);
}

// ---- the state file ----

// The text goes to a temporary file that replaces the state file only once it is complete and on disk, so a
// failed or interrupted save leaves the last good state in place; a linked state file stays linked, and one in a
// folder where nothing new can be made is rewritten in place.
int BBGame::SaveState(String state) {
    switch (platform::ReplaceFileContents(kStatePath, state.ToUtf8())) {
        case platform::ReplaceResult::kDone:
            return 0;
        case platform::ReplaceResult::kCannotOpen:
            return -1;
        case platform::ReplaceResult::kShortWrite:
            return -2;
    }
    return -1;
}

String BBGame::LoadState() {
    // Loading happens once at start-up: the moment to sweep away what a save cut short by a crash left behind.
    platform::RemoveReplaceLeftovers(kStatePath);
    FILE* file = OpenFile(String(kStatePath), String("rb"));
    if (!file) return String();
    String text = String::Load(file);
    std::fclose(file);
    return text;
}

int bb_app_SaveState(String state) {
    BBGame::_game->SaveState(state);
    return 0;
}

String bb_app_LoadState() { return BBGame::_game->LoadState(); }
