#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "foldertree/folder_tree.h"
#include "frontend/main_window/check_list_view.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "frontend/services/window_services.h"
#include "platform/options.h"

namespace karvel {
namespace {

using testing::WindowTest;
using testing::WriteWholeFile;

QStringList TickedTypes(const MainWindow& w) {
  QStringList ticked;
  for (int i = 0; i < w.SESFileTypes->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = w.SESFileTypes->topLevelItem(i);
    if (row->checkState(0) == Qt::Checked) ticked << row->text(0);
  }
  return ticked;
}

TEST_F(WindowTest, FirstStartWithoutSettings) {
  // A session in the program's folder, which a scan would list.
  WriteWholeFile(temp.file("take.ses"), "COOLNESS");
  MainWindow& w = Start();

  EXPECT_EQ(w.windowTitle(), QStringLiteral("Karvel - Version 1.5.00"));
  EXPECT_EQ(TickedTypes(w).size(), 9);
  EXPECT_EQ(w.FileFilter, 1022);
  EXPECT_EQ(w.FileList->topLevelItemCount(), 0);
  EXPECT_EQ(w.TotFilesLabel->text(), QStringLiteral("0"));
  EXPECT_EQ(w.TotBytesLabel->text(), QStringLiteral("0"));
  EXPECT_EQ(w.LastDir, Folder());
  EXPECT_EQ(w.TargetTextBox->text(), Folder());
  EXPECT_TRUE(w.TargetOption[0]->isChecked());
  EXPECT_FALSE(w.AutoRefreshCheck->isChecked());
  EXPECT_TRUE(w.RefreshNowButton->isEnabled());
  EXPECT_FALSE(w.ScanSubfoldersCheck->isChecked());
  EXPECT_FALSE(w.NonEnglishCheck->isChecked());
  EXPECT_FALSE(w.NoPathNamesCheck->isChecked());
  EXPECT_EQ(w.LanguageList->currentText(), QStringLiteral("Central European"));
  EXPECT_EQ(w.LanguageList->count(), 12);
  EXPECT_FALSE(w.ProgressFrame->isVisible());
  EXPECT_TRUE(messages.empty());

  // The columns at their default widths: each shows its whole caption in the
  // header's font with the header's margins, Folder and File share what the
  // other three leave in the proportion 3350 : 2880, and together they fill
  // the list short of a vertical scroll bar (the file list's tests check
  // what the cells show).
  QHeaderView* header = w.FileList->header();
  const QFontMetrics captions(header->font());
  const int headerMargins = 2 * w.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  int sum = 0;
  for (int i = 0; i < 5; ++i) {
    const QString caption = w.FileList->headerItem()->text(i);
    EXPECT_GE(w.FileList->columnWidth(i), captions.horizontalAdvance(caption) + headerMargins)
        << caption.toStdString();
    sum += w.FileList->columnWidth(i);
  }
  const int folder = w.FileList->columnWidth(FileListView::Folder);
  const int file = w.FileList->columnWidth(FileListView::File);
  EXPECT_NEAR(folder * 2880.0 / 3350.0, file, 1.5);
  const int inside =
      w.FileList->width() - 2 * w.FileList->frameWidth() -
      w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w.FileList->verticalScrollBar());
  EXPECT_LE(sum, inside);
  EXPECT_GE(sum, inside - 1);

  // 15360 x 9000 twips with the frame and title bar, fixed, no maximise.
  const int frame = w.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  EXPECT_EQ(w.width() + 2 * frame, w.Twips().Px(15360));
  EXPECT_EQ(w.height() + title + 2 * frame, w.Twips().Px(9000));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

  // The About window comes last: the window shown, "Reading data..." gone,
  // the pointer back to normal.
  EXPECT_TRUE(aboutShown);
  EXPECT_TRUE(aboutModal);
  EXPECT_TRUE(mainVisibleAtAbout);
  EXPECT_FALSE(statusWindowAtAbout);
  EXPECT_FALSE(busyAtAbout);
}

TEST_F(WindowTest, MenusAndCaptions) {
  MainWindow& w = Start();
  QStringList menus;
  for (QAction* menu : w.menuBar()->actions()) {
    QStringList entries;
    for (QAction* entry : menu->menu()->actions()) {
      entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    }
    menus << menu->text() + u':' + entries.join(u',');
  }
  EXPECT_EQ(menus, QStringList({QStringLiteral("&File:E&xit"), QStringLiteral("&Window:&Centre"),
                                QStringLiteral("&Help:&Donate,-,&About")}));
  EXPECT_EQ(w.ConvertButton->text(), QStringLiteral("&Convert"));
  EXPECT_TRUE(w.ConvertButton->font().bold());
  EXPECT_TRUE(w.FileFrame->font().bold());
  EXPECT_FALSE(w.NonEnglishCheck->font().bold());
  EXPECT_TRUE(w.TargetTextBox->isReadOnly());
  EXPECT_EQ(w.FileList->headerItem()->text(FileListView::Version), QStringLiteral("SES File Type"));
}

// Esc in any control, File > Exit and the close box all close the window
// and save the settings. Esc goes to the control that has the focus after
// the user's last click.
TEST_F(WindowTest, EveryWayOutSavesTheSettings) {
  // After the user's click, Esc is pressed where the focus then is.
  const auto escapeAfter = [](void (*click)(MainWindow&), QWidget* (*focus)(MainWindow&)) {
    return [=](MainWindow& w) {
      click(w);
      ASSERT_EQ(QApplication::focusWidget(), focus(w));
      PressKey(Qt::Key_Escape);
    };
  };
  const std::vector<std::function<void(MainWindow&)>> ways = {
      // The click on Auto Refresh has left the focus on the type list.
      escapeAfter([](MainWindow&) {}, [](MainWindow& w) -> QWidget* { return w.SESFileTypes; }),
      escapeAfter(
          [](MainWindow& w) {
            QTest::mouseClick(w.FileList->viewport(), Qt::LeftButton, {},
                              w.FileList->viewport()->rect().center());
          },
          [](MainWindow& w) -> QWidget* { return w.FileList; }),
      // A click on a folder scans it and leaves the focus in the tree.
      escapeAfter(
          [](MainWindow& w) { ClickItem(w.FolderTree->TreeView(), w.FolderTree->SelectedItem()); },
          [](MainWindow& w) -> QWidget* { return w.FolderTree->TreeView(); }),
      [](MainWindow& w) { w.mnuFileExit->trigger(); },
      [](MainWindow& w) { w.close(); },
  };
  for (size_t i = 0; i < ways.size(); ++i) {
    QFile::remove(SettingsFile());
    MainWindow& w = Start();
    ASSERT_TRUE(ShowActive(w));
    Click(w.AutoRefreshCheck);
    ASSERT_TRUE(w.AutoRefreshCheck->isChecked());
    ways[i](w);
    EXPECT_FALSE(w.isVisible()) << i;
    EXPECT_EQ(Stored(QStringLiteral("SETTINGS/AutoRefresh")), QStringLiteral("1")) << i;
  }
}

// Return, and Enter on the keypad, press the main window's focused button as
// Space does; on a check box they change nothing.
TEST_F(WindowTest, ReturnPressesTheFocusedButton) {
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  for (const char* path : {"/x/a.ses", "/x/b.ses"}) {
    w.FileList->AddRow(ReadFileRow(QString::fromLatin1(path), QStringLiteral("Audition 3.0")));
  }
  const auto pressOn = [](QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);
    QTest::keyClick(control, key, modifiers);
  };
  pressOn(w.FileActionButton[0], Qt::Key_Return);  // Select All
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{true, true}));
  pressOn(w.FileActionButton[2], Qt::Key_Enter, Qt::KeypadModifier);  // Invert
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, false}));
  pressOn(w.FileActionButton[2], Qt::Key_Space);  // as Space does
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{true, true}));

  int browsed = 0;
  Services().browseForFolder = [&](QWidget*, const QString&, const QString&) {
    ++browsed;
    return QString();
  };
  pressOn(w.FileButton, Qt::Key_Return);
  EXPECT_EQ(browsed, 1);

  const bool autoRefresh = w.AutoRefreshCheck->isChecked();
  pressOn(w.AutoRefreshCheck, Qt::Key_Return);
  EXPECT_EQ(w.AutoRefreshCheck->isChecked(), autoRefresh);
  EXPECT_TRUE(w.isVisible());
}

// A close asked for while work runs waits for the work to end.
TEST_F(WindowTest, CloseWaitsForRunningWork) {
  MainWindow& w = Start();
  {
    MainWindow::WorkScope work(w);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
  }
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
}

// A close that arrives while start-up lets pending events run is carried out
// once start-up's work is done; the About window is not shown then.
TEST_F(WindowTest, CloseDuringStartupWaitsForIt) {
  bool workRunningAtClose = false;
  MainWindow& w = Start([&](MainWindow& w) {
    QTimer::singleShot(0, &w, [&w, &workRunningAtClose] {
      workRunningAtClose = w.WorkRunning();
      w.close();
    });
  });
  EXPECT_TRUE(workRunningAtClose);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(aboutShown);
  EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, CentreMovesTheWindowToTheScreensMiddle) {
  MainWindow& w = Start();
  w.move(w.Twips().Px(90000), w.Twips().Px(-30000));
  w.mnuWindowCentre->trigger();
  const QRect screen = w.screen()->geometry();
  const QPoint offset = w.frameGeometry().center() - screen.center();
  EXPECT_LE(std::abs(offset.x()), 1);
  EXPECT_LE(std::abs(offset.y()), 1);
}

}  // namespace
}  // namespace karvel
