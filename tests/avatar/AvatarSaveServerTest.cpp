// The editor's running total against what the real dev server charges for the same save: each case is
// a fresh account (1000 gold, the starter avatar owned and worn) saving one avatar.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DevServer.h"
#include "avatar/AvatarPrice.h"
#include "engine/SceneObject.h"
#include "net/CurlTransport.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"

namespace {

using namespace std::chrono_literals;
using Models::UserAvatar;
using T = AvatarContentType;

// One dev server runs for the whole suite, while each test gets its own request manager and
// ServerManager. Calls only queue a request; a test has to call Settle before it reads what a
// callback stored.
class AvatarSaveServer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { devServer = new DevServer(); }
    static void TearDownTestSuite() {
        delete devServer;
        devServer = nullptr;
    }

    void SetUp() override {
        // Stops the test when the server did not start, with the server's own message, before any
        // address is taken from it.
        ASSERT_TRUE(devServer->error().empty()) << devServer->error();
        requests = std::make_unique<RequestManager>(std::make_unique<CurlTransport>(), devServer->hashSalt());
        server = &object.AddComponent<ServerManager>(requests.get());
        server->serverUri = devServer->serverUri();
    }

    void Settle() {
        // Polling drives the requests to their callbacks. The deadline turns a server that hangs
        // into a failed test after 30 seconds instead of an endless loop.
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (requests->InFlight() > 0 && std::chrono::steady_clock::now() < deadline) requests->Poll(50ms);
        // A fatal check leaves only Settle itself; the calling function carries on.
        ASSERT_EQ(requests->InFlight(), 0u) << "a request got no answer";
    }

    // A new account on a device of its own, signed in.
    Models::User NewPlayer() {
        // Static, so that each call in a run draws the next number, and randomly seeded, so that a
        // device id does not repeat one from another run.
        static std::mt19937_64 random{std::random_device{}()};
        server->deviceId = "avatar-" + std::to_string(random());
        server->Register(
            "avatar", [] {}, [] { ADD_FAILURE() << "register"; });
        // Registration has to be answered before the login for the same device is sent.
        Settle();
        Models::User user;
        server->Login([&user](Models::User u) { user = std::move(u); }, [] { ADD_FAILURE() << "login"; },
                      [] { ADD_FAILURE() << "login"; });
        // The callback writes to a local by reference, so the answer must be in before the
        // function returns.
        Settle();
        return user;
    }

    // The catalogue as a signed-in player gets it.
    std::vector<Models::AvatarContent> Catalogue() {
        std::vector<Models::AvatarContent> catalogue;
        server->GetAvatars([&catalogue](auto c) { catalogue = std::move(c); },
                           [] { ADD_FAILURE() << "catalogue"; });
        Settle();
        return catalogue;
    }

    // The starter avatar with some parts replaced, as the editor's preview would describe it.
    static std::vector<UserAvatar> Wearing(const Models::User& user, const std::vector<UserAvatar>& parts) {
        std::vector<UserAvatar> shown;
        for (const UserAvatar& owned : user.avatarItems) {
            if (!owned.use) continue;
            bool replaced = false;
            // A part pushes out the worn item of its own type. With a hair and a hat in parts, the
            // starter's hair is left out, its other items stay, and both parts are added at the
            // end.
            for (const UserAvatar& p : parts) replaced = replaced || p.contentType == owned.contentType;
            if (!replaced) shown.push_back({0, owned.contentType, owned.name, owned.color, false});
        }
        for (const UserAvatar& p : parts) shown.push_back(p);
        return shown;
    }

    static inline DevServer* devServer = nullptr;
    // Declared before object, so it is destroyed after it: the ServerManager in object holds a raw
    // pointer to this.
    std::unique_ptr<RequestManager> requests;
    SceneObject object{"ServerManager"};
    ServerManager* server = nullptr;
};

UserAvatar Part(T type, const char* name) {
    return {0, type, name, "A5352A", false};
}

TEST_F(AvatarSaveServer, TheServerChargesTheEditorsTotalAndRefusesWhatTheEditorWouldNotSave) {
    // This account is only there to be signed in for the catalogue request; every case makes its
    // own.
    NewPlayer();
    const auto catalogue = Catalogue();
    ASSERT_FALSE(catalogue.empty());
    struct Case {
        const char* what;
        std::vector<UserAvatar> parts;
        std::int32_t total;  // the editor's total, checked against the catalogue's prices
        bool saved;
    };
    // The total alone does not decide a save: the last two cases cost 0 by the editor's count and
    // are still refused. Spending exactly 1000 is allowed, and 1200 is not.
    const Case cases[] = {
        {"the starter avatar in new colours is free",
         {Part(T::HAIR, "hair_01"), Part(T::SHIRT, "shirt_01")},
         0,
         true},
        {"a locked hair and a hat", {Part(T::HAIR, "hair_02-d"), Part(T::HAT, "hat_01")}, 450, true},
        {"an owned hair under a hat is its free hair",
         {Part(T::HAIR, "hair_01-d"), Part(T::HAT, "hat_02")},
         700,
         true},
        {"a cap keeps the plain hair", {Part(T::HAIR, "hair_03"), Part(T::HAT, "cap_01")}, 650, true},
        {"exactly all the gold", {Part(T::SHIRT, "shirt_04")}, 1000, true},
        {"more than the gold", {Part(T::SHIRT, "shirt_04"), Part(T::BEARD, "beard_01")}, 1200, false},
        {"a name the catalogue lacks", {Part(T::HAT, "hat_99")}, 0, false},
        {"an item of another part type", {Part(T::HAT, "hair_02")}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new account for each case, since a save changes both the gold and what is owned.
        const Models::User user = NewPlayer();
        ASSERT_EQ(user.gold, 1000);
        const auto shown = Wearing(user, c.parts);
        // Priced against what the account owns before the save, so hair_01-d costs nothing and the
        // 700 of that case is the hat alone.
        const std::int32_t total = AvatarPrice::Total(shown, user.avatarItems, catalogue);
        EXPECT_EQ(total, c.total);

        // Starts empty, so that a missing answer matches neither outcome.
        std::string outcome;
        server->SaveAvatar(
            shown, [&outcome] { outcome = "saved"; }, [&outcome] { outcome = "refused"; });
        Settle();
        EXPECT_EQ(outcome, c.saved ? "saved" : "refused");

        Models::User after;
        // Signs in again to read the gold and the items back from the server. After the 450 case,
        // 550 must be left.
        server->Login([&after](Models::User u) { after = std::move(u); }, [] {}, [] {});
        Settle();
        EXPECT_EQ(after.gold, c.saved ? user.gold - total : user.gold) << "gold charged";
        std::vector<std::string> worn;
        for (const UserAvatar& a : after.avatarItems)
            if (a.use) worn.push_back(a.name);
        std::vector<std::string> expected;
        // Entries in shown carry use false although all of them are to be worn, so a saved list is
        // taken whole. After a refusal only the account's worn items count.
        for (const UserAvatar& a : (c.saved ? shown : user.avatarItems))
            if (c.saved || a.use) expected.push_back(a.name);
        // Both lists are sorted because the order in which the server returns items is not under
        // test.
        std::sort(worn.begin(), worn.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(worn, expected) << "the worn list is what was saved, or unchanged";
    }
}

}  // namespace
