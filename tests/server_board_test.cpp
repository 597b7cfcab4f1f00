// server_board_test.cpp -- the service's rankings: best per player and difficulty, order, and the reply the game reads
#include <gtest/gtest.h>

#include <string>

#include "server/score_board.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::Payload;
using scores_test::ReplyFields;
using scores_test::ReplyPlace;

namespace {

std::string Id(int n) {
    std::string digits = std::to_string(n);
    return std::string(17 - digits.size(), '0') + digits;
}

ScorePayload Player(int n, const char* name, long long easy, long long normal = 0, long long hard = 0) {
    auto events = [](long long best) { return best / 5; };  // every event paid 5
    return Payload(Id(n).c_str(), name, {{easy, events(easy)}, {normal, events(normal)}, {hard, events(hard)}});
}

std::string Names(const ScoreBoard& board, int difficulty) {
    std::string names;
    for (const ScoreEntry& entry : board.Ranking(difficulty)) names += entry.name.substr(0, entry.name.find(' ')) + ",";
    return names;
}

}  // namespace

TEST(ScoreBoard, RanksSeveralPlayersPerDifficulty) {
    ScoreBoard board;
    board.Submit(Player(1, "Ann          ", 100, 50));
    board.Submit(Player(2, "Bob          ", 300, 0, 20));
    board.Submit(Player(3, "Cy           ", 200, 50, 0));
    board.Submit(Player(4, "Di           ", 300, 400, 10));

    // Equal scores keep the order they arrived in.
    EXPECT_EQ("Bob,Di,Cy,Ann,", Names(board, 0));
    EXPECT_EQ("Di,Ann,Cy,", Names(board, 1));
    EXPECT_EQ("Bob,Di,", Names(board, 2));
}

TEST(ScoreBoard, APlayersBestOnlyRisesAndTheLatestNameShows) {
    ScoreBoard board;
    ASSERT_TRUE(board.Submit(Player(1, "Ann          ", 100)));
    ASSERT_TRUE(board.Submit(Player(2, "Bob          ", 150)));
    EXPECT_FALSE(board.Submit(Player(1, "Ann          ", 100)));
    EXPECT_FALSE(board.Submit(Player(1, "Ann          ", 50)));
    EXPECT_EQ(100, board.Ranking(0)[1].score);

    EXPECT_TRUE(board.Submit(Player(1, "Annie        ", 50)));
    EXPECT_EQ("Bob,Annie,", Names(board, 0));
    EXPECT_TRUE(board.Submit(Player(1, "Annie        ", 200)));
    EXPECT_EQ("Annie,Bob,", Names(board, 0));
    EXPECT_EQ(2u, board.Ranking(0).size());
}

TEST(ScoreBoard, TableRequestsAndUnplayedDifficultiesChangeNothing) {
    ScoreBoard board;
    ScorePayload tablesOnly = Payload(Id(1).c_str(), "Ann          ", {});
    tablesOnly.mode = 1;
    EXPECT_FALSE(board.Submit(tablesOnly));
    EXPECT_FALSE(board.Submit(Player(1, "Ann          ", 0, 0, 0)));
    for (int d = 0; d < kDifficulties; ++d) EXPECT_TRUE(board.Ranking(d).empty());
}

TEST(ScoreBoard, AFullRankingTakesOnlyBetterNewcomers) {
    ScoreBoard board;
    for (int n = 1; n <= kKeptPerDifficulty; ++n) board.Submit(Player(n, "Many         ", 1000 + 5 * n));
    ASSERT_EQ(static_cast<size_t>(kKeptPerDifficulty), board.Ranking(0).size());

    EXPECT_FALSE(board.Submit(Player(5000, "Late         ", 1005)));  // ties the last: arrived later
    EXPECT_TRUE(board.Submit(Player(5001, "Better       ", 1010)));
    EXPECT_EQ(static_cast<size_t>(kKeptPerDifficulty), board.Ranking(0).size());
    EXPECT_EQ("Better       ", board.Ranking(0).back().name);
}

TEST(ScoreBoard, ReplyHasTheFieldsTheGameReads) {
    ScoreBoard board;
    for (int n = 1; n <= 7; ++n) board.Submit(Player(n, "P{yer        ", 5 * n, n == 3 ? 500 : 0));
    const std::vector<std::string> fields = ReplyFields(board.ReplyText(4127));

    EXPECT_EQ("OnlineScores", fields[0]);
    // 22 fields a difficulty after the tag and one free field, then the empty text after the closing "{".
    ASSERT_EQ(2u + 22 * kDifficulties + 1, fields.size());
    EXPECT_EQ("", fields.back());
    for (int e = 0; e < 5; ++e) {
        // "{" cannot travel inside a field; trailing padding is dropped.
        EXPECT_EQ("P[yer", ReplyPlace(fields, 0, e).name);
        EXPECT_EQ(std::to_string(5 * (7 - e)), ReplyPlace(fields, 0, e).score);
    }
    EXPECT_EQ("500", ReplyPlace(fields, 1, 0).score);
    for (int e = 1; e < 5; ++e) {
        EXPECT_EQ("", ReplyPlace(fields, 1, e).name);
        EXPECT_EQ("0", ReplyPlace(fields, 1, e).score);
    }
    EXPECT_EQ("", ReplyPlace(fields, 2, 4).name);
}
