#pragma once
// The main window: every control of its layout as a named member, the
// variables its handlers share, and the handlers themselves. Each group of
// handlers lives in the file named beside it:
//   main_window.cpp          layout, menus, keys, start-up and shut-down
//   settings.cpp             LoadSettings / SaveSettings
//   file_list.cpp            the file list: columns, sorting, totals, ticks
//   session_type_filter.cpp  the list of session types and its buttons
//   folder_scan.cpp          the scan of a folder and the tree's events
//   batch_conversion.cpp     the Convert button and the progress frame
//   target_folder.cpp        the target folder options and the folder picker
//   re_encoding.cpp          the language re-encoding and the path-name option

#include <QMainWindow>
#include <QString>
#include <QTreeWidgetItem>
#include <array>
#include <cstdint>
#include <functional>

#include "frontend/dialogs/twips.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSettings;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace karvel {

class CheckListView;
class FileListView;
class FolderTree;
class ProgressStatus;

// What the window needs from its surroundings. The defaults are the real
// program's; tests replace them.
struct MainWindowSetup {
  // The INI file of the settings; empty: the user's configuration folder.
  QString settingsFile;
  // The folder that stands in for missing paths (the program's own folder).
  QString programFolder;
  // Shows the About window at the end of start-up; the default runs it
  // modally. Tests look at it or leave it closed.
  std::function<void(QDialog& about)> presentAbout;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowSetup setup = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up sequence after the window is built: settings, ticks, the
  // last folder, the first scan and the About window.
  void Startup();

  // One conversion of twips into this window's pixels.
  const TwipScale& Twips() const { return twips_; }
  const MainWindowSetup& Setup() const { return setup_; }

  // Long work (start-up, a scan, a batch) holds one of these while it runs. A
  // close asked for meanwhile waits until the last one ends, so nothing is
  // torn down under the running work.
  class WorkScope {
   public:
    explicit WorkScope(MainWindow& window);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

   private:
    MainWindow& window_;
  };
  bool WorkRunning() const { return workDepth_ > 0; }
  // A close was asked for while work runs; it happens when the work ends.
  bool ClosePending() const { return closePending_; }

  // How often the window has asked for a rescan (SESFileRefresh) so far.
  int RefreshRequests() const { return refreshRequests_; }

  // --- Menus ---------------------------------------------------------------
  QMenu* mnuFileMain = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuWindowMain = nullptr;
  QAction* mnuWindowCentre = nullptr;
  QMenu* mnuHelpMain = nullptr;
  QAction* mnuHelpDonate = nullptr;
  QAction* mnuHelpDummy0 = nullptr;  // the separator
  QAction* mnuHelpAbout = nullptr;

  // --- "Path" --------------------------------------------------------------
  QGroupBox* PathFrame = nullptr;
  ::karvel::FolderTree* FolderTree = nullptr;
  QCheckBox* AutoRefreshCheck = nullptr;
  QPushButton* RefreshNowButton = nullptr;
  QCheckBox* ScanSubfoldersCheck = nullptr;

  // --- "Types of SES Files to Display" -------------------------------------
  QGroupBox* Frame1 = nullptr;
  CheckListView* SESFileTypes = nullptr;
  // 0 "Select All", 1 "Select AA3", 2 "Invert".
  std::array<QPushButton*, 3> ResetlButton{};

  // --- "SES Files" ---------------------------------------------------------
  QGroupBox* FileFrame = nullptr;
  FileListView* FileList = nullptr;
  QLabel* Label1 = nullptr;  // "Total Files"
  QLabel* TotFilesLabel = nullptr;
  QLabel* Label2 = nullptr;  // "Total Bytes"
  QLabel* TotBytesLabel = nullptr;
  QGroupBox* TargetOptionsFrame = nullptr;
  // 0 "Source Folders", 1 "Specific Folder...".
  std::array<QRadioButton*, 2> TargetOption{};
  QLineEdit* TargetTextBox = nullptr;  // read-only
  QToolButton* FileButton = nullptr;   // "Browse"

  // --- "File Options" ------------------------------------------------------
  QGroupBox* ButtonFrame = nullptr;
  // 0 "Select All", 1 "Select None", 2 "Invert".
  std::array<QPushButton*, 3> FileActionButton{};
  QPushButton* ConvertButton = nullptr;
  QCheckBox* NonEnglishCheck = nullptr;
  QComboBox* LanguageList = nullptr;
  QCheckBox* NoPathNamesCheck = nullptr;

  // --- Progress of a batch (hidden except during a conversion) -------------
  QFrame* ProgressFrame = nullptr;
  QLabel* Label3 = nullptr;  // "Converting - Please Wait"
  QProgressBar* ProgressBar = nullptr;

  // --- Variables the handlers share ----------------------------------------
  bool RefreshRequested = false;  // the next scan request scans with Auto Refresh off
  bool SuppressTypeCheck = false;
  bool SuppressTypeRefresh = false;
  QString LastDir;         // the folder last scanned
  int16_t FileFilter = 0;  // bit i set: session type i (1 to 9) ticked
  // Widths of the file list's columns in twips: Folder, File, Version,
  // Created, Bytes.
  std::array<double, 5> ColWidths{};

  // --- Start-up and shut-down (main_window.cpp) ----------------------------
  void mnuFileExit_Click();
  void mnuWindowCentre_Click();
  void mnuHelpDonate_Click();
  void mnuHelpAbout_Click();
  // The modal "Reading data..." window of start-up; null while none is shown.
  ProgressStatus* StatusWindow() const { return progressStatus_; }

  // --- Settings (settings.cpp) ---------------------------------------------
  void LoadSettings();
  void SaveSettings();

  // --- File list (file_list.cpp) -------------------------------------------
  void SetColumns();
  void SetFolderColMinWidth();
  void UpdateTotals();
  static int32_t GetNumberChecked(const QTreeWidget& xList);
  void FileList_ColumnClick(int column);
  void FileList_ItemClick(QTreeWidgetItem* item);
  void FileActionButton_Click(int index);

  // --- Session type filter (session_type_filter.cpp) -----------------------
  void SESFileTypes_ItemCheck(QTreeWidgetItem* item);
  void SESFileTypes_ItemClick(QTreeWidgetItem* item);
  void ResetlButton_Click(int index);
  // Ticks the nine rows from FileFilter; no rule, no rescan.
  void TickSessionTypes(int16_t fileFilter);
  // The mask of the ticked rows.
  int16_t TickedSessionTypes() const;

  // --- Folder scan (folder_scan.cpp) ---------------------------------------
  void SESFileRefresh();
  // node: a node of FolderTree (its key is FolderTree::NodeKey(node)).
  void FolderTree_NodeClick(QTreeWidgetItem* node);
  void FolderTree_Collapse(QTreeWidgetItem* node);
  void FolderTree_Expand(QTreeWidgetItem* node);
  void FullDirFileList(QString& path, const QString& searchStr, bool recurse, int32_t fileCount,
                       int32_t& dirCount);
  void GoToLastItem(const QString& tDir);
  void AutoRefreshCheck_Click();
  void ScanSubfoldersCheck_Click();
  void RefreshNowButton_Click();

  // --- Batch conversion (batch_conversion.cpp) -----------------------------
  void ConvertButton_Click();
  void SetFramesAccess(bool state);

  // --- Target folder (target_folder.cpp) -----------------------------------
  void FileButton_Click();
  void TargetOption_Click(int index);
  void TargetTextBox_GotFocus();
  // Selects the whole text of the control that has the focus.
  void SelectAllText();
  // The target folder as a local path (foldertree/local_path.h); the text box
  // shows it readably. A text put into the box directly is taken as it is.
  QString TargetFolder() const;
  void SetTargetFolder(const QString& path);

  // --- Re-encoding and path names (re_encoding.cpp) ------------------------
  void NonEnglishCheck_Click();
  void NoPathNamesCheck_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void MoveToStoredPlace(double left, double top);
  void BuildMenus();
  void ConnectHandlers();
  void Form_Unload();
  void EndWork();
  void ShowAbout();
  void RequestRefresh();

  MainWindowSetup setup_;
  TwipScale twips_;
  ProgressStatus* progressStatus_ = nullptr;
  int workDepth_ = 0;
  int refreshRequests_ = 0;
  bool closePending_ = false;
  bool unloaded_ = false;
  // The file list's sort column and direction.
  int sortKey_ = 0;
  bool sortDescending_ = false;
  QString targetFolder_;  // the path the target text box shows
};

}  // namespace karvel
