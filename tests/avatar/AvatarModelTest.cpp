/*
 * Tests AvatarModel, which keeps one texture widget per body part and draws an avatar from single
 * parts or from a list of UserAvatar entries. The fixture builds a full view, tests change it
 * through Build or ClearExceptBody, and Layer reads back the sprite and tint that each widget ends
 * up with. GetProperty goes the other way and describes the shown layers as a list, so several
 * tests check that a described figure can be drawn again. Others cover bad names and colours, odd
 * server data, and layers or a texture manager that have gone away.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "avatar/HtmlColor.h"
#include "engine/Widgets.h"
#include "net/models/Json.h"

using Models::UserAvatar;
using T = AvatarContentType;

namespace {

UserAvatar Worn(T type, std::string name, std::string color, bool use = true) {
    UserAvatar a;
    // GetProperty writes ID 0 and use false, so the 7 here and the default true would show up if
    // entries were merely passed through.
    a.ID = 7;
    a.contentType = type;
    a.name = std::move(name);
    a.color = std::move(color);
    a.use = use;
    return a;
}

// What a layer shows, as the front end sees it: its sprite (empty while switched off) and its tint.
struct Shown {
    std::string texture;
    std::string tint;
    bool operator==(const Shown&) const = default;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Shown. A
// failed comparison then prints the sprite and tint.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << s.texture << ", " << s.tint << "}";
}

class AvatarModelTest : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        model = &BuildAvatarView(SceneManager::Root(), "PlayerAvatar", {300, 400}, 200, 31);
    }

    Shown Layer(T type) const {
        const AvatarItemAsset* layer = model->GetAvatarItemAsset(type);
        // ASSERT_NE can't be used in a function that returns a value, so the failure is recorded
        // here and the null case returns by hand.
        EXPECT_NE(layer, nullptr);
        if (!layer) return {};
        const TextureWidget* w = layer->sprite.get();
        // The tint is reported even for a layer that is switched off, which lets tests see the
        // colour of an empty layer. ToRgbHex drops alpha, so a test that cares about it reads the
        // colour itself.
        return {w->enabled() ? w->textureName : "", HtmlColor::ToRgbHex(w->color)};
    }

    AvatarModel* model = nullptr;
};

TEST_F(AvatarModelTest, AViewStacksOneEmptyLayerPerPartInDrawingOrder) {
    SceneObject* view = SceneManager::Find("PlayerAvatar");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetComponent<AvatarModel>(), model);
    EXPECT_EQ(view->transform.localPosition, Vector3(300, 400));
    ASSERT_EQ(model->Assets().size(), 11u);
    ASSERT_EQ(view->childCount(), 11u);
    const char* names[] = {"Body", "Shirt",   "Eye",  "Pupil",   "Nose", "Beard",
                           "Lips", "Eyebrow", "Hair", "Glasses", "Hat"};
    for (size_t i = 0; i < 11; ++i) {
        const AvatarItemAsset& layer = model->Assets()[i];
        // Children, layer entries and kLayerOrder must agree index by index. All the widgets get
        // the same depth, 31, so depth does not tell one layer from another.
        EXPECT_EQ(layer.avatarType, AvatarView::kLayerOrder[i]);
        EXPECT_EQ(view->child(i).name, names[i]);
        TextureWidget* w = view->child(i).GetComponent<TextureWidget>();
        ASSERT_EQ(layer.sprite.get(), w);
        EXPECT_EQ(w->size, Vector2(200, 200));
        EXPECT_EQ(w->depth, 31);
        EXPECT_FALSE(w->enabled());
        EXPECT_FALSE(layer.HasPicture());
    }
    EXPECT_TRUE(model->GetProperty().empty());
}

TEST_F(AvatarModelTest, BuildShowsTheLayerPictureOfThatPartInItsTint) {
    model->Build("hair_02", T::HAIR, {0, 1, 0, 1});
    EXPECT_EQ(Layer(T::HAIR), (Shown{"Avatar_hair_02", "00FF00"}));
    EXPECT_EQ(model->GetAvatarItemAsset(T::HAIR)->sprite->color, (Color{0, 1, 0, 1}));
    // Building one part leaves the others alone: the hat is still switched off and white.
    EXPECT_EQ(Layer(T::HAT), (Shown{"", "FFFFFF"}));

    // The hat variant of a hair is a picture of its own.
    model->Build("hair_02-d", T::HAIR, {1, 0, 0, 1});
    EXPECT_EQ(Layer(T::HAIR), (Shown{"Avatar_hair_02-d", "FF0000"}));
    EXPECT_EQ(model->GetAvatarItemAsset(T::HAIR)->pictureName(), "hair_02-d");
}

TEST_F(AvatarModelTest, AnUnknownOrEmptyNameEmptiesTheLayer) {
    // Names match by exact case, so Hair_01 is unknown, and a path in the name does not reach a
    // file.
    for (const char* name : {"hair_99", "", "Hair_01", "../Avatar_hair_01"}) {
        SCOPED_TRACE(name);
        model->Build("hair_01", T::HAIR, Color::White());
        // Drops whatever was logged so far, so that the check below sees only lines from the
        // second Build.
        warnings.clear();
        model->Build(name, T::HAIR, {0, 0, 1, 1});
        // The tint is applied even though the name gave no picture, and the earlier hair_01 does
        // not stay.
        EXPECT_EQ(Layer(T::HAIR), (Shown{"", "0000FF"}));
        EXPECT_FALSE(model->GetAvatarItemAsset(T::HAIR)->HasPicture());
        // An empty name is the ordinary way to take a part off and logs nothing; only a name that
        // fails to match is reported.
        EXPECT_EQ(Logged("no picture named"), *name != '\0');
    }
}

TEST_F(AvatarModelTest, BuildSwitchesTheWidgetOffAndOnSoItRedraws) {
    struct CountingWidget : TextureWidget {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    SceneObject& o = SceneManager::Root().AddChild("Single");
    auto& single = o.AddComponent<AvatarModel>();
    auto& widget = o.AddChild("Hair").AddComponent<CountingWidget>();
    single.AddLayer(T::HAIR, widget);
    single.Build("hair_01", T::HAIR, Color::White());
    // Counted after the first Build, so that switching done while the layer was set up does not
    // matter.
    int enables = widget.enables, disables = widget.disables;
    single.Build("hair_02", T::HAIR, Color::White());
    // The widget was already on, yet a new picture still takes it through one off and on cycle.
    EXPECT_EQ(widget.disables, disables + 1);
    EXPECT_EQ(widget.enables, enables + 1);
    EXPECT_TRUE(widget.enabled());
}

TEST_F(AvatarModelTest, OnlyTheFirstLayerOfATypeIsUsedAndAMissingTypeIsIgnored) {
    SceneObject& o = SceneManager::Root().AddChild("Partial");
    auto& partial = o.AddComponent<AvatarModel>();
    auto& first = o.AddChild("A").AddComponent<TextureWidget>();
    auto& second = o.AddChild("B").AddComponent<TextureWidget>();
    partial.AddLayer(T::HAIR, first);
    partial.AddLayer(T::HAIR, second);
    partial.Build("hair_01", T::HAIR, Color::White());
    // This model has no hat or glasses layer, so this call and the next change nothing.
    partial.Build("hat_01", T::HAT, Color::White());
    partial.Build({Worn(T::GLASSES, "glasses_01", "000000")});
    EXPECT_EQ(first.textureName, "Avatar_hair_01");
    EXPECT_EQ(second.textureName, "");
    EXPECT_EQ(partial.GetAvatarItemAsset(T::HAT), nullptr);
    EXPECT_EQ(partial.GetProperty().size(), 1u);
}

TEST_F(AvatarModelTest, DrawsTheWornEntriesOfADescription) {
    // The description below has no hat entry, which shows that Build adds to the figure and does
    // not clear it first.
    model->Build("hat_01", T::HAT, Color::White());
    model->Build({
        Worn(T::BODY, "body_02", "F2D3B3"), Worn(T::HAIR, "hair_01", "1C1C1C"),
        Worn(T::HAIR, "hair_03-d", "a5352a"),           // a later entry of a type wins
        Worn(T::SHIRT, "shirt_02", "3C8D40", false),    // not worn
        Worn(T::BEARD, "beard_01", "#1C1C1C"),          // colour with its "#": no colour
        Worn(T::LIPS, "lips_01", "C97B6"),              // five digits
        Worn(T::PUPIL, "pupil_02", "4E8A3E80"),         // with alpha
        Worn(T::EYE, "eye_03", "FFF"),                  // short form
        Worn(static_cast<T>(42), "hair_02", "000000"),  // unknown part
        Worn(T::NOSE, "nose_77", "FFFFFF"),             // no such picture
    });
    // An entry whose colour does not parse is dropped whole, so beard and lips show no picture
    // either. Colours in a description carry no "#" of their own.
    std::map<T, Shown> want = {
        {T::BODY, {"Avatar_body_02", "F2D3B3"}},
        {T::HAIR, {"Avatar_hair_03-d", "A5352A"}},
        {T::SHIRT, {"", "FFFFFF"}},
        {T::BEARD, {"", "FFFFFF"}},
        {T::LIPS, {"", "FFFFFF"}},
        {T::PUPIL, {"Avatar_pupil_02", "4E8A3E"}},
        {T::EYE, {"Avatar_eye_03", "FFFFFF"}},
        {T::NOSE, {"", "FFFFFF"}},
        {T::HAT, {"Avatar_hat_01", "FFFFFF"}},  // untouched layers keep what they showed
        {T::GLASSES, {"", "FFFFFF"}},
        {T::EYEBROW, {"", "FFFFFF"}},
    };
    for (auto& [type, shown] : want) EXPECT_EQ(Layer(type), shown) << static_cast<int>(type);
    // The alpha of 4E8A3E80 is kept in the tint, 0x80 of 255, although the hex form above leaves
    // it out.
    EXPECT_FLOAT_EQ(model->GetAvatarItemAsset(T::PUPIL)->tint().a, 0x80 / 255.0f);
    EXPECT_TRUE(Logged("\"beard_01\""));
    EXPECT_TRUE(Logged("\"lips_01\""));
    EXPECT_TRUE(Logged("part type 42"));
    EXPECT_TRUE(Logged("nose_77"));
    // An entry that is not worn is passed over without a log line, unlike the four faulty ones.
    EXPECT_FALSE(Logged("shirt_02"));
}

TEST_F(AvatarModelTest, ADescriptionReadFromServerJsonDrawsWithoutCrashing) {
    // Member types the reader refuses drop the whole list; odd values it accepts are skipped one by one.
    auto refused = Models::Parse<std::vector<UserAvatar>>(R"([{"contentType":"HAIR","name":5}])");
    // A part type given as text or a name given as a number makes the reader return no list at
    // all.
    EXPECT_FALSE(refused.has_value());
    auto odd = Models::Parse<std::vector<UserAvatar>>(
        R"([{"ID":1,"contentType":-3,"name":"hair_01","color":"000000","use":true},
            {"ID":2,"contentType":0,"name":"hair_02","color":"\u0000zz","use":true},
            {"ID":3,"contentType":0,"name":"","color":"FFFFFF","use":true},
            {"ID":4,"contentType":6,"name":"hat_02","color":"2E5FA8","use":true},
            {"contentType":10}])");
    ASSERT_TRUE(odd.has_value());
    // Puts a hair on first, so that the emptying is visible: entry 2 is skipped for its colour,
    // while entry 3 has a valid colour and an empty name and so takes the hair off.
    model->Build("hair_04", T::HAIR, Color::White());
    model->Build(*odd);
    EXPECT_EQ(Layer(T::HAIR), (Shown{"", "FFFFFF"}));
    EXPECT_EQ(Layer(T::HAT), (Shown{"Avatar_hat_02", "2E5FA8"}));
    EXPECT_EQ(Layer(T::EYE), (Shown{"", "FFFFFF"}));
}

TEST_F(AvatarModelTest, GetPropertyDescribesTheShownLayersInLayerOrder) {
    // The entries are deliberately out of drawing order, with hair before body.
    model->Build({
        Worn(T::HAIR, "hair_01-d", "1c1c1c"),
        Worn(T::BODY, "body_01", "F2D3B3"),
        Worn(T::HAT, "hat_02", "2E5FA880"),
        Worn(T::EYE, "eye_01", "FFFFFF"),
    });
    // The result is normalised: layer order, ID 0, upper-case digits, no alpha and use false.
    std::vector<UserAvatar> want = {
        {0, T::BODY, "body_01", "F2D3B3", false},
        {0, T::EYE, "eye_01", "FFFFFF", false},
        {0, T::HAIR, "hair_01-d", "1C1C1C", false},
        {0, T::HAT, "hat_02", "2E5FA8", false},
    };
    EXPECT_EQ(model->GetProperty(), want);

    // An emptied hair layer is no longer described.
    model->Build("", T::HAIR, Color::White());
    // Index 2 is the hair entry, after body and eye.
    want.erase(want.begin() + 2);
    EXPECT_EQ(model->GetProperty(), want);
}

TEST_F(AvatarModelTest, ASavedDescriptionDrawsTheSameFigureAgain) {
    std::vector<UserAvatar> starter = {
        Worn(T::BODY, "body_01", "F2D3B3"),   Worn(T::EYE, "eye_01", "FFFFFF"),
        Worn(T::PUPIL, "pupil_01", "3B2A1A"), Worn(T::EYEBROW, "eyebrow_01", "1C1C1C"),
        Worn(T::NOSE, "nose_01", "FFFFFF"),   Worn(T::LIPS, "lips_01", "C97B6B"),
        Worn(T::HAIR, "hair_01", "1C1C1C"),   Worn(T::SHIRT, "shirt_01", "2E5FA8"),
    };
    model->Build(starter);
    std::vector<UserAvatar> saved = model->GetProperty();
    EXPECT_EQ(saved.size(), starter.size());
    // Drawing the same list over itself must change nothing.
    model->Build(starter);
    EXPECT_EQ(model->GetProperty(), saved);

    // GetProperty writes use as false and Build draws only worn entries, so without this the
    // second view would stay empty.
    for (UserAvatar& a : saved) a.use = true;
    AvatarModel& other = BuildAvatarView(SceneManager::Root(), "RivalAvatar", {}, 100);
    other.Build(saved);
    EXPECT_EQ(other.GetProperty(), model->GetProperty());
}

TEST_F(AvatarModelTest, ClearingKeepsTheBody) {
    model->Build({Worn(T::BODY, "body_02", "8D5524"), Worn(T::HAIR, "hair_02", "E3C16F"),
                  Worn(T::GLASSES, "glasses_01", "C9A227")});
    model->ClearExceptBody(false);
    EXPECT_EQ(Layer(T::BODY), (Shown{"Avatar_body_02", "8D5524"}));
    // With false the picture goes but its tint E3C16F stays; with true, as below, the tint also
    // returns to white.
    EXPECT_EQ(Layer(T::HAIR), (Shown{"", "E3C16F"}));
    model->ClearExceptBody(true);
    EXPECT_EQ(Layer(T::HAIR), (Shown{"", "FFFFFF"}));
    EXPECT_EQ(Layer(T::GLASSES), (Shown{"", "FFFFFF"}));
    EXPECT_EQ(Layer(T::BODY), (Shown{"Avatar_body_02", "8D5524"}));
    EXPECT_EQ(model->GetProperty().size(), 1u);
}

TEST_F(AvatarModelTest, WithoutATextureManagerLayersStayEmpty) {
    SceneManager::Root().Find("TextureManager")->Destroy();
    // Destroy takes effect during a frame, so one has to run before the manager is gone. The
    // fixture's textures pointer must not be used after this.
    SceneManager::Frame(1 / 60.f);
    ASSERT_EQ(Controller::TextureManager::Instance(), nullptr);
    model->Build("hair_01", T::HAIR, {0, 1, 0, 1});
    // The tint still arrives; only the picture is missing, and the log says why.
    EXPECT_EQ(Layer(T::HAIR), (Shown{"", "00FF00"}));
    EXPECT_TRUE(Logged("no texture manager"));
    // A new view puts one back.
    BuildAvatarView(SceneManager::Root(), "Header", {}, 100);
    ASSERT_NE(Controller::TextureManager::Instance(), nullptr);
    // The older view finds the new manager as well, so models look it up when they build and don't
    // hold on to the first one.
    model->Build("hair_01", T::HAIR, {0, 1, 0, 1});
    EXPECT_EQ(Layer(T::HAIR), (Shown{"Avatar_hair_01", "00FF00"}));
}

TEST_F(AvatarModelTest, ALayerWhoseWidgetIsGoneIsSkippedSafely) {
    SceneManager::Find("PlayerAvatar/Hair")->Destroy();
    SceneManager::Frame(1 / 60.f);
    model->Build({Worn(T::HAIR, "hair_01", "1C1C1C"), Worn(T::BODY, "body_01", "F2D3B3")});
    model->ClearExceptBody(true);
    // The layer entry outlives its widget and its handle reads null, so code that walks the layers
    // has to check it.
    EXPECT_EQ(model->GetAvatarItemAsset(T::HAIR)->sprite.get(), nullptr);
    EXPECT_EQ(Layer(T::BODY), (Shown{"Avatar_body_01", "F2D3B3"}));
}

}  // namespace
