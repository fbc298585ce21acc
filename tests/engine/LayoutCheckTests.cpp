// LayoutCheck on small hand-built screens, with a font whose letters are each half the pixel size wide.
#include <algorithm>

#include "EngineFixture.h"
#include "HalfWidthFont.h"
#include "engine/LayoutCheck.h"
#include "engine/Widgets.h"

namespace {

class EngineLayoutCheck : public EngineFixture {
  protected:
    SceneObject& At(const std::string& name, Vector2 at) {
        SceneObject& o = SceneManager::Root().AddChild(name);
        o.transform.localPosition = {at.x, at.y, 0};
        return o;
    }
    Label& Text(const std::string& name, Vector2 at, Vector2 box, const std::string& text, int depth = 1) {
        auto& l = At(name, at).AddComponent<Label>();
        l.size = box;
        l.fontSize = 40;
        l.depth = depth;
        l.SetText(text);
        return l;
    }
    Sprite& Picture(const std::string& name, Vector2 at, Vector2 box, int depth,
                    const std::string& sprite = "Panel") {
        auto& s = At(name, at).AddComponent<Sprite>();
        s.spriteName = sprite;
        s.size = box;
        s.depth = depth;
        return s;
    }
    std::vector<std::string> Kinds() {
        std::vector<std::string> out;
        for (auto& f : LayoutCheck::Run(font, {&SceneManager::Root()})) out.push_back(f.kind + " " + f.path);
        std::sort(out.begin(), out.end());
        return out;
    }
    using Kinds_t = std::vector<std::string>;
    HalfWidthFont font;
};

TEST_F(EngineLayoutCheck, TextsWrapAndShrinkToHalfBeforeTheyOverflow) {
    // 20 letters at 40 px: 400 wide; at half size still 200 in a box 100 wide, and one word never wraps.
    Text("Long", {540, 300}, {100, 50}, "aaaaaaaaaaaaaaaaaaaa");
    // Wrapped at 40 px it needs two lines (80 high); shrunk to 25 px it fits in two lines of 25.
    Text("Wraps", {540, 900}, {100, 50}, "aa aa aa aa");
    Text("Fits", {540, 1500}, {400, 60}, "hello");
    // The same as Long, as a name that is cut to fit.
    Text("Name", {540, 600}, {100, 50}, "aaaaaaaaaaaaaaaaaaaa").elide = true;
    EXPECT_EQ(Kinds(), (Kinds_t{"overflow Long", "tooSmall Long", "tooSmall Name"}))
        << "shrunk to half, 20 px, is also too small to read";
}

TEST_F(EngineLayoutCheck, TextsDrawnBelowTheSmallestReadableSizeAreFlagged) {
    const int least = LayoutCheck::kMinTextPixels;
    Text("AtTheLeast", {540, 300}, {400, 60}, "ok").fontSize = least;
    Text("Small", {540, 500}, {400, 60}, "small").fontSize = least - 1;
    // Shrunk to fit: 10 letters are 200 wide at 40 px and fit 100 only at 20 px.
    Text("ShrunkTooFar", {540, 700}, {100, 60}, "aaaaaaaaaa").minFontSize = 10;
    // A large size on a small object is drawn small all the same.
    SceneObject& scaled = At("Scaled", {540, 900});
    scaled.transform.localScale = {0.5f, 0.5f, 1};
    auto& label = scaled.AddComponent<Label>();
    label.size = {400, 100};
    label.fontSize = 40;
    label.SetText("half");
    EXPECT_EQ(Kinds(), (Kinds_t{"tooSmall Scaled", "tooSmall ShrunkTooFar", "tooSmall Small"}));
}

TEST_F(EngineLayoutCheck, OverlappingTextsCountUnlessAnOpaquePictureHidesOne) {
    Text("Under", {540, 900}, {400, 60}, "under", 1);
    Text("Over", {560, 910}, {400, 60}, "over", 1);
    EXPECT_EQ(Kinds(), (Kinds_t{"overlap Under"}));
    // A panel drawn above the first text, wholly around it, hides it; the panel's own text is on top.
    Picture("Panel", {300, 900}, {500, 200}, 5);
    SceneManager::Find("Over")->transform.localPosition = {300, 900, 0};
    SceneManager::Find("Over")->GetComponent<Label>()->depth = 6;
    SceneManager::Find("Under")->transform.localPosition = {300, 900, 0};
    EXPECT_EQ(Kinds(), Kinds_t{});
    // A transparent panel hides nothing.
    SceneManager::Find("Panel")->GetComponent<Sprite>()->color.a = 0.2f;
    EXPECT_EQ(Kinds(), (Kinds_t{"overlap Under"}));
    // A text half under a button whose label meets it there: the button's picture lies between them.
    SceneManager::Find("Panel")->SetActive(false);
    SceneManager::Find("Under")->transform.localPosition = {540, 600, 0};
    Picture("Ok", {540, 660}, {300, 100}, 5, "Button");
    Text("OkLabel", {540, 630}, {300, 40}, "ok", 6);
    SceneManager::Find("Over")->SetActive(false);
    EXPECT_EQ(Kinds(), Kinds_t{});
}

TEST_F(EngineLayoutCheck, OffscreenMissingPicturesAndRawKeys) {
    Picture("Edge", {20, 960}, {100, 100}, 1);
    Picture("Nowhere", {540, 960}, {100, 100}, 1, "NoSuchPicture");
    Picture("Hidden", {540, 1400}, {100, 100}, 1, "NoSuchPicture").color.a = 0;
    // A dimmer without a picture draws nothing: it is reported, and the text under it stays in sight.
    Picture("Dimmer", {540, 960}, {1080, 1920}, 8, "").color = {0, 0, 0, 0.8f};
    Picture("Blocker", {540, 960}, {1080, 1920}, 9, "").color.a = 0;
    Text("Below", {540, 1600}, {100, 50}, "aaaaaaaaaaaaaaaaaaaa");
    At("Key", {540, 400}).AddComponent<Label>().SetKey("ui_not_in_any_table");
    SceneManager::Find("Key")->GetComponent<Label>()->size = {800, 100};
    Text("Inactive", {-500, 960}, {100, 100}, "gone").gameObject().SetActive(false);
    EXPECT_EQ(Kinds(), (Kinds_t{"missingPicture Dimmer", "missingPicture Nowhere", "offscreen Edge",
                                "overflow Below", "rawKey Key", "tooSmall Below"}));
}

TEST_F(EngineLayoutCheck, ControlWhosePressesAnotherVisibleWidgetTakes) {
    SceneObject& play = Picture("Play", {540, 960}, {300, 120}, 5, "Button").gameObject();
    play.AddComponent<BoxCollider>().size = {300, 120};
    play.AddComponent<Button>();
    EXPECT_EQ(Kinds(), Kinds_t{});
    // A row drawn under the button, whose collider reaches over it and whose (still empty) title is drawn
    // higher, wins the press: the player sees the button and presses the row.
    SceneObject& row = Picture("Row", {540, 960}, {900, 200}, 1).gameObject();
    row.AddComponent<BoxCollider>().size = {900, 200};
    row.AddComponent<Label>().depth = 9;
    auto findings = LayoutCheck::Run(font, {&SceneManager::Root()});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, "covered");
    EXPECT_EQ(findings[0].path, "Play");
    EXPECT_EQ(findings[0].other, "Row");
    EXPECT_FLOAT_EQ(findings[0].box.x, 390);
    EXPECT_FLOAT_EQ(findings[0].box.width, 300);
}

}  // namespace
