#pragma once
#include <cstdint>

// The fortune wheel's draw. Its rim holds PrizeCount prizes repeated every PrizeCount sectors, and a turn
// of t sectors from the home position stops prize t mod PrizeCount under the pointer.
namespace FortunePrize {
constexpr std::int32_t PrizeCount = 4;
// Sectors of the outward turn: at least this many, so the wheel spins a few times before it stops.
constexpr std::int32_t MinOutwardSectors = 50;

// The prize of a uniform draw r in 0..99: 0-50 prize 2, 51-75 prize 0, 76-90 prize 1, 91-99 prize 3.
std::int32_t ForDraw(std::int32_t r);
// The smallest number of sectors from MinOutwardSectors up that stops prize k under the pointer.
std::int32_t OutwardSectors(std::int32_t k);
// The sectors that bring the wheel home after the outward turn to prize k.
constexpr std::int32_t HomeSectors(std::int32_t k) {
    return PrizeCount - k;
}
// The prize under the pointer at a wheel angle (radians, counter-clockwise from home).
std::int32_t AtAngle(double radians);
// The prize rim item i shows: the rim holds one item per sector, item 0 at angle zero, the pointer at the
// top.
std::int32_t OfRimItem(std::int32_t i);
}  // namespace FortunePrize
