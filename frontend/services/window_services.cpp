/*
 * Builds the real window services once and hands them out by reference. DefaultServices wires each
 * field to the reader's import, the Yes/No question, the screen-scaled Overwrite window, the list
 * message and a directory-only picker. Services keeps one shared copy that tests overwrite field
 * by field, and DefaultServices lets them call through to the real step.
 */
#include "frontend/services/window_services.h"

#include <QFileDialog>

#include "frontend/dialogs/message_window.h"
#include "frontend/dialogs/twips.h"
#include "frontend/services/program_info.h"
#include "reader/import_ses.h"

namespace karvel {

WindowServices DefaultServices() {
  WindowServices s;
  s.importSESFile = [](const std::string& source, std::string& version, const std::string& target,
                       int32_t identifyOnly, const RunHooks& run) {
    return ImportSESFile(source, version, target, identifyOnly, run);
  };
  s.askYesNo = AskQuestion;
  s.askOverwrite = [](QWidget* owner, const QString& message, OverwriteAnswer& last) {
    return AskOverwrite(owner, TwipScale::OfScreen(), kProgramTitle, message, last);
  };
  s.showList = ShowListMessage;
  s.browseForFolder = [](QWidget* owner, const QString& prompt, const QString& initial) {
    return QFileDialog::getExistingDirectory(owner, prompt, initial, QFileDialog::ShowDirsOnly);
  };
  return s;
}

WindowServices& Services() {
  // Built on the first call only; a field assigned later stays in place for every later caller
  // until it is assigned again.
  static WindowServices services = DefaultServices();
  return services;
}

}  // namespace karvel
