// Two server processes of one cluster (a shared database file and Redis): two game processes, each
// connected to a different one, pair in an arena and see each other's move.
#include <cstdlib>
#include <filesystem>

#include "MenuFlow.h"

using namespace MenuFlow;

TEST(E2eClusterPlay, TwoGamesOnTwoServerProcessesPairAndExchangeAMove) {
    const char* redis = std::getenv("PW_REDIS_URL");
    if (redis == nullptr || *redis == '\0')
        GTEST_SKIP() << "PW_REDIS_URL is not set (scripts/test starts a Redis)";
    char dirTemplate[] = "/tmp/pw-cluster-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    {
        auto options = Options();
        options.server["redis"] = redis;
        // Keys and channels of this test's own, apart from any other cluster on the same Redis.
        options.server["redisPrefix"] = "e2e-" + std::filesystem::path(dir).filename().string().substr(11);
        options.sharedDatabase = dir + "/game.db";
        options.hashSalt = "ClusterSaltFor2Pro";
        DevServer one(options);
        ASSERT_EQ(one.error(), "");
        DevServer two(options);
        ASSERT_EQ(two.error(), "");
        GameProcess ava(Args(one));
        GameProcess bea(Args(two));
        MeetAndExchangeAMove(ava, bea);
    }
    std::filesystem::remove_all(dir);
}
