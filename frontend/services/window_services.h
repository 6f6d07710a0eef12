#pragma once
// What the scan, the batch and the target folder call outside the window: the
// reader's entry point and the questions put to the user. The defaults are
// the real ones; tests replace them to script the answers.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "frontend/dialogs/list_message.h"
#include "frontend/dialogs/overwrite_window.h"
#include "platform/hooks.h"

class QWidget;

namespace karvel {

struct WindowServices {
  // ImportSESFile(sourcePath, versionText, targetPath, identifyOnly, run).
  std::function<int32_t(const std::string&, std::string&, const std::string&, int32_t,
                        const RunHooks&)>
      importSESFile;
  // A question with the buttons Yes and No; true for Yes. defaultNo: No is
  // the default button.
  std::function<bool(QWidget* owner, const QString& title, const QString& text, MessageIcon icon,
                     bool defaultNo)>
      askYesNo;
  // The Overwrite window. lastAnswer: the answer given last, whose button
  // gets the focus; set to the new answer when a button gave one.
  std::function<OverwriteAnswer(QWidget* owner, const QString& message,
                                OverwriteAnswer& lastAnswer)>
      askOverwrite;
  // A message that names many items (a batch's final count, a scan's note),
  // fitted to the screen, with every item in its details.
  std::function<void(QWidget* owner, const ListMessage& message)> showList;
  // The folder picker: the chosen folder, or empty when cancelled.
  std::function<QString(QWidget* owner, const QString& prompt, const QString& initialFolder)>
      browseForFolder;
};

// The services in use; the real ones until a test changes them.
WindowServices& Services();
// The real services.
WindowServices DefaultServices();

}  // namespace karvel
