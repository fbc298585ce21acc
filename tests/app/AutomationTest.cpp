// The automation protocol in process: what each command answers, byte for byte where tests and tools
// read the text, and what it does to the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Automation.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Widgets.h"

namespace {

// The handler under test runs here without a front end. Its frame callback counts the call and
// then runs a real scene frame, so commands that step the game move time and the scene as in play.
// Its screenshot callback notes the file name and answers whatever screenshotWorks holds at that
// moment.
class AutomationTest : public ::testing::Test {
  protected:
    // Scene, time, input, preferences and dispatcher are static state shared by the tests of one
    // process, so each test starts by putting them back. Preferences are opened in memory, and the
    // test's own thread is bound as the dispatcher's main thread.
    void SetUp() override {
        SceneManager::Shutdown();
        Time::Reset();
        Input::Reset();
        Preferences::OpenInMemory();
        Dispatcher::BindMainThread();
    }
    void TearDown() override { SceneManager::Shutdown(); }

    // These lambdas use frames, shots and screenshotWorks, which are declared below and so are
    // initialised after this member. They may run only once the whole fixture is built, that is
    // from HandleLine and not from a constructor.
    Automation automation{{[this](float dt) {
                               ++frames;
                               SceneManager::Frame(dt);
                           },
                           [this](const std::string& file) {
                               shots.push_back(file);
                               return screenshotWorks;
                           }}};
    int frames = 0;
    std::vector<std::string> shots;
    bool screenshotWorks = true;
};

// Whole answers are compared as text. The JSON library keeps an object's keys sorted, which is why
// "error" stands before "ok" in each expected string, whatever order the fields were set in.
TEST_F(AutomationTest, RefusalsAnswerWithTheirErrorText) {
    struct Case {
        const char* line;
        const char* answer;
    };
    // The numeric cases sit just outside the accepted ranges: -1 and 1000001 for frames, -1 and
    // 601 for seconds. The board commands are refused because the scene is empty here, so a valid
    // cell such as 0, 0 still answers "no board".
    const Case cases[] = {
        {"not json", R"({"error":"not a command object","ok":false})"},
        {"[1,2]", R"({"error":"not a command object","ok":false})"},
        {R"({"cmd":5})", R"({"error":"not a command object","ok":false})"},
        {R"({"cmd":"nope"})", R"({"error":"unknown command nope","ok":false})"},
        {R"({"cmd":"find"})", R"({"error":"path missing","ok":false})"},
        {R"({"cmd":"find","path":7})", R"({"error":"path missing","ok":false})"},
        {R"({"cmd":"find","path":"Nowhere"})", R"({"error":"no object Nowhere","ok":false})"},
        {R"({"cmd":"list","path":"Nowhere"})", R"({"error":"no object Nowhere","ok":false})"},
        {R"({"cmd":"tap","path":"Nowhere"})", R"({"error":"no object Nowhere","ok":false})"},
        {R"({"cmd":"type","path":"Nowhere","text":"a"})", R"({"error":"no object Nowhere","ok":false})"},
        {R"({"cmd":"step","frames":-1})", R"({"error":"frames out of range","ok":false})"},
        {R"({"cmd":"step","frames":1000001})", R"({"error":"frames out of range","ok":false})"},
        {R"({"cmd":"run","seconds":-1})", R"({"error":"seconds out of range","ok":false})"},
        {R"({"cmd":"run","seconds":601})", R"({"error":"seconds out of range","ok":false})"},
        {R"({"cmd":"pointer","phase":"hover","x":1,"y":1})",
         R"({"error":"phase must be down, move or up","ok":false})"},
        {R"({"cmd":"drag","from":[1],"to":[2,3]})", R"({"error":"from and to must be [x, y]","ok":false})"},
        {R"({"cmd":"drag","from":[1,2]})", R"({"error":"from and to must be [x, y]","ok":false})"},
        {R"({"cmd":"tapCell","x":0,"y":0})", R"({"error":"no board","ok":false})"},
        {R"({"cmd":"dragWall","x":0,"y":0,"dir":"UP"})", R"({"error":"no board","ok":false})"},
        {R"({"cmd":"key","name":"menu"})", R"({"error":"unknown key","ok":false})"},
        {R"({"cmd":"key"})", R"({"error":"unknown key","ok":false})"},
        {R"({"cmd":"layout"})",
         R"({"error":"texts cannot be measured: no front end or no font","ok":false})"},
        {R"({"cmd":"screenshot"})", R"({"error":"file missing","ok":false})"},
    };
    // One handler takes all the lines in turn, so a refusal must also leave it able to answer the
    // next one.
    for (const auto& c : cases) EXPECT_EQ(automation.HandleLine(c.line), c.answer) << c.line;
    EXPECT_FALSE(automation.quit());
    EXPECT_EQ(frames, 0) << "a refused command runs no frame";
}

// These lines name a known command but lack an argument or give one of the wrong type, such as
// "many" for a number of frames. They share the "bad command: " prefix, and the rest of the text
// is left open.
TEST_F(AutomationTest, AMalformedArgumentIsABadCommandAndNotACrash) {
    for (const char* line :
         {R"({"cmd":"press"})", R"({"cmd":"press","x":"a","y":1})", R"({"cmd":"step","frames":"many"})",
          R"({"cmd":"pointer","phase":"down"})", R"({"cmd":"type","path":"Field"})"}) {
        // The type command needs an object called Field with an input field, or it would be
        // refused for its path before its missing text is noticed. The object is added on each
        // pass, so several of that name exist by the last line; the lookup needs just one.
        SceneManager::Root().AddChild("Field").AddComponent<InputField>();
        const auto answer = nlohmann::json::parse(automation.HandleLine(line));
        EXPECT_EQ(answer["ok"], false) << line;
        // Searching backwards from position 0 can match at the start alone, so a result of 0 means
        // the text begins with the prefix.
        EXPECT_EQ(answer["error"].get<std::string>().rfind("bad command: ", 0), 0u) << answer.dump();
    }
}

TEST_F(AutomationTest, StepRunsTheFramesAndAnswersTheGameTime) {
    const auto answer = nlohmann::json::parse(automation.HandleLine(R"({"cmd":"step","frames":3})"));
    EXPECT_EQ(frames, 3);
    // The time is compared exactly, without a tolerance: the number written into the answer must
    // read back as the very value of Time::time.
    EXPECT_EQ(answer, (nlohmann::json{{"ok", true}, {"time", Time::time}}));
    EXPECT_GT(Time::time, 0);
    // Zero seconds is the lowest length accepted, where -1 is refused.
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"run","seconds":0})"),
              nlohmann::json({{"ok", true}, {"time", Time::time}, {"turnNumber", -1}}).dump());
}

TEST_F(AutomationTest, APacedRunAdvancesGameTimeAndATurnPastTheOneAwaitedEndsARunAtOnce) {
    const float before = Time::time;
    const auto paced =
        nlohmann::json::parse(automation.HandleLine(R"({"cmd":"run","seconds":0.05,"paced":true})"));
    EXPECT_TRUE(paced["ok"]);
    // Lower bounds are enough here: how many frames a paced run fits into 0.05 seconds is not
    // fixed by this test.
    EXPECT_GE(frames, 1);
    EXPECT_GT(Time::time, before);
    // Without a match the turn number is -1: past -2, so even a run of ten minutes ends before a frame.
    for (const char* line : {R"({"cmd":"run","seconds":600,"untilTurnAfter":-2})",
                             R"({"cmd":"run","seconds":600,"paced":true,"untilTurnAfter":-2})"}) {
        // The paced run above has already counted frames, so the check is against the count just
        // before the command, not against zero.
        const int framesBefore = frames;
        EXPECT_EQ(nlohmann::json::parse(automation.HandleLine(line))["turnNumber"], -1) << line;
        EXPECT_EQ(frames, framesBefore) << line;
    }
}

// The command looks for a button on the named object and then on its parents. Caption has none, so
// Box takes the press; nothing from Loose upwards has one, so that tap is refused.
TEST_F(AutomationTest, TapPressesTheNearestButtonOnlyWhenItCanBePressed) {
    auto& box = SceneManager::Root().AddChild("Box");
    auto& button = box.AddComponent<Button>();
    int clicks = 0;
    button.onClick.push_back([&] { ++clicks; });
    box.AddChild("Caption");
    SceneManager::Root().AddChild("Loose");

    EXPECT_EQ(automation.HandleLine(R"({"cmd":"tap","path":"Loose"})"),
              R"({"error":"no button at Loose","ok":false})");
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"tap","path":"Caption"})"), R"({"ok":true})");
    EXPECT_EQ(clicks, 1) << "a press on a child goes to its parent's button";
    // A refusal names the object that holds the button. Each reason is tried alone: the button is
    // enabled again before Box is made inactive.
    button.SetEnabled(false);
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"tap","path":"Box"})"),
              R"({"error":"Box is disabled","ok":false})");
    button.SetEnabled(true);
    box.SetActive(false);
    // Caption is still found by name under an inactive parent, so the answer is about Box and not
    // "no object Caption".
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"tap","path":"Caption"})"),
              R"({"error":"Box is not active","ok":false})");
    EXPECT_EQ(clicks, 1);
}

TEST_F(AutomationTest, TypeSetsAnInputFieldsText) {
    SceneManager::Root().AddChild("Name").AddComponent<InputField>();
    SceneManager::Root().AddChild("Plain");
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"type","path":"Name","text":"Zuz"})"),
              R"({"ok":true,"text":"Zuz"})");
    // The answer's text could be a mere echo of the command, so the component itself is read too.
    EXPECT_EQ(SceneManager::Find("Name")->GetComponent<InputField>()->text, "Zuz");
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"type","path":"Plain","text":"Zuz"})"),
              R"({"error":"Plain has no input field","ok":false})");
}

TEST_F(AutomationTest, ListAndFindDescribeTheTree) {
    auto& panel = SceneManager::Root().AddChild("Panel");
    panel.AddChild("Row").AddComponent<Label>().text = "hi";
    const auto list =
        nlohmann::json::parse(automation.HandleLine(R"({"cmd":"list","path":"Panel","depth":1})"));
    // The tree is compared with what AutomationState::List gives for the same object, so this pins
    // the command's wrapping and its depth, while the layout of a node is sampled by the line
    // below.
    EXPECT_EQ(list, (nlohmann::json{{"ok", true}, {"tree", AutomationState::List(panel, 1)}}));
    EXPECT_EQ(list["tree"]["children"][0]["name"], "Row");
    // With neither path nor depth, the command lists the scene root one level deep.
    const auto root = nlohmann::json::parse(automation.HandleLine(R"({"cmd":"list"})"));
    EXPECT_EQ(root["tree"], AutomationState::List(SceneManager::Root(), 1));
    // Row lies below Panel, yet its bare name is enough to find it.
    const auto found = nlohmann::json::parse(automation.HandleLine(R"({"cmd":"find","path":"Row"})"));
    EXPECT_EQ(found["object"]["widgets"][0]["text"], "hi");
}

TEST_F(AutomationTest, PointerCommandsGoThroughTheInputAsTheMouseDoes) {
    auto& target = SceneManager::Root().AddChild("Target");
    target.AddComponent<BoxCollider>();
    int clicks = 0;
    target.AddComponent<Button>().onClick.push_back([&] { ++clicks; });
    // Records what the input reports, apart from the button's own clicks, so presses that hit
    // nothing are counted as well.
    std::vector<std::pair<SceneObject*, bool>> presses;
    Input::OnPress().Add([&](SceneObject* o, bool down) { presses.emplace_back(o, down); });

    EXPECT_EQ(automation.HandleLine(R"({"cmd":"press","x":10,"y":20})"), R"({"ok":true})");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"press","x":500,"y":500})"), R"({"ok":true})");
    EXPECT_EQ(clicks, 1) << "nothing is under that point";
    for (const char* phase : {"down", "move", "up"})
        EXPECT_EQ(
            automation.HandleLine(R"({"cmd":"pointer","x":0,"y":0,"phase":")" + std::string(phase) + R"("})"),
            R"({"ok":true})");
    // The down, move and up phases all stay at 0, 0 on the target, so together they make one more
    // click, just as a single press command does.
    EXPECT_EQ(clicks, 2);
    // Presses and pointer phases reach the button at once and run no frame; the drag below is the
    // command here that does.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"drag","from":[0,0],"to":[300,40]})"), R"({"ok":true})");
    EXPECT_EQ(frames, 5) << "a frame after the press and after each of its four moves";
    EXPECT_EQ(clicks, 2) << "a drag is no click";
    EXPECT_EQ(Input::touchPosition.x, 300);
    EXPECT_EQ(Input::touchPosition.y, 40);
    // Eight is four gestures of one down and one up each: the press on the target, the press on
    // empty space, the three pointer phases and the drag.
    ASSERT_EQ(presses.size(), 8u);
    EXPECT_EQ(presses[0], std::make_pair(&target, true));
}

TEST_F(AutomationTest, KeysReachTheInputAndStateReadsTheMatch) {
    int backs = 0;
    Input::OnBack().Add([&] { ++backs; });
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"key","name":"back"})"), R"({"ok":true})");
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"key","name":"enter"})"), R"({"ok":true})");
    // Enter is accepted as a key but must not be reported as back, so the count stays at one after
    // both.
    EXPECT_EQ(backs, 1);
    // The state command answers the match description itself with "ok" added beside its fields,
    // not nested under a key of its own.
    nlohmann::json expected = AutomationState::Match();
    expected["ok"] = true;
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"state"})"), expected.dump());
}

TEST_F(AutomationTest, ScreenshotAndQuit) {
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"screenshot","file":"a.png"})"),
              R"({"file":"a.png","ok":true})");
    // The callback reads this flag when it is called, so the next screenshot fails.
    screenshotWorks = false;
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"screenshot","file":"b.png"})"),
              R"({"error":"screenshot failed","ok":false})");
    // The failed file is in the list too: the failure comes from the callback's result, not from
    // skipping the call.
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(automation.HandleLine(R"({"cmd":"quit"})"), R"({"ok":true})");
    // The command is answered like any other and leaves a flag behind; whoever feeds the lines has
    // to look at quit() to stop.
    EXPECT_TRUE(automation.quit());
}

}  // namespace
