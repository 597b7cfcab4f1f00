// sounds.h -- the sound effects and the tune, synthesised as float samples for the writers
#pragma once

#include "tools/assetgen/synth.h"

// ---- the game's effects ----------------------------------------------------------------------------------------
Wave MakeBonusChime();             // 2: bonus collected
Wave MakeLevelSweep();             // 3: loaded with the others; a rising sweep
Wave MakeEnemyBurst(int variant);  // 4..7: enemy destroyed, four variants
Wave MakeCaughtCrash();            // 8: player caught, the impact
Wave MakeCaughtLament();           // 9: player caught, the falling tune played with it

// ---- shared interface effects ----------------------------------------------------------------------------------
Wave MakeJingle();        // 96: logo jingle and game over
Wave MakeTick();          // 98: highlight moved
Wave MakeConfirm();       // 99: entry activated

// ---- music -----------------------------------------------------------------------------------------------------
// "Questions": a stereo loop of whole bars whose end runs seamlessly into its start.
Wave MakeQuestionsTune();
