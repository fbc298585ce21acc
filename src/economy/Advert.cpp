/*
 * Serialises an advert's result as compact JSON with alphabetically ordered keys.
 */
#include "economy/Advert.h"

#include <nlohmann/json.hpp>

std::string AdFinishResult::ToJson() const {
    return nlohmann::json{{"adId", adId}, {"completed", completed}, {"watchedSeconds", watchedSeconds}}
        .dump();
}
