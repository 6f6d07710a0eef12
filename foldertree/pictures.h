#pragma once
// The folder tree's pictures, under their keys.

#include <QIcon>
#include <QString>
#include <QStringList>

namespace karvel {

// The twelve picture keys, in order.
const QStringList& PictureKeys();
// The picture of a key; an empty icon for an unknown key.
QIcon Picture(const QString& key);
// The picture key of a filled node by its drive type.
QString DrivePictureKey(int driveType);

}  // namespace karvel
