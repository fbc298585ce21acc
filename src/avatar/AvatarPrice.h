#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/models/Avatar.h"

// What a worn avatar costs: the catalogue rules of the editor's running total, apart from any drawing.
namespace AvatarPrice {

// The suffix of a hair picture's variant drawn under a hat.
inline constexpr std::string_view kHatVariant = "-d";

// Whether the player owns a picture: an owned entry names the same item (ItemName), so a hair and its
// under-a-hat picture are owned together.
bool IsOwned(const std::vector<Models::UserAvatar>& owned, const std::string& name);
// The name with every "-d" taken out: the catalogue item a layer picture shows.
std::string ItemName(std::string name);
// The first category of a part type, or null.
const Models::AvatarContent* Category(const std::vector<Models::AvatarContent>& catalogue,
                                      AvatarContentType type);

// Gold the shown entries cost: nothing for an owned picture; otherwise the price of the first item of
// that name (after ItemName) in the first category of the entry's type. A picture that is neither owned
// nor an item of its category adds nothing (the server refuses to save it), and a negative price counts
// as 0, as the server counts it. The sum stops at the largest 32-bit value.
std::int32_t Total(const std::vector<Models::UserAvatar>& shown, const std::vector<Models::UserAvatar>& owned,
                   const std::vector<Models::AvatarContent>& catalogue);

}  // namespace AvatarPrice
