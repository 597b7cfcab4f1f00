// server_test_support.h -- what the score service's tests share: payloads, query values, replies, scratch folders
#pragma once

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <functional>
#include <sqlite3.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "game/game_number.h"
#include "server/score_codec.h"
#include "server/score_payload.h"
#include "server/score_service.h"

namespace scores_test {

// Player number n as a player identifier: 17 digits, zero-padded.
inline std::string Id(int n) {
    const std::string digits = std::to_string(n);
    return std::string(scores::kPlayerIdLength - digits.size(), '0') + digits;
}

// A mode-0 payload as the game sends it; scores are (best, events) for Easy, Normal and Hard.
inline scores::ScorePayload Payload(const char* playerId, const char* name,
                                    std::vector<scores::DifficultyScore> scores) {
    scores::ScorePayload payload;
    payload.playerId = String(playerId);
    payload.name = String(name);
    payload.gameNumber = kGlimmerdeckGameNumber;
    payload.version = 1;
    payload.mode = 0;
    payload.scores = std::move(scores);
    return payload;
}

// The "Score" query value the game makes of a plain payload text.
inline std::string ScoreValue(const String& plain) {
    int key[scores::kKeyStreamLength];
    scores::BuildKeyStream(String(scores::kGlimmerdeckKeyword), kGlimmerdeckGameNumber, key);
    return scores::EscapeForQuery(scores::Scramble(plain, key)).ToNarrow();
}

// The request line and headers the game's HTTP/1.0 client sends: two slashes, Host without the port.
inline std::string GameRequest(const String& plain) {
    return "GET //Scores.php?Game=4127&Score=" + ScoreValue(plain) + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
}

// A request for the tables alone (mode 1): it records nothing, so it can be asked any number of times.
inline std::string TablesRequest() {
    scores::ScorePayload tables = Payload("00000000000000099", "Looker       ", {});
    tables.mode = 1;
    return GameRequest(FormatPayload(tables));
}

// The reply body split on "{", as the game reads it.
inline std::vector<std::string> ReplyFields(const std::string& body) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at; (at = body.find('{', start)) != std::string::npos; start = at + 1) {
        fields.push_back(body.substr(start, at - start));
    }
    fields.push_back(body.substr(start));
    return fields;
}

// Name and score of place e (0-based) of difficulty d, at the fields the game reads.
struct Place {
    std::string name;
    std::string score;
};
inline Place ReplyPlace(const std::vector<std::string>& fields, int d, int e) {
    return Place{fields.at(2 + 22 * d + 4 * e), fields.at(3 + 22 * d + 4 * e)};
}

// A fresh folder under /tmp, removed with its files (one level deep) when the test ends.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/glim-scores-XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
    }
    ~ScratchFolder() {
        for (const std::string& name : Files()) unlink(Path(name).c_str());
        rmdir(folder_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                if (entry->d_name[0] != '.') names.push_back(entry->d_name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string folder_;
};

// Every row of a score database in key order, one line each: what "changes nothing" is measured against.
inline std::string DatabaseRows(const std::string& path) {
    sqlite3* db = nullptr;
    std::string rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT player, difficulty, name, score, events, arrival FROM scores ORDER BY player, difficulty",
            [](void* out, int columns, char** values, char**) {
                std::string& text = *static_cast<std::string*>(out);
                for (int c = 0; c < columns; ++c) text += std::string(values[c] ? values[c] : "NULL") + "|";
                text += "\n";
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

// The service in this process on a free loopback port with a fresh database, served on its own thread
// until the object goes. adjust may change the options first.
class RunningService {
public:
    explicit RunningService(const std::function<void(scores::ServiceOptions*)>& adjust = nullptr) {
        scores::ServiceOptions options;
        options.port = 0;
        options.databasePath = Database();
        options.gameNumber = kGlimmerdeckGameNumber;
        if (adjust) adjust(&options);
        started_ = service_.Open(options, &error_);
        if (started_) loop_ = std::thread([this] { service_.Serve([this] { return stop_.load(); }); });
    }
    ~RunningService() {
        stop_ = true;
        if (loop_.joinable()) loop_.join();
    }
    RunningService(const RunningService&) = delete;
    RunningService& operator=(const RunningService&) = delete;

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    int Port() const { return service_.Port(); }
    std::string Database() const { return folder_.Path("scores.db"); }

private:
    ScratchFolder folder_;
    scores::ScoreService service_;
    bool started_ = false;
    std::string error_;
    std::atomic<bool> stop_{false};
    std::thread loop_;
};

}  // namespace scores_test
