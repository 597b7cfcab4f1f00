// score_requests.cpp -- prints the request targets of many players' honest score exchanges, one a line, for wrk
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "game/game_number.h"
#include "server/score_codec.h"
#include "server/score_payload.h"

// usage: score_requests [players]   (default 1000)
int main(int argc, char** argv) {
    const int players = argc > 1 ? std::atoi(argv[1]) : 1000;
    int key[scores::kKeyStreamLength];
    scores::BuildKeyStream(String(scores::kGlimmerdeckKeyword), kGlimmerdeckGameNumber, key);
    // Seeded: every run measures the same traffic.
    std::mt19937 random(4127);
    const char* names[] = {"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy", "Jo"};
    for (int n = 0; n < players; ++n) {
        scores::ScorePayload payload;
        char id[32];
        std::snprintf(id, sizeof id, "2026121215%07d", n);
        payload.playerId = String(id);
        std::string name = std::string(names[n % 10]) + " " + std::to_string(n);
        name.resize(scores::kNameLength, ' ');
        payload.name = String(name.c_str());
        payload.gameNumber = kGlimmerdeckGameNumber;
        payload.version = 1;
        for (int d = 0; d < scores::kDifficulties; ++d) {
            // Some difficulties unplayed; a played one pays 5 or 10 per scoring event.
            const long long events = random() % 3 == 0 ? 0 : 1 + random() % 400;
            long long best = 0;
            for (long long e = 0; e < events; ++e) best += random() % 4 == 0 ? 10 : 5;
            payload.scores.push_back({best, events});
        }
        const String value = scores::EscapeForQuery(scores::Scramble(scores::FormatPayload(payload), key));
        std::printf("//Scores.php?Game=%s&Score=%s\n", scores::FixedDigits(kGlimmerdeckGameNumber).ToNarrow().c_str(),
                    value.ToNarrow().c_str());
    }
    return 0;
}
