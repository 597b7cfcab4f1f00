// game_world_fixture.h -- what the world's tests share: a game object with a set clock, and generator step counts
#pragma once

#include <cstdint>

#include "runtime/app.h"
#include "runtime/game.h"

// The runtime's own game object with a clock the test sets, installed as the application's game while alive.
class SteppedClockGame : public BBGame {
public:
    SteppedClockGame() : previous_(bb_app__game) { bb_app__game = this; }
    ~SteppedClockGame() override { bb_app__game = previous_; }
    int Millisecs() override { return now; }

    int now = 5000;

private:
    BBGame* previous_;
};

// Generator steps from one state to another (up to a small bound; -1 beyond it).
inline int StepsBetween(int from, int to) {
    uint32_t state = static_cast<uint32_t>(from);
    for (int steps = 0; steps < 100000; steps++) {
        if (state == static_cast<uint32_t>(to)) return steps;
        state = state * 1664525u + 1013904223u;
    }
    return -1;
}
