// A failed file's line fitted to a width: the name stays whole while
// anything else can give way, and every cut is marked.
#include "frontend/dialogs/list_message.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "frontend/dialogs/tests/marked_cut.h"

namespace karvel {
namespace {

using testing::kEllipsis;
using testing::WholeOrMarkedCut;

// At every width from one too narrow for the marks alone to the whole line:
// the folder gives way first, then the reason, the name last, each cut in
// its middle and marked; the line is never wider than the width.
TEST(FittedItemLine, TheFolderGivesWayFirstThenTheReasonTheNameLast) {
  const QFontMetrics metrics(QApplication::font());
  const QString longReason = QStringLiteral(
      "chunk \"TRKS\" runs past the end of the file, and so does every chunk "
      "after it");
  const struct {
    QString folder;  // with its last "/"
    QString name;
    QString reason;
  } cases[] = {
      {QStringLiteral("/tmp/Studio archive/2004 sessions/Band rehearsals/"),
       QStringLiteral("Band rehearsal 2004-05-14 mixdown v3.ses"), longReason},
      {QStringLiteral("/tmp/Studio archive/"), QStringLiteral("take.ses"), QString()},
      {QStringLiteral("/"), QStringLiteral("Band rehearsal 2004-05-14 mixdown v3.ses"), longReason},
      {QString(), QStringLiteral("Band rehearsal 2004-05-14 mixdown v3.ses"), longReason},
  };
  for (const auto& c : cases) {
    const ListedItem item{c.folder + c.name, c.reason};
    const QString whole = ItemLine(item);
    const QString separator = c.reason.isEmpty() ? QString() : QStringLiteral(": ");
    const QString marks = (c.folder.size() > 1 ? QString(kEllipsis) + u'/' : c.folder) + kEllipsis +
                          (c.reason.isEmpty() ? QString() : separator + kEllipsis);
    for (int width = metrics.horizontalAdvance(marks); width <= metrics.horizontalAdvance(whole);
         ++width) {
      const QString line = FittedItemLine(item, metrics, width);
      SCOPED_TRACE(QStringLiteral("%1 at %2: %3").arg(whole).arg(width).arg(line).toStdString());
      ASSERT_LE(metrics.horizontalAdvance(line), width);
      // folder + name + separator + reason, each whole or marked.
      // Neither the name nor the reason holds a "/".
      const qsizetype slash = c.folder.isEmpty() ? -1 : line.lastIndexOf(u'/');
      ASSERT_TRUE(c.folder.isEmpty() || slash >= 0);
      const QString folder = slash < 0 ? QString() : line.left(slash);
      const QString rest = line.sliced(slash + 1);
      const qsizetype colon = separator.isEmpty() ? rest.size() : rest.lastIndexOf(separator);
      ASSERT_GE(colon, 0);
      const QString name = rest.left(colon), reason = rest.sliced(colon).mid(separator.size());
      const QString wholeFolder = c.folder.chopped(c.folder.isEmpty() ? 0 : 1);
      EXPECT_TRUE(WholeOrMarkedCut(folder, wholeFolder));
      EXPECT_TRUE(WholeOrMarkedCut(name, c.name));
      EXPECT_TRUE(WholeOrMarkedCut(reason, c.reason));
      if (reason != c.reason && !wholeFolder.isEmpty()) {
        EXPECT_EQ(folder, kEllipsis);
      }
      if (name != c.name) {
        EXPECT_TRUE(wholeFolder.isEmpty() || folder == kEllipsis);
        EXPECT_TRUE(c.reason.isEmpty() || reason == kEllipsis);
      }
      if (width == metrics.horizontalAdvance(whole)) {
        EXPECT_EQ(line, whole);
      }
    }
  }
}

}  // namespace
}  // namespace karvel
