// game_rules_fixture.h -- what the game's rule tests share: a fresh game on an 800 x 600 screen, held controls,
// a generator forced to a chosen draw, and the recorded draw commands
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/draw.h"
#include "framework/state.h"
#include "game/game_local.h"
#include "game/my_game.h"
#include "game/random.h"
#include "game/world.h"
#include "tests/game_world_fixture.h"

// Makes the generator's next unit draw exactly `draw` (to 24 bits), by setting the state one step before.
inline void ForceNextDraw(float draw) {
    uint32_t state = static_cast<uint32_t>(draw * 16777216.0f) << 8;
    uint32_t inverse = 1664525u;
    for (int i = 0; i < 5; i++) inverse *= 2u - 1664525u * inverse;
    bb_random_Seed = static_cast<int>((state - 1013904223u) * inverse);
}

// A copy of the shared generator, to work out what a seed must give.
struct MirrorGenerator {
    explicit MirrorGenerator(int seed) : state(static_cast<uint32_t>(seed)) {}
    float Rnd() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    }
    int Rand(float lo, float hi) { return static_cast<int>(std::floor(lo + Rnd() * (hi + 0.99f - lo))); }
    uint32_t state;
};

// One recorded draw command, read back from the current list.
struct Command {
    int kind;
    int slot;
    float x, y, third, fourth;  // elements 11..14: position, then frame, width or second point
    float size, rotation, alpha, red;
};

inline std::vector<Command> RecordedCommands() {
    std::vector<Command> commands;
    const Array<float>& draw = bb_truv_TRUV_Draw;
    for (int n = 0; n < bb_truv_Sprtup; n++) {
        int c = n * 20;
        commands.push_back({static_cast<int>(draw[c + 9]), static_cast<int>(draw[c + 10]), draw[c + 11], draw[c + 12],
                            draw[c + 13], draw[c + 14], draw[c + 4], draw[c + 6], draw[c + 0], draw[c + 1]});
    }
    return commands;
}

// The text spelled by the recorded glyphs of the font slot, a space between separate texts' glyphs not kept.
inline std::string RecordedGlyphs(int fontSlot) {
    std::string text;
    for (const Command& command : RecordedCommands())
        if (command.kind == 1 && command.slot == fontSlot) text += static_cast<char>(static_cast<int>(command.third) + 32);
    return text;
}

class GameRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (float& element : bb_truv_obj) element = 0;
        for (float& element : bb_truv_part) element = 0;
        for (float& element : bb_truv_TRUV_Control) element = 0;
        for (float& element : bb_truv_TRUV_Touch) element = 0;
        bb_truv_jscrw = 800;
        bb_truv_jscrh = 600;
        bb_truv_TRUV_GameType = 2;
        bb_truv_TRUV_Font = 0;
        bb_truv_TRUV_GameMode = 11;
        for (int slot = 0; slot < 100; slot++) bb_truv_TRUV_ImgD[slot] = 49;
        game_.p_GotoGame();
        bb_truv_kdis[game::kFireControlLock] = 0;
        bb_truv_SeedRnd(4127);
        arena_ = game::ArenaOfScreen(800, 600);
        ClearCommands();
    }

    static void ClearCommands() {
        bb_truv_Sprtup = 0;
        bb_truv_ResetDraw();
    }

    // Holds (1) or releases (0) a control on the keyboard's slot.
    static void Hold(int control, float value = 1) { bb_truv_TRUV_Control[control] = value; }

    static int Record(int n) { return n * 10; }
    static void PlaceEnemy(int n, float type, float x, float y, float direction, float speed) {
        const Array<float>& obj = bb_truv_obj;
        obj[n * 10 + 0] = type;
        obj[n * 10 + 1] = x;
        obj[n * 10 + 2] = y;
        obj[n * 10 + 3] = speed;
        obj[n * 10 + 5] = direction;
    }
    static void PlacePlayer(float x, float y, float direction) {
        bb_truv_plr[game::kPlrX] = x;
        bb_truv_plr[game::kPlrY] = y;
        bb_truv_plr[game::kPlrDir] = direction;
    }
    static int CountObjects(float type, int first, int last) {
        int count = 0;
        for (int n = first; n <= last; n++) count += bb_truv_obj[n * 10] == type;
        return count;
    }
    static int CountParticles(float kind) {
        int count = 0;
        for (int n = 0; n <= 250; n++) count += bb_truv_part[n * 10] == kind;
        return count;
    }

    SteppedClockGame clock_;
    c_MyGame game_;
    game::Arena arena_;
};
