#pragma once
// The program's title, version and web page.

#include <QString>

namespace karvel {

inline const QString kProgramTitle = QStringLiteral("Karvel");

// major "##" (nothing for 0), ".", minor "0", ".", the revision as its last
// two digits: 1, 5, 0 gives "1.5.00"; 0, 5, 123 gives ".5.23".
QString VersionText(int major, int minor, int revision);
// This build's version text.
QString VersionText();

// "Karvel - Version 1.5.00".
QString MainWindowCaption();

// The program's web page: an https address whose path is the program title in
// lower case followed by ".html".
QString WebPageURL();

// Opens an https address in the desktop's browser; anything else is refused.
// Reports nothing either way, as a failed open shows nothing.
bool OpenWebPage(const QString& address);

}  // namespace karvel
