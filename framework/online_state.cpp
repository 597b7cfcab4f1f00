// online_state.cpp -- start values of the online scores', credits' and name entry's module globals
#include <cstdio>
#include <cstdlib>

#include "framework/online.h"
#include "framework/state.h"

// ---- internal helpers ----

namespace {

// The score service's host, read once: a value that is no host says so on standard output.
String ScoreHostAtStartUp() {
    const char* value = std::getenv("GLIMMERDECK_SCORE_HOST");
    const String host = bb_truv_ScoreHostFrom(value);
    if (value != nullptr && *value != '\0' && host != String(value)) {
        std::printf("GLIMMERDECK_SCORE_HOST is not a host[:port]; scores go to %s\n", host.ToNarrow().c_str());
        std::fflush(stdout);
    }
    return host;
}

}  // namespace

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
String bb_truv_TRUV_ScoreHost = ScoreHostAtStartUp();

// ---- credits ----

Array<String> bb_truv_TRUV_Cred(1024);
int bb_truv_TRUV_Creds = 0;
int bb_truv_TRUV_CredTickA = 0;
int bb_truv_TRUV_CredTickB = 0;
