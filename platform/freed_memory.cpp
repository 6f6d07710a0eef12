#include "platform/freed_memory.h"

#include <malloc.h>

namespace karvel {

void KeepFreedMemoryForTheNextFile() {
  // Fixed thresholds also stop the allocator from moving them itself.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kKeptFreedBytes));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kKeptFreedBytes));
}

}  // namespace karvel
