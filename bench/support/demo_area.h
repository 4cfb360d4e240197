#pragma once
// Where the benchmarks turn their pictures: the demonstration window's picture area, with the
// panel of option boxes left of it; logical pixels.

#include <cstdint>

namespace swivex::bench {

constexpr int32_t kAreaWidth = 723, kAreaHeight = 652;
constexpr int32_t kPanelWidth = 97;

} // namespace swivex::bench
