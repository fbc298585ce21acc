/*
 * Runs ServerManager against a fake HTTP transport and checks the requests it builds and the
 * callbacks it runs for a given reply. A test starts an operation, which leaves a request in the
 * transport, then calls Answer to supply a status and body and to poll the RequestManager that
 * delivers them. Callbacks made by Mark append their names to one shared list, so a test sees
 * which ran, in what order and how often. The last test leaves the fixture aside and works on the
 * process-wide instance, whose state it has to tidy up itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeTransport.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"

namespace {

const std::string kBase = "http://game.test/api";

class ServerManagerTest : public ::testing::Test {
  protected:
    // The salt given here enters the authorization hash that the operations test recomputes, so
    // the two texts have to change together.
    ServerManagerTest() : requests(MakeTransport(), "salt") {
        server = &object.AddComponent<ServerManager>(&requests);
        server->serverUri = kBase;
        server->deviceId = "device-D";
        server->debugMode = false;
    }
    // Ownership goes to the caller, while the raw pointer kept in the fixture lets tests read sent
    // requests and queue replies. It stays valid only as long as the new owner keeps the object.
    std::unique_ptr<HttpTransport> MakeTransport() {
        auto t = std::make_unique<FakeTransport>();
        transport = t.get();
        return t;
    }
    // The reply has to be in place before Poll runs, and the callbacks have run by the time this
    // returns, so tests can check their results on the next line.
    void Answer(std::int64_t status, std::string body) {
        transport->Reply(status, std::move(body));
        requests.Poll();
    }

    // Has to stay declared before requests. Members are initialised in declaration order, and
    // MakeTransport fills this pointer while requests is being built; declared later, the nullptr
    // here would overwrite it.
    FakeTransport* transport = nullptr;
    // Declared before object and so destroyed after it, because the component on that object was
    // given a pointer to this manager.
    RequestManager requests;
    SceneObject object{"ServerManager"};
    ServerManager* server = nullptr;
    std::vector<std::string> calls;  // which callbacks ran, in order
    // The name is copied into the callback, but the fixture is held by pointer, so a callback must
    // not run once the test is over.
    std::function<void()> Mark(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};

struct Operation {
    const char* name;
    std::function<void(ServerManager&)> call;
    RequestMethod method;
    const char* path;
    // The exact JSON text, key order included, since it is compared as a string and also hashed.
    // It is empty for the GET rows.
    const char* body;
};

// No request is answered here, so the test covers the sending side alone and the callbacks can be
// empty.
TEST_F(ServerManagerTest, EveryOperationSendsItsPathMethodAndBody) {
    auto none = [] {};
    const Operation operations[] = {
        {"GetConfig", [&](ServerManager& s) { s.GetConfig({}, none); }, RequestMethod::GET, "/config", ""},
        {"Login", [&](ServerManager& s) { s.Login({}, none, none); }, RequestMethod::GET, "/user/login", ""},
        {"Register", [&](ServerManager& s) { s.Register("N", none, none); }, RequestMethod::POST,
         "/user/register", R"({"deviceId":"device-D","name":"N"})"},
        {"GetMatches", [&](ServerManager& s) { s.GetMatches({}, none); }, RequestMethod::GET,
         "/match/getMatches", ""},
        {"GetShopCoin", [&](ServerManager& s) { s.GetShopCoin({}, none); }, RequestMethod::GET, "/shop/coins",
         ""},
        {"GetAssets", [&](ServerManager& s) { s.GetAssets({}, none); }, RequestMethod::GET,
         "/asset/getAssets", ""},
        {"GetAvatars", [&](ServerManager& s) { s.GetAvatars({}, none); }, RequestMethod::GET, "/avatar", ""},
        {"GetInbox", [&](ServerManager& s) { s.GetInbox({}, none); }, RequestMethod::GET, "/inbox", ""},
        {"GetLeaderboard", [&](ServerManager& s) { s.GetLeaderboard({}, none); }, RequestMethod::GET,
         "/leaderboard", ""},
        {"GetLogs", [&](ServerManager& s) { s.GetLogs({}, none); }, RequestMethod::GET, "/user/logs", ""},
        {"GetInfo", [&](ServerManager& s) { s.GetInfo(42, {}, none); }, RequestMethod::POST, "/user/info",
         R"({"userId":42})"},
        {"GiftCode", [&](ServerManager& s) { s.GiftCode("NOWRUZ", {}, none, none, none); },
         RequestMethod::POST, "/giftCode", R"({"code":"NOWRUZ"})"},
        {"SaveAvatar",
         [&](ServerManager& s) {
             // Enums are expected as numbers in the body: HAT appears as 6 here, and WALL as 1 in
             // the SelectAsset row.
             s.SaveAvatar({{1, AvatarContentType::HAT, "hat-1", "FF0000", true}}, none, none);
         },
         RequestMethod::POST, "/avatar/set",
         R"({"avatars":[{"ID":1,"contentType":6,"name":"hat-1","color":"FF0000","use":true}]})"},
        {"PurchaseAsset", [&](ServerManager& s) { s.PurchaseAsset(7, {}, none); }, RequestMethod::POST,
         "/asset/purchase", R"({"assetId":7})"},
        {"SelectAsset", [&](ServerManager& s) { s.SelectAsset(7, AssetType::WALL, none, none); },
         RequestMethod::POST, "/asset/select", R"({"assetId":7,"assetType":1})"},
        {"PurchaseCoin", [&](ServerManager& s) { s.PurchaseCoin("pack1", "tok", {}); }, RequestMethod::POST,
         "/shop/purchaseCoin", R"({"shopName":"pack1","token":"tok"})"},
        {"ClaimFreeCoin", [&](ServerManager& s) { s.ClaimFreeCoin("freeCoin", "g-1", {}, none); },
         RequestMethod::POST, "/shop/claimFreeCoin", R"({"shopName":"freeCoin","token":"g-1"})"},
        {"ClaimFortuneWheel",
         [&](ServerManager& s) { s.ClaimFortuneWheel("fortuneWheel", "g-2", 300, {}, none); },
         RequestMethod::POST, "/shop/claimFortuneWheel",
         R"({"shopName":"fortuneWheel","token":"g-2","amount":300})"},
        {"WatchAd", [&](ServerManager& s) { s.WatchAd("watchAd", "g-3", {}); }, RequestMethod::POST,
         "/user/watchAd", R"({"shopName":"watchAd","token":"g-3"})"},
        {"GetPayIrToken", [&](ServerManager& s) { s.GetPayIrToken("pack2", {}, none); }, RequestMethod::POST,
         "/shop/payIr", R"({"sku":"pack2"})"},
    };
    for (const auto& op : operations) {
        op.call(*server);
        const HttpRequest& r = transport->Last();
        EXPECT_EQ(r.uri, kBase + op.path) << op.name;
        EXPECT_EQ(r.method, op.method) << op.name;
        EXPECT_EQ(r.body, op.body) << op.name;
        // The hash covers device id, body and salt joined in that order. For PurchaseAsset the
        // hashed text is device-D{"assetId":7}salt; for a GET, with its empty body, it is
        // device-Dsalt.
        EXPECT_EQ(*transport->Header("AUTHORIZATION"),
                  RequestManager::authenticate("device-D", RequestManager::ComputeSha256Hash(
                                                               "device-D" + std::string(op.body) + "salt")))
            << op.name;
    }
}

TEST_F(ServerManagerTest, LoginPicksExactlyOneCallbackByStatus) {
    using namespace std::string_literals;
    // A body counts only under status 200: the 500 row carries JSON and still ends in error, and a
    // 200 whose body does not read as a user does too. The s suffix makes the last body a
    // std::string, so adding '\0' appends a real character and the text goes on after it.
    struct Case {
        std::int64_t status;
        std::string body;
        const char* expected;
    } cases[] = {
        {200, R"({"ID":3,"deviceId":"device-D","name":"Ali","gold":100})", "succeed"},
        {404, "", "notFound"},
        {500, R"({"ID":3})", "error"},
        {RequestManager::NoResponse, "", "error"},
        {200, "<html>oops</html>", "error"},
        {200, R"({"ID":"three"})", "error"},
        {403, "", "error"},
        // A reader that stopped at the NUL would take the record and drop the rest unseen.
        {200, R"({"ID":3,"deviceId":"device-D","name":"Ali","gold":100})"s + '\0' + "<html>", "error"},
    };
    for (const auto& c : cases) {
        calls.clear();
        // Made afresh for each row, so values from an earlier success cannot satisfy the field
        // checks below.
        Models::User got;
        server->Login(
            [&](Models::User u) {
                got = u;
                calls.push_back("succeed");
            },
            Mark("notFound"), Mark("error"));
        Answer(c.status, c.body);
        // Comparing the whole list catches a missing callback and a second one as well as a wrong
        // one.
        EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.status << " " << c.body;
        if (std::string(c.expected) == "succeed") {
            EXPECT_EQ(got.ID, 3u);
            EXPECT_EQ(got.name, "Ali");
            EXPECT_EQ(got.gold, 100);
        }
    }
}

TEST_F(ServerManagerTest, GiftCodeHasCallbacksForUsedAndUnknownCodes) {
    struct Case {
        std::int64_t status;
        const char* expected;
    } cases[] = {{200, "succeed"},
                 {403, "forbidden"},
                 {404, "notFound"},
                 {400, "error"},
                 {RequestManager::NoResponse, "error"}};
    for (const auto& c : cases) {
        calls.clear();
        ::GiftCode got;
        server->GiftCode(
            "C1",
            [&](::GiftCode g) {
                got = g;
                calls.push_back("succeed");
            },
            Mark("forbidden"), Mark("notFound"), Mark("error"));
        // Every row gets the same readable body, so the status alone decides which callback runs.
        Answer(c.status, R"({"code":"C1","amount":500})");
        EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.status;
        if (c.status == 200) {
            EXPECT_EQ(got.amount, 500);
        }
    }
}

TEST_F(ServerManagerTest, LogsReplyOfNullCallsNeitherCallback) {
    server->GetLogs([&](auto) { calls.push_back("succeed"); }, Mark("error"));
    Answer(200, "null");
    EXPECT_TRUE(calls.empty());

    std::vector<Models::Log> logs;
    server->GetLogs(
        [&](std::vector<Models::Log> l) {
            logs = l;
            calls.push_back("succeed");
        },
        Mark("error"));
    // The first record holds its ticks as a string of JSON text, the second as a plain array.
    // Ticks() has to read both, giving one tick and none.
    Answer(200, R"([{"ID":5,"data":"[{\"tickNumber\":1,\"tickType\":2}]"},{"ID":9,"data":[]}])");
    EXPECT_EQ(calls, std::vector<std::string>{"succeed"});
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].Ticks()->size(), 1u);
    EXPECT_TRUE(logs[1].Ticks()->empty());

    calls.clear();
    // The same null body under status 500 is an error, so the silence above belongs to the
    // successful reply.
    server->GetLogs([&](auto) { calls.push_back("succeed"); }, Mark("error"));
    Answer(500, "null");
    EXPECT_EQ(calls, std::vector<std::string>{"error"});
}

TEST_F(ServerManagerTest, ListRepliesAreParsedOrFail) {
    std::vector<Models::Match> matches;
    server->GetMatches([&](auto m) { matches = m; }, Mark("error"));
    Answer(200,
           R"([{"matchName":"match_2_1","entrance":100,"winGold":180,"loseGold":0,"winXp":30,"loseXp":10}])");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].matchName, "match_2_1");
    EXPECT_EQ(matches[0].winGold, 180);

    // All of these come with status 200, so it is the content that fails. Unlike the logs, a null
    // shop list is an error, and one unreadable element fails the whole list.
    for (const char* bad : {"null", "{}", "[1]", "[{\"shopType\":\"FREE\"}]", ""}) {
        calls.clear();
        server->GetShopCoin([&](auto) { calls.push_back("succeed"); }, Mark("error"));
        Answer(200, bad);
        EXPECT_EQ(calls, std::vector<std::string>{"error"}) << bad;
    }
}

TEST_F(ServerManagerTest, BodilessSuccessesIgnoreTheReplyText) {
    server->Register("N", Mark("succeed"), Mark("error"));
    Answer(200, "not json at all");
    // Answered with 201 to show that another 2xx status is not taken as success: this is the
    // "error" in the middle of the expected list.
    server->SelectAsset(1, AssetType::PIECE, Mark("succeed"), Mark("error"));
    Answer(201, "");
    server->SaveAvatar({}, Mark("succeed"), Mark("error"));
    Answer(200, "");
    EXPECT_EQ(calls, (std::vector<std::string>{"succeed", "error", "succeed"}));
    // An empty avatar list is sent as an empty array, not left out.
    EXPECT_EQ(transport->sent.back().request.body, R"({"avatars":[]})");
}

TEST_F(ServerManagerTest, PaymentTokenIsPassedOnUnchanged) {
    std::string token;
    server->GetPayIrToken(
        "pack", [&](std::string t) { token = t; }, Mark("error"));
    Answer(200, " \"tok-123\"\n");
    // The quotes, leading space and newline survive, which they would not if the reply were parsed
    // as JSON or trimmed.
    EXPECT_EQ(token, " \"tok-123\"\n");
    server->GetPayIrToken(
        "pack", [&](std::string t) { token = t; }, Mark("error"));
    Answer(402, "tok");
    EXPECT_EQ(calls, std::vector<std::string>{"error"});
}

TEST_F(ServerManagerTest, DebugModeLogsEachReplyWithoutCredentials) {
    std::vector<std::string> lines;
    // The sink refers to the local list, so it must be replaced before this test returns.
    auto previous = Log::SetSink([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
    server->GetConfig([](auto) {}, [] {});
    Answer(200, R"({"key":"minVersion","value":26})");
    EXPECT_TRUE(lines.empty());

    server->debugMode = true;
    server->GetLeaderboard([](auto) {}, [] {});
    Answer(500, "boom");
    // Restored ahead of the ASSERT below, which leaves the test at once when it fails.
    Log::SetSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], kBase + "/leaderboard: 500: boom");
    EXPECT_EQ(lines[0].find("salt"), std::string::npos);
}

TEST_F(ServerManagerTest, ReplyAfterTheComponentIsGoneStillReachesTheCaller) {
    auto owner = std::make_unique<SceneObject>("Short");
    auto& shortLived = owner->AddComponent<ServerManager>(&requests);
    shortLived.serverUri = kBase;
    Models::Config got;
    shortLived.GetConfig([&](Models::Config c) { got = c; }, Mark("error"));
    // Destroys the component while its request is still open. The reply is parsed and delivered
    // afterwards, so handling it must not touch the component.
    owner.reset();
    Answer(200, R"({"key":"k","value":26})");
    EXPECT_EQ(got.value, 26);
}

TEST(ServerManagerInstance, IsMadeOnceAsASurvivorOfSceneLoads) {
    // Set before the first Instance() call, because the new component takes its device id from
    // here.
    ServerManager::DefaultDeviceId = "device-from-platform";
    ServerManager* first = ServerManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ServerManager::Instance(), first);
    EXPECT_EQ(first->gameObject().parent(), &SceneManager::Persistent());
    EXPECT_EQ(first->deviceId, "device-from-platform");
    // The scene and the default id are process-wide, so both are put back for tests that run
    // later.
    SceneManager::Shutdown();
    ServerManager::DefaultDeviceId.clear();
}

}  // namespace
