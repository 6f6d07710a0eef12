#include "frontend/main_window/check_list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace karvel {

CheckListView::CheckListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
}

void CheckListView::mousePressEvent(QMouseEvent* event) {
  pressed_ = itemAt(event->position().toPoint());
  QTreeWidget::mousePressEvent(event);
}

// The control toggles a check box on release; when the tick of the row under
// the pointer did not change, the click landed on the row itself.
void CheckListView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  const Qt::CheckState before = item ? item->checkState(0) : Qt::Unchecked;
  QTreeWidget::mouseReleaseEvent(event);
  if (!item || item != pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = nullptr;
  if (item->checkState(0) != before) {
    emit userToggled(item);
  } else {
    emit rowClicked(item);
  }
}

// A double click on a check box toggles it a second time; it counts as one
// more toggle, never as a row click.
void CheckListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  const Qt::CheckState before = item ? item->checkState(0) : Qt::Unchecked;
  QTreeWidget::mouseDoubleClickEvent(event);
  pressed_ = item;
  if (item && item->checkState(0) != before) emit userToggled(item);
}

void CheckListView::keyPressEvent(QKeyEvent* event) {
  QTreeWidgetItem* item = currentItem();
  const Qt::CheckState before = item ? item->checkState(0) : Qt::Unchecked;
  QTreeWidget::keyPressEvent(event);
  if (item && item == currentItem() && item->checkState(0) != before) emit userToggled(item);
}

}  // namespace karvel
