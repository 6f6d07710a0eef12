/*
 * One program-wide Options object, built at the first GetOptions call and shared by all callers.
 */
#include "platform/options.h"

namespace karvel {

Options& GetOptions() {
  static Options options;
  return options;
}

}  // namespace karvel
