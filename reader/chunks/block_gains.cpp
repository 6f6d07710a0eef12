/*
 * Gives an unequal gain pair one shared gain, choosing the library's pan and volume conversion by
 * the rule.
 */
#include "reader/chunks/block_gains.h"

#include <cmath>

#include "platform/library_binder.h"

namespace karvel {

void EqualiseBlockGains(double& left, double& right, GainRule rule) {
  if (std::isnan(left) || std::isnan(right) || left == right) return;
  double pan = 0;
  double volume = 0;
  if (rule == GainRule::A) {
    lib::LeftRightToPanVolA_Old(left, right, pan, volume);
  } else {
    lib::LeftRightToPanVolC(left, right, pan, volume);
  }
  // The pan is dropped, and both channels take the volume converted back to a gain.
  left = right = lib::ConvertGainBack(volume);
}

}  // namespace karvel
