// name_entry.h -- the name entry screen: 13 cells spelled by cycling characters, then saved and sent
#pragma once

// ---- the screen ----

int bb_truv_EnterName();  // draws and runs the name entry for one update (sub-screen 3)

// ---- name cells ----

// One name entry stepped up or down through the characters the entry offers (code - 32, 0 a space); a value
// that is no such character counts as a space.
int bb_truv_NextNameChar(int value);
int bb_truv_PreviousNameChar(int value);
// The font frame that draws a name entry: the value itself for a drawable character, else 0 (a space).
int bb_truv_NameGlyphFrame(int value);
