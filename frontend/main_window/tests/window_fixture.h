#pragma once
// A main window in a sandbox: a temporary folder that is the only volume, the
// program's folder and the home of the settings file; message boxes are
// recorded instead of shown, and the About window of start-up is left closed.

#include <gtest/gtest.h>

#include <QDialog>
#include <QSettings>
#include <QTest>
#include <QtWidgets>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foldertree/volumes.h"
#include "frontend/main_window/main_window.h"
#include "frontend/services/qt_hooks.h"
#include "frontend/services/window_services.h"
#include "platform/hooks.h"
#include "testing/test_files.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace karvel::testing {

struct ShownMessage {
  std::string title;
  std::string text;
  std::string details;  // of a message that names many items: every one
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallQtHooks();
    GetHooks().showMessage = [this](const std::string& title, const std::string& text,
                                    MessageIcon) {
      messages.push_back({title, text, {}});
    };
    // A message that names many items is recorded with the text of its
    // first ones.
    Services().showList = [this](QWidget*, const ListMessage& message) {
      messages.push_back({message.title.toStdString(), ListMessageText(message).toStdString(),
                          ListMessageDetails(message).toStdString()});
    };
    // No modal question may wait for an answer: the scan's and the batch's
    // questions are recorded and answered No, the Overwrite window Cancel,
    // the folder picker cancelled. Tests script other answers.
    Services().askYesNo = [this](QWidget*, const QString& title, const QString& text, MessageIcon,
                                 bool) {
      questions.push_back({title.toStdString(), text.toStdString(), {}});
      return false;
    };
    Services().askOverwrite = [](QWidget*, const QString&, OverwriteAnswer&) {
      return OverwriteAnswer::Cancel;
    };
    Services().browseForFolder = [](QWidget*, const QString&, const QString&) { return QString(); };
    const QString root = Folder();
    SetVolumeSource([root] { return QList<Volume>{{root, QStringLiteral("ext4"), {}, false}}; });
  }
  void TearDown() override {
    window.reset();
    SetVolumeSource({});
    GetHooks() = Hooks{};
    Services() = DefaultServices();
  }

  QString Folder() const { return QString::fromStdString(temp.path()); }
  QString SettingsFile() const { return Folder() + QStringLiteral("/config/Karvel.ini"); }

  // Writes one stored value before the window starts ("SETTINGS/Language").
  void Store(const QString& key, const QString& value) {
    QSettings store(SettingsFile(), QSettings::IniFormat);
    store.setValue(key, value);
  }
  QString Stored(const QString& key) {
    QSettings store(SettingsFile(), QSettings::IniFormat);
    return store.value(key).toString();
  }

  // before: runs between building the window and its start-up.
  MainWindow& Start(const std::function<void(MainWindow&)>& before = {}) {
    MainWindowSetup setup;
    setup.settingsFile = SettingsFile();
    setup.programFolder = Folder();
    setup.presentAbout = [this](QDialog& about) {
      aboutShown = true;
      mainVisibleAtAbout = window->isVisible();
      statusWindowAtAbout = window->StatusWindow() != nullptr;
      busyAtAbout = QApplication::overrideCursor() != nullptr;
      aboutModal = about.isModal();
    };
    window = std::make_unique<MainWindow>(std::move(setup));
    if (before) before(*window);
    window->Startup();
    return *window;
  }

  // Shows the window and makes it the active one, so focus and key presses
  // go where they go for a user. Call it as ASSERT_TRUE(ShowActive(w)): a
  // test has no use for a window that did not become active.
  [[nodiscard]] static ::testing::AssertionResult ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    if (QTest::qWaitForWindowActive(&w)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window did not become active";
  }
  // For helpers that hand the window back and so cannot ASSERT: the
  // exception ends the test, which GoogleTest reports as failed.
  template <class Window>
  static Window& Active(Window& w) {
    if (const ::testing::AssertionResult shown = ShowActive(w); !shown)
      throw std::runtime_error(shown.message());
    return w;
  }

  // Mouse clicks as a user makes them, in the view's viewport.
  static void ClickItem(QTreeWidget* view, QTreeWidgetItem* item) {
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
  }
  // The row's check box, where the style draws it within the item.
  static void ClickItemCheckBox(QTreeWidget* view, QTreeWidgetItem* item) {
    view->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(view->indexFromItem(item, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  }
  // The plus or minus button left of the node.
  static void ClickExpandButton(QTreeWidget* view, QTreeWidgetItem* item) {
    view->scrollToItem(item);
    const QRect rect = view->visualItemRect(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() - view->indentation() / 2, rect.center().y()));
  }
  // A check box's own box; a push button's middle.
  static void Click(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
  }
  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // A key pressed where the focus is.
  static void PressKey(Qt::Key key) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  // Does act (a click that opens a modal window of type Modal) and lets look
  // see the window once it shows; look answers or closes it. Whether it
  // showed.
  template <class Modal>
  static bool WhenShown(const std::function<void()>& act, const std::function<void(Modal&)>& look) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
      if (!modal || !modal->isVisible()) return;
      poll.stop();
      seen = true;
      look(*modal);
    });
    poll.start(10);
    act();
    return seen;
  }
  // Whether each row of the list is ticked, from the top.
  static std::vector<bool> Ticks(const QTreeWidget& list) {
    std::vector<bool> ticks;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      ticks.push_back(list.topLevelItem(i)->checkState(0) == Qt::Checked);
    }
    return ticks;
  }

  TempDir temp;
  std::unique_ptr<MainWindow> window;
  std::vector<ShownMessage> messages;
  std::vector<ShownMessage> questions;
  bool aboutShown = false;
  bool mainVisibleAtAbout = false;
  bool statusWindowAtAbout = true;
  bool busyAtAbout = true;
  bool aboutModal = false;
};

}  // namespace karvel::testing
