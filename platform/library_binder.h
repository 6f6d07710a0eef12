#pragma once
// The program's side of the value conversion library: each function is bound
// at its first call from the library beside the running executable.
//
// The twelve functions the program declares, with C++-friendly signatures.
// Each one binds lazily at its first call: dlopen of the absolute path
// <folder of the running executable>/libKarvel.so (the folder from
// /proc/self/exe), dlsym by the export name, the address kept for every later
// call. Nothing is bound at start-up, so work that never calls the library runs
// without it. A missing library or export throws LibraryError in the calling
// code (and is tried again at the next call).
//
// The reader and the writer call the library only through these functions.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/read_error.h"

namespace karvel::lib {

// A library that cannot be loaded (its message names the path) or an export
// that it lacks (its message names the export and the path).
class LibraryError : public MessageError {
 public:
  explicit LibraryError(const std::string& what, bool missingExport = false)
      : MessageError(what), missingExport_(missingExport) {}
  // True when the library loaded but lacks the export.
  bool missingExport() const { return missingExport_; }

 private:
  bool missingExport_;
};

// ---- Level conversions ---------------------------------------------------------

double GetDecibalValue(double position);  // fader position to dB
double GetNormalizedValue(double dB);     // dB to fader position
double ConvertGain(double gain);          // linear gain to dB (0 gives -144)
double ConvertGainBack(double dB);        // dB to linear gain (-144 gives 0)
double AA4_x_to_db(double x);             // equaliser scale 0..1 to -48..+48 dB
double AA4_db_to_x(double dB);            // -48..+48 dB to the equaliser scale

// Left and right linear levels to pan and volume (dB), stored into the
// caller's variables; the library's result, always 1.
int32_t LeftRightToPanVolA_Old(double left, double right, double& pan, double& volume);
int32_t LeftRightToPanVolC(double left, double right, double& pan, double& volume);
double lr_to_vol(double left, double right);  // the volume of LeftRightToPanVolA_Old

// ---- Plug-in state encodings -----------------------------------------------------

// The plug-in state text to the Base64 of its preferred block, passed the way
// the program passes it: the text followed by a zero byte, and an output of
// blanks one longer than the text followed by a zero byte. `out` receives what
// the library left in that output up to its zero byte: the Base64 text, or the
// blanks unchanged when nothing was converted. Returns the library's result
// (always 1).
int32_t aab16_to_base64(const std::string& text, std::string& out);
// The same, returning the output.
std::string aab16_to_base64(const std::string& text);

// Letter base16 of `bytes` into `letters` (2 x size letters; "0" for no bytes);
// the library's result, 2 x size. A size whose 2 x size does not fit a 32-bit
// integer throws std::length_error.
int32_t aabase16_encode(std::string& letters, std::span<const unsigned char> bytes);
// Letter base16 `letters` into `bytes`, which is resized to letters.size() / 2
// (the buffer the library writes into) before the call; the library's result:
// the number of bytes, or 0 on failure (bytes already written stay). Letters
// longer than a 32-bit count throw std::length_error.
int32_t aabase16_decode(std::vector<unsigned char>& bytes, std::string_view letters);

// ---- Tests -------------------------------------------------------------------------

// Resets every cached binding and makes later bindings load `path` instead of
// the library beside the executable; an empty path restores the default.
void SetLibraryPathForTesting(std::string path);

// The path that the next binding will load.
std::string LibraryPath();

}  // namespace karvel::lib
