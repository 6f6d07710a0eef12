#pragma once
// The scan of a folder into the file list, as the window runs it: the frames
// disabled, the busy pointer, the caption naming the folder at hand, rows
// added in batches, and one note for whatever could not be read.

#include <QString>
#include <cstdint>

namespace karvel {

class MainWindow;

// Whether a scan is running (its walk lets window events run between
// folders, and a handler may ask for another scan meanwhile).
bool ScanRunning();

// Asks the running scan to stop and start again from the top, so that the
// list shows what the latest request asked for.
void RequestRescan();

// Scans LastDir (steps: the list emptied, the frames disabled, the walk, the
// frames enabled, the totals); a request for another scan while it runs
// restarts it.
void ScanLastDir(MainWindow& window);

// Walks path into the file list; returns the number of subfolders met.
int32_t ListSessionsInto(MainWindow& window, const QString& path, const QString& pattern,
                         bool recurse);

// Whether a folder is the root of a mounted volume ("/" among them).
bool IsVolumeRoot(const QString& folder);

}  // namespace karvel
