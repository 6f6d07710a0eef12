#pragma once
// A block whose left and right gains differ is given one common gain, so that
// the clip plays at one level: the volume the library finds for the pair,
// turned back into a linear gain.

namespace karvel {

enum class GainRule {
  A,  // the louder of the two gains
  C,  // the root mean square of the two gains
};

// Leaves equal gains, and a pair holding a NaN, as they are.
void EqualiseBlockGains(double& left, double& right, GainRule rule);

}  // namespace karvel
