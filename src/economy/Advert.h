#pragma once
#include <string>

// A rewarded video the advert network has ready for a zone.
struct Advert {
    std::string id;
    std::string zoneId;
    float seconds = 0;
};

// How a shown advert ended; the game reads only whether it was watched to the end.
struct AdFinishResult {
    std::string adId;
    bool completed = false;
    float watchedSeconds = 0;

    std::string ToJson() const;
};
