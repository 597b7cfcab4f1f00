// score_store.cpp -- the store file's text form, its safe replacement and the handling of a damaged one
#include "server/score_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scores {

namespace {

// ---- types ----

// The text form, one entry a line, closed by a count so that a cut-off file shows:
//   glimmerdeck-scores 1
//   <difficulty> <player id> <score> <events> <sequence> <name, exactly 13 characters>
//   end <number of entries>
constexpr char kHeader[] = "glimmerdeck-scores 1";
constexpr char kFooter[] = "end ";
// Three full rankings take a few hundred kilobytes; anything far larger was not written by us.
constexpr long kLargestStore = 16L * 1024 * 1024;
constexpr int kMostSequenceDigits = 18;

// ---- internal helpers ----

bool ParseEntryLine(const std::string& line, int* difficulty, ScoreEntry* entry) {
    // Five numbers then the name; the name may hold spaces, so it is taken by its width from the end.
    if (line.size() < static_cast<size_t>(kNameLength) + 10) return false;
    const String name(line.c_str() + line.size() - kNameLength, kNameLength);
    if (line[line.size() - kNameLength - 1] != ' ') return false;
    const String numbers(line.c_str(), static_cast<int>(line.size()) - kNameLength - 1);
    Array<String> fields = numbers.Split(String(" "));
    if (fields.Length() != 5 || !IsPlayerId(fields[1]) || !IsName(name)) return false;
    long long readDifficulty;
    DifficultyScore score;
    if (!ReadDigits(fields[0], 1, 1, &readDifficulty) || !ReadDigits(fields[2], 1, kMostScoreDigits, &score.best) ||
        !ReadDigits(fields[3], 1, kMostScoreDigits, &score.events) ||
        !ReadDigits(fields[4], 1, kMostSequenceDigits, &entry->sequence)) {
        return false;
    }
    if (score.best == 0 || !IsReachable(score)) return false;
    *difficulty = static_cast<int>(readDifficulty);
    entry->playerId = fields[1].ToNarrow();
    entry->name = name.ToNarrow();
    entry->score = score.best;
    entry->events = score.events;
    return true;
}

enum class ReadResult { kRead, kMissing, kTooLarge, kFailed };

ReadResult ReadWholeFile(const std::string& path, std::string* text) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    std::string read;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        read.append(block, got);
        if (read.size() > static_cast<size_t>(kLargestStore)) {
            std::fclose(file);
            return ReadResult::kTooLarge;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return ReadResult::kFailed;
    *text = std::move(read);
    return ReadResult::kRead;
}

// Renames the damaged file to <path>.damaged-<date>[-n], never over an earlier one.
bool SetAside(const std::string& path, std::string* movedTo) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string target = path + ".damaged-" + stamp;
        if (attempt > 1) target += "-" + std::to_string(attempt);
        struct stat existing;
        if (lstat(target.c_str(), &existing) == 0) continue;
        if (std::rename(path.c_str(), target.c_str()) != 0) return false;
        *movedTo = target;
        return true;
    }
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Makes the rename itself durable; a failure here leaves a correct file, so it is not reported.
void SyncFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// ---- store text ----

std::string StoreText(const ScoreBoard& board) {
    std::string text = std::string(kHeader) + "\n";
    size_t entries = 0;
    for (int d = 0; d < kDifficulties; ++d) {
        for (const ScoreEntry& entry : board.Ranking(d)) {
            text += std::to_string(d) + " " + entry.playerId + " " + std::to_string(entry.score) + " " +
                    std::to_string(entry.events) + " " + std::to_string(entry.sequence) + " " + entry.name + "\n";
            ++entries;
        }
    }
    return text + kFooter + std::to_string(entries) + "\n";
}

bool ParseStoreText(const std::string& text, ScoreBoard* board) {
    ScoreBoard read;
    size_t at = 0;
    size_t entries = 0;
    bool first = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kHeader) return false;
            first = false;
            continue;
        }
        if (line.compare(0, std::strlen(kFooter), kFooter) == 0) {
            // The count closes the file: nothing may follow it.
            if (at != text.size() || line != kFooter + std::to_string(entries)) return false;
            *board = std::move(read);
            return true;
        }
        int difficulty;
        ScoreEntry entry;
        if (!ParseEntryLine(line, &difficulty, &entry) || !read.Restore(difficulty, entry)) return false;
        ++entries;
    }
    return false;
}

// ---- store file ----

StoreLoad LoadScoreStore(const std::string& path, ScoreBoard* board, std::string* report) {
    std::string text;
    switch (ReadWholeFile(path, &text)) {
    case ReadResult::kMissing:
        *report = "no store at " + path + " yet; starting empty";
        return StoreLoad::kMissing;
    case ReadResult::kFailed:
        *report = SystemError("cannot read the store " + path);
        return StoreLoad::kFailed;
    case ReadResult::kTooLarge:
    case ReadResult::kRead:
        if (!text.empty() && ParseStoreText(text, board)) {
            *report = "read the store " + path;
            return StoreLoad::kLoaded;
        }
        break;
    }
    std::string movedTo;
    if (!SetAside(path, &movedTo)) {
        *report = SystemError("the store " + path + " is damaged and cannot be moved aside");
        return StoreLoad::kFailed;
    }
    *report = "the store " + path + " was damaged; kept it as " + movedTo + " and started empty";
    return StoreLoad::kSetAside;
}

bool SaveScoreStore(const std::string& path, const ScoreBoard& board, std::string* error) {
    const std::string temporary = path + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = SystemError("cannot create " + temporary);
        return false;
    }
    std::string failure;
    if (!WriteAll(fd, StoreText(board)) || fsync(fd) != 0) failure = SystemError("cannot write " + temporary);
    if (close(fd) != 0 && failure.empty()) failure = SystemError("cannot close " + temporary);
    if (failure.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = SystemError("cannot replace " + path);
    }
    if (!failure.empty()) {
        unlink(temporary.c_str());
        *error = failure;
        return false;
    }
    SyncFolder(path);
    return true;
}

}  // namespace scores
