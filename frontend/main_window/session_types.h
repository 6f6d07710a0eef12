#pragma once
// The nine session types the program reads, oldest first, and the bit mask
// that stores which of them are ticked: type i (1 to 9) is the bit of value
// 2 to the power i; the bit of value 1 belongs to no type.

#include <QString>
#include <array>
#include <cstdint>

namespace karvel {

inline constexpr int kSessionTypeCount = 9;

// Type i is element i - 1.
const std::array<QString, kSessionTypeCount>& SESFileTypeNames();

// Every type ticked: 1022.
inline constexpr int16_t kAllSessionTypes = 1022;

inline int16_t SessionTypeBit(int i) {
  return static_cast<int16_t>(1 << i);
}

}  // namespace karvel
