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

bool bbReadAtMost(FILE* file, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    char block[kLoadBlock];
    for (;;) {
        size_t got = std::fread(block, 1, sizeof block, file);
        if (got > maxBytes - bytes.size()) {
            bytes.clear();
            bytes.shrink_to_fit();
            return false;
        }
        bytes.append(block, got);
        if (got < sizeof block) return true;
    }
}

String BBGame::LoadString(String path) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return String();
    std::string bytes;
    bool whole = bbReadAtMost(file, kMaxWholeFileBytes, bytes);
    std::fclose(file);
    return whole ? String::FromUtf8(bytes) : String();
}

unsigned char* BBGame::LoadData(String path, int* size) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    std::string bytes;
    bool whole = bbReadAtMost(file, kMaxWholeFileBytes, bytes);
    std::fclose(file);
    if (!whole) return nullptr;
    // Never a zero-byte allocation, so an empty file still gives a buffer rather than "no file".
    unsigned char* data = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    if (!data) return nullptr;
    std::memcpy(data, bytes.data(), bytes.size());
    *size = static_cast<int>(bytes.size());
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
    // A real record is a plain file well under the bound; anything else counts as damaged, which the record's
    // reader answers with defaults and a new identity, and the file stays as it is until the next save.
    FILE* file = platform::OpenPlainFileForReading(PathToFilePath(String(kStatePath)).ToPathBytes());
    if (!file) return String();
    std::string bytes;
    bool whole = bbReadAtMost(file, kMaxStateBytes, bytes);
    std::fclose(file);
    return whole ? String::FromUtf8(bytes) : String();
}

int bb_app_SaveState(String state) {
    BBGame::_game->SaveState(state);
    return 0;
}

String bb_app_LoadState() { return BBGame::_game->LoadState(); }
