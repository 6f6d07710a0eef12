#include "writer/clip_fades.h"

#include <charconv>
#include <cmath>

#include "writer/number_text.h"

namespace karvel {

namespace {

// A position as the document writes it: rounded to a whole number the way
// IntegerText rounds, so that overlaps are judged on the written values.
double writtenPosition(double x) {
  const std::string text = IntegerText(x);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double clipEnd(const SessionClipRecord& clip) {
  return writtenPosition(clip.Start + clip.Length);
}

void writeFadeLine(WriterState& state, std::string_view element, const std::string& end,
                   const std::string& shape, const std::string& start, const std::string& type) {
  std::string text = "<";
  text += element;
  text += " crossFadeLinkType=\"linkedAsymmetric\" endPoint=\"" + end + "\" shape=\"" + shape +
          "\" startPoint=\"" + start + "\" type=\"" + type + "\"/>";
  state.line(text);
}

}  // namespace

ClipFadeTexts GetClipFadeTexts(const SessionModel& model, std::size_t clipRow, int32_t trackId,
                               std::span<const std::size_t> fadeRows) {
  const Table<SessionClipRecord>& clips = model.SessionClips;
  const SessionClipRecord& clip = clips[clipRow];
  ClipFadeTexts texts;
  texts.fadeOutStart = IntegerText(clip.Length);
  texts.fadeOutEnd = texts.fadeOutStart;

  for (const std::size_t row : fadeRows) {
    const ClipFadeRecord& fade = model.ClipFades[row];
    texts.fadeInShape = std::to_string(fade.FadeInShape);
    texts.fadeOutShape = std::to_string(fade.FadeOutShape);
    if (fade.FadeInCosine == 1) texts.fadeInType = "cosine";
    if (fade.FadeOutCosine == 1) texts.fadeOutType = "cosine";
    if (fade.FadeInLength > 0) {
      texts.fadeInStart = "0";
      texts.fadeInEnd = IntegerText(fade.FadeInLength);
    }
    if (fade.FadeOutLength > 0) {
      texts.fadeOutStart = IntegerText(clip.Length - fade.FadeOutLength);
      texts.fadeOutEnd = IntegerText(clip.Length);
    }
    // The neighbours are the adjacent rows of the sorted table, written or not;
    // clips that only touch do not overlap.
    if (clipRow < clips.count()) {
      const SessionClipRecord& next = clips[clipRow + 1];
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
  }
  return texts;
}

void WriteClipFadeLines(WriterState& state, const ClipFadeTexts& texts) {
  writeFadeLine(state, "fadeIn", texts.fadeInEnd, texts.fadeInShape, texts.fadeInStart,
                texts.fadeInType);
  writeFadeLine(state, "fadeOut", texts.fadeOutEnd, texts.fadeOutShape, texts.fadeOutStart,
                texts.fadeOutType);
}

double GetStretchSourceLength(std::optional<double> lastFileLength, int32_t fallback) {
  if (lastFileLength && *lastFileLength > 0) return *lastFileLength;
  return fallback;
}

std::string StretchRatioText(int32_t loopLength, double sourceLength) {
  const double ratio = static_cast<double>(loopLength) / sourceLength;
  if (!std::isfinite(ratio)) return "1";
  return LocaleNumberText(ratio);
}

void WriteClipStretch(WriterState& state, std::string_view ratioText) {
  std::string text =
      "<clipStretch adaptiveWindowSize=\"37\" pitchAdjustment=\"0\" preserveFormants=\"true\" "
      "stretchMode=\"realtime\" stretchQuality=\"high\" stretchRatio=\"";
  text += ratioText;
  text += "\" stretchType=\"solo\" transientSensitivity=\"40\"/>";
  state.write(text);
}

}  // namespace karvel
