// credits.h -- the credits screen: groups of five lines that grow in and shrink away, rings and a fading list
#pragma once

#include "core/string.h"

// ---- credit groups ----

int bb_truv_AddCredit(String line1, String line2, String line3, String line4, String line5);
int bb_truv_DefaultCredits();  // the framework's own groups: who made it, with what, and thanks

// ---- the screen ----

int bb_truv_Credits();             // draws and runs the credits for one update (sub-screen 2)
int bb_truv_CreditsBackground();   // the turning clear colour and drifting tiles the credits and name entry share
