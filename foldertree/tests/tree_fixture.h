/*
 * Builds, for each test, a temporary folder that holds five volume folders, and a fake mount list
 * of six entries over them, one of which is a proc pseudo file system. It makes fixed/a the
 * current folder and turns every message the control shows into "title: text" in messages.
 * TearDown puts the hook, the current folder and the volume source back, and the temporary folder
 * is removed when the fixture is destroyed. Children and Roots turn a tree into lists of text for
 * the tests to compare.
 */
#pragma once
// A temporary folder tree on five fake volumes of different types, the
// current folder inside the fixed one, and the messages the control shows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <ostream>
#include <string>
#include <vector>

#include "foldertree/folder_tree.h"
#include "foldertree/volumes.h"
#include "platform/hooks.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
// The list is printed as one brace-enclosed line of its items separated by commas.
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{' << texts.join(", ").toStdString() << '}';
}

namespace karvel::testing {

class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    root = temp.path();
    fixed = root + "/fixed";
    usb = root + "/usb";
    cd = root + "/cd";
    net = root + "/net";
    ram = root + "/ram";
    // Each folder serves a case: b gives a a subfolder; ~CustomTree~ has the placeholder's name;
    // .dot and .h are hidden; OldRecycled and Recycled test the picture; empty and cd start with
    // nothing in them.
    for (const char* folder : {"fixed/a/b", "fixed/a/~CustomTree~/inner", "fixed/.dot/x",
                               "fixed/Recycled", "fixed/OldRecycled/x", "fixed/empty",
                               "fixed/onlyhidden/.h", "usb/music", "cd", "net/share", "ram/tmp"})
      ASSERT_TRUE(QDir(root).mkpath(folder));
    // A file in a, so a's children show that only folders are listed.
    QFile(fixed + "/a/file.txt").open(QIODevice::WriteOnly);
    // The link's target "." resolves to fixed itself, so following it would go on without end.
    ASSERT_TRUE(QFile::link(".", fixed + "/loop"));  // a link to its own folder

    // usb is the only volume marked removable, and root + "/proc" has no folder behind it.
    SetVolumeSource([this] {
      return QList<Volume>{{usb, "vfat", "STICK", true},        {fixed, "ext4", "DATA", false},
                           {root + "/proc", "proc", "", false}, {cd, "iso9660", "DISC", false},
                           {net, "nfs4", "SERVER", false},      {ram, "tmpfs", "", false}};
    });
    // Saved so TearDown can restore the process-wide current folder for later tests.
    oldCurrent = QDir::currentPath();
    QDir::setCurrent(fixed + "/a");
    // Each message is kept as "title: text", the form the unmounted-drive test compares against.
    GetHooks().showMessage = [this](const std::string& title, const std::string& text,
                                    MessageIcon) { messages.push_back(title + ": " + text); };
  }
  // The steps undo SetUp in reverse order.
  void TearDown() override {
    GetHooks().showMessage = nullptr;
    QDir::setCurrent(oldCurrent);
    SetVolumeSource(nullptr);
  }

  // The texts of node's children (placeholders as "+").
  static QStringList Children(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
      texts << (FolderTree::IsPlaceholder(node->child(i)) ? "+" : node->child(i)->text(0));
    return texts;
  }
  // Keeps the parentless nodes in the order Nodes gives them, so the tests compare root order as
  // well.
  static QStringList Roots(const FolderTree& tree) {
    QStringList texts;
    for (const QTreeWidgetItem* node : tree.Nodes())
      if (!node->parent()) texts << node->text(0);
    return texts;
  }

  // Deleted with its contents when the fixture is destroyed, after TearDown.
  QTemporaryDir temp;
  // Absolute paths under the temporary folder; oldCurrent is the working folder from before SetUp.
  QString root, fixed, usb, cd, net, ram, oldCurrent;
  std::vector<std::string> messages;
};

}  // namespace karvel::testing
