// framework_credits_test.cpp -- the credits' group cycle, its speed with a direction held, and leaving the screen
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/game.h"

namespace {

// ---- fixture ----

class ClockGame : public BBGame {
public:
    // Update advances this clock by 16 after each credits call, so the credits code sees 16
    // milliseconds pass per update.
    int Millisecs() override { return now; }
    int now = 1000;
};

// OptCred starts at 2 in every test; the leaving test expects it to stay 2 until a fresh press of
// button 1, then drop to 0.
class CreditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<ClockGame>();
        bb_app__game = game.get();
        // Emptying the count makes each test's AddGroups write from the table's first entry.
        bb_truv_TRUV_Creds = 0;
        bb_truv_TRUV_CredTickA = 0;
        bb_truv_TRUV_CredTickB = 0;
        for (float& control : bb_truv_TRUV_Control) control = 0;
        for (int& lock : bb_truv_kdis) lock = 0;
        bb_truv_mdAll = 0;
        bb_truv_TRUV_OptCred = 2;
    }

    void TearDown() override {
        for (float& control : bb_truv_TRUV_Control) control = 0;
        bb_app__game = nullptr;
        game.reset();
    }

    // Each call adds five entries: a name line and four more. So group g begins at entry 5 * g,
    // which is why the cycle below reports 0 and 5.
    void AddGroups(int count) {
        for (int group = 0; group < count; group++) {
            const String name = String("Group ") + String(group);
            bb_truv_AddCredit(name, String("a"), String("b"), String("c"), String("d"));
        }
    }

    void Update() {
        // Clearing the draw count each update stops commands recorded by earlier updates from
        // piling up over long runs.
        bb_truv_Sprtup = 0;
        bb_truv_Credits();
        game->now += 16;
    }

    // The first line of every group shown, and the updates at which each one began, over a number of updates.
    void Watch(int updates, std::vector<int>* groups, std::vector<int>* startedAt) {
        // Starting from -1 makes the first group seen count as a change, recorded at update 1.
        int shown = -1;
        for (int update = 1; update <= updates; update++) {
            Update();
            if (bb_truv_TRUV_CredTickB != shown) {
                shown = bb_truv_TRUV_CredTickB;
                groups->push_back(shown);
                startedAt->push_back(update);
            }
        }
    }

    std::unique_ptr<ClockGame> game;
};

// ---- the cycle ----

// The game ends its credits with a blank group, which the cycle never shows.
TEST_F(CreditsTest, WithThreeGroupsTheFirstTwoTakeTurnsFor360UpdatesEach) {
    AddGroups(3);
    std::vector<int> groups, startedAt;
    Watch(1500, &groups, &startedAt);
    ASSERT_GE(groups.size(), 4u);
    // The entries alternate between 0 and 5, the first lines of groups 0 and 1; the third group,
    // at 10, never appears.
    for (size_t i = 0; i < groups.size(); i++) EXPECT_EQ(i % 2 == 0 ? 0 : 5, groups[i]) << i;
    // Only the gaps between later changes are checked, because the first recorded start is simply
    // update 1.
    for (size_t i = 2; i < startedAt.size(); i++) EXPECT_EQ(360, startedAt[i] - startedAt[i - 1]) << i;
}

TEST_F(CreditsTest, AHeldDirectionShowsEachGroupFor72Updates) {
    AddGroups(3);
    // Holding a direction shortens each group's turn from 360 updates to 72, five times faster.
    bb_truv_TRUV_Control[kControlRight] = 1;
    std::vector<int> groups, startedAt;
    Watch(400, &groups, &startedAt);
    ASSERT_GE(startedAt.size(), 4u);
    for (size_t i = 2; i < startedAt.size(); i++) EXPECT_EQ(72, startedAt[i] - startedAt[i - 1]) << i;
}

TEST_F(CreditsTest, RunsWithoutAnyGroupsAndWithOnlyOne) {
    // The count is cleared on each pass. With no groups or with one group, 800 updates run and the
    // first-line index stays 0.
    for (int groups : {0, 1}) {
        bb_truv_TRUV_Creds = 0;
        AddGroups(groups);
        for (int update = 0; update < 800; update++) Update();
        EXPECT_EQ(0, bb_truv_TRUV_CredTickB) << groups;
    }
}

TEST_F(CreditsTest, AFullTableKeepsItsGroupsAndTakesNoMore) {
    // 1024 / 5 + 3 asks for 207 groups, but only 204 fit, which is 1020 entries. The last group
    // kept is 203, whose name sits at 203 * 5 = 1015.
    AddGroups(1024 / 5 + 3);
    EXPECT_EQ(1020, bb_truv_TRUV_Creds);
    EXPECT_EQ(String("Group 203"), bb_truv_TRUV_Cred[1015]);
}

TEST_F(CreditsTest, TheDefaultGroupsComeInWholeGroupsOfFive) {
    // The default table must hold at least nine whole groups, and each group's first line must be
    // non-empty.
    bb_truv_DefaultCredits();
    EXPECT_GE(bb_truv_TRUV_Creds, 5 * 9);
    EXPECT_EQ(0, bb_truv_TRUV_Creds % 5);
    for (int group = 0; group < bb_truv_TRUV_Creds; group += 5) EXPECT_GT(bb_truv_TRUV_Cred[group].Length(), 0);
}

// ---- leaving ----

TEST_F(CreditsTest, Button1LeavesOnlyOnceTheControlsWereReleased) {
    AddGroups(3);
    // A press made while this lock entry is set does not leave. After a release and a new press,
    // OptCred becomes 0 and the first lock entry is set.
    bb_truv_kdis[38] = 1;  // the press that opened the credits is still held
    bb_truv_TRUV_Control[kControlButton1] = 1;
    Update();
    EXPECT_EQ(2, bb_truv_TRUV_OptCred);
    bb_truv_TRUV_Control[kControlButton1] = 0;
    Update();
    bb_truv_TRUV_Control[kControlButton1] = 1;
    Update();
    EXPECT_EQ(0, bb_truv_TRUV_OptCred);
    EXPECT_EQ(1, bb_truv_kdis[0]);
}

}  // namespace
