// main.cpp -- glimmerdeck-scores: the command line, signals, and the score service's loop
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game_number.h"
#include "server/score_service.h"

namespace {

// ---- state ----

volatile std::sig_atomic_t stopSignal = 0;

// ---- internal helpers ----

void OnStopSignal(int) { stopSignal = 1; }

// SIGINT and SIGTERM only set the flag that main's stop predicate reads. SIGPIPE is ignored so
// that writing to a socket whose client has gone returns an error instead of ending the process.
void InstallSignals() {
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    // No SA_RESTART: the signal must cut the loop's wait short.
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void PrintUsage(FILE* to) {
    std::fprintf(to,
                 "usage: glimmerdeck-scores [--host ADDR] [--port N] [--db FILE|URI]\n"
                 "  --host ADDR   address to listen on (default 127.0.0.1)\n"
                 "  --port N      TCP port to listen on (default 8765; 0 picks a free one)\n"
                 "  --db FILE     the score database, made when missing (default glimmerdeck-scores.db)\n"
                 "  --db URI      a PostgreSQL database that several instances share instead, as\n"
                 "                postgresql://USER@HOST:PORT/DATABASE (password from the URI, PGPASSWORD\n"
                 "                or ~/.pgpass); its tables are made when the database is empty\n"
                 "  --help        this text\n");
}

// Only the text as a whole counts. "80x" fails because end stops at 'x', an empty string fails on
// the first test, and "70000" or "-1" fail the range; the value 0 is let through.
bool ReadPort(const char* text, int* port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 65535) return false;
    *port = static_cast<int>(value);
    return true;
}

}  // namespace

// ---- entry ----

int main(int argc, char** argv) {
    scores::ServiceOptions options;
    options.gameNumber = kGlimmerdeckGameNumber;
    // Every option except --help takes the next argument as its value, and a repeated option
    // overwrites the earlier one.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        if (option != "--host" && option != "--port" && option != "--db") {
            std::fprintf(stderr, "glimmerdeck-scores: unknown option %s\n", option.c_str());
            PrintUsage(stderr);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "glimmerdeck-scores: %s needs a value\n", option.c_str());
            PrintUsage(stderr);
            return 2;
        }
        const char* value = argv[++i];
        // A port that does not parse, or an empty host or database, matches none of these and
        // falls through to the bad-option exit with status 2.
        if (option == "--port" && ReadPort(value, &options.port)) continue;
        if (option == "--host" && *value != '\0') {
            options.host = value;
            continue;
        }
        if (option == "--db" && *value != '\0') {
            options.databasePath = value;
            continue;
        }
        std::fprintf(stderr, "glimmerdeck-scores: bad option %s %s\n", option.c_str(), value);
        PrintUsage(stderr);
        return 2;
    }

    // Installed before Open, so a stop signal during opening sets the flag instead of ending the
    // process at once.
    InstallSignals();
    scores::ScoreService service;
    std::string error;
    if (!service.Open(options, &error)) {
        std::fprintf(stderr, "glimmerdeck-scores: %s\n", error.c_str());
        return 1;
    }
    // The port comes from the service rather than from options, because --port 0 leaves the choice
    // of port to it.
    std::printf("glimmerdeck-scores: listening on %s:%d\n", options.host.c_str(), service.Port());
    // Flushed at once, since stdout may be fully buffered when piped and the serving loop runs for
    // a long time.
    std::fflush(stdout);
    service.Serve([] { return stopSignal != 0; });
    return 0;
}
