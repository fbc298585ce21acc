/*
 * Ties one slot of the panel to a reward by its index and looks the record up on each use, so no
 * pointer into the player's list is kept between calls. Claim and DeClaim change the record and
 * the marker together.
 */
#include "menus/FreeCoinVideo.h"

#include <string>

#include "engine/NumberFormat.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"

namespace Views {

Models::FreeCoinVideo* FreeCoinVideo::Record() const {
    auto& list = Models::User::Instance().freeCoinVideoList.freeCoinVideos;
    return _bound && _index < list.size() ? &list[_index] : nullptr;
}

void FreeCoinVideo::Set(std::size_t index) {
    _index = index;
    // Has to be set before Record, which returns null for an unbound slot. With two rewards in the
    // list, the slot given index 2 is hidden.
    _bound = true;
    const Models::FreeCoinVideo* record = Record();
    gameObject().SetActive(record != nullptr);
    if (!record) return;
    SetFormat(_amount, "ui_free_coin_amount", {NumberFormat::Whole(record->amount)});
    SetShown(_claimGo, record->isClaim);
}

void FreeCoinVideo::Claim() {
    if (auto* record = Record()) record->isClaim = true;
    SetShown(_claimGo, true);
}

void FreeCoinVideo::DeClaim() {
    if (auto* record = Record()) record->isClaim = false;
    SetShown(_claimGo, false);
}

}  // namespace Views

void Views::FreeCoinVideo::Bind(const UiScreen& slot) {
    _amount = &slot.Get<Label>("Amount");
    _claimGo = &slot.Object("ClaimGo");
}
