#pragma once
// A list with a check box on each row that tells apart what the user did: a
// tick changed through the row's own check box (mouse or space bar) and a
// click on the rest of the row. Ticks set by code raise neither, so handlers
// of these two signals see user actions only.

#include <QTreeWidget>

namespace karvel {

class CheckListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CheckListView(QWidget* parent = nullptr);

 signals:
  // The user changed the row's tick through its check box.
  void userToggled(QTreeWidgetItem* item);
  // The user clicked the row outside its check box.
  void rowClicked(QTreeWidgetItem* item);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTreeWidgetItem* pressed_ = nullptr;
};

}  // namespace karvel
