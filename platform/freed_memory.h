#pragma once
// How the process keeps the memory a conversion frees.

namespace karvel {

// A batch converts file after file, and each one builds tables of the same
// size as the last. By default the allocator hands large freed blocks back to
// the system at every model reset and the next file faults them in again,
// page by page, which costs more than the conversion's own work for sessions
// of many clips. This keeps up to kKeptFreedBytes of freed memory for reuse;
// blocks larger than that still go back at once. Call it once, at start-up.
// The program does not: measured over a batch it is faster, but it raises the
// peak (conversion_figures, "--batch-kept" against "--batch-plain").
void KeepFreedMemoryForTheNextFile();

inline constexpr long kKeptFreedBytes = 64L << 20;

}  // namespace karvel
