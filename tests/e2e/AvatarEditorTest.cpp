/*
 * Plays the avatar editor in real game processes against a development server: items are tapped,
 * the price and the layers' pictures are read back, and the save is confirmed in its dialog. The
 * tests follow a saved avatar from the preview to the header, to a second sign-in, and to both
 * players' portraits in a match and its replay. Gold is checked beside it, for paid, free and
 * unaffordable saves.
 */
#include "MenuFlow.h"

using namespace MenuFlow;

namespace {

// Gives an object's full path, or "" when it is not found. Full paths matter because names repeat:
// the header and the editor's page each have an AvatarModel.
std::string PathOf(GameProcess& game, const std::string& name) {
    auto found = game.Find(name);
    return found.value("ok", false) ? found["object"].value("path", "") : "";
}

// The picture a layer of an avatar view draws ("" when it draws none).
std::string Layer(GameProcess& game, const std::string& view, const std::string& layer) {
    auto found = game.Find(view + "/" + layer);
    // A hidden layer counts as drawing nothing, even if its widget still holds a picture.
    if (!found.value("ok", false) || !found["object"].value("activeSelf", false)) return "";
    for (const auto& w : found["object"]["widgets"])
        if (w.value("type", "") == "Texture") return w.value("texture", "");
    return "";
}

// A failed ASSERT ends this helper and not the test that called it. These macros also need a
// function that returns nothing, so the helper reports no result.
void OpenFromHeader(GameProcess& game) {
    ASSERT_TRUE(game.Tap(PathOf(game, "AvatarModel"))["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("AvatarPage") && game.Shown("hair_01"); }));
}

// Checks that the open dialog shows the localized text of the key, then confirms it. A text
// without "{0}" ignores the argument.
void AnswerYes(GameProcess& game, const std::string& key, const std::string& argument = "") {
    auto dialog = game.State()["dialog"];
    ASSERT_FALSE(dialog.is_null());
    std::string text = Localized(key);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, argument);
    EXPECT_EQ(dialog["text"], text);
    ASSERT_TRUE(game.Tap("YesButton")["ok"]);
}

TEST(E2eAvatarEditor, APaidSaveChargesTheTotalAndTheServerKeepsTheAvatar) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    TempDir device;
    std::string header, preview, price;
    {
        // The first game lives in this inner block so that it has ended before another one starts
        // on the same data folder. The server and the paths declared outside the block serve both.
        GameProcess game(Args(server), device.dataDir());
        Register(game, "Ava");
        // Kept before the editor opens, so that later reads go to the header's avatar and not to
        // the preview of the same name.
        header = PathOf(game, "AvatarModel");
        OpenFromHeader(game);
        preview = PathOf(game, "AvatarPage") + "/AvatarModel";
        price = PathOf(game, "AvatarPage") + "/PriceLabel";
        ASSERT_TRUE(game.Tap("hair_02")["ok"]);
        ASSERT_TRUE(game.Tap("HatContent")["ok"]);
        ASSERT_TRUE(game.Tap("hat_01")["ok"]);
        EXPECT_EQ(Layer(game, preview, "Hair"), "Avatar_hair_02-d");
        EXPECT_EQ(game.Text(price), "450");
        // The lock stays on while the hat is merely tried on; it goes once the save has been paid.
        ASSERT_TRUE(ActiveSelf(game, "hat_01/LockGo"));

        ASSERT_TRUE(game.Tap("SaveButton")["ok"]);
        AnswerYes(game, "dialog_buy_avatar_price", "450");
        // The save is answered by the server, so frames are run until the new gold shows: 1000
        // less the price of 450 is 550.
        ASSERT_TRUE(game.RunUntil([&] { return game.Text("GoldLabel") == "550"; }));
        // Both items are owned now, so the same choice costs nothing more.
        EXPECT_EQ(game.Text(price), "0");
        EXPECT_FALSE(ActiveSelf(game, "hat_01/LockGo"));
        EXPECT_EQ(Layer(game, header, "Hair"), "Avatar_hair_02-d");
        EXPECT_EQ(Layer(game, header, "Hat"), "Avatar_hat_01");
        EXPECT_EQ(game.Quit(), 0);
    }
    // The same device signs in again: the server's gold and worn avatar are what the editor showed.
    GameProcess again(Args(server), device.dataDir());
    WaitForMenu(again);
    EXPECT_EQ(again.Text("GoldLabel"), "550");
    EXPECT_EQ(Layer(again, header, "Hair"), "Avatar_hair_02-d");
    EXPECT_EQ(Layer(again, header, "Hat"), "Avatar_hat_01");
    OpenFromHeader(again);
    EXPECT_EQ(Layer(again, preview, "Hat"), "Avatar_hat_01");
    ASSERT_TRUE(again.Tap("HatContent")["ok"]);
    EXPECT_FALSE(ActiveSelf(again, "hat_01/LockGo"));
    EXPECT_EQ(again.Quit(), 0);
}

TEST(E2eAvatarEditor, AFreeSaveStillAsksAndTooLittleGoldOffersTheGoldTab) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Bea");
    ASSERT_TRUE(game.Tap("ShopButton")["ok"]);
    // The shop picks its first tab on its first frame.
    ASSERT_TRUE(game.Send({{"cmd", "step"}, {"frames", 2}})["ok"]);
    ASSERT_TRUE(game.Tap("AvatarTab")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("hair_01"); }));
    const std::string price = PathOf(game, "AvatarPage") + "/PriceLabel";
    // A change of colour alone is free, and the dialog then uses the text without a price.
    ASSERT_TRUE(game.Tap("redColor")["ok"]);
    EXPECT_EQ(game.Text(price), "0");
    ASSERT_TRUE(game.Tap("SaveButton")["ok"]);
    AnswerYes(game, "dialog_buy_avatar");
    // Gold is read after LaodingGo has gone, when the save is over; read earlier, an unchanged
    // 1,000 would prove nothing.
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown("LaodingGo"); }));
    EXPECT_EQ(game.Text("GoldLabel"), "1,000");

    ASSERT_TRUE(game.Tap("ShirtContent")["ok"]);
    ASSERT_TRUE(game.Tap("shirt_04")["ok"]);
    ASSERT_TRUE(game.Tap("BeardContent")["ok"]);
    ASSERT_TRUE(game.Tap("beard_01")["ok"]);
    // The two items together cost 1,200, more than the 1,000 gold at hand, so the same button
    // leads to the low gold dialog, and its Yes opens CoinPage with nothing charged.
    EXPECT_EQ(game.Text(price), "1,200");
    ASSERT_TRUE(game.Tap("SaveButton")["ok"]);
    AnswerYes(game, "dialog_low_coin");
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("CoinPage"); }));
    EXPECT_EQ(game.Text("GoldLabel"), "1,000");
    EXPECT_EQ(game.Quit(), 0);
}

// Which match portraits show a picture on a layer.
std::vector<std::string> PortraitsWith(GameProcess& game, const std::string& layer,
                                       const std::string& texture) {
    // Portraits are gathered in a fixed order, player one first, so results can be compared as
    // whole lists.
    std::vector<std::string> found;
    for (const char* portrait : {"PlayerOneAvatar", "PlayerTwoAvatar"}) {
        const std::string path = PathOf(game, portrait);
        if (!path.empty() && Layer(game, path, layer) == texture) found.push_back(portrait);
    }
    return found;
}

TEST(E2eAvatarEditor, ASavedAvatarIsThePlayersPortraitOnBothDevicesInTheNextMatch) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess ava(Args(server)), bea(Args(server));
    Register(ava, "Ava");
    OpenFromHeader(ava);
    ASSERT_TRUE(ava.Tap("HatContent")["ok"]);
    ASSERT_TRUE(ava.Tap("hat_02")["ok"]);
    ASSERT_TRUE(ava.Tap("SaveButton")["ok"]);
    AnswerYes(ava, "dialog_buy_avatar_price", "700");
    ASSERT_TRUE(ava.RunUntil([&] { return ava.Text("GoldLabel") == "300"; }));
    ASSERT_TRUE(ava.Tap("ShopPanelCloseButton")["ok"]);

    Register(bea, "Bea");
    // Both pick the same arena, which is what pairs them.
    PickArena(ava, "match_2_1");
    PickArena(bea, "match_2_1");
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return InMatch(ava) && InMatch(bea); }));
    // Being in the match does not mean the portraits are drawn yet, so both games run on until
    // each shows the hat on exactly one portrait.
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return PortraitsWith(ava, "Hat", "Avatar_hat_02").size() == 1 &&
               PortraitsWith(bea, "Hat", "Avatar_hat_02").size() == 1;
    }));
    for (GameProcess* game : {&ava, &bea}) {
        const auto withHat = PortraitsWith(*game, "Hat", "Avatar_hat_02");
        // Equal lists mean that the portrait with the hat has the hair variant and that the other
        // portrait does not.
        EXPECT_EQ(PortraitsWith(*game, "Hair", "Avatar_hair_01-d"), withHat) << "the hair under the hat";
    }
    // Each device shows its own player as PlayerOneAvatar, so Ava's hat is on the first portrait
    // for her and on the second for Bea.
    const std::vector<std::string> own{"PlayerOneAvatar"}, rivals{"PlayerTwoAvatar"};
    EXPECT_EQ(PortraitsWith(ava, "Hat", "Avatar_hat_02"), own);
    EXPECT_EQ(PortraitsWith(bea, "Hat", "Avatar_hat_02"), rivals);

    // Replayed from the history by each of them (one of them from player two's side, on a turned board):
    // the same portraits, and each name beside its own pawn.
    ASSERT_TRUE(bea.Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    ASSERT_TRUE(bea.Tap("YesButton")["ok"]);
    ASSERT_TRUE(RunBoth(
        ava, bea, [&] { return !ava.State()["endPanel"].is_null() && !bea.State()["endPanel"].is_null(); }));
    for (GameProcess* game : {&ava, &bea}) {
        SCOPED_TRACE(game == &ava ? "Ava" : "Bea");
        // The tap is repeated until the button takes it, and RunBoth keeps the other game running
        // meanwhile.
        ASSERT_TRUE(RunBoth(ava, bea, [&] { return game->Tap("EndMatchOk")["ok"] == true; }));
        ASSERT_TRUE(OpenNewestReplay(*game));
        ASSERT_TRUE(game->RunUntil([&] { return game->State()["replay"] == true; }));
        game->Step(2);
        // The sides are the same as in the live match: the viewer is player one in the replay too,
        // whichever side was theirs.
        EXPECT_EQ(PortraitsWith(*game, "Hat", "Avatar_hat_02"), game == &ava ? own : rivals);
        EXPECT_EQ(game->Text("PlayerName"), game == &ava ? "Ava" : "Bea");
        EXPECT_EQ(game->Text("RivalName"), game == &ava ? "Bea" : "Ava");
    }
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

}  // namespace
