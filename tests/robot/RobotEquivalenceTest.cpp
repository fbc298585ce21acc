// The fast evaluation against the literal one on seeded random positions: the same action, the same
// score and the same random draws in the same order.
#include <gtest/gtest.h>

#include "LiteralRobot.h"
#include "RobotPositions.h"

namespace {

using namespace RobotTest;

std::string Describe(const std::optional<RobotChoice>& c) {
    if (!c) return "nothing";
    return std::string(c->tickType == TickType::MOVE ? "move" : (c->wallType == H ? "wall H" : "wall V")) +
           " (" + std::to_string(c->target.x) + ", " + std::to_string(c->target.y) + ") score " +
           std::to_string(c->score);
}

template <class Search>
void ExpectSameChoice(uint64_t seed) {
    const RandomCase c = RandomPosition(seed);
    RecordingDraw fastDraw(seed);
    RecordingDraw literalDraw(seed);
    const auto fast = RobotBrain::Think(c.position, c.botLevel, fastDraw.Function());
    LiteralRobot<Search> literal(c.position, c.botLevel);
    const auto expected = literal.ThinkTask(literalDraw.Function());
    ASSERT_EQ(Describe(fast), Describe(expected)) << "seed " << seed;
    ASSERT_EQ(fastDraw.draws, literalDraw.draws) << "seed " << seed;
    ASSERT_EQ(literal.FixWalls(), c.position.board.Walls()) << "seed " << seed;
}

constexpr int kShards = 10;
constexpr int kPositionsPerShard = 1000;

class RobotEquivalence : public testing::TestWithParam<int> {};

TEST_P(RobotEquivalence, SameChoiceAsLiteralOnRandomPositions) {
    const int shard = GetParam();
    for (int i = 0; i < kPositionsPerShard; ++i) {
        ExpectSameChoice<CoreSearch>(static_cast<uint64_t>(shard) * kPositionsPerShard + i);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(RobotShards, RobotEquivalence, testing::Range(0, kShards));

// A few positions through the reference transcription of the search as well, so that the literal version
// does not lean on the core search alone.
TEST(RobotEquivalenceReference, SameChoiceWithReferenceSearch) {
    for (uint64_t seed = 900000; seed < 900060; ++seed) {
        ExpectSameChoice<ReferenceSearch>(seed);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
