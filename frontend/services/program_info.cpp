/*
 * Builds the program's version text and caption from build-time numbers, and opens only
 * well-formed https addresses.
 */
#include "frontend/services/program_info.h"

#include <QDesktopServices>
#include <QUrl>

namespace karvel {

QString VersionText(int major, int minor, int revision) {
  const QString majorText = major == 0 ? QString() : QString::number(major);
  // Padding to at least four digits before taking the last two: revision 5 gives "0005", so "05";
  // 123 gives "00123", so "23".
  const QString revisionText =
      QStringLiteral("00") + QString::number(revision).rightJustified(2, u'0');
  return majorText + u'.' + QString::number(minor) + u'.' + revisionText.right(2);
}

QString VersionText() {
  return VersionText(KARVEL_VERSION_MAJOR, KARVEL_VERSION_MINOR, KARVEL_VERSION_REVISION);
}

QString MainWindowCaption() {
  return kProgramTitle + QStringLiteral(" - Version ") + VersionText();
}

QString WebPageURL() {
  return QStringLiteral(KARVEL_WEB_PAGE_URL);
}

bool OpenWebPage(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  // Refused: invalid addresses, schemes other than https and addresses without a host.
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
    return false;
  }
  QDesktopServices::openUrl(url);
  return true;
}

}  // namespace karvel
