/*
 * Checks AvatarPrice::Total, which adds up the catalogue prices of the shown pictures that the
 * player does not own. A small catalogue made for the purpose holds duplicates, a negative price
 * and a huge one, and a table of cases runs shown and owned lists against it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "avatar/AvatarPrice.h"

namespace {

using Models::AvatarContent;
using Models::UserAvatar;
using T = AvatarContentType;

std::vector<AvatarContent> Catalogue() {
    // hair_02 is listed at 150 and again at 999, so a total shows which of the two was taken.
    AvatarContent hair{
        "Hair", T::HAIR, {}, {{1, "hair_01", 0, 0}, {2, "hair_02", 150, 0}, {3, "hair_02", 999, 0}}};
    AvatarContent hat{"Hat", T::HAT, {}, {{4, "hat_01", 300, 0}, {5, "cap_01", 350, 0}, {6, "odd", -50, 0}}};
    // A second hat category is never read: the first one of a type counts.
    AvatarContent hatAgain{"Hat2", T::HAT, {}, {{7, "hat_09", 5, 0}}};
    // At the 32-bit maximum already, so adding any other price would overflow a plain sum.
    AvatarContent shirt{"Shirt", T::SHIRT, {}, {{8, "big", std::numeric_limits<std::int32_t>::max(), 0}}};
    return {hair, hat, hatAgain, shirt};
}

UserAvatar Entry(T type, const std::string& name) {
    return {0, type, name, "FFFFFF", false};
}

TEST(AvatarPrice, TotalsTheShownPicturesThatAreNotOwned) {
    struct Case {
        const char* what;
        std::vector<UserAvatar> shown;
        std::vector<std::string> owned;
        std::int32_t total;
    };
    // Totals follow from the prices above: hair_02 at 150 and hat_01 at 300 give 450. For
    // hair-d_02-d both suffixes go, which leaves hair_02 and 150.
    const Case cases[] = {
        {"an owned picture adds nothing", {Entry(T::HAIR, "hair_02")}, {"hair_02"}, 0},
        {"locked items add their prices", {Entry(T::HAIR, "hair_02"), Entry(T::HAT, "hat_01")}, {}, 450},
        {"the first item of a name counts", {Entry(T::HAIR, "hair_02")}, {}, 150},
        {"a hair under a hat costs its hair",
         {Entry(T::HAIR, "hair_02-d"), Entry(T::HAT, "hat_01")},
         {},
         450},
        {"an owned hair shown under a hat is owned", {Entry(T::HAIR, "hair_02-d")}, {"hair_02"}, 0},
        {"an owned -d variant owns its hair", {Entry(T::HAIR, "hair_02")}, {"hair_02-d"}, 0},
        {"every -d is removed for the look-up", {Entry(T::HAIR, "hair-d_02-d")}, {}, 150},
        {"an owned name not in the catalogue is free", {Entry(T::HAT, "retired_hat")}, {"retired_hat"}, 0},
        {"neither owned nor in the catalogue adds nothing", {Entry(T::HAT, "no_such_hat")}, {}, 0},
        {"only the first category of a type is read", {Entry(T::HAT, "hat_09")}, {}, 0},
        {"a part type without a category adds nothing", {Entry(T::BEARD, "beard_01")}, {}, 0},
        {"a negative price counts as 0", {Entry(T::HAT, "odd"), Entry(T::HAIR, "hair_02")}, {}, 150},
        {"the sum stops at the 32-bit limit",
         {Entry(T::SHIRT, "big"), Entry(T::HAT, "hat_01")},
         {},
         std::numeric_limits<std::int32_t>::max()},
        {"ownership is by exact name", {Entry(T::HAT, "hat_01")}, {"Hat_01"}, 300},
    };
    const auto catalogue = Catalogue();
    for (const auto& c : cases) {
        std::vector<UserAvatar> owned;
        // Owned entries are all given the hair type, even for hat names, because the table lists
        // ownership by name only.
        for (const auto& name : c.owned) owned.push_back(Entry(T::HAIR, name));
        EXPECT_EQ(AvatarPrice::Total(c.shown, owned, catalogue), c.total) << c.what;
    }
}

TEST(AvatarPrice, AnEmptyCatalogueCostsNothing) {
    EXPECT_EQ(AvatarPrice::Total({Entry(T::HAIR, "hair_02")}, {}, {}), 0);
}

}  // namespace
