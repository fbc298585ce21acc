// Screen files: every standard kind built from JSON, anchors, templates, the errors that name file and
// path, the wiring's look-ups and a reload that keeps the old tree when the new file is faulty.
#include <fstream>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/Anchor.h"
#include "engine/Application.h"
#include "engine/Localization.h"
#include "engine/TabStrip.h"
#include "engine/UiFiles.h"
#include "engine/UiScreen.h"
#include "engine/UiWatcher.h"
#include "engine/Widgets.h"

namespace {

// Points UiFiles at a folder that belongs to the test, so each test writes the JSON it needs and
// loads it by relative name. UiFiles, Anchor and Localization hold state shared by the whole
// process, so a test must not rely on what another left there.
class UiFileTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UiFiles::SetDirectory(dir.pathString());
    }
    void TearDown() override {
        // Both settings are static and would reach the next test; the folder is unset before the
        // dir member is destroyed with the fixture.
        UiFiles::SetDirectory("");
        Anchor::SetScreenArea({0, 0, 1080, 1920});
        EngineFixture::TearDown();
    }
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(file)).parent_path());
        dir.Write(file, text);
    }
    // Each call makes a new top-level Scene object and puts the file's root under it, so a second
    // load stands beside the first tree instead of replacing it.
    UiScreen Load(const std::string& file) { return UiScreen::Load(Make("Scene"), file); }

    TempDir dir;
};

TEST_F(UiFileTest, BuildsEveryStandardKindWithItsMembers) {
    Write("all.json", R"({"name": "Panel", "active": false, "children": [
        {"name": "Back", "kind": "sprite", "sprite": "Panel", "position": [540, 960], "size": [900, 700],
         "depth": 30, "color": "#FF000080", "collider": true},
        {"name": "Frame", "kind": "texture", "texture": "DialogFrame", "size": [10, 20]},
        {"name": "Title", "kind": "label", "key": "ui_ok", "fontSize": 52, "align": "right"},
        {"name": "Name", "kind": "label", "text": "Sara", "elide": true, "minFontSize": 24},
        {"name": "Close", "kind": "button", "sprite": "Close", "size": [100, 100], "color": [0.5, 0.5, 0.5]},
        {"name": "Play", "kind": "textButton", "size": [600, 160], "depth": 3,
         "label": {"name": "PlayLabel", "key": "ui_play_online"}},
        {"name": "Xp", "kind": "progressBar", "value": 0.25, "size": [380, 24]},
        {"name": "Volume", "kind": "slider", "value": 0.5},
        {"name": "Input", "kind": "inputField", "placeholder": "ui_register_name", "characterLimit": 32},
        {"name": "Scroll", "kind": "scrollView", "size": [920, 1500], "children": [
            {"name": "Rows", "kind": "grid", "arrangement": "horizontal", "cell": [900, 160], "maxPerLine": 2}]},
        {"name": "Tabs", "kind": "tabStrip", "tabSize": [200, 90], "spacing": 20,
         "tabs": [{"name": "GoldTab", "key": "ui_ok", "page": "GoldPage"},
                  {"name": "ItemTab", "key": "ui_no", "page": "Pages/ItemPage"}]},
        {"name": "Pages", "children": [{"name": "GoldPage"}, {"name": "ItemPage"}]},
        {"name": "Turned", "position": [1, 2], "rotation": 180, "scale": [2, 3]}]})");
    UiScreen s = Load("all.json");
    EXPECT_EQ(s.root().name, "Panel");
    EXPECT_FALSE(s.root().activeSelf());

    auto& back = s.Get<Sprite>("Back");
    EXPECT_EQ(back.spriteName, "Panel");
    EXPECT_EQ(back.size, (Vector2{900, 700}));
    EXPECT_EQ(back.depth, 30);
    // The last two digits of the colour are its alpha: hexadecimal 80 is 128, out of 255.
    EXPECT_NEAR(back.color.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(back.color.r, 1);
    EXPECT_EQ(s.Get<BoxCollider>("Back").size, (Vector2{900, 700}));
    EXPECT_EQ(s.Object("Back").transform.localPosition, (Vector3{540, 960}));
    EXPECT_EQ(s.Get<TextureWidget>("Frame").textureName, "DialogFrame");

    auto& title = s.Get<Label>("Title");
    EXPECT_EQ(title.key, "ui_ok");
    EXPECT_EQ(title.fontSize, 52);
    EXPECT_EQ(title.alignment, Label::Alignment::Right);
    EXPECT_EQ(title.color, Color::Black());
    EXPECT_EQ(s.Get<Label>("Name").text, "Sara");
    EXPECT_TRUE(s.Get<Label>("Name").key.empty());
    EXPECT_TRUE(s.Get<Label>("Name").elide);
    EXPECT_EQ(s.Get<Label>("Name").SmallestFontSize(), 24);
    EXPECT_FALSE(title.elide);
    // Without a minFontSize the limit here is half the font size, 52 / 2 = 26; the label Name sets
    // its own 24.
    EXPECT_EQ(title.SmallestFontSize(), 26);

    EXPECT_EQ(s.Get<Button>("Close").defaultColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    // A button gets its collider from its own size without a "collider" member, unlike the sprite
    // Back, which asks for one.
    EXPECT_EQ(s.Get<BoxCollider>("Close").size, (Vector2{100, 100}));
    EXPECT_EQ(s.Get<Sprite>("Play").spriteName, "Button");
    auto& playLabel = s.Get<Label>("Play/PlayLabel");
    EXPECT_EQ(playLabel.key, "ui_play_online");
    EXPECT_EQ(playLabel.size, (Vector2{600, 160}));
    // The label takes the button's size and the depth after it, 3 + 1 = 4, so the two do not share
    // a depth.
    EXPECT_EQ(playLabel.depth, 4);
    EXPECT_EQ(playLabel.color, Color::White());

    EXPECT_EQ(s.Get<ProgressBar>("Xp").value, 0.25f);
    EXPECT_EQ(s.Get<Slider>("Volume").value, 0.5f);
    EXPECT_NE(s.Object("Volume").GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(s.Get<InputField>("Input").characterLimit, 32);
    EXPECT_EQ(s.Get<InputField>("Input").placeholder, "ui_register_name");
    EXPECT_EQ(s.Get<ScrollView>("Scroll").size, (Vector2{920, 1500}));
    auto& grid = s.Get<Grid>("Scroll/Rows");
    EXPECT_EQ(grid.arrangement, Grid::Arrangement::Horizontal);
    EXPECT_EQ(grid.cellWidth, 900);
    EXPECT_EQ(grid.maxPerLine, 2);

    auto& tabs = s.Get<TabStrip>("Tabs");
    ASSERT_EQ(tabs.tabs.size(), 2u);
    // Pages can be given by name or by path. Both stand after the strip in the file, so the links
    // can only be made once the later objects exist.
    EXPECT_EQ(tabs.tabs[0].page, &s.Object("GoldPage"));
    EXPECT_EQ(tabs.tabs[1].page, &s.Object("ItemPage"));
    // Two tabs 200 wide with a gap of 20 have centres 220 apart, so 110 either side of the middle.
    // Which side depends on the language, hence the absolute value.
    EXPECT_EQ(std::abs(s.Object("Tabs/ItemTab").transform.localPosition.x), 110);
    EXPECT_EQ(s.Get<Label>("Tabs/GoldTab/GoldTabLabel").key, "ui_ok");

    const Transform& t = s.Object("Turned").transform;
    EXPECT_EQ(t.localRotation, 180);
    EXPECT_EQ(t.localScale, (Vector3{2, 3, 1}));
}

TEST_F(UiFileTest, ATabStripShowsOnlyTheSelectedPage) {
    Write("tabs.json", R"({"name": "Shop", "children": [
        {"name": "Tabs", "kind": "tabStrip", "tabs": [{"name": "A", "page": "PageA"}, {"name": "B", "page": "PageB"}]},
        {"name": "PageA"}, {"name": "PageB"}]})");
    UiScreen s = Load("tabs.json");
    auto& tabs = s.Get<TabStrip>("Tabs");
    std::vector<int> selected;
    tabs.onSelect.Add([&](int i) { selected.push_back(i); });
    // The first page is shown without a call to onSelect: the list checked at the end holds only
    // the click.
    Step();
    EXPECT_TRUE(s.Object("PageA").activeSelf());
    EXPECT_FALSE(s.Object("PageB").activeSelf());
    s.Get<Button>("Tabs/B").OnClick();
    EXPECT_FALSE(s.Object("PageA").activeSelf());
    EXPECT_TRUE(s.Object("PageB").activeSelf());
    EXPECT_EQ(s.Get<Sprite>("Tabs/B").color, tabs.selectedColor);
    EXPECT_EQ(s.Get<Sprite>("Tabs/A").color, Color::White());
    // There is no tab 7; the call must not reach the listeners.
    tabs.Select(7);
    EXPECT_EQ(selected, std::vector<int>{1});
}

// The screens mirror for a language that reads left to right; the tabs follow the reading order, from the
// right in Persian, and change places with the language, also while their panel is hidden.
TEST_F(UiFileTest, TheFirstTabStandsWhereTheLanguageReadsFrom) {
    Write("tabs.json", R"({"name": "Shop", "active": false, "children": [
        {"name": "Tabs", "kind": "tabStrip", "tabSize": [200, 90], "spacing": 20,
         "tabs": [{"name": "A", "page": "PageA"}, {"name": "B", "page": "PageB"}, {"name": "C", "page": "PageC"}]},
        {"name": "PageA"}, {"name": "PageB"}, {"name": "PageC"}]})");
    Localization::SetLanguage("Persian");
    UiScreen s = Load("tabs.json");
    // Reads the positions without a Step, so the checks see what loading or the language change
    // did by itself.
    auto xs = [&] {
        std::vector<float> out;
        for (const char* tab : {"Tabs/A", "Tabs/B", "Tabs/C"})
            out.push_back(s.Object(tab).transform.localPosition.x);
        return out;
    };
    // Tab width 200 plus spacing 20 puts the centres 220 apart, with the middle one of three at 0.
    const std::vector<float> rightToLeft{220, 0, -220}, leftToRight{-220, 0, 220};
    EXPECT_EQ(xs(), rightToLeft);
    s.root().SetActive(true);
    Localization::SetLanguage("English");
    EXPECT_EQ(xs(), leftToRight);
    s.root().SetActive(false);
    Localization::SetLanguage("Persian");
    s.root().SetActive(true);
    EXPECT_EQ(xs(), rightToLeft);
}

TEST_F(UiFileTest, MirroredObjectsLayTheirChildrenOutInTheLanguagesReadingOrder) {
    Write("rows.json", R"({"name": "Screen", "children": [
        {"name": "Row", "kind": "sprite", "position": [540, 1500], "size": [900, 140], "mirror": true, "children": [
            {"name": "Button", "position": [-340, 0]},
            {"name": "Badge", "anchor": "topRight", "position": [-10, -10]}]},
        {"name": "Page", "mirror": true, "children": [{"name": "Card", "position": [780, 1400]}]},
        {"name": "Plain", "children": [{"name": "Still", "position": [780, 1400]}]},
        {"name": "View", "kind": "scrollView", "position": [540, 900], "size": [1000, 800], "children": [
            {"name": "Grid", "kind": "grid", "position": [330, 300], "arrangement": "horizontal",
             "cell": [-330, 400], "maxPerLine": 3, "mirror": true, "children": [
                {"name": "First"}, {"name": "Second"}, {"name": "Third"}, {"name": "Fourth"}]}]}]})");
    Localization::SetLanguage("Persian");
    UiScreen s = Load("rows.json");
    auto xs = [&] {
        // No frame runs between a language change and the reading, so the grid is laid out by hand
        // here.
        s.Get<Grid>("Grid").Reposition();
        std::vector<float> out;
        for (const char* path :
             {"Row/Button", "Row/Badge", "Page/Card", "Plain/Still", "First", "Second", "Third", "Fourth"})
            out.push_back(s.Object(path).WorldPosition().x);
        return out;
    };
    // The file is written for right to left. Button: 540 - 340 = 200. Badge: the row's right edge
    // 540 + 450 = 990, less 10. The grid starts at 540 + 330 = 870 and goes in steps of -330; the
    // fourth cell begins a new line at 870.
    const std::vector<float> rightToLeft{200, 980, 780, 780, 870, 540, 210, 870};
    // Offsets change sign inside a mirrored parent: 540 + 340 = 880, and the badge moves to the
    // left edge, 90 + 10 = 100. Page has no size, so its card mirrors across the screen, 1080 -
    // 780 = 300. Plain is not marked, and its child stays at 780.
    const std::vector<float> leftToRight{880, 100, 300, 780, 210, 540, 870, 210};
    EXPECT_EQ(xs(), rightToLeft);
    // Going there and back again catches a flip that is applied twice or adds up over several
    // changes.
    for (const char* language : {"English", "Persian", "English"}) {
        Localization::SetLanguage(language);
        EXPECT_EQ(xs(), std::string(language) == "English" ? leftToRight : rightToLeft) << language;
    }
    // A row switched off while the language changes catches up when it is shown again.
    s.root().SetActive(false);
    Localization::SetLanguage("Persian");
    s.root().SetActive(true);
    EXPECT_EQ(xs(), rightToLeft);
}

TEST_F(UiFileTest, AnchorsPlaceObjectsAtTheEdgesOfTheirParent) {
    Write("anchors.json", R"({"name": "Screen", "children": [
        {"name": "Header", "kind": "sprite", "anchor": "top", "size": [1000, 200]},
        {"name": "Corner", "kind": "sprite", "anchor": "bottomRight", "position": [-10, 20], "size": [100, 100]},
        {"name": "Middle", "anchor": "centre"},
        {"name": "Box", "kind": "sprite", "position": [300, 300], "size": [200, 100], "children": [
            {"name": "Badge", "anchor": "topLeft", "position": [5, -5]}]},
        {"name": "Group", "position": [100, 100], "children": [{"name": "Inner", "anchor": "top"}]},
        {"name": "Backdrop", "kind": "sprite", "anchor": "fill", "collider": true}]})");
    UiScreen s = Load("anchors.json");
    auto at = [&](const char* path) { return s.Object(path).WorldPosition().xy(); };
    // An anchored object touches the edge with its own edge, not its centre: 1920 - 200 / 2 =
    // 1820.
    EXPECT_EQ(at("Header"), (Vector2{540, 1820}));
    EXPECT_EQ(at("Corner"), (Vector2{1080 - 50 - 10, 50 + 20}));
    EXPECT_EQ(at("Middle"), (Vector2{540, 960}));
    // The box reaches from 200 to 400 across and from 250 to 350 up; the badge has no size, so
    // only its offset is added to the corner.
    EXPECT_EQ(at("Box/Badge"), (Vector2{200 + 5, 350 - 5}));
    // Group has no size to anchor to, so the screen's top edge is used instead, not the group's
    // position.
    EXPECT_EQ(at("Group/Inner"), (Vector2{540, 1920}));
    EXPECT_EQ(at("Backdrop"), (Vector2{540, 960}));
    EXPECT_EQ(s.Get<Sprite>("Backdrop").size, (Vector2{1080, 1920}));

    // A taller window shows more of the screen: the top edge moves and the header follows.
    Anchor::SetScreenArea({0, -100, 1080, 2120});
    // The area now runs from -100 to 2020 in y. Anchors are applied again during the frame, so the
    // Step has to come before the checks: header 2020 - 100 = 1920, corner -100 + 50 + 20 = -30.
    Step();
    EXPECT_EQ(at("Header"), (Vector2{540, 1920}));
    EXPECT_EQ(at("Corner"), (Vector2{1020, -30}));
    EXPECT_EQ(s.Get<Sprite>("Backdrop").size, (Vector2{1080, 2120}));
    EXPECT_EQ(s.Get<BoxCollider>("Backdrop").size, (Vector2{1080, 2120}));
    // The area grew by 100 at both ends, so its middle stays at 960.
    EXPECT_EQ(at("Backdrop"), (Vector2{540, 960}));
}

TEST_F(UiFileTest, TemplatesAreClonedAsFreshCopiesAndMayBeInstancedInsideAFile) {
    Write("templates/Row.json", R"({"name": "Row", "kind": "button", "sprite": "Panel", "size": [900, 140],
        "position": [3, 4], "rotation": 90, "children": [{"name": "NameLabel", "kind": "label"}]})");
    Write("list.json", R"({"name": "List", "children": [
        {"name": "First", "template": "templates/Row.json", "position": [0, 500], "active": false},
        {"name": "Second", "template": "templates/Row.json"}]})");
    SceneObject& parent = Make("Grid");
    Prefab row = UiScreen::Template("templates/Row.json");
    SceneObject& a = row(parent);
    SceneObject& b = row(parent);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(parent.childCount(), 2u);
    a.Find("NameLabel")->GetComponent<Label>()->SetText("Sara");
    EXPECT_EQ(b.Find("NameLabel")->GetComponent<Label>()->text, "");

    UiScreen list = Load("list.json");
    // An instance's own members win over the template's, and what it leaves out, here the
    // rotation, comes from the template.
    EXPECT_EQ(list.Object("First").transform.localPosition, (Vector3{0, 500}));
    EXPECT_EQ(list.Object("First").transform.localRotation, 90) << "moving an instance keeps its turn";
    EXPECT_FALSE(list.Object("First").activeSelf());
    // With no position of its own the instance keeps the template's 3, 4; it is found under its
    // own name, not Row.
    EXPECT_EQ(list.Object("Second").transform.localPosition, (Vector3{3, 4}));
    EXPECT_NE(list.Object("Second/NameLabel").GetComponent<Label>(), nullptr);
}

TEST_F(UiFileTest, AFileLoadedIntoAnObjectAddsToWhatItHolds) {
    Write("chat.json", R"({"name": "OnlineUIGo", "kind": "sprite", "sprite": "Panel", "children": [
        {"name": "ChatButton", "kind": "button", "sprite": "Chat"}]})");
    SceneObject& target = Make("OnlineUIGo");
    target.transform.localPosition = {5, 6};
    target.AddChild("PlayerWallLabel");
    UiScreen s = UiScreen::LoadInto(target, "chat.json");
    EXPECT_EQ(&s.root(), &target);
    // The file gives no position, so the target's own must stay rather than be reset to 0.
    EXPECT_EQ(target.transform.localPosition, (Vector3{5, 6}));
    // An empty path means the root, which received the file's sprite although it existed before.
    EXPECT_EQ(s.Get<Sprite>("").spriteName, "Panel");
    ASSERT_EQ(target.childCount(), 2u);
    EXPECT_EQ(target.child(0).name, "PlayerWallLabel");
    EXPECT_EQ(&target.child(1), &s.Object("ChatButton"));
}

TEST_F(UiFileTest, AFaultyFileIsAnErrorNamingFileAndPath) {
    struct Case {
        const char* text;
        // Where the error is reported, starting with the root's name; empty when the text does not
        // parse, since no object is known.
        const char* path;
        const char* says;
    };
    // Each text is saved as bad.json, which is why a template of that name includes itself. The
    // test never writes none.json, and ../x.json leaves the folder.
    const Case cases[] = {
        {R"({"name": "P", "children": [)", "", "does not parse"},
        {R"({"name": "P", "children": [{"name": "Q", "kind": "wheel"}]})", "P/Q", "unknown kind \"wheel\""},
        {R"({"name": "P", "children": [{"name": "Q", "kind": "sprite", "size": "big"}]})", "P/Q",
         "\"size\" must be [x, y]"},
        {R"({"name": "P", "kind": "label", "fontSize": 4.5})", "P", "\"fontSize\" must be a whole number"},
        {R"({"name": "P", "active": "no"})", "P", "\"active\" must be true or false"},
        {R"({"name": "P", "kind": "label", "colour": [1, 0, 0]})", "P", "member \"colour\" is not one of"},
        {R"({"name": "P", "kind": "sprite", "color": "red"})", "P", "\"color\" must be"},
        {R"({"name": "P", "anchor": "middle"})", "P", "\"anchor\" must be"},
        {R"({"name": "P", "children": [{"kind": "sprite"}]})", "P", "needs a \"name\""},
        {R"({"name": "P", "children": {"name": "Q"}})", "P", "\"children\" must be an array"},
        {R"({"name": "P", "kind": "textButton"})", "P", "needs a \"label\""},
        {R"({"name": "P", "kind": "textButton", "label": {"name": "L", "fontSize": "big"}})", "P/L",
         "\"fontSize\" must be a whole number"},
        {R"({"name": "P", "children": [{"name": "T", "kind": "tabStrip", "tabs": [{"name": "A", "page": "Nope"}]}]})",
         "P/T", "tab page \"Nope\" is not in the file"},
        {R"({"name": "P", "children": [{"name": "Q", "template": "bad.json"}]})", "P/Q", "includes itself"},
        {R"({"name": "P", "children": [{"name": "Q", "template": "none.json"}]})", "P/Q", "cannot be read"},
        {R"({"name": "P", "children": [{"name": "Q", "template": "../x.json"}]})", "P/Q",
         "a path inside the screen folder"},
        {R"({"name": "P", "children": [{"name": "Q", "template": "bad.json", "size": [1, 2]}]})", "P/Q",
         "cannot go with \"template\""},
    };
    SceneObject& parent = Make("Scene");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write("bad.json", c.text);
        // Set again after each write so that the load reads this case's text and not one kept from
        // the case before.
        UiFiles::SetDirectory(dir.pathString());
        try {
            UiScreen::Load(parent, "bad.json");
            ADD_FAILURE() << "loaded";
        } catch (const UiError& e) {
            EXPECT_EQ(e.file(), "bad.json");
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // Holds even for faults deep in the tree, such as a missing tab page: a partly built tree must
    // not stay behind.
    EXPECT_EQ(parent.childCount(), 0u) << "a faulty file builds nothing";
}

TEST_F(UiFileTest, TheWiringsLookUpsNameFileAndPathWhenTheyMiss) {
    Write("panel.json", R"({"name": "Panel", "children": [{"name": "Title", "kind": "label"}]})");
    UiScreen s = Load("panel.json");
    EXPECT_EQ(&s.Get<Label>("Title"), s.Object("Title").GetComponent<Label>());
    // Turns a look-up into the text of its error. Only UiError is caught; another exception would
    // fail the test.
    auto error = [&](auto lookUp) {
        try {
            lookUp();
        } catch (const UiError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(error([&] { s.Object("Missing/Thing"); }),
              "panel.json: Panel/Missing/Thing: is not in the file");
    EXPECT_EQ(error([&] { s.Get<Button>("Title"); }), "panel.json: Panel/Title: has no such component");
    EXPECT_EQ(error([&] { s.OnClick("Title", [] {}); }), "panel.json: Panel/Title: has no such component");
    // rfind with position 0 gives 0 only if the message starts with this text; what follows it is
    // left open. The error comes from Template itself, before any copy is made.
    EXPECT_EQ(error([] { UiScreen::Template("rows/none.json"); }).rfind("rows/none.json: cannot be read", 0),
              0u);
}

TEST_F(UiFileTest, AReloadTakesTheNewFileAndKeepsTheOldOneWhenTheNewIsFaulty) {
    Write("templates/Row.json", R"({"name": "Row", "kind": "sprite", "sprite": "Panel"})");
    Write("panel.json",
          R"({"name": "Panel", "children": [{"name": "R", "template": "templates/Row.json"}]})");
    EXPECT_EQ(Load("panel.json").Get<Sprite>("R").spriteName, "Panel");

    Write("templates/Row.json", R"({"name": "Row", "kind": "sprite", "sprite": 7})");
    // The fault is in the template, while panel.json is unchanged. A failed reload throws and
    // keeps the whole earlier set, so the next Load works although the file on disk is still
    // faulty.
    EXPECT_THROW(UiFiles::Reload(), UiError);
    EXPECT_EQ(Load("panel.json").Get<Sprite>("R").spriteName, "Panel");

    Write("templates/Row.json", R"({"name": "Row", "kind": "sprite", "sprite": "Gift"})");
    UiFiles::Reload();
    EXPECT_EQ(Load("panel.json").Get<Sprite>("R").spriteName, "Gift");
    EXPECT_EQ(UiFiles::All(), (std::vector<std::string>{"panel.json", "templates/Row.json"}));
}

}  // namespace

namespace {

TEST_F(UiFileTest, ASceneWhoseFileFailsLogsWhereAndQuitsInsteadOfCrashing) {
    Write("broken.json", R"({"name": "Panel", "kind": "sprite", "depth": "top"})");
    LogCapture log;
    // The builder lets the UiError through; the scene load ends in a logged error and a request to
    // quit.
    SceneManager::Register("Broken", [](SceneObject& root) { UiScreen::Load(root, "broken.json"); });
    // Cleared first so that a true afterwards comes from this load, and cleared again before the
    // ASSERT, which may leave the test early.
    Application::quitRequested = false;
    SceneManager::LoadSceneNow("Broken");
    EXPECT_TRUE(Application::quitRequested);
    Application::quitRequested = false;
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("broken.json: Panel: member \"depth\""), std::string::npos) << log.errors[0];
}

}  // namespace

namespace {

class UiWatchTest : public UiFileTest {
  protected:
    // Writes the file with a stamp later than any before, so a change is seen however coarse the clock.
    void Edit(const std::string& file, const std::string& text) {
        Write(file, text);
        std::filesystem::last_write_time(
            dir.File(file), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++edits));
    }
    std::string Shown() {
        // Looked up each time, since a rebuild replaces the objects and an earlier pointer would
        // be stale.
        SceneObject* title = SceneManager::Find("Title");
        return title ? title->GetComponent<Label>()->text : "(none)";
    }
    int edits = 0;
};

TEST_F(UiWatchTest, AChangedFileRebuildsTheSceneAndAFaultyOneLeavesItAsItWas) {
    Edit("screen.json",
         R"({"name": "Screen", "children": [{"name": "Title", "kind": "label", "text": "one"}]})");
    SceneManager::Register("Watched", [](SceneObject& root) {
        UiScreen screen = UiScreen::Load(root, "screen.json");
        // Stands for the wiring: it throws when Title is missing, which the last edit relies on.
        screen.Get<Label>("Title");
    });
    SceneManager::LoadSceneNow("Watched");
    UiWatcher::Start(0.5);
    LogCapture log;
    Step();
    EXPECT_EQ(Shown(), "one");

    Edit("screen.json",
         R"({"name": "Screen", "children": [{"name": "Title", "kind": "label", "text": "two"}]})");
    // 40 frames of 1/60 s are about 0.67 s, longer than the 0.5 given to Start, so at least one
    // check falls in between.
    Step(40);
    EXPECT_EQ(Shown(), "two");
    // The first load and one rebuild; later checks of the unchanged file add none.
    EXPECT_EQ(SceneManager::LoadCount(), 2);

    Edit("screen.json", R"({"name": "Screen", "children": [{"name": "Title", "kind": "label", "text": 3}]})");
    Step(40);
    EXPECT_EQ(Shown(), "two");
    // Unchanged, because a file with a fault is rejected before the scene is taken down.
    EXPECT_EQ(SceneManager::LoadCount(), 2);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("screen.json: Screen/Title: member \"text\" must be a string"),
              std::string::npos);

    // The file parses but lacks what the wiring needs: the scene comes back as the old file built it.
    Edit("screen.json", R"({"name": "Screen", "children": [{"name": "Heading", "kind": "label"}]})");
    Step(40);
    EXPECT_EQ(Shown(), "two");
    // Unlike a scene that fails on its first load, a failed rebuild has an earlier version to go
    // back to, so no quit is asked for.
    EXPECT_FALSE(Application::quitRequested);
    EXPECT_NE(log.errors.back().find("built again from the files as they were"), std::string::npos);
}

}  // namespace
