// online_state.cpp -- start values of the online scores', credits' and name entry's module globals
#include <cstdio>
#include <cstdlib>

#include "framework/online.h"
#include "framework/state.h"

// ---- online scores ----

Array<int> bb_truv_TRUV_OnScore(10000);
Array<String> bb_truv_TRUV_OnName(10000);
int bb_truv_TRUV_OnlineBoard = 0;
int bb_truv_TRUV_CanSend = 1;
int bb_truv_TRUV_ForceSend = 0;
int bb_truv_TRUV_WebQueue = 0;
String bb_truv_TRUV_WebReceived;
int bb_truv_TRUV_GameVersion = 1;
int bb_truv_TRUV_LastRank = 0;
int bb_truv_TRUV_LastPlay = 0;
// Stands until the game sets its own keyword; any text works, only the game's own matches the service.
String bb_truv_TRUV_Keyword("Keyword");
Array<int> bb_truv_TRUV_Scramble(64);
String bb_truv_TRUV_ScoreHost = bb_truv_ScoreHostFrom(std::getenv("GLIMMERDECK_SCORE_HOST"));

// ---- credits ----

Array<String> bb_truv_TRUV_Cred(1024);
int bb_truv_TRUV_Creds = 0;
int bb_truv_TRUV_CredTickA = 0;
int bb_truv_TRUV_CredTickB = 0;
