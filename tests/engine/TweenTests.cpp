/*
 * Checks tweens frame by frame: where the value is at the middle, at the end and after it, and how
 * often the finish listeners run. Begin starts a tween on an object and returns it, so a listener
 * added before the next Step hears the finish; Step then drives the tween in fixed time steps.
 * Durations are therefore counted in frames, 0.5 s being 30.
 */
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace {

class EngineTween : public EngineFixture, public ::testing::WithParamInterface<float> {};

TEST_P(EngineTween, PositionReachesTheTargetAtItsDurationAndFinishesOnce) {
    float duration = GetParam();
    // Rounded, not truncated, because the float division may land just below a whole number: 0.25
    // s must give 15.
    int frames = static_cast<int>(std::lround(duration / kDt));
    auto& piece = Make("Piece");
    piece.transform.localPosition = {100, 200, 0};
    int finished = 0;
    auto& tween = TweenPosition::Begin(piece, duration, {400, -100, 0});
    tween.onFinished.Add([&] { ++finished; });

    Step(frames / 2);
    Vector3 half = piece.transform.localPosition;
    // The tolerance is one frame's travel, since an odd count has no exact middle: after 7 of 15
    // frames an even motion is at 100 + 140 = 240, within 20 of 250.
    EXPECT_NEAR(half.x, 250, 300.f / frames);
    EXPECT_NEAR(half.y, 50, 300.f / frames);

    // Stops one frame short of the end; for 15 frames this is 15 - 7 - 1 = 7.
    Step(frames - frames / 2 - 1);
    EXPECT_EQ(finished, 0);
    EXPECT_NE(piece.transform.localPosition, (Vector3{400, -100, 0}));
    EXPECT_TRUE(tween.playing());

    Step();
    EXPECT_EQ(piece.transform.localPosition, (Vector3{400, -100, 0}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween.playing());

    Step(10);
    EXPECT_EQ(piece.transform.localPosition, (Vector3{400, -100, 0}));
    EXPECT_EQ(finished, 1);
}

INSTANTIATE_TEST_SUITE_P(Durations, EngineTween, ::testing::Values(0.25f, 0.5f, 0.8f, 1.0f, 2.0f, 3.5f));

class EngineTweenCases : public EngineFixture {};

// A tween that only records its factor, to follow the styles over whole cycles.
class FactorTween : public Tween {
  protected:
    void Apply(float) override {}
};

TEST_F(EngineTweenCases, StylesRunWholeCyclesOfTheirDuration) {
    struct Case {
        const char* name;
        Tween::Style style;
        bool reverse;
        std::vector<float> factors;  // every 15 frames, i.e. every half of a 0.5 s duration
        bool finishes;
    } cases[] = {
        {"Once", Tween::Style::Once, false, {0.5f, 1, 1, 1}, true},
        {"Once reversed", Tween::Style::Once, true, {0.5f, 0, 0, 0}, true},
        {"Loop", Tween::Style::Loop, false, {0.5f, 0, 0.5f, 0}, false},
        {"PingPong", Tween::Style::PingPong, false, {0.5f, 1, 0.5f, 0, 0.5f, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& object = Make(c.name);
        auto& tween = object.AddComponent<FactorTween>();
        tween.duration = 0.5f;
        tween.style = c.style;
        int finished = 0;
        tween.onFinished.Add([&] { ++finished; });
        c.reverse ? tween.PlayReverse() : tween.PlayForward();
        // The reset follows the choice of direction because a reversed run begins at 1: it reads
        // 0.5 after 15 frames and 0 after 30.
        tween.ResetToBeginning();
        for (float expected : c.factors) {
            Step(15);
            EXPECT_NEAR(tween.factor(), expected, 1e-4);
        }
        EXPECT_EQ(finished, c.finishes ? 1 : 0);
        object.Destroy();
    }
}

TEST_F(EngineTweenCases, WorldSpaceTargetUnderATurnedParent) {
    auto& board = Make("Board");
    board.transform.localPosition = {540, 960};
    board.transform.localRotation = 180;
    auto& piece = board.AddChild("Piece");
    // The target is in world space. It lies (60, 40) from the board, which is turned by half a
    // circle, so the local target is (-60, -40).
    TweenPosition::Begin(piece, 0.5f, {600, 1000, 0}, true);
    Step(30);
    Vector3 at = piece.WorldPosition();
    EXPECT_NEAR(at.x, 600, 1e-3);
    EXPECT_NEAR(at.y, 1000, 1e-3);
}

TEST_F(EngineTweenCases, ZeroDurationJumpsToTheTarget) {
    auto& piece = Make("Piece");
    auto& tween = TweenPosition::Begin(piece, 0, {5, 5, 0});
    // No Step in between: the jump happens inside Begin.
    EXPECT_EQ(piece.transform.localPosition, (Vector3{5, 5, 0}));
    EXPECT_FALSE(tween.playing());
}

TEST_F(EngineTweenCases, RestartingReplacesTheOldListeners) {
    auto& piece = Make("Piece");
    int first = 0, second = 0;
    TweenPosition::Begin(piece, 0.5f, {100, 0, 0}).onFinished.Add([&] { ++first; });
    Step(10);
    TweenPosition::Begin(piece, 0.5f, {0, 100, 0}).onFinished.Add([&] { ++second; });
    // The second Begin takes over the same component. A kept listener would be called at the new
    // end and make first 1.
    EXPECT_EQ(piece.GetComponentsInChildren<TweenPosition>().size(), 1u);
    Step(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(piece.transform.localPosition.y, 100);
}

TEST_F(EngineTweenCases, AlphaActsOnEveryWidgetOfTheObject) {
    auto& panel = Make("Panel");
    auto& sprite = panel.AddComponent<Sprite>();
    auto& label = panel.AddComponent<Label>();
    TweenAlpha::Begin(panel, 0.25f, 0);
    Step(15);
    EXPECT_EQ(sprite.alpha(), 0);
    EXPECT_EQ(label.alpha(), 0);
}

}  // namespace
