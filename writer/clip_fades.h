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

// The texts of one clip, set afresh for every clip.
struct ClipFadeTexts {
  std::string fadeInStart = "0";
  std::string fadeInEnd = "0";
  std::string fadeInShape = "0";
  std::string fadeInType = "log";
  std::string fadeOutStart;  // the clip's length by default
  std::string fadeOutEnd;
  std::string fadeOutShape = "0";
  std::string fadeOutType = "log";
  std::string crossFadeHead = "-1";  // "1" when the clip before it on the track overlaps it
  std::string crossFadeTail = "-1";  // "1" when it overlaps the clip after it
};

// The texts of the clip in row clipRow of SessionClips, written on the track
// trackId. fadeRows are the ClipFades rows that carry the clip's id, in table
// order; each applies what its own values set. A clip without a fade row
// keeps every default, its crossfade marks included.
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
