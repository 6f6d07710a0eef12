/*
 * Turns a clip's ClipFades rows into the texts its fade lines and crossfade marks need, and turns
 * loop and file lengths into a stretch ratio. Rows are folded one at a time by FoldClipFade, and
 * GetClipFadeTexts then reads the folded result. Overlap with the neighbouring clips is judged on
 * positions rounded the way they will be written.
 */
#include "writer/clip_fades.h"

#include <cmath>

#include "writer/number_text.h"

namespace karvel {

namespace {

// A position as the document writes it: rounded to a whole number the way
// IntegerText rounds (halves away from zero; "0" for what is not finite), so
// that overlaps are judged on the written values.
double writtenPosition(double x) {
  // For example, 99.6 becomes 100 and 2.5 becomes 3.
  return std::isfinite(x) ? std::round(x) : 0;
}

double clipEnd(const SessionClipRecord& clip) {
  return writtenPosition(clip.Start + clip.Length);
}

void writeFadeLine(WriterState& state, std::string_view element, double end, int32_t shape,
                   double start, const char* type) {
  // Attributes come out in alphabetical order, which is why the end comes before the start in the
  // parameters.
  state.write("<");
  state.write(element);
  state.write(" crossFadeLinkType=\"linkedAsymmetric\" endPoint=\"");
  state.writeInteger(end);
  state.write("\" shape=\"");
  state.writeInteger(shape);
  state.write("\" startPoint=\"");
  state.writeInteger(start);
  state.write("\" type=\"");
  state.write(type);
  state.write("\"/>");
  state.endLine();
}

}  // namespace

// A later row with length 0 keeps an earlier length. For example, FadeInLength values of 50 and
// then 0 leave 50.
void FoldClipFade(FoldedClipFades& folded, const ClipFadeRecord& fade) {
  folded.any = true;
  folded.fadeInShape = fade.FadeInShape;
  folded.fadeOutShape = fade.FadeOutShape;
  if (fade.FadeInCosine == 1) folded.fadeInCosine = true;
  if (fade.FadeOutCosine == 1) folded.fadeOutCosine = true;
  if (fade.FadeInLength > 0) folded.fadeInLength = fade.FadeInLength;
  if (fade.FadeOutLength > 0) folded.fadeOutLength = fade.FadeOutLength;
}

FoldedClipFades FoldClipFades(const SessionModel& model, std::span<const std::size_t> fadeRows) {
  FoldedClipFades folded;
  for (const std::size_t row : fadeRows) FoldClipFade(folded, model.ClipFades[row]);
  return folded;
}

ClipFadeTexts GetClipFadeTexts(const SessionModel& model, std::size_t clipRow, int32_t trackId,
                               const FoldedClipFades& fades) {
  const Table<SessionClipRecord>& clips = model.SessionClips;
  const SessionClipRecord& clip = clips[clipRow];
  ClipFadeTexts texts;
  // By default the fade-out has no length at the clip's end: both its start and its end are
  // Length.
  texts.fadeOutStart = clip.Length;
  texts.fadeOutEnd = clip.Length;
  if (!fades.any) return texts;

  texts.fadeInShape = fades.fadeInShape;
  texts.fadeOutShape = fades.fadeOutShape;
  if (fades.fadeInCosine) texts.fadeInType = "cosine";
  if (fades.fadeOutCosine) texts.fadeOutType = "cosine";
  if (fades.fadeInLength) texts.fadeInEnd = *fades.fadeInLength;
  // For example, Length 1000 with a fade-out length of 200 gives a fade-out from 800 to 1000.
  if (fades.fadeOutLength) texts.fadeOutStart = clip.Length - *fades.fadeOutLength;
  // The neighbours are the adjacent rows of the sorted table, written or not;
  // clips that only touch do not overlap.
  if (clipRow < clips.count()) {
    // Rows are numbered from 1 to count(), so the last row has no next clip.
    const SessionClipRecord& next = clips[clipRow + 1];
    // A clip that ends at 99.6 (written as 100) and a next clip that starts at 99.7 (written as
    // 100) only touch, because 100 > 100 is false.
    if (next.TrackId == trackId && clipEnd(clip) > writtenPosition(next.Start)) {
      texts.crossFadeTail = "1";
    }
  }
  if (clipRow > 1) {
    const SessionClipRecord& previous = clips[clipRow - 1];
    if (previous.TrackId == trackId && clipEnd(previous) > writtenPosition(clip.Start)) {
      texts.crossFadeHead = "1";
    }
  }
  return texts;
}

ClipFadeTexts GetClipFadeTexts(const SessionModel& model, std::size_t clipRow, int32_t trackId,
                               std::span<const std::size_t> fadeRows) {
  return GetClipFadeTexts(model, clipRow, trackId, FoldClipFades(model, fadeRows));
}

void WriteClipFadeLines(WriterState& state, const ClipFadeTexts& texts) {
  writeFadeLine(state, "fadeIn", texts.fadeInEnd, texts.fadeInShape, texts.fadeInStart,
                texts.fadeInType);
  writeFadeLine(state, "fadeOut", texts.fadeOutEnd, texts.fadeOutShape, texts.fadeOutStart,
                texts.fadeOutType);
}

double GetStretchSourceLength(std::optional<double> lastFileLength, int32_t fallback) {
  // For example, a loop of 44100 against a file length of 88200 gives a ratio of 0.5. A file
  // length of 0 or less falls back to the loop length, which gives 1.
  if (lastFileLength && *lastFileLength > 0) return *lastFileLength;
  return fallback;
}

std::string StretchRatioText(int32_t loopLength, double sourceLength) {
  const double ratio = static_cast<double>(loopLength) / sourceLength;
  // Any ratio that is not finite, such as 0 / 0 or n / 0, is written as "1".
  if (!std::isfinite(ratio)) return "1";
  return LocaleNumberText(ratio);
}

void WriteClipStretch(WriterState& state, std::string_view ratioText) {
  // Every attribute except stretchRatio is fixed.
  state.write(
      "<clipStretch adaptiveWindowSize=\"37\" pitchAdjustment=\"0\" preserveFormants=\"true\" "
      "stretchMode=\"realtime\" stretchQuality=\"high\" stretchRatio=\"");
  state.write(ratioText);
  state.write("\" stretchType=\"solo\" transientSensitivity=\"40\"/>");
}

}  // namespace karvel
