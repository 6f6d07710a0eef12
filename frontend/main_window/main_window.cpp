/*
 * Builds the main window: its menus, a fixed-size layout placed in twips, the wiring of every
 * control to its handler, and a filter over the application's key presses. Startup runs inside a
 * WorkScope, loads the settings, ticks the session types, opens the tree at the last folder and
 * refreshes with a progress caption shown, then presents the About window. WorkScope counts nested
 * work; a close asked for while work runs is only remembered by closeEvent and is carried out by
 * EndWork once the outermost scope ends. Form_Unload saves the settings once, however often the
 * window closes.
 */
#include "frontend/main_window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "frontend/dialogs/held_keys.h"
#include "frontend/main_window/about_window.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/folder_tree_host.h"
#include "frontend/main_window/languages.h"
#include "frontend/main_window/program_icon.h"
#include "frontend/main_window/progress_status.h"
#include "frontend/main_window/session_types.h"
#include "frontend/services/program_info.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

// The fonts of the layout: the system's default font at the named size.
QFont LayoutFont(double points, bool bold) {
  // Starts from the application font so the face follows the system; only the size and weight are
  // set.
  QFont font = QApplication::font();
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Makes a child at a place given in twips, in the layout's regular font (a
// bold frame would otherwise hand its font down).
template <typename Widget>
Widget* Place(QWidget* parent, const TwipScale& twips, double left, double top, double width,
              double height) {
  auto* widget = new Widget(parent);
  widget->setFont(LayoutFont(8.25, false));
  widget->setGeometry(twips.Rect(left, top, width, height));
  return widget;
}

QGroupBox* PlaceFrame(QWidget* parent, const TwipScale& twips, const QString& caption, double left,
                      double top, double width, double height) {
  auto* frame = Place<QGroupBox>(parent, twips, left, top, width, height);
  // Only the frame is bold: each control made by Place sets the regular font on itself, so the
  // bold does not reach it.
  frame->setFont(LayoutFont(8.25, true));
  frame->setTitle(caption);
  return frame;
}

// The layout's boxes were drawn for a narrow font. A caption that does not fit
// its box at the regular width is set a little narrower, down to
// three-quarter width; it is never cut where a narrower face still fits.
template <typename Needed>
void Condense(QWidget* control, Needed needed) {
  QFont font = control->font();
  // Tries 95, 90, 85, 80 and 75 percent of the normal width, stopping at the first that fits;
  // needed() is asked again after each font change because it measures in the new font. A caption
  // still too wide at 75 stays at 75.
  for (int stretch = 95; needed() > control->width() && stretch >= 75; stretch -= 5) {
    font.setStretch(stretch);
    control->setFont(font);
  }
}

void FitCaptions(QWidget* root) {
  for (QAbstractButton* control : root->findChildren<QAbstractButton*>()) {
    // Tool buttons (the icon-only browse button) and captionless buttons are left as they are.
    if (qobject_cast<QToolButton*>(control) || control->text().isEmpty()) continue;
    // A push button's size hint has a least width of its own; its caption
    // needs only the text and a small margin.
    const bool pushButton = qobject_cast<QPushButton*>(control) != nullptr;
    const auto needed = [&] {
      if (!pushButton) return control->sizeHint().width();
      QString text = control->text();
      text.remove(u'&');
      // The '&' marks a mnemonic and is not drawn, so it is taken out before measuring; 12 pixels
      // is the margin allowed around the text.
      return control->fontMetrics().horizontalAdvance(text) + 12;
    };
    Condense(control, needed);
  }
  for (QComboBox* list : root->findChildren<QComboBox*>()) {
    Condense(list, [list] { return list->sizeHint().width(); });
  }
}

}  // namespace

MainWindow::WorkScope::WorkScope(MainWindow& window) : window_(window) {
  // Every WorkScope made must end; its destructor calls EndWork, which undoes this count.
  ++window_.workDepth_;
}
MainWindow::WorkScope::~WorkScope() {
  window_.EndWork();
}

MainWindow::MainWindow(MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent), setup_(std::move(setup)), twips_(TwipScale::OfScreen()) {
  // This folder is where GoToLastItem starts when the stored folder no longer exists.
  if (setup_.programFolder.isEmpty()) setup_.programFolder = QCoreApplication::applicationDirPath();
  // No maximize button: the window keeps the fixed size set at the end of BuildLayout.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(ProgramIcon());
  setFont(LayoutFont(8.25, false));
  BuildMenus();
  BuildLayout();
  // The handlers are connected after the layout, since every connect needs its widget made
  // already.
  ConnectHandlers();
  // Key preview: the window sees every key press before its controls.
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
  // The filter was installed on the application, which outlives the window; removing it here stops
  // events reaching a destroyed window.
  qApp->removeEventFilter(this);
}

void MainWindow::BuildMenus() {
  mnuFileMain = menuBar()->addMenu(QStringLiteral("&File"));
  mnuFileExit = mnuFileMain->addAction(QStringLiteral("E&xit"));
  mnuWindowMain = menuBar()->addMenu(QStringLiteral("&Window"));
  mnuWindowCentre = mnuWindowMain->addAction(QStringLiteral("&Centre"));
  mnuHelpMain = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuHelpDonate = mnuHelpMain->addAction(QStringLiteral("&Donate"));
  mnuHelpDummy0 = mnuHelpMain->addSeparator();
  mnuHelpAbout = mnuHelpMain->addAction(QStringLiteral("&About"));
}

void MainWindow::BuildLayout() {
  const TwipScale& t = twips_;
  auto* main = new QWidget(this);
  setCentralWidget(main);

  // --- "Path" ---
  PathFrame = PlaceFrame(main, t, QStringLiteral("Path"), 90, 30, 4005, 4950);
  FolderTree = CreateFolderTree(PathFrame);
  if (FolderTree) {
    // The tree's font and geometry are set through its QWidget side, as for every other control.
    AsWidget(FolderTree)->setFont(LayoutFont(8.25, false));
    AsWidget(FolderTree)->setGeometry(t.Rect(90, 270, 3825, 3930));
  }
  AutoRefreshCheck = Place<QCheckBox>(PathFrame, t, 420, 4260, 1695, 285);
  AutoRefreshCheck->setText(QStringLiteral("A&uto Refresh"));
  RefreshNowButton = Place<QPushButton>(PathFrame, t, 2430, 4410, 1395, 345);
  RefreshNowButton->setText(QStringLiteral("Refresh No&w"));
  ScanSubfoldersCheck = Place<QCheckBox>(PathFrame, t, 420, 4590, 1695, 285);
  ScanSubfoldersCheck->setText(QStringLiteral("Include S&ubfolders"));

  // --- "Types of SES Files to Display" ---
  Frame1 =
      PlaceFrame(main, t, QStringLiteral("Types of SES Files to Display"), 90, 4995, 4005, 3210);
  SESFileTypes = Place<CheckListView>(Frame1, t, 90, 240, 3825, 2385);
  SESFileTypes->setColumnCount(1);
  SESFileTypes->setHeaderLabels({QStringLiteral("SESType")});
  SESFileTypes->setHeaderHidden(true);
  SESFileTypes->setSelectionMode(QAbstractItemView::SingleSelection);
  // One row per session type, keyed by its name in Qt::UserRole and unticked; Startup ticks them
  // later from the stored filter.
  for (const QString& name : SESFileTypeNames()) {
    auto* item = new QTreeWidgetItem(SESFileTypes, {name});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(0, Qt::UserRole, name);  // the row's key
    item->setCheckState(0, Qt::Unchecked);
  }
  // The column fills the list, less an allowance for its frame and a scroll
  // bar.
  const QStyle* style = SESFileTypes->style();
  SESFileTypes->setColumnWidth(0, SESFileTypes->width() -
                                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth) -
                                      style->pixelMetric(QStyle::PM_ScrollBarExtent));
  const QString resetCaptions[] = {QStringLiteral("S&elect All"), QStringLiteral("Select AA&3"),
                                   QStringLiteral("In&vert")};
  const double resetLefts[] = {120, 1410, 2700};
  // The index i becomes the argument of ResetlButton_Click in ConnectHandlers.
  for (int i = 0; i < 3; ++i) {
    ResetlButton[i] = Place<QPushButton>(Frame1, t, resetLefts[i], 2685, 1185, 345);
    ResetlButton[i]->setText(resetCaptions[i]);
  }

  // --- "SES Files" ---
  FileFrame = PlaceFrame(main, t, QStringLiteral("SES Files"), 4110, 30, 11085, 7185);
  FileList = Place<FileListView>(FileFrame, t, 120, 240, 10875, 5145);
  Label1 = Place<QLabel>(FileFrame, t, 120, 5460, 720, 195);
  Label1->setText(QStringLiteral("Total Files"));
  // The two captions take the width of their text rather than their placed width.
  Label1->adjustSize();
  TotFilesLabel = Place<QLabel>(FileFrame, t, 1200, 5460, 1005, 255);
  Label2 = Place<QLabel>(FileFrame, t, 8430, 5460, 795, 195);
  Label2->setText(QStringLiteral("Total Bytes"));
  Label2->adjustSize();
  TotBytesLabel = Place<QLabel>(FileFrame, t, 9420, 5460, 1155, 255);
  TotBytesLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // Only the vertical alignment is added, so TotBytesLabel stays right-aligned.
  for (QLabel* label : {Label1, TotFilesLabel, Label2, TotBytesLabel}) {
    label->setAlignment(label->alignment() | Qt::AlignTop);
  }

  TargetOptionsFrame = PlaceFrame(FileFrame, t, QStringLiteral("Create Conversion Files in..."),
                                  120, 6000, 10875, 1035);
  TargetOption[0] = Place<QRadioButton>(TargetOptionsFrame, t, 120, 480, 1395, 225);
  TargetOption[0]->setText(QStringLiteral("Source Folders"));
  TargetOption[1] = Place<QRadioButton>(TargetOptionsFrame, t, 1800, 480, 1575, 225);
  TargetOption[1]->setText(QStringLiteral("Specific Folder..."));
  // Source Folders is the choice until the stored settings say otherwise.
  TargetOption[0]->setChecked(true);
  TargetTextBox = Place<QLineEdit>(TargetOptionsFrame, t, 3480, 390, 6915, 315);
  // The user cannot type a folder here; the text changes only through code.
  TargetTextBox->setReadOnly(true);
  FileButton = Place<QToolButton>(TargetOptionsFrame, t, 10440, 390, 375, 315);
  // The open-folder icon comes from the type list's style, held in style above.
  FileButton->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
  FileButton->setToolTip(QStringLiteral("Browse"));

  // --- "File Options" ---
  ButtonFrame = PlaceFrame(main, t, QStringLiteral("File Options"), 4110, 7260, 11085, 945);
  const QString actionCaptions[] = {QStringLiteral("Select &All"), QStringLiteral("Select &None"),
                                    QStringLiteral("&Invert")};
  const double actionLefts[] = {240, 1770, 3300};
  // Index 0 ticks every file row, 1 unticks all and 2 inverts each, in FileActionButton_Click.
  for (int i = 0; i < 3; ++i) {
    FileActionButton[i] = Place<QPushButton>(ButtonFrame, t, actionLefts[i], 270, 1425, 525);
    FileActionButton[i]->setText(actionCaptions[i]);
  }
  ConvertButton = Place<QPushButton>(ButtonFrame, t, 4830, 270, 1425, 525);
  ConvertButton->setText(QStringLiteral("&Convert"));
  // Set after Place, so it replaces the regular font Place gave it.
  ConvertButton->setFont(LayoutFont(8.25, true));
  NonEnglishCheck = Place<QCheckBox>(ButtonFrame, t, 6360, 210, 2805, 315);
  NonEnglishCheck->setText(QStringLiteral("Set Language Translation Using..."));
  LanguageList = Place<QComboBox>(ButtonFrame, t, 9240, 210, 1785, 315);
  LanguageList->setEditable(false);
  // Added in table order, so the list index of a language is its index in Languages().
  for (const LanguageCharset& language : Languages()) {
    LanguageList->addItem(QString::fromLatin1(language.Name));
  }
  NoPathNamesCheck = Place<QCheckBox>(ButtonFrame, t, 6360, 600, 2865, 255);
  NoPathNamesCheck->setText(QStringLiteral("Don't write path names in SESX files"));

  // --- Progress of a batch ---
  ProgressFrame = Place<QFrame>(main, t, 8610, 7320, 5025, 1005);
  ProgressFrame->setFrameShape(QFrame::Panel);
  ProgressFrame->setFrameShadow(QFrame::Raised);
  ProgressFrame->setAutoFillBackground(true);
  Label3 = Place<QLabel>(ProgressFrame, t, 180, 150, 4665, 285);
  Label3->setText(QStringLiteral("Converting - Please Wait"));
  Label3->setAlignment(Qt::AlignCenter);
  ProgressBar = Place<QProgressBar>(ProgressFrame, t, 180, 540, 4665, 285);
  ProgressFrame->hide();
  // Runs last, once every caption is set and every control has its width, since it measures one
  // against the other.
  FitCaptions(main);

  // The window's size is fixed at 15360 x 9000 twips, its frame and title
  // bar included.
  const int frameWidth = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  const int titleHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
  // The fixed size is the inner size: the outer size less two frame widths across, and less the
  // title bar and two frame widths down. If Px(15360) were 1024 and the frame 4 pixels, the width
  // would be 1016.
  setFixedSize(t.Px(15360) - 2 * frameWidth, t.Px(9000) - titleHeight - 2 * frameWidth);
}

void MainWindow::ConnectHandlers() {
  connect(mnuFileExit, &QAction::triggered, this, &MainWindow::mnuFileExit_Click);
  connect(mnuWindowCentre, &QAction::triggered, this, &MainWindow::mnuWindowCentre_Click);
  connect(mnuHelpDonate, &QAction::triggered, this, &MainWindow::mnuHelpDonate_Click);
  connect(mnuHelpAbout, &QAction::triggered, this, &MainWindow::mnuHelpAbout_Click);

  ConnectFolderTree(*this);
  connect(AutoRefreshCheck, &QCheckBox::clicked, this, &MainWindow::AutoRefreshCheck_Click);
  connect(ScanSubfoldersCheck, &QCheckBox::clicked, this, &MainWindow::ScanSubfoldersCheck_Click);
  connect(RefreshNowButton, &QPushButton::clicked, this, &MainWindow::RefreshNowButton_Click);

  connect(SESFileTypes, &CheckListView::userToggled, this, &MainWindow::SESFileTypes_ItemCheck);
  connect(SESFileTypes, &CheckListView::rowClicked, this, &MainWindow::SESFileTypes_ItemClick);
  for (int i = 0; i < 3; ++i) {
    // i is captured by value, so each button passes its own index.
    connect(ResetlButton[i], &QPushButton::clicked, this, [this, i] { ResetlButton_Click(i); });
    connect(FileActionButton[i], &QPushButton::clicked, this,
            [this, i] { FileActionButton_Click(i); });
  }

  // The list sorts only through this handler, since the view's own sorting is turned off.
  connect(FileList->header(), &QHeaderView::sectionClicked, this,
          &MainWindow::FileList_ColumnClick);
  connect(FileList, &CheckListView::rowClicked, this, &MainWindow::FileList_ItemClick);
  // SetFolderColMinWidth only widens the Folder column; its own resize comes back here once with
  // the width already at the least, so it does not repeat.
  connect(FileList->header(), &QHeaderView::sectionResized, this, [this](int section) {
    if (section == FileListView::Folder) SetFolderColMinWidth();
  });

  for (int i = 0; i < 2; ++i) {
    connect(TargetOption[i], &QRadioButton::clicked, this, [this, i] { TargetOption_Click(i); });
  }
  connect(FileButton, &QToolButton::clicked, this, &MainWindow::FileButton_Click);
  // Hovering over the folder box shows the whole path, however wide.
  connect(TargetTextBox, &QLineEdit::textChanged, TargetTextBox, &QLineEdit::setToolTip);
  connect(ConvertButton, &QPushButton::clicked, this, &MainWindow::ConvertButton_Click);
  connect(NonEnglishCheck, &QCheckBox::clicked, this, &MainWindow::NonEnglishCheck_Click);
  connect(NoPathNamesCheck, &QCheckBox::clicked, this, &MainWindow::NoPathNamesCheck_Click);
}

void MainWindow::Startup() {
  {
    // Events processed during start-up can ask for a close; the scope keeps it waiting until the
    // block ends, and EndWork then closes the window.
    WorkScope work(*this);
    SuppressTypeRefresh = false;
    SetBusyPointer(true);

    // The roots must be in place before GoToLastItem looks for the nodes of the last folder.
    SetFolderTreeRoots(*this);
    LoadSettings();
    setWindowTitle(MainWindowCaption());
    // Refresh Now is offered only when Auto Refresh is off, as in AutoRefreshCheck_Click.
    RefreshNowButton->setEnabled(!AutoRefreshCheck->isChecked());

    SuppressTypeCheck = false;
    TickSessionTypes(FileFilter);

    ProcessPendingEventsNow();
    // SESFileRefresh acts only on a selected tree node, and it always clears RefreshRequested
    // afterwards.
    RequestRefresh();
    GoToLastItem(LastDir);
    SetColumns();
    UpdateTotals();
    ProcessPendingEventsNow();

    show();
    ProcessPendingEventsNow();

    progressStatus_ = new ProgressStatus(*this);
    progressStatus_->ShowCaption(QStringLiteral("Reading data..."));
    ProcessPendingEventsNow();

    // With the last folder now selected, this scans it only when Auto Refresh is on, since
    // FolderTree_NodeClick scans when RefreshRequested or Auto Refresh is set.
    RefreshRequested = AutoRefreshCheck->isChecked();
    RequestRefresh();

    // The progress caption belongs to this block alone and is deleted as soon as the reading is
    // done.
    delete progressStatus_;
    progressStatus_ = nullptr;
    SetBusyPointer(false);
  }
  // A close asked for during start-up has been carried out by now.
  if (unloaded_) return;
  ShowAbout();
}

void MainWindow::ShowAbout() {
  AboutWindow about(*this);
  // A caller-supplied presenter shows the About window its own way; otherwise it runs as a modal
  // dialog.
  if (setup_.presentAbout) {
    setup_.presentAbout(about);
  } else {
    about.exec();
  }
}

void MainWindow::RequestRefresh() {
  ++refreshRequests_;
  SESFileRefresh();
}

void MainWindow::EndWork() {
  // The count drops first; only the end of the outermost work, with a close waiting, goes on. The
  // flag is cleared before close() so this close is not deferred again.
  if (--workDepth_ > 0 || !closePending_) return;
  closePending_ = false;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While work runs, the close is refused and remembered for EndWork to repeat.
  if (WorkRunning()) {
    closePending_ = true;
    event->ignore();
    return;
  }
  Form_Unload();
  event->accept();
}

void MainWindow::Form_Unload() {
  // Closing can happen more than once; the settings are saved only on the first.
  if (unloaded_) return;
  unloaded_ = true;
  SaveSettings();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The focus event is not consumed and still reaches the box.
  if (watched == TargetTextBox && event->type() == QEvent::FocusIn) TargetTextBox_GotFocus();
  // The filter sees events for every object in the application; only key presses in widgets of
  // this window are handled, so dialogs keep their own keys.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      // Escape alone closes through the Exit menu's handler, so a close during work is still
      // deferred.
      mnuFileExit_Click();
      return true;
    }
    // Return (or Enter) on a focused button presses it, as Space does and as
    // the dialogs' buttons do; outside a dialog Qt's buttons ignore it.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad flag is masked out so the keypad's Enter counts like Return.
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      auto* button = qobject_cast<QAbstractButton*>(watched);
      if (button && button->isEnabled() &&
          (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) {
        // A repeated press is still consumed, so it never reaches the button by another route.
        if (!IsKeyRepeat(*key)) button->click();  // a held key presses once
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::mnuFileExit_Click() {
  close();
}

void MainWindow::mnuWindowCentre_Click() {
  const QScreen* where = screen();
  if (!where) return;
  const QRect whole = where->geometry();
  // The frame geometry includes the title bar and borders, so the whole window is centred: on a
  // 1920-pixel screen at 0, a 1040-pixel frame goes to x = 440.
  const QRect frame = frameGeometry();
  move(whole.left() + (whole.width() - frame.width()) / 2,
       whole.top() + (whole.height() - frame.height()) / 2);
}

void MainWindow::mnuHelpDonate_Click() {
  OpenWebPage(WebPageURL());
}

void MainWindow::mnuHelpAbout_Click() {
  AboutWindow about(*this);
  about.exec();
}

}  // namespace karvel
