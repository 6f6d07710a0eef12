/*
 * Builds the wording of the batch conversion's questions and messages, and the reason given for a
 * file skipped because its document was already written. Every path is shown through DisplayName.
 * Messages that carry a list come back as a ListMessage: a title, a text, and items that are shown
 * after the text. The final count adds its sections in a fixed order: the lost folders, then the
 * cancelled files, then the files answered No, then the failures. Singular and plural sentences
 * are chosen by OneOrMany.
 */
#include "frontend/batch/batch_messages.h"

#include <QStringList>
#include <algorithm>

#include "foldertree/local_path.h"

namespace karvel {

namespace {

// The text for one, or with the count for many.
QString OneOrMany(qsizetype count, const QString& one, const QString& many) {
  // A count of exactly 1 returns the singular text as written. Any other count, zero included,
  // fills the %1 of the plural text.
  return count == 1 ? one : many.arg(count);
}

// The sentence of the final message about one lost folder.
QString LostFolderText(const LostFolder& lost) {
  QString text;
  // For the three target losses this picks only the opening words, and the shared ending is added
  // at the return below. The two source losses return their whole sentence here, because they do
  // not stop the batch.
  switch (lost.loss) {
    case LostFolder::Loss::TargetGone:
      text = QStringLiteral("The folder \"%1\" is gone (%2)");
      break;
    case LostFolder::Loss::TargetFull:
      text = QStringLiteral("The folder \"%1\" has no room for more documents (%2)");
      break;
    case LostFolder::Loss::TargetReadOnly:
      text = QStringLiteral("The folder \"%1\" cannot be written any more (%2)");
      break;
    case LostFolder::Loss::SourceGone:
      return QStringLiteral(
                 "The source folder \"%1\" is gone (%2); its files were not converted "
                 "and keep their ticks.")
          .arg(DisplayName(lost.folder), lost.reason);
    case LostFolder::Loss::SourceUnwritable:
      return QStringLiteral(
                 "The source folder \"%1\" cannot be written any more (%2); its files "
                 "were not converted and keep their ticks.")
          .arg(DisplayName(lost.folder), lost.reason);
  }
  // Both %1 (the folder) and %2 (the reason) are filled in one arg call, so a reason that contains
  // "%1" is not replaced a second time.
  return text.arg(DisplayName(lost.folder), lost.reason) +
         QStringLiteral(", so the batch stopped; the files not converted keep their ticks.");
}

}  // namespace

QString OverwriteQuestion(const QString& targetPath) {
  // The length is measured on the full target path, not on the shown name. A path of 60 characters
  // or more is followed by one line break, and a shorter one by a blank line.
  const QString gap = targetPath.size() >= 60 ? QStringLiteral("\n") : QStringLiteral("\n\n");
  return QStringLiteral("File '") + DisplayName(targetPath) + QStringLiteral("' Already Exists.") +
         gap + QStringLiteral("Overwrite Existing File?");
}

QString ConfirmationQuestion(int32_t ticked, const QString& destination) {
  // An empty destination means each file is written beside its source.
  const QString where = destination.isEmpty()
                            ? QStringLiteral("the same folder(s) as the source file(s).")
                            : DisplayName(destination) + u'.';
  return QString::number(ticked) + QStringLiteral(" file(s) will be converted to ") + where +
         QStringLiteral(
             "\n\nNote: If there are existing converted versions of these files in the "
             "specified location(s), \nyou will be prompted to overwrite them.\n\n"
             "Are you sure you wish to proceed?");
}

ListMessage UnwritableFoldersMessage(const QList<UnwritableFolder>& folders, bool specificFolder) {
  ListMessage message;
  message.title = QString::fromLatin1(kConvertTitle);
  // With a chosen folder, only the first entry is named, because that folder is the only target.
  // An empty list goes on to the general text below.
  if (specificFolder && !folders.isEmpty()) {
    message.text = QStringLiteral(
                       "The folder \"%1\" cannot be written (%2), so no file was converted."
                       "\n\nChoose a folder that can be written with the Browse button.")
                       .arg(DisplayName(folders[0].folder), folders[0].reason);
    return message;
  }
  // The folders come last, so that the advice is read before the list.
  message.text = OneOrMany(
      folders.size(),
      QStringLiteral("This source folder cannot be written, so no file was converted.\n\nChoose "
                     "\"Specific Folder...\" and a folder that can be written, or untick the "
                     "files in this folder:"),
      QStringLiteral("These %1 source folders cannot be written, so no file was converted.\n\n"
                     "Choose \"Specific Folder...\" and a folder that can be written, or untick "
                     "the files in these folders:"));
  // Each folder becomes one item: its shown name and the reason it cannot be written.
  for (const UnwritableFolder& folder : folders)
    message.items.append({DisplayName(folder.folder), folder.reason});
  return message;
}

// The document's name and the source that wrote it, shown from the folder
// the two sources share ("Monday/Untitled.ses" beside
// ".../Tuesday/Untitled.ses"), with the earlier source's own folder always
// named, and whole when the two share no folder below the root.
QString AlreadyWrittenReason(const QString& target, const QString& earlier, const QString& source) {
  const QStringList from = earlier.split(u'/');
  const QStringList to = source.split(u'/');
  qsizetype shared = 0;  // folders the two paths begin with
  while (shared < from.size() - 1 && shared < to.size() - 1 && from[shared] == to[shared]) ++shared;
  // For "/h/u/Monday/Untitled.ses" against "/h/u/Tuesday/Untitled.ses", shared is 3 and start is
  // min(3, 3) = 3, giving "Monday/Untitled.ses". The cap at the earlier path's size minus 2 keeps
  // its own folder when both sources share every folder. For "/a/x.ses" against "/b/x.ses", only
  // the empty root part is shared, so start is 1 and the whole earlier path is shown.
  const qsizetype start = std::min(shared, from.size() - 2);
  const QString shown = start <= 1 ? earlier : from.mid(start).join(u'/');
  return QStringLiteral("%1 was already written in this batch from %2")
      .arg(DisplayName(target.mid(target.lastIndexOf(u'/') + 1)), DisplayName(shown));
}

ListMessage FinalCountMessage(const BatchTally& tally) {
  ListMessage message;
  message.title = QString::fromLatin1(kConvertTitle);
  message.text = QStringLiteral("There were %1 of %2 files successfully converted.")
                     .arg(tally.written)
                     .arg(tally.ticked);
  for (qsizetype i = 0; i < tally.lost.size(); ++i) {
    // The first lost folder is set off by a blank line, and each later one starts a new line.
    message.text += i == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n");
    message.text += LostFolderText(tally.lost[i]);
  }
  if (tally.cancelled > 0) {
    message.text += OneOrMany(
        tally.cancelled,
        QStringLiteral("\n\nThe batch was cancelled at the Overwrite question: 1 file was not "
                       "converted and keeps its tick."),
        QStringLiteral("\n\nThe batch was cancelled at the Overwrite question: %1 files were not "
                       "converted and keep their ticks."));
  }
  // They keep their ticks as the failures do, so the ticks left are not
  // all failures.
  if (tally.answeredNo > 0) {
    message.text += OneOrMany(
        tally.answeredNo,
        QStringLiteral("\n\n1 file was passed over at the Overwrite question: its existing "
                       "document stays as it was, and the file keeps its tick."),
        QStringLiteral("\n\n%1 files were passed over at the Overwrite question: their existing "
                       "documents stay as they were, and the files keep their ticks."));
  }
  // Without failures the message has no items and no closing heading.
  if (tally.failures.isEmpty()) return message;
  // The ticks are what finds them in the list once the box is closed.
  message.text +=
      OneOrMany(tally.failures.size(),
                QStringLiteral("\n\n1 file could not be converted; it keeps its tick:"),
                QStringLiteral("\n\n%1 files could not be converted; they keep their ticks:"));
  // The failures become the items unchanged, each with the reason it was counted with.
  message.items = tally.failures;
  return message;
}

ListMessage FinalCountMessage(int32_t written, int32_t ticked, const QList<ListedItem>& failures,
                              const QList<LostFolder>& lost, int32_t answeredNo,
                              int32_t cancelled) {
  // The designated initializers follow the order of BatchTally's fields. Any field not named here
  // keeps its default.
  return FinalCountMessage(BatchTally{.ticked = ticked,
                                      .written = written,
                                      .failures = failures,
                                      .lost = lost,
                                      .answeredNo = answeredNo,
                                      .cancelled = cancelled});
}

}  // namespace karvel
