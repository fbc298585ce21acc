// Every REST operation through ServerManager, RequestManager and curl against the real dev server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DevServer.h"
#include "engine/SceneObject.h"
#include "net/CurlTransport.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"

namespace {

using namespace std::chrono_literals;

DevServer* gServer = nullptr;

std::string NewDeviceId() {
    static std::mt19937_64 random{std::random_device{}()};
    return "it-" + std::to_string(random());
}

// Which callback of an operation ran, and with what.
template <class T = int>
struct Result {
    std::vector<std::string> calls;
    std::optional<T> value;
    auto Succeed() {
        return [this](T v) {
            calls.push_back("succeed");
            value = std::move(v);
        };
    }
    auto Mark(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};

class ServerIntegration : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { gServer = new DevServer(); }
    static void TearDownTestSuite() {
        delete gServer;
        gServer = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(gServer->error().empty()) << gServer->error();
        requests = std::make_unique<RequestManager>(std::make_unique<CurlTransport>(), gServer->hashSalt());
        server = &object.AddComponent<ServerManager>(requests.get());
        server->serverUri = gServer->serverUri();
        server->deviceId = NewDeviceId();
    }

    // Polls until every request has been answered; the deadline only guards against a hung server.
    void Settle() {
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (requests->InFlight() > 0 && std::chrono::steady_clock::now() < deadline) requests->Poll(50ms);
        ASSERT_EQ(requests->InFlight(), 0u) << "a request got no answer";
    }

    Models::User RegisterAndLogin(const std::string& name) {
        Result<> reg;
        server->Register(name, reg.Mark("succeed"), reg.Mark("error"));
        Settle();
        EXPECT_EQ(reg.calls, std::vector<std::string>{"succeed"});
        Result<Models::User> login;
        server->Login(login.Succeed(), login.Mark("notFound"), login.Mark("error"));
        Settle();
        EXPECT_EQ(login.calls, std::vector<std::string>{"succeed"});
        return login.value.value_or(Models::User{});
    }

    std::unique_ptr<RequestManager> requests;
    SceneObject object{"ServerManager"};
    ServerManager* server = nullptr;
};

TEST_F(ServerIntegration, ConfigGivesTheLowestAcceptedVersion) {
    Result<Models::Config> config;
    server->GetConfig(config.Succeed(), config.Mark("error"));
    Settle();
    ASSERT_EQ(config.calls, std::vector<std::string>{"succeed"});
    EXPECT_EQ(config.value->value, 26);
}

TEST_F(ServerIntegration, UnknownDeviceIsNotFoundUntilItRegisters) {
    Result<Models::User> login;
    server->Login(login.Succeed(), login.Mark("notFound"), login.Mark("error"));
    Settle();
    EXPECT_EQ(login.calls, std::vector<std::string>{"notFound"});

    Models::User user = RegisterAndLogin("\u0646\u06cc\u0645\u0627");
    EXPECT_EQ(user.deviceId, server->deviceId);
    EXPECT_EQ(user.name, "\u0646\u06cc\u0645\u0627");
    EXPECT_GT(user.ID, 0u);
    EXPECT_EQ(user.tag.rfind("#", 0), 0u);
    EXPECT_GT(user.gold, 0);
    EXPECT_FALSE(user.avatarItems.empty());
    EXPECT_FALSE(user.freeCoinVideoList.freeCoinVideos.empty());

    Result<> again;
    server->Register("twice", again.Mark("succeed"), again.Mark("error"));
    Settle();
    EXPECT_EQ(again.calls, std::vector<std::string>{"error"});
}

TEST_F(ServerIntegration, RequestsSignedWithAnotherSaltAreRefused) {
    RegisterAndLogin("salted");
    RequestManager wrong(std::make_unique<CurlTransport>(), "another-salt-18chr");
    SceneObject other("Other");
    auto& stranger = other.AddComponent<ServerManager>(&wrong);
    stranger.serverUri = server->serverUri;
    stranger.deviceId = server->deviceId;
    Result<Models::User> login;
    stranger.Login(login.Succeed(), login.Mark("notFound"), login.Mark("error"));
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (wrong.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) wrong.Poll(50ms);
    EXPECT_EQ(login.calls, std::vector<std::string>{"error"});
}

TEST_F(ServerIntegration, CataloguesArriveAsRecords) {
    Models::User user = RegisterAndLogin("catalogues");
    Result<std::vector<Models::Match>> matches;
    Result<std::vector<Models::ShopCoin>> coins;
    Result<std::vector<Models::Asset>> assets;
    Result<std::vector<Models::AvatarContent>> avatars;
    Result<std::vector<Models::Inbox>> inbox;
    Result<std::vector<Models::Leaderboard>> board;
    server->GetMatches(matches.Succeed(), matches.Mark("error"));
    server->GetShopCoin(coins.Succeed(), coins.Mark("error"));
    server->GetAssets(assets.Succeed(), assets.Mark("error"));
    server->GetAvatars(avatars.Succeed(), avatars.Mark("error"));
    server->GetInbox(inbox.Succeed(), inbox.Mark("error"));
    server->GetLeaderboard(board.Succeed(), board.Mark("error"));
    Settle();
    for (const auto* calls :
         {&matches.calls, &coins.calls, &assets.calls, &avatars.calls, &inbox.calls, &board.calls})
        ASSERT_EQ(*calls, std::vector<std::string>{"succeed"});

    auto arena = std::find_if(matches.value->begin(), matches.value->end(),
                              [](const auto& m) { return m.matchName == "match_2_1"; });
    ASSERT_NE(arena, matches.value->end());
    EXPECT_GT(arena->entrance, 0);

    auto has = [&](ShopType type) {
        return std::any_of(coins.value->begin(), coins.value->end(),
                           [type](const auto& c) { return c.shopType == type; });
    };
    EXPECT_TRUE(has(ShopType::FREE) && has(ShopType::FORTUNE) && has(ShopType::DEFAULT));

    EXPECT_TRUE(std::any_of(assets.value->begin(), assets.value->end(),
                            [](const auto& a) { return a.assetType == AssetType::WALL && a.price > 0; }));
    ASSERT_FALSE(avatars.value->empty());
    EXPECT_FALSE(avatars.value->front().avatarItems.empty());
    EXPECT_FALSE(inbox.value->empty());
    ASSERT_FALSE(board.value->empty());
    EXPECT_TRUE(std::any_of(board.value->begin(), board.value->end(),
                            [&](const auto& row) { return row.userId == user.ID && row.name == user.name; }));
}

TEST_F(ServerIntegration, GiftCodeIsGrantedOnceAndUnknownCodesAreNotFound) {
    Models::User before = RegisterAndLogin("gifts");
    Result<::GiftCode> first, second, unknown;
    server->GiftCode("WELCOME500", first.Succeed(), first.Mark("forbidden"), first.Mark("notFound"),
                     first.Mark("error"));
    Settle();
    server->GiftCode("WELCOME500", second.Succeed(), second.Mark("forbidden"), second.Mark("notFound"),
                     second.Mark("error"));
    server->GiftCode("NO-SUCH-CODE", unknown.Succeed(), unknown.Mark("forbidden"), unknown.Mark("notFound"),
                     unknown.Mark("error"));
    Settle();
    ASSERT_EQ(first.calls, std::vector<std::string>{"succeed"});
    EXPECT_EQ(first.value->code, "WELCOME500");
    EXPECT_EQ(first.value->amount, 500);
    EXPECT_EQ(second.calls, std::vector<std::string>{"forbidden"});
    EXPECT_EQ(unknown.calls, std::vector<std::string>{"notFound"});

    Result<Models::User> after;
    server->Login(after.Succeed(), after.Mark("notFound"), after.Mark("error"));
    Settle();
    ASSERT_TRUE(after.value);
    EXPECT_EQ(after.value->gold, before.gold + 500);
}

TEST_F(ServerIntegration, EmptyHistoryAnswersNullAndCallsNothing) {
    RegisterAndLogin("history");
    Result<std::vector<Models::Log>> logs;
    server->GetLogs(logs.Succeed(), logs.Mark("error"));
    Settle();
    EXPECT_TRUE(logs.calls.empty());
}

TEST_F(ServerIntegration, ProfilesOfKnownAndUnknownPlayers) {
    Models::User user = RegisterAndLogin("profile");
    Result<Models::UserInfo> known, unknown;
    server->GetInfo(user.ID, known.Succeed(), known.Mark("error"));
    server->GetInfo(4000000000u, unknown.Succeed(), unknown.Mark("error"));
    Settle();
    ASSERT_EQ(known.calls, std::vector<std::string>{"succeed"});
    EXPECT_EQ(known.value->name, "profile");
    EXPECT_EQ(known.value->tag, user.tag);
    EXPECT_EQ(unknown.calls, std::vector<std::string>{"error"});
}

TEST_F(ServerIntegration, SkinsAreBoughtAndSelectedOnlyWhenAllowed) {
    Models::User user = RegisterAndLogin("skins");
    Result<std::vector<Models::Asset>> assets;
    server->GetAssets(assets.Succeed(), assets.Mark("error"));
    Settle();
    ASSERT_TRUE(assets.value);
    std::optional<Models::Asset> cheap, dear;
    for (const auto& a : *assets.value) {
        if (a.assetType != AssetType::PIECE || a.price <= 0) continue;
        if (a.price <= user.gold && !cheap) cheap = a;
        if (a.price > user.gold) dear = a;
    }
    ASSERT_TRUE(cheap && dear) << "the catalogue has a skin the new player can afford and one it cannot";

    Result<Models::UserAsset> tooDear, bought, boughtAgain;
    server->PurchaseAsset(dear->ID, tooDear.Succeed(), tooDear.Mark("error"));
    Settle();
    server->PurchaseAsset(cheap->ID, bought.Succeed(), bought.Mark("error"));
    Settle();
    server->PurchaseAsset(cheap->ID, boughtAgain.Succeed(), boughtAgain.Mark("error"));
    Settle();
    EXPECT_EQ(tooDear.calls, std::vector<std::string>{"error"});
    ASSERT_EQ(bought.calls, std::vector<std::string>{"succeed"});
    EXPECT_EQ(bought.value->assetId, cheap->ID);
    EXPECT_EQ(boughtAgain.calls, std::vector<std::string>{"error"});

    Result<> selectOwned, selectOther;
    server->SelectAsset(cheap->ID, AssetType::PIECE, selectOwned.Mark("succeed"), selectOwned.Mark("error"));
    server->SelectAsset(dear->ID, AssetType::PIECE, selectOther.Mark("succeed"), selectOther.Mark("error"));
    Settle();
    EXPECT_EQ(selectOwned.calls, std::vector<std::string>{"succeed"});
    EXPECT_EQ(selectOther.calls, std::vector<std::string>{"error"});

    Result<Models::User> after;
    server->Login(after.Succeed(), after.Mark("notFound"), after.Mark("error"));
    Settle();
    ASSERT_TRUE(after.value);
    EXPECT_EQ(after.value->pieceId, cheap->ID);
    EXPECT_EQ(after.value->gold, user.gold - cheap->price);
}

TEST_F(ServerIntegration, TimedOffersAreClaimedOnceThenRefused) {
    RegisterAndLogin("offers");
    Result<Models::Config> free1, free2;
    Result<Models::RewardClaim> wheelBad, wheel;
    std::int64_t adStatus = -1;
    server->ClaimFreeCoin("freeCoin", "0f8fad5b-d9cb-469f-a165-70867728950e", free1.Succeed(),
                          free1.Mark("error"));
    Settle();
    server->ClaimFreeCoin("freeCoin", "7c9e6679-7425-40de-944b-e07fc1f90ae7", free2.Succeed(),
                          free2.Mark("error"));
    server->ClaimFortuneWheel("fortuneWheel", "a1", 7, wheelBad.Succeed(), wheelBad.Mark("error"));
    server->ClaimFortuneWheel("fortuneWheel", "a2", 100, wheel.Succeed(), wheel.Mark("error"));
    server->WatchAd("watchAd", "a3",
                    [&adStatus](std::int64_t status, const std::string&) { adStatus = status; });
    Settle();
    ASSERT_EQ(free1.calls, std::vector<std::string>{"succeed"});
    EXPECT_GT(free1.value->value, 0);
    EXPECT_EQ(free2.calls, std::vector<std::string>{"error"});
    EXPECT_EQ(wheelBad.calls, std::vector<std::string>{"error"});
    ASSERT_EQ(wheel.calls, std::vector<std::string>{"succeed"});
    EXPECT_GT(wheel.value->value, 0);
    EXPECT_GE(wheel.value->prize, 0) << "the server names the prize it drew";
    EXPECT_GT(wheel.value->amount, 0);
    EXPECT_EQ(adStatus, 403) << "no advert was watched for this token";
}

TEST_F(ServerIntegration, PaidOffersAndAvatar) {
    Models::User user = RegisterAndLogin("market");
    Result<std::vector<Models::ShopCoin>> coins;
    server->GetShopCoin(coins.Succeed(), coins.Mark("error"));
    Settle();
    ASSERT_TRUE(coins.value);
    auto pack = std::find_if(coins.value->begin(), coins.value->end(),
                             [](const auto& c) { return c.shopType == ShopType::DEFAULT; });
    ASSERT_NE(pack, coins.value->end());

    Result<Models::MarketReceipt> issued, consumed;
    server->MarketPurchase(pack->name, issued.Succeed(), issued.Mark("error"));
    Settle();
    ASSERT_TRUE(issued.value);
    EXPECT_EQ(issued.value->sku, pack->name);
    server->MarketConsume(issued.value->token, consumed.Succeed(), consumed.Mark("error"));
    Settle();
    ASSERT_TRUE(consumed.value);
    const std::string marketToken = consumed.value->token;

    Result<> avatar;
    Result<std::string> token, badSku;
    std::vector<std::pair<std::int64_t, std::string>> answers;
    auto answer = [&answers](std::int64_t status, const std::string& body) {
        answers.emplace_back(status, body);
    };
    server->PurchaseCoin("no.such.pack", marketToken, answer);
    server->PurchaseCoin(pack->name, marketToken, answer);
    Settle();
    server->PurchaseCoin(pack->name, marketToken, answer);
    server->GetPayIrToken(pack->name, token.Succeed(), token.Mark("error"));
    server->GetPayIrToken("no.such.pack", badSku.Succeed(), badSku.Mark("error"));
    server->SaveAvatar(user.avatarItems, avatar.Mark("succeed"), avatar.Mark("error"));
    Settle();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].first, 404);
    EXPECT_EQ(answers[1].first, 200);
    const auto credited = Models::Parse<Models::CreditRecord>(answers[1].second);
    ASSERT_TRUE(credited);
    EXPECT_EQ(credited->token, marketToken);
    EXPECT_EQ(credited->amount, pack->amount);
    EXPECT_EQ(credited->gold, user.gold + pack->amount);
    // A repeat of a credited token answers as the first time did; the gold below shows one credit.
    EXPECT_EQ(answers[2], answers[1]);
    ASSERT_EQ(token.calls, std::vector<std::string>{"succeed"});
    EXPECT_FALSE(token.value->empty());
    EXPECT_EQ(badSku.calls, std::vector<std::string>{"error"});
    EXPECT_EQ(avatar.calls, std::vector<std::string>{"succeed"});

    Result<Models::User> after;
    server->Login(after.Succeed(), after.Mark("notFound"), after.Mark("error"));
    Settle();
    ASSERT_TRUE(after.value);
    EXPECT_EQ(after.value->gold, user.gold + pack->amount);
}

}  // namespace
