/*
 * Checks how many widgets, counted from the bottom, StillLayer holds in one kept picture, and when
 * that picture must be made again. Tests feed Plan one list of looks per frame; it returns the
 * number held, and rebuild() then tells whether this frame has to redraw the layer.
 */
#include "platform/sdl/StillLayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Looks = std::vector<StillLayer::Look>;

// Widgets a, b, c... at their first look.
Looks Frame(size_t n) {
    // Static, so that each call gives the same addresses and a widget keeps its identity between
    // frames; n may be at most 16.
    static int widgets[16];
    Looks looks;
    for (size_t i = 0; i < n; ++i) looks.emplace_back(&widgets[i], 1);
    return looks;
}

// Plans the same looks for n frames; returns the last plan.
size_t Repeat(StillLayer& layer, const Looks& looks, int n, int w = 100, int h = 200) {
    size_t shown = 0;
    for (int i = 0; i < n; ++i) shown = layer.Plan(looks, w, h);
    return shown;
}

TEST(StillLayer, HoldsTheBottomRunThatSettledAndIsMadeOnce) {
    StillLayer layer;
    Looks looks = Frame(5);
    EXPECT_EQ(Repeat(layer, looks, StillLayer::kSteadyFrames), 0u) << "not settled yet";
    EXPECT_EQ(layer.Plan(looks, 100, 200), 5u);
    EXPECT_TRUE(layer.rebuild());
    EXPECT_EQ(layer.Plan(looks, 100, 200), 5u);
    EXPECT_FALSE(layer.rebuild()) << "kept while nothing changes";
}

TEST(StillLayer, AChangeInsideTheLayerMakesItAgainFromTheWidgetsBelowTheChange) {
    StillLayer layer;
    Looks looks = Frame(6);
    Repeat(layer, looks, StillLayer::kSteadyFrames + 1);
    ASSERT_EQ(layer.held(), 6u);
    // Widget 3 changes every frame from now on (a wall placed, then something gliding).
    for (int i = 0; i < 2 * StillLayer::kSteadyFrames; ++i) {
        // The first change cuts the layer from six widgets to the three below it. Later changes
        // lie above the layer, so it is kept, even for longer than settling takes.
        looks[3].second = 100 + i;
        EXPECT_EQ(layer.Plan(looks, 100, 200), 3u);
        EXPECT_EQ(layer.rebuild(), i == 0) << "made again once, then kept";
    }
}

TEST(StillLayer, ANewOutputSizeMakesItAgain) {
    StillLayer layer;
    Looks looks = Frame(4);
    // One frame to make the layer and one more to keep it, so rebuild() is false before the size
    // changes.
    Repeat(layer, looks, StillLayer::kSteadyFrames + 2);
    ASSERT_FALSE(layer.rebuild());
    EXPECT_EQ(layer.Plan(looks, 120, 200), 4u);
    EXPECT_TRUE(layer.rebuild()) << "redrawn at the new size";
}

TEST(StillLayer, GrowsOnlyOverWhatHasLongStoppedChanging) {
    StillLayer layer;
    Looks looks = Frame(4);
    Repeat(layer, looks, StillLayer::kSteadyFrames + 1);
    ASSERT_EQ(layer.held(), 4u);
    looks.emplace_back(&looks, 1);  // a widget on top, new
    // Long enough to make a first layer, yet not to grow an existing one: the count stays 4 until
    // kGrowFrames more have passed.
    EXPECT_EQ(Repeat(layer, looks, StillLayer::kSteadyFrames + 1), 4u);
    EXPECT_EQ(Repeat(layer, looks, StillLayer::kGrowFrames), 5u);
}

TEST(StillLayer, TooFewSettledWidgetsMakeNoLayer) {
    StillLayer layer;
    // One widget short of the minimum, however long they stay still.
    EXPECT_EQ(Repeat(layer, Frame(StillLayer::kMinimumWidgets - 1), 10), 0u);
    EXPECT_EQ(layer.texture(), nullptr);
}
}  // namespace
