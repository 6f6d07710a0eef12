#pragma once
// The languages offered for re-encoding names, with the character set each
// one reads a written document in. The index is the position in the
// language list and the stored setting.

#include <array>

namespace karvel {

struct LanguageCharset {
  const char* Name;
  const char* CharSet;
};

inline constexpr int kLanguageCount = 12;

const std::array<LanguageCharset, kLanguageCount>& Languages();

}  // namespace karvel
