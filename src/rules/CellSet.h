#pragma once
#include <cstdint>

#include "rules/BoardTypes.h"

namespace Rules {

// A set of board cells, bit i for CellIndex i, so that one step from every cell of a set is a few shifts.
__extension__ using CellSet = unsigned __int128;
static_assert(kCellCount <= 128);

constexpr CellSet Bit(CellIndex c) {
    return CellSet{1} << c;
}
constexpr CellSet RowCells(int row) {
    return ((CellSet{1} << kColumns) - 1) << (kColumns * (row - 1));
}
inline CellIndex PopLowest(CellSet& set) {
    const auto low = static_cast<uint64_t>(set);
    const int i = low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(set >> 64));
    set &= set - 1;
    return static_cast<CellIndex>(i);
}

}  // namespace Rules
