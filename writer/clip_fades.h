#pragma once
// What an audio clip carries besides its components: the two crossfade marks
// of its start tag, its fade-in and fade-out lines and the stretch line of a
// clip that has a loop record but is not written as looped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "reader/model.h"
#include "writer/writer_state.h"

namespace karvel {

// What the ClipFades rows of one clip id set, folded in table order: the
// shapes of the last row, a cosine type when any row asks for one, and the
// lengths of the last row with a length above 0.
struct FoldedClipFades {
  bool any = false;  // whether any row has the id
  int32_t fadeInShape = 0;
  int32_t fadeOutShape = 0;
  bool fadeInCosine = false;
  bool fadeOutCosine = false;
  std::optional<int32_t> fadeInLength;
  std::optional<int32_t> fadeOutLength;
};

// Folds one more row of the id in.
void FoldClipFade(FoldedClipFades& folded, const ClipFadeRecord& fade);
// Folds the rows given, in their order.
FoldedClipFades FoldClipFades(const SessionModel& model, std::span<const std::size_t> fadeRows);

// What the lines of one clip write, set afresh for every clip. Positions are
// written in IntegerText's form.
struct ClipFadeTexts {
  double fadeInStart = 0;
  double fadeInEnd = 0;
  int32_t fadeInShape = 0;
  const char* fadeInType = "log";
  double fadeOutStart = 0;  // the clip's length by default
  double fadeOutEnd = 0;
  int32_t fadeOutShape = 0;
  const char* fadeOutType = "log";
  const char* crossFadeHead = "-1";  // "1" when the clip before it on the track overlaps it
  const char* crossFadeTail = "-1";  // "1" when it overlaps the clip after it
};

// The texts of the clip in row clipRow of SessionClips, written on the track
// trackId, from the folded fade rows of its id. A clip without a fade row
// keeps every default, its crossfade marks included.
ClipFadeTexts GetClipFadeTexts(const SessionModel& model, std::size_t clipRow, int32_t trackId,
                               const FoldedClipFades& fades);
// The same from the ClipFades rows that carry the clip's id, in table order.
ClipFadeTexts GetClipFadeTexts(const SessionModel& model, std::size_t clipRow, int32_t trackId,
                               std::span<const std::size_t> fadeRows);

// The fadeIn and fadeOut lines.
void WriteClipFadeLines(WriterState& state, const ClipFadeTexts& texts);

// The source length a loop is stretched against: the length of the last
// SessionFiles row with the clip's file id (lastFileLength, absent when no row
// has the id), or fallback when there is none or it is not above 0.
double GetStretchSourceLength(std::optional<double> lastFileLength, int32_t fallback);

// loopLength / sourceLength in the general form with a leading zero ("2",
// "0.5"). A loop of length 0 against no source length (0 / 0) is written as
// "1": the loop plays at its own speed.
std::string StretchRatioText(int32_t loopLength, double sourceLength);

// The clipStretch element, without a line feed: the clip's end tag follows on
// the same line.
void WriteClipStretch(WriterState& state, std::string_view ratioText);

}  // namespace karvel
