// settings_record_fuzz.cpp -- any state file loads as a settings record, and once the game has saved what it
// left behind, that record loads and saves back to itself
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/settings.h"
#include "framework/state.h"
#include "runtime/app.h"
#include "runtime/game.h"

namespace {

// The state file kept in memory: loads hand back the last save.
class MemoryStateGame : public BBGame {
public:
    String stored;
    int SaveState(String state) override {
        stored = state;
        return 0;
    }
    String LoadState() override { return stored; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryStateGame game;
    bb_app__game = &game;
    bb_truv_TRUV_GameNum = 4127;

    // Decoded as the state file is: byte-order marks, UTF-8, the one-byte fallback.
    FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
    if (!file) return 0;
    game.stored = String::Load(file);
    std::fclose(file);

    // The first load may still clean up (a foreign writer, screenshot mode and overscan are never kept); from the
    // second save on, what the game wrote is what it reads back.
    bb_truv_Load();
    bb_truv_Save();
    bb_truv_Load();
    bb_truv_Save();
    String settled = game.stored;
    bb_truv_Load();
    bb_truv_Save();
    if (game.stored != settled) std::abort();
    return 0;
}
