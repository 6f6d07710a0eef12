#pragma once
// What one call of the writer shares between its sections: the model, the
// options, the document being assembled (8-bit text in the session's code
// page) and the running values the track sections keep.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/model.h"
#include "writer/number_text.h"

namespace karvel {

// A failure that stops the writer; number is the result WriteSESXFile gives,
// systemError the errno behind it (0 when the system reported nothing).
class WriteError : public MessageError {
 public:
  WriteError(int32_t number, const std::string& description, int systemError = 0)
      : MessageError(description), number_(number), systemError_(systemError) {}
  int32_t number() const { return number_; }
  int systemError() const { return systemError_; }

 private:
  int32_t number_;
  int systemError_;
};

// Result numbers of the writer's failures.
inline constexpr int32_t kErrorOverflow = 6;       // a value beyond its integer range
inline constexpr int32_t kErrorTypeMismatch = 13;  // a text that should hold a number
inline constexpr int32_t kErrorInvalidArgument = 5;
inline constexpr int32_t kErrorBadFileName = 52;
inline constexpr int32_t kErrorFileNotFound = 53;  // the conversion library is missing
inline constexpr int32_t kErrorDiskFull = 61;
inline constexpr int32_t kErrorPermissionDenied = 70;
inline constexpr int32_t kErrorPathFileAccess = 75;
inline constexpr int32_t kErrorPathNotFound = 76;
inline constexpr int32_t kErrorEntryPointNotFound = 453;  // an export is missing

// Lookups built once per document by the sections that use them, each type
// defined in its section's own file, so the writer stays near linear in
// tracks, clips and points.
struct PointIndex;   // components.cpp
struct TrackLookup;  // track sections
struct ClipLookup;   // audio clips
struct MediaLookup;  // video track, groups, file list
struct RackLookup;   // effects rack

// Where a full buffer of the document goes; it throws WriteError when it
// cannot take it.
using DocumentSink = std::function<void(std::string_view bytes)>;

struct WriterState {
  // The buffer is handed to the sink once it holds this much.
  static constexpr std::size_t kFlushSize = std::size_t{1} << 20;

  WriterState(SessionModel& m, Options& o, std::string target, std::string text = {})
      : model(m), options(o), targetPath(std::move(target)), out(std::move(text)) {}

  SessionModel& model;
  Options& options;
  std::string targetPath;
  // The document not yet handed to the sink; without a sink, all of it (what
  // tests look at).
  std::string out;
  DocumentSink sink;

  bool masterTrackFound = false;
  bool anySoloTrack = false;
  int32_t trackIndex = 0;

  std::shared_ptr<PointIndex> pointIndex;
  std::shared_ptr<TrackLookup> trackLookup;
  std::shared_ptr<ClipLookup> clipLookup;
  std::shared_ptr<MediaLookup> mediaLookup;
  std::shared_ptr<RackLookup> rackLookup;

  // Appends text as it stands, then a line feed.
  void line(std::string_view text) {
    out.append(text);
    out.push_back('\n');
    flushWhenFull();
  }
  void write(std::string_view text) {
    out.append(text);
    flushWhenFull();
  }

  // Pieces of a line written straight into the buffer, in the forms of
  // number_text.h; endLine() ends the line.
  void writeInteger(double x) { AppendIntegerText(out, x); }
  void writePlainNumber(double x) { AppendPlainNumberText(out, x); }
  void writeFixedPoint(double x, int n) { AppendFixedPointText(out, x, n); }
  void writeLocaleNumber(double x) { AppendLocaleNumberText(out, x); }
  void endLine() {
    out.push_back('\n');
    flushWhenFull();
  }

  // Hands the buffer to the sink, if there is one.
  void flush() {
    if (!sink) return;
    sink(out);
    out.clear();
  }

 private:
  void flushWhenFull() {
    if (out.size() >= kFlushSize && sink) flush();
  }
};

}  // namespace karvel
