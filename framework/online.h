// online.h -- online scores: the scrambler's keys, the score service's host, the reply reader and the scoreboard
#pragma once

#include "core/string.h"

// The exchange itself runs through the game object (c_MyGame::p_SendScores, p_GetURL, p_OnHttpRequestComplete,
// p_ManageOnline, defined in framework/online_scores.cpp), which owns the request in flight.

// ---- scrambler ----

int bb_truv_SetGameNumber(int number);  // game number = |number|, then a new key stream
int bb_truv_SetKeyword(String keyword);
// New key stream from the keyword and the game number; unchanged while either is missing.
int bb_truv_Rescramble();
String bb_truv_Scramble(String text);  // same length, every unit in 32..123

// ---- the score service ----

// "host" or "host:port" from a GLIMMERDECK_SCORE_HOST value; the default host for a missing or unusable one.
String bb_truv_ScoreHostFrom(const char* value);
// The plain payload p_SendScores scrambles: identity, name, game, version and mode, the scores in mode 0.
String bb_truv_ScorePayload(int mode);
// Fills the online tables from a reply; 0, with every table left as it was, for anything but a whole reply. A text
// whose first field is not the reply tag also hides the online board; a short reply leaves the board as it was.
int bb_truv_ReadOnlineReply(String text);

// ---- scoreboard ----

// The local board at (x, y) and the online board mirrored at (jscrw - x, y), for the difficulty highlighted in
// the difficulty list.
int bb_truv_Draw_Scoreboard(float x, float y, int hideOnline, int hideLocal);
