// Keys held down on a real X display: a virtual X server repeats a key held
// through its test extension, and the program reads many of the repeats
// unmarked (the relay of virtual_display.h hands it each repeat's release
// before its press, as a busy machine does). A held key answers no question,
// Overwrite window or message that comes up while it is down; keys pressed
// one by one answer a window each.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/dialogs/message_window.h"
#include "frontend/dialogs/overwrite_window.h"
#include "frontend/dialogs/tests/x11/virtual_display.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "testing/session_fixtures.h"

namespace karvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRepeatDelayMs = 250, kRepeatIntervalMs = 40;
constexpr auto kHeld = 2500ms;
constexpr const char* kSessions[] = {"a", "b", "c"};

// The program's questions and messages as a user sees them come up, noted in
// the program's thread; the user's hands, in a thread of their own, wait for
// them. Once the hands are done, whatever is still open is closed by its
// title bar's button, which answers No and leaves the answer given last (the
// button the next Overwrite window starts on) as it was.
class Screen : public QObject {
 public:
  struct Window {
    std::string kind;  // "question", "overwrite" or "message"
    std::string text;
    bool open = true;
  };

  Screen() {
    qApp->installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, &Screen::Look);
    poll_.start(5);
  }

  std::vector<Window> Windows() const {
    std::lock_guard lock(mutex_);
    return windows_;
  }
  // Until the n-th window shown (from 1) has the keyboard; 0 is the
  // program's own window.
  bool WaitForKeyboard(int n, std::chrono::milliseconds most = 15s) const {
    return WaitFor([&] { return keyboard_ == n; }, most);
  }
  // Until the n-th window shown has closed.
  bool WaitUntilClosed(int n, std::chrono::milliseconds most = 15s) const {
    return WaitFor([&] { return int(windows_.size()) >= n && !windows_[n - 1].open; }, most);
  }
  void CloseWhatIsLeft() { closeAll_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    auto* box = qobject_cast<MessageWindow*>(watched);
    auto* overwrite = qobject_cast<OverwriteWindow*>(watched);
    if (!box && !overwrite) return false;
    std::lock_guard lock(mutex_);
    if (event->type() == QEvent::Show) {
      const QLabel* text = overwrite ? overwrite->MessageLabel : box->MessageLabel;
      windows_.push_back({overwrite        ? "overwrite"
                          : box->YesButton ? "question"
                                           : "message",
                          text->text().toStdString()});
      shown_ = static_cast<QWidget*>(watched);
    } else if (watched == shown_) {
      windows_.back().open = false;
      keyboard_ = -1;
    }
    return false;
  }

 private:
  template <class Condition>
  bool WaitFor(Condition condition, std::chrono::milliseconds most) const {
    const auto end = Clock::now() + most;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (condition()) return true;
      }
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
    }
  }

  // Keys go to the window that is active and has a focus widget.
  void Look() {
    QWidget* active = QApplication::activeWindow();
    QWidget* modal = QApplication::activeModalWidget();
    if (closeAll_ && modal) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
    std::lock_guard lock(mutex_);
    keyboard_ = -1;
    if (!active || !QApplication::focusWidget()) return;
    if (active == shown_ && active == modal && windows_.back().open) {
      keyboard_ = int(windows_.size());
    } else if (!modal) {
      keyboard_ = 0;
    }
  }

  mutable std::mutex mutex_;
  std::vector<Window> windows_;
  int keyboard_ = -1;
  QPointer<QWidget> shown_;
  std::atomic<bool> closeAll_ = false;
  QTimer poll_;
};

// A user's hands on the keyboard, in their own thread: what they could not
// do is noted for the test to report.
class Hands {
 public:
  Hands(const std::string& display, const Screen& screen) : keys_(display), screen_(screen) {}

  bool Ready() {
    if (!keys_.Works()) Fault("no keyboard on the virtual display");
    return keys_.Works();
  }
  void WaitForKeyboard(int n) {
    if (!screen_.WaitForKeyboard(n))
      Fault("window " + std::to_string(n) + " never had the keyboard");
  }
  // Pressed and released as a person does, 150 ms from one press to the
  // next at the quickest.
  void Tap(const char* key) { Hold({key}, 50ms); }
  void Hold(const std::vector<const char*>& keys, std::chrono::milliseconds time) {
    // A finger is up for a while before it presses again; a press in the
    // millisecond of the release would have a repeat's time stamp.
    std::this_thread::sleep_until(lastRelease_ + 100ms);
    for (const char* key : keys) keys_.Down(key);
    std::this_thread::sleep_for(time);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) keys_.Up(*key);
    lastRelease_ = Clock::now();
  }
  void Fault(const std::string& what) {
    std::lock_guard lock(mutex_);
    faults_.push_back(what);
  }
  std::vector<std::string> Faults() {
    std::lock_guard lock(mutex_);
    return faults_;
  }

 private:
  testing::TestKeyboard keys_;
  const Screen& screen_;
  Clock::time_point lastRelease_ = Clock::now() - 1s;
  std::mutex mutex_;
  std::vector<std::string> faults_;
};

std::vector<std::string> Kinds(const std::vector<Screen::Window>& windows) {
  std::vector<std::string> kinds;
  for (const Screen::Window& window : windows) kinds.push_back(window.kind);
  return kinds;
}

// The window on a virtual X server of its own, which the suite starts.
class HeldKeyTest : public testing::WindowTest {
 protected:
  static void SetUpTestSuite() {
    auto display = std::make_unique<testing::VirtualDisplay>();
    if (!display->Start(kRepeatDelayMs, kRepeatIntervalMs, why_)) return;
    qputenv("DISPLAY", display->ProgramDisplay().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Shared memory images pass a file through the connection, which the
    // relay does not carry.
    qputenv("QT_XCB_NO_MITSHM", "1");
    static int argc = 1;
    static char name[] = "frontend_x11_held_key_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    display_ = display.release();
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (!display_) {
      // The project's setup installs Xvfb wherever the tests run in CI.
      if (qEnvironmentVariableIsSet("CI")) FAIL() << why_;
      GTEST_SKIP() << why_;
    }
    WindowTest::SetUp();
    // The real questions, Overwrite windows and final message.
    Services().askYesNo = DefaultServices().askYesNo;
    Services().askOverwrite = DefaultServices().askOverwrite;
    Services().showList = DefaultServices().showList;
  }
  void TearDown() override {
    if (display_) WindowTest::TearDown();
  }

  // Three sessions, each with the document of an earlier conversion.
  std::string WriteSessions() {
    const std::string folder = temp.file("sessions");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : kSessions) {
      const std::string path = folder + "/" + name;
      testing::WriteWholeFile(path + ".ses", testing::RichSessionBytes("Audition 3.0"));
      testing::WriteWholeFile(path + ".sesx", "kept");
    }
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
    return folder;
  }
  static std::vector<bool> Replaced(const std::string& folder) {
    std::vector<bool> replaced;
    for (const char* name : kSessions)
      replaced.push_back(testing::ReadWholeFile(folder + "/" + name + ".sesx") != "kept");
    return replaced;
  }

  // The sessions listed and ticked, Convert's button ready to be clicked.
  MainWindow& Listed() {
    MainWindow& w = Active(Start());
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);  // Select All
    return w;
  }

  static inline testing::VirtualDisplay* display_ = nullptr;
  static inline QApplication* app_ = nullptr;
  static inline std::string why_;
};

// Held for 2.5 s where a window comes from, a key answers that window at
// most: the question before the batch (Return or Space held on Convert)
// stays open, and so does the second Overwrite question (Return, Space or
// Alt+Y held on Yes of the first) and the final message (Return held on Yes
// of the last);
// documents not yet asked about are as they were.
TEST_F(HeldKeyTest, AHeldKeyAnswersNoWindowThatComesUpWhileItIsDown) {
  const std::vector<std::string> toFirst = {"question", "overwrite", "overwrite"};
  const struct {
    const char* what;
    std::vector<const char*> keys;  // held in this order, released the other way
    int heldOn;                     // the window, from 1 (the question); 0 Convert
    std::vector<std::string> seen;  // the windows come up by the key's release
    std::vector<bool> replaced;     // a, b and c by then
  } cases[] = {
      {"Return held on Convert", {"Return"}, 0, {"question"}, {false, false, false}},
      // Space presses a button when it is released, which a repeat's
      // release, unmarked, does while the key is still down.
      {"Space held on Convert", {"space"}, 0, {"question"}, {false, false, false}},
      {"Space held on the first Overwrite question", {"space"}, 2, toFirst, {true, false, false}},
      {"Return held on the first Overwrite question", {"Return"}, 2, toFirst, {true, false, false}},
      {"Alt+Y held on the first Overwrite question",
       {"Alt_L", "y"},
       2,
       toFirst,
       {true, false, false}},
      {"Return held on the last Overwrite question",
       {"Return"},
       4,
       {"question", "overwrite", "overwrite", "overwrite", "message"},
       {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = WriteSessions();
    MainWindow& w = Listed();
    Screen screen;
    Hands hands(display_->ServerDisplay(), screen);
    std::vector<Screen::Window> atRelease;
    std::vector<bool> replacedAtRelease;
    std::atomic<bool> done = false;
    std::thread user([&] {
      if (hands.Ready()) {
        if (c.heldOn > 0) {
          hands.WaitForKeyboard(1);
          hands.Tap("y");  // Yes to the batch
          for (int n = 2; n < c.heldOn; ++n) {
            hands.WaitForKeyboard(n);
            hands.Tap("Return");
          }
        }
        hands.WaitForKeyboard(c.heldOn);
        hands.Hold(c.keys, kHeld);
        std::this_thread::sleep_for(500ms);  // what the key did is done
        atRelease = screen.Windows();
        replacedAtRelease = Replaced(folder);
      }
      screen.CloseWhatIsLeft();
      done = true;
    });
    // The batch runs within this wait, from the click or from the key.
    if (c.heldOn == 0) {
      w.ConvertButton->setFocus();
    } else {
      QTimer::singleShot(0, [&] { Click(w.ConvertButton); });
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return done && !QApplication::activeModalWidget(); }, 60000));
    user.join();
    EXPECT_EQ(hands.Faults(), std::vector<std::string>{});
    EXPECT_EQ(Kinds(atRelease), c.seen);
    if (!atRelease.empty()) {
      EXPECT_TRUE(atRelease.back().open) << "the last window was answered by the held key";
    }
    EXPECT_EQ(replacedAtRelease, c.replaced);
    window.reset();
  }
}

// Return pressed four times 150 ms apart, each press released, answers four
// windows: three Overwrite questions Yes and the final message.
TEST_F(HeldKeyTest, ReturnPressedFourTimesAnswersFourWindows) {
  const std::string folder = WriteSessions();
  MainWindow& w = Listed();
  Screen screen;
  Hands hands(display_->ServerDisplay(), screen);
  std::atomic<bool> done = false;
  std::thread user([&] {
    if (hands.Ready()) {
      hands.WaitForKeyboard(1);
      hands.Tap("y");
      for (int n = 2; n <= 5; ++n) {
        hands.WaitForKeyboard(n);
        hands.Tap("Return");
      }
      if (!screen.WaitUntilClosed(5)) hands.Fault("the final message is still open");
    }
    screen.CloseWhatIsLeft();
    done = true;
  });
  QTimer::singleShot(0, [&] { Click(w.ConvertButton); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done && !QApplication::activeModalWidget(); }, 60000));
  user.join();
  EXPECT_EQ(hands.Faults(), std::vector<std::string>{});
  const std::vector<Screen::Window> windows = screen.Windows();
  EXPECT_EQ(Kinds(windows), (std::vector<std::string>{"question", "overwrite", "overwrite",
                                                      "overwrite", "message"}));
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back().text.rfind("There were 3 of 3 files successfully converted.", 0), 0u)
      << windows.back().text;
  EXPECT_EQ(Replaced(folder), std::vector<bool>(3, true));
  window.reset();
}

}  // namespace
}  // namespace karvel
