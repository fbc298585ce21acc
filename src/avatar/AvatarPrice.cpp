/*
 * Prices a worn avatar by reducing each picture name to its catalogue item and looking that item
 * up. Total passes over what IsOwned finds among the owned entries, takes the Category of the
 * entry's part type and adds the item's price there. The ownership test and the price lookup both
 * go through ItemName, so they agree on which pictures are one item.
 */
#include "avatar/AvatarPrice.h"

#include <algorithm>
#include <limits>

namespace AvatarPrice {

bool IsOwned(const std::vector<Models::UserAvatar>& owned, const std::string& name) {
    // A hair and its under-a-hat picture are one item: owning either owns both.
    const std::string item = ItemName(name);
    return std::any_of(owned.begin(), owned.end(),
                       [&item](const Models::UserAvatar& a) { return ItemName(a.name) == item; });
}

std::string ItemName(std::string name) {
    // The search resumes at the place of the cut, so "Long-d-d" becomes "Long-d" and then "Long".
    for (std::size_t at = name.find(kHatVariant); at != std::string::npos; at = name.find(kHatVariant, at))
        name.erase(at, kHatVariant.size());
    return name;
}

const Models::AvatarContent* Category(const std::vector<Models::AvatarContent>& catalogue,
                                      AvatarContentType type) {
    auto it = std::find_if(catalogue.begin(), catalogue.end(),
                           [type](const Models::AvatarContent& c) { return c.contentType == type; });
    // The pointer leads into the caller's catalogue, so it holds only while that vector is
    // unchanged.
    return it == catalogue.end() ? nullptr : &*it;
}

std::int32_t Total(const std::vector<Models::UserAvatar>& shown, const std::vector<Models::UserAvatar>& owned,
                   const std::vector<Models::AvatarContent>& catalogue) {
    // Summed in 64 bits so that the cap at the end sees the true sum: 2,000,000,000 + 500,000,000
    // returns 2,147,483,647 instead of overflowing.
    std::int64_t total = 0;
    for (const Models::UserAvatar& entry : shown) {
        if (IsOwned(owned, entry.name)) continue;
        const Models::AvatarContent* category = Category(catalogue, entry.contentType);
        if (!category) continue;
        const std::string item = ItemName(entry.name);
        auto it = std::find_if(category->avatarItems.begin(), category->avatarItems.end(),
                               [&item](const Models::AvatarItem& i) { return i.name == item; });
        if (it != category->avatarItems.end()) total += std::max<std::int32_t>(it->price, 0);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace AvatarPrice
