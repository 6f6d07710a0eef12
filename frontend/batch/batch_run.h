#pragma once
// The batch conversion of the ticked files of a list: the checks and the
// question before it, each file through the reader and the writer (with the
// Overwrite question where its document exists), and the final count. It
// knows the window that runs it only through what is handed in here.

#include <QString>
#include <functional>

class QProgressBar;
class QWidget;

namespace karvel {

// The list the batch works through, each row as it stands when the batch
// comes to it: the batch lets window events run between two files.
struct BatchList {
  std::function<int()> rowCount;
  std::function<bool(int row)> ticked;
  std::function<QString(int row)> path;  // the row's file, a local path text
  std::function<void(int row)> untick;   // the row's document was written
};

// How the batch shows itself in the window that runs it.
struct BatchWindow {
  QWidget* owner = nullptr;  // the questions and messages stand over it
  BatchList list;
  // Shown centred over its parent while files are converted; the bar in it
  // counts the files started.
  QWidget* progressFrame = nullptr;
  QProgressBar* progressBar = nullptr;
  // Whether a close of the window has been asked for: the batch then stops
  // between two files and shows no count.
  std::function<bool()> closePending;
};

// What the user asked of the batch.
struct BatchRequest {
  bool beside = true;             // "Source Folders": each document beside its source
  QString specificFolder;         // else "Specific Folder...": this folder
  bool reencode = false;          // "Set Language Translation Using..."
  const char* charset = nullptr;  // the language's character set; null: none chosen
  bool noPathNames = false;       // "Don't write path names in SESX files"
};

// Runs the whole batch from the Convert button.
void RunBatchConversion(const BatchWindow& window, const BatchRequest& request);

}  // namespace karvel
