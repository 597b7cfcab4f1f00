// server_board_test.cpp -- the reply the game reads: field layout, empty places, names that cannot travel as sent
#include <gtest/gtest.h>

#include <string>

#include "server/score_board.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::ReplyFields;
using scores_test::ReplyPlace;

TEST(ScoreBoard, ReplyHasTheFieldsTheGameReads) {
    ScoreBoard board;
    for (int n = 7; n >= 1; --n) EXPECT_TRUE(board.Add(0, ScoreEntry{"P{yer        ", 5 * n, n}));
    EXPECT_TRUE(board.Add(1, ScoreEntry{"Solo         ", 500, 60}));
    board.SetPlayers(0, 7);
    board.SetPlayers(1, 1);
    const std::vector<std::string> fields = ReplyFields(board.ReplyText(4127));

    EXPECT_EQ("OnlineScores", fields[0]);
    // 22 fields a difficulty after the tag and one free field, then the empty text after the closing "{".
    ASSERT_EQ(2u + kReplyFieldsPerDifficulty * kDifficulties + 1, fields.size());
    EXPECT_EQ("", fields.back());
    for (int e = 0; e < kShownPlaces; ++e) {
        // "{" cannot travel inside a field; trailing padding is dropped.
        EXPECT_EQ("P[yer", ReplyPlace(fields, 0, e).name);
        EXPECT_EQ(std::to_string(5 * (7 - e)), ReplyPlace(fields, 0, e).score);
    }
    EXPECT_EQ("7", fields[2 + kReplyFieldsPerDifficulty - 1]) << "players ranked on Easy";
    EXPECT_EQ("Solo", ReplyPlace(fields, 1, 0).name);
    EXPECT_EQ("500", ReplyPlace(fields, 1, 0).score);
    for (int e = 1; e < kShownPlaces; ++e) {
        EXPECT_EQ("", ReplyPlace(fields, 1, e).name);
        EXPECT_EQ("0", ReplyPlace(fields, 1, e).score);
    }
    EXPECT_EQ("", ReplyPlace(fields, 2, 4).name);
}

TEST(ScoreBoard, RefusesADifficultyTheGameDoesNotHave) {
    ScoreBoard board;
    EXPECT_FALSE(board.Add(-1, ScoreEntry{"Ann          ", 5, 1}));
    EXPECT_FALSE(board.Add(kDifficulties, ScoreEntry{"Ann          ", 5, 1}));
    const std::string empty = ScoreBoard().ReplyText(4127);
    EXPECT_EQ(empty, board.ReplyText(4127));
}
