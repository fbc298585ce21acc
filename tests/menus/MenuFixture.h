/*
 * Gives the menu tests running scenes without a network. SetUp resets the process-wide state
 * (preferences, language, match constants, user) and puts a ServerManager over the scripted
 * requests into the persistent scene. A test then loads a scene, answers requests one at a time
 * and reads widgets by name. SetUp must come before the scene is loaded, since it fills the
 * services handed to the scenes. Some tests call SceneManager::Shutdown and SetUp again to get a
 * fresh start halfway through.
 */
#pragma once
// The scene "Main" with its menu, signed in through a scripted transport: the test answers each request
// and steps frames of game time by hand. The realtime channels point at a closed port.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeTransport.h"
#include "economy/PurchaseJournal.h"
#include "engine/DialogBox.h"
#include "engine/Dispatcher.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "menus/MainManager.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"
#include "net/models/Models.h"
#include "scenes/MainScene.h"

class MenuFixture : public ::testing::Test {
  protected:
    MenuFixture() : requests(MakeTransport(), "salt") {}

    void SetUp() override {
        Dispatcher::BindMainThread();
        Preferences::OpenInMemory();
        Preferences::SetInt("tutorial", 1);
        Localization::Load(std::string(PW_SOURCE_DIR) + "/assets/i18n");
        Localization::SetLanguage("English");
        GameConstant::OfflineMode = false;
        GameConstant::Matches.clear();
        GameConstant::MatchName.clear();
        GameConstant::LastStartMatch.reset();
        Models::User::SetInstance({});
        PurchaseJournal::SetFile("");
        auto& server =
            SceneManager::Persistent().AddChild("ServerManager").AddComponent<ServerManager>(&requests);
        server.serverUri = "http://game.test";
        server.deviceId = "device-1";
        services = Services{};
        services.requests = &requests;
        services.server = &server;
    }
    // The scenes go first, while requests, which ServerManager points to, is still alive; members
    // are destroyed only after TearDown.
    void TearDown() override {
        SceneManager::Shutdown();
        Dispatcher::Drain();
    }

    // Builds "Main"; its controllers start at the first frame.
    void LoadMain() {
        Scenes::RegisterAll(services);
        SceneManager::LoadSceneNow("Main");
        RealtimeMainManager::Instance()->socketUri = "http://127.0.0.1:1";
        RealtimeServerManager::Instance()->socketUri = "http://127.0.0.1:1";
        main = MainManager::Instance();
        ASSERT_NE(main, nullptr);
    }

    // Replies are polled before the scene steps, so a callback has run by the time the controllers
    // update in the same frame.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            requests.Poll();
            SceneManager::Frame(1.0f / 60);
        }
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.6 seconds is 36 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // Cuts off a prefix of fixed length, so it suits requests to the fixture's own server; a test
    // that switches servers compares the full uri instead.
    std::string LastPath() const {
        if (transport->sent.empty()) return "";
        const std::string& uri = transport->Last().uri;
        return uri.substr(std::string("http://game.test").size());
    }
    bool Pending() const { return !transport->sent.empty() && !transport->sent.back().answered; }
    // Answers the last request and lets its callback run.
    void Answer(std::int64_t status, std::string body = "") {
        transport->Reply(status, std::move(body));
        Frames(1);
    }

    static Models::User SomeUser() {
        Models::User u;
        u.ID = 7;
        u.deviceId = "device-1";
        u.name = "Zuz";
        u.gold = 1000;
        u.trophy = 20;
        u.xp = 150;
        u.tag = "#TAG7";
        return u;
    }
    // The fields run name, fee, gold for the winner, gold for the loser, experience for the
    // winner, experience for the loser. So match_2_1 costs 100, pays the winner 200 gold and 50
    // experience, and the loser 0 and 15.
    static std::vector<Models::Match> SomeMatches() {
        return {{"friend", 0, 0, 0, 30, 10},
                {"match_2_1", 100, 200, 0, 50, 15},
                {"match_2_2", 500, 1000, 50, 120, 40}};
    }

    // Answers login and the five catalogue requests with these records.
    void SignIn(const Models::User& user, std::vector<Models::ShopCoin> shop = {},
                std::vector<Models::Asset> assets = {}) {
        const std::vector<std::pair<std::string, std::string>> chain = {
            {"/user/login", Models::Write(user)},
            {"/match/getMatches", Models::Write(SomeMatches())},
            {"/shop/coins", Models::Write(shop)},
            {"/asset/getAssets", Models::Write(assets)},
            {"/inbox", "[]"},
            {"/avatar", "[]"}};
        // The requests come one after another, each sent once the one before is answered, so the
        // order of this list is part of the check.
        for (const auto& [path, body] : chain) {
            ASSERT_EQ(LastPath(), path);
            ASSERT_TRUE(Pending()) << path;
            Answer(200, body);
        }
    }

    SceneObject* Find(const std::string& name) const { return SceneManager::Find(name); }
    // A widget of a controller's own object, by its path in the screen file.
    template <class T>
    static T& Part(const Behaviour& view, const std::string& path) {
        return *Part(view, path).GetComponent<T>();
    }
    static SceneObject& Part(const Behaviour& view, const std::string& path) {
        SceneObject* o = view.gameObject().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // An active object under an inactive parent counts as not shown, and so does a missing one.
    bool Shown(const std::string& name) const {
        auto* o = Find(name);
        return o && o->activeInHierarchy();
    }
    std::string Text(const std::string& name) const {
        auto* o = Find(name);
        auto* label = o ? o->GetComponent<Label>() : nullptr;
        return label ? label->text : "<no label " + name + ">";
    }

    std::unique_ptr<HttpTransport> MakeTransport() {
        auto t = std::make_unique<FakeTransport>();
        transport = t.get();
        return t;
    }

    // Must stay declared before requests: members are initialised in declaration order, and
    // MakeTransport, called to build requests, writes this pointer. Declared later, its nullptr
    // initialiser would wipe the value. The pointer only observes; ownership goes into requests
    // with the unique_ptr.
    FakeTransport* transport = nullptr;
    RequestManager requests;
    // What the scenes are handed: the scripted requests and the client over them; the rest as the scenes
    // make it.
    Services services;
    MainManager* main = nullptr;
};
