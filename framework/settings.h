// settings.h -- the settings record kept in the state file, its defaults, and the player's identity
#pragma once

#include "core/string.h"

// ---- the record ----

int bb_truv_Save();         // writes settings, name, identity and scores as one checked record
int bb_truv_Load();         // reads the record back; anything missing, foreign or damaged falls back to defaults
int bb_truv_SetDefaults();  // volumes, stick inversion, overscan and statistics; other entries are untouched

// ---- the player ----

int bb_truv_NewUser();      // the name "Name" and a new identifier from the clock and the generator
String bb_truv_MyName();    // the name in exactly 13 characters; the unchanged default reads "Enter Name"
String bb_truv_MyUserID();  // 17 digits: the last 8 of the first identity half, the last 9 of the second
