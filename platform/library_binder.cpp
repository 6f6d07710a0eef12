// The program's side of the value conversion library: lazy binding by export
// name from <folder of the running executable>/libKarvel.so.

#include "platform/library_binder.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

// Only for the exact types of the exports (decltype); nothing is linked.
#include "conversion/karvel_exports.h"

namespace karvel::lib {
namespace {

constexpr const char* kLibraryFileName = "libKarvel.so";

// One cache slot per bound function.
enum Slot : std::size_t {
  kGetDecibalValue,
  kGetNormalizedValue,
  kConvertGain,
  kConvertGainBack,
  kAA4_x_to_db,
  kAA4_db_to_x,
  kAabase16Encode,
  kAabase16Decode,
  kAab16ToBase64,
  kLeftRightToPanVolA_Old,
  kLeftRightToPanVolC,
  kLrToVol,
  kSlotCount
};

struct BinderState {
  std::mutex mutex;                                    // guards everything below but the slots
  std::array<std::atomic<void*>, kSlotCount> slots{};  // cached addresses, null until bound
  void* handle = nullptr;                              // the loaded library
  std::string handle_path;                             // the path it was loaded from
  std::string path_override;                           // SetLibraryPathForTesting; empty: default
};

BinderState& State() {
  static BinderState state;  // built at the first use, never at start-up
  return state;
}

// <folder of the running executable>/libKarvel.so
std::string DefaultLibraryPath() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) {
    throw LibraryError(
        std::string("cannot find the folder of the running program (/proc/self/exe: ") +
        error.message() + ") to load " + kLibraryFileName);
  }
  return (exe.parent_path() / kLibraryFileName).string();
}

std::string CurrentPath(const BinderState& state) {
  return state.path_override.empty() ? DefaultLibraryPath() : state.path_override;
}

std::string DlErrorText() {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : std::string("unknown error");
}

// The address of an export, bound at the first call and cached in its slot.
void* Resolve(Slot slot, const char* name) {
  BinderState& state = State();
  if (void* address = state.slots[slot].load(std::memory_order_acquire)) return address;

  std::lock_guard<std::mutex> lock(state.mutex);
  if (void* address = state.slots[slot].load(std::memory_order_relaxed)) return address;
  if (state.handle == nullptr) {
    const std::string path = CurrentPath(state);
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      throw LibraryError("cannot load the conversion library " + path + ": " + DlErrorText());
    }
    state.handle = handle;
    state.handle_path = path;
  }
  dlerror();
  void* address = dlsym(state.handle, name);
  if (address == nullptr) {
    throw LibraryError(std::string("the conversion library ") + state.handle_path +
                           " has no export " + name + ": " + DlErrorText(),
                       true);
  }
  state.slots[slot].store(address, std::memory_order_release);
  return address;
}

template <class Function>
Function Bind(Slot slot, const char* name) {
  return reinterpret_cast<Function>(Resolve(slot, name));
}

#define KARVEL_BOUND(slot, name) Bind<decltype(&::name)>(slot, #name)

}  // namespace

double GetDecibalValue(double position) {
  return KARVEL_BOUND(kGetDecibalValue, GetDecibalValue)(position);
}

double GetNormalizedValue(double dB) {
  return KARVEL_BOUND(kGetNormalizedValue, GetNormalizedValue)(dB);
}

double ConvertGain(double gain) {
  return KARVEL_BOUND(kConvertGain, ConvertGain)(gain);
}

double ConvertGainBack(double dB) {
  return KARVEL_BOUND(kConvertGainBack, ConvertGainBack)(dB);
}

double AA4_x_to_db(double x) {
  return KARVEL_BOUND(kAA4_x_to_db, AA4_x_to_db)(x);
}

double AA4_db_to_x(double dB) {
  return KARVEL_BOUND(kAA4_db_to_x, AA4_db_to_x)(dB);
}

int32_t LeftRightToPanVolA_Old(double left, double right, double& pan, double& volume) {
  return KARVEL_BOUND(kLeftRightToPanVolA_Old, LeftRightToPanVolA_Old)(left, right, &pan, &volume);
}

int32_t LeftRightToPanVolC(double left, double right, double& pan, double& volume) {
  return KARVEL_BOUND(kLeftRightToPanVolC, LeftRightToPanVolC)(left, right, &pan, &volume);
}

double lr_to_vol(double left, double right) {
  return KARVEL_BOUND(kLrToVol, lr_to_vol)(left, right);
}

int32_t aab16_to_base64(const std::string& text, std::string& out) {
  const auto function = KARVEL_BOUND(kAab16ToBase64, aab16_to_base64);
  // The text followed by a zero byte (c_str), and as the output blanks one
  // longer than the text followed by a zero byte: always large enough, since
  // the text holds two letters per byte of the block converted.
  std::string buffer(text.size() + 1, ' ');  // std::string keeps a zero byte after it
  const int32_t result = function(text.c_str(), buffer.data());
  out.assign(buffer.c_str(), ::strnlen(buffer.c_str(), buffer.size()));
  return result;
}

std::string aab16_to_base64(const std::string& text) {
  std::string out;
  aab16_to_base64(text, out);
  return out;
}

int32_t aabase16_encode(std::string& letters, std::span<const unsigned char> bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2)) {
    throw std::length_error("aabase16_encode: too many bytes for a 32-bit letter count");
  }
  const auto function = KARVEL_BOUND(kAabase16Encode, aabase16_encode);
  // 2 x size letters and the zero byte (std::string keeps one after its size).
  std::string buffer(bytes.empty() ? 1 : 2 * bytes.size(), '\0');
  const int32_t result = function(buffer.data(), bytes.data(), static_cast<int32_t>(bytes.size()));
  letters.assign(buffer.c_str(), ::strnlen(buffer.c_str(), buffer.size()));
  return result;
}

int32_t aabase16_decode(std::vector<unsigned char>& bytes, std::string_view letters) {
  if (letters.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("aabase16_decode: too many letters for a 32-bit count");
  }
  const auto function = KARVEL_BOUND(kAabase16Decode, aabase16_decode);
  bytes.assign(letters.size() / 2, 0);
  return function(bytes.data(), letters.data(), static_cast<int32_t>(letters.size()));
}

#undef KARVEL_BOUND

void SetLibraryPathForTesting(std::string path) {
  BinderState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (std::atomic<void*>& slot : state.slots) slot.store(nullptr, std::memory_order_release);
  if (state.handle != nullptr) {
    dlclose(state.handle);
    state.handle = nullptr;
    state.handle_path.clear();
  }
  state.path_override = std::move(path);
}

std::string LibraryPath() {
  BinderState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return CurrentPath(state);
}

}  // namespace karvel::lib
