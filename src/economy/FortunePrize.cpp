#include "economy/FortunePrize.h"

#include <cmath>
#include <numbers>

namespace FortunePrize {
namespace {

constexpr double SectorRadians = std::numbers::pi / 4;
// The pointer stands at the top, two sectors counter-clockwise from the rim's item 0.
constexpr std::int32_t PointerSector = 2;

std::int32_t Modulo(std::int64_t value, std::int32_t m) {
    return static_cast<std::int32_t>(((value % m) + m) % m);
}

}  // namespace

std::int32_t ForDraw(std::int32_t r) {
    if (r <= 50) return 2;
    if (r <= 75) return 0;
    if (r <= 90) return 1;
    return 3;
}

std::int32_t OutwardSectors(std::int32_t k) {
    std::int32_t t = MinOutwardSectors;
    while (t % PrizeCount != k) ++t;
    return t;
}

std::int32_t AtAngle(double radians) {
    return Modulo(std::llround(radians / SectorRadians), PrizeCount);
}

std::int32_t OfRimItem(std::int32_t i) {
    // A turn of PointerSector - i sectors brings item i under the pointer, and stops that turn's prize there.
    return Modulo(static_cast<std::int64_t>(PointerSector) - i, PrizeCount);
}

}  // namespace FortunePrize
