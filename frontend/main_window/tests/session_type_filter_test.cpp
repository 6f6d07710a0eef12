#include <QTest>

#include "frontend/main_window/check_list_view.h"
#include "frontend/main_window/session_types.h"
#include "frontend/main_window/tests/window_fixture.h"

namespace karvel {
namespace {

using testing::WindowTest;

class TypeFilterTest : public WindowTest {
 protected:
  // Starts with the given stored filter and Auto Refresh setting, shown and
  // active; counts the rescans asked for from then on. The window is
  // *window; call it in ASSERT_NO_FATAL_FAILURE.
  void StartWith(int16_t fileFilter, bool autoRefresh) {
    Store(QStringLiteral("SETTINGS/FileFilter"), QString::number(fileFilter));
    Store(QStringLiteral("SETTINGS/AutoRefresh"), autoRefresh ? "1" : "0");
    MainWindow& w = Start();
    ASSERT_TRUE(ShowActive(w));
    startRequests = w.RefreshRequests();
  }
  int Rescans() const { return window->RefreshRequests() - startRequests; }
  QTreeWidgetItem* Row(int i) const { return window->SESFileTypes->topLevelItem(i - 1); }

  void ClickText(int i) {
    const QRect r = window->SESFileTypes->visualItemRect(Row(i));
    QTest::mouseClick(window->SESFileTypes->viewport(), Qt::LeftButton, {},
                      QPoint(r.right() - 10, r.center().y()));
  }
  void ClickBox(int i) { ClickItemCheckBox(window->SESFileTypes, Row(i)); }
  void PressSpace(int i) {
    window->SESFileTypes->setCurrentItem(Row(i));
    QTest::keyClick(window->SESFileTypes, Qt::Key_Space);
  }

  int startRequests = 0;
};

TEST_F(TypeFilterTest, StoredFilterTicksTheTypesWithoutARescan) {
  const struct {
    int16_t filter;
    int16_t ticked;
  } cases[] = {{1022, 1022}, {512, 512}, {1, 0}, {2 | 64, 2 | 64}, {-1, 1022}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(StartWith(c.filter, true));
    MainWindow& w = *window;
    EXPECT_EQ(w.TickedSessionTypes(), c.ticked) << c.filter;
    EXPECT_EQ(w.SESFileTypes->selectedItems().size(), 0);
    // Start-up asks twice (before and after the last folder is opened), and
    // the ticks set by code add nothing.
    EXPECT_EQ(startRequests, 2);
    w.TickSessionTypes(static_cast<int16_t>(~c.filter));
    EXPECT_EQ(Rescans(), 0);
    EXPECT_TRUE(messages.empty());
    window.reset();
  }
  EXPECT_EQ(SESFileTypeNames()[8], QStringLiteral("Audition 3.0"));
}

// The last tick cannot go: it comes back with a message, and with Auto
// Refresh on the folder is rescanned all the same, once.
TEST_F(TypeFilterTest, AtLeastOneTypeStaysTicked) {
  const struct {
    const char* way;
    std::function<void(int)> untick;
  } ways[] = {{"a click on the name", [this](int i) { ClickText(i); }},
              {"a click on the check box", [this](int i) { ClickBox(i); }},
              {"Space", [this](int i) { PressSpace(i); }}};
  for (const auto& way : ways) {
    ASSERT_NO_FATAL_FAILURE(StartWith(512, true));
    MainWindow& w = *window;
    way.untick(9);
    EXPECT_EQ(w.TickedSessionTypes(), 512) << way.way;
    ASSERT_EQ(messages.size(), 1u) << way.way;
    EXPECT_EQ(messages[0].title, "SES File Types");
    EXPECT_EQ(messages[0].text, "You must have at least one item checked.");
    EXPECT_EQ(Rescans(), 1) << way.way;
    EXPECT_EQ(QApplication::focusWidget(), w.SESFileTypes) << way.way;
    messages.clear();
    window.reset();
  }
}

// One user action, one change of the tick, at most one rescan.
TEST_F(TypeFilterTest, AClickChangesOneTickAndRescansOnce) {
  for (bool autoRefresh : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(StartWith(1022, autoRefresh));
    MainWindow& w = *window;
    ClickText(1);
    EXPECT_EQ(w.TickedSessionTypes(), 1022 - 2);
    EXPECT_FALSE(Row(1)->isSelected());
    ClickBox(2);
    EXPECT_EQ(w.TickedSessionTypes(), 1022 - 2 - 4);
    EXPECT_EQ(Rescans(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.SESFileTypes);
    EXPECT_FALSE(w.RefreshRequested);
    EXPECT_TRUE(messages.empty());
    window.reset();
  }
}

TEST_F(TypeFilterTest, ButtonsTickAndRescanOnce) {
  const struct {
    int16_t before;
    int button;
    int16_t after;
  } cases[] = {
      {512, 0, 1022},  // Select All
      {1022, 1, 512},  // Select AA3
      {1022, 2, 512},  // Invert all: none left, so Audition 3.0 again
      {2, 2, 1020},    // Invert only the first
      {2 | 512, 2, 1020 - 512},
  };
  for (const auto& c : cases) {
    for (bool autoRefresh : {false, true}) {
      ASSERT_NO_FATAL_FAILURE(StartWith(c.before, autoRefresh));
      MainWindow& w = *window;
      w.ResetlButton[c.button]->click();
      EXPECT_EQ(w.TickedSessionTypes(), c.after) << c.before << " " << c.button;
      EXPECT_EQ(Rescans(), 1);
      EXPECT_EQ(w.RefreshRequested, false);  // the rescan has taken it
      EXPECT_FALSE(w.SuppressTypeCheck);
      EXPECT_FALSE(w.SuppressTypeRefresh);
      EXPECT_TRUE(messages.empty());
      window.reset();
    }
  }
}

}  // namespace
}  // namespace karvel
