// server_store_test.cpp -- the rankings file: reading back, replacing safely, setting a damaged one aside
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "server/score_store.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::Payload;

namespace {

class ScoreStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim-store-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder_ = pattern;
        path_ = folder_ + "/scores.txt";
    }
    void TearDown() override {
        for (const std::string& name : Files()) unlink((folder_ + "/" + name).c_str());
        rmdir(folder_.c_str());
    }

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
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string folder_;
    std::string path_;
};

ScoreBoard SampleBoard() {
    ScoreBoard board;
    board.Submit(Payload("00000000000000001", "Ann Lee      ", {{100, 20}, {0, 0}, {15, 2}}));
    board.Submit(Payload("00000000000000002", "{Bob}|~      ", {{100, 10}, {50, 7}, {0, 0}}));
    board.Submit(Payload("00000000000000003", "             ", {{300, 40}, {0, 0}, {0, 0}}));
    return board;
}

const char kValidText[] =
    "glimmerdeck-scores 1\n"
    "0 00000000000000001 100 20 1 Ann Lee      \n"
    "end 1\n";

}  // namespace

TEST_F(ScoreStoreFile, TextRoundTripKeepsEveryEntryAndTheOrderOfTies) {
    const ScoreBoard board = SampleBoard();
    ScoreBoard read;
    ASSERT_TRUE(ParseStoreText(StoreText(board), &read));
    for (int d = 0; d < kDifficulties; ++d) {
        ASSERT_EQ(board.Ranking(d).size(), read.Ranking(d).size());
        for (size_t i = 0; i < board.Ranking(d).size(); ++i) {
            const ScoreEntry& a = board.Ranking(d)[i];
            const ScoreEntry& b = read.Ranking(d)[i];
            EXPECT_EQ(a.playerId, b.playerId);
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.score, b.score);
            EXPECT_EQ(a.events, b.events);
            EXPECT_EQ(a.sequence, b.sequence);
        }
    }
    // New arrivals after a reload still rank after the older equal scores.
    read.Submit(Payload("00000000000000004", "Late         ", {{100, 20}, {0, 0}, {0, 0}}));
    EXPECT_EQ("00000000000000004", read.Ranking(0)[3].playerId);
}

TEST_F(ScoreStoreFile, DamagedTextIsRefusedWhole) {
    const std::string entry = "0 00000000000000001 100 20 1 Ann Lee      \n";
    const std::string cases[] = {
        "",
        "glimmerdeck-scores 1\n",                                        // cut before the count
        "glimmerdeck-scores 1\n" + entry,                                // cut before the count
        "glimmerdeck-scores 1\n" + entry + "end 2\n",                    // count disagrees
        "glimmerdeck-scores 1\n" + entry + "end 1",                      // cut inside the last line
        "glimmerdeck-scores 1\n" + entry + "end 1\nextra\n",             // something after the end
        "glimmerdeck-scores 2\n" + entry + "end 1\n",                    // unknown version
        "glimmerdeck-scores 1\n" + entry + entry + "end 2\n",            // a player twice
        "glimmerdeck-scores 1\n3 00000000000000001 100 20 1 Ann Lee      \nend 1\n",   // no such difficulty
        "glimmerdeck-scores 1\n0 0000000000000001 100 20 1 Ann Lee      \nend 1\n",    // short id
        "glimmerdeck-scores 1\n0 00000000000000001 103 20 1 Ann Lee      \nend 1\n",   // unreachable score
        "glimmerdeck-scores 1\n0 00000000000000001 0 0 1 Ann Lee      \nend 1\n",      // no score at all
        "glimmerdeck-scores 1\n0 00000000000000001 100 20 1 Ann Lee\nend 1\n",         // name cut short
        "glimmerdeck-scores 1\n0 00000000000000001 100 20 x Ann Lee      \nend 1\n",   // bad sequence
        "glimmerdeck-scores 1\r\n" + entry + "end 1\n",
        std::string("\x00\xff\xfe garbage", 11),
    };
    for (const std::string& text : cases) {
        ScoreBoard board = SampleBoard();
        EXPECT_FALSE(ParseStoreText(text, &board)) << text;
        EXPECT_EQ(3u, board.Ranking(0).size()) << "a refused text must leave the board alone";
    }
    ScoreBoard board;
    EXPECT_TRUE(ParseStoreText(kValidText, &board));
}

TEST_F(ScoreStoreFile, SaveThenLoadRestoresTheRankings) {
    std::string error;
    ASSERT_TRUE(SaveScoreStore(path_, SampleBoard(), &error)) << error;
    EXPECT_EQ(std::vector<std::string>{"scores.txt"}, Files()) << "no temporary file is left behind";

    ScoreBoard read;
    std::string report;
    EXPECT_EQ(StoreLoad::kLoaded, LoadScoreStore(path_, &read, &report)) << report;
    EXPECT_EQ(StoreText(SampleBoard()), StoreText(read));
}

TEST_F(ScoreStoreFile, AMissingFileStartsEmpty) {
    ScoreBoard board;
    std::string report;
    EXPECT_EQ(StoreLoad::kMissing, LoadScoreStore(path_, &board, &report));
    EXPECT_TRUE(board.Ranking(0).empty());
    EXPECT_TRUE(Files().empty());
}

TEST_F(ScoreStoreFile, ADamagedFileIsSetAsideUntouchedAndTheBoardStartsEmpty) {
    const std::string damaged = std::string(kValidText).substr(0, 40);
    for (int round = 0; round < 2; ++round) {
        Write(path_, damaged);
        ScoreBoard board;
        std::string report;
        EXPECT_EQ(StoreLoad::kSetAside, LoadScoreStore(path_, &board, &report)) << report;
        EXPECT_TRUE(board.Ranking(0).empty());
    }
    // Two damaged files in the same second are both kept.
    const std::vector<std::string> files = Files();
    ASSERT_EQ(2u, files.size());
    for (const std::string& name : files) {
        EXPECT_EQ(0u, name.find("scores.txt.damaged-")) << name;
        EXPECT_EQ(damaged, Read(folder_ + "/" + name));
    }
}

TEST_F(ScoreStoreFile, AStoreThatCannotBeReadIsNotReplaced) {
    ASSERT_EQ(0, mkdir(path_.c_str(), 0755));
    ScoreBoard board;
    std::string report;
    EXPECT_EQ(StoreLoad::kFailed, LoadScoreStore(path_, &board, &report));
    rmdir(path_.c_str());
}

TEST_F(ScoreStoreFile, AFailedSaveLeavesTheOldStore) {
    std::string error;
    ASSERT_TRUE(SaveScoreStore(path_, SampleBoard(), &error));
    const std::string before = Read(path_);
    // The temporary file cannot be made where a folder of that name stands.
    ASSERT_EQ(0, mkdir((path_ + ".tmp").c_str(), 0755));
    EXPECT_FALSE(SaveScoreStore(path_, ScoreBoard(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(before, Read(path_));
    rmdir((path_ + ".tmp").c_str());
    EXPECT_FALSE(SaveScoreStore(folder_ + "/no/such/folder/scores.txt", SampleBoard(), &error));
}
