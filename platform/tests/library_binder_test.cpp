// The program's side of the conversion library (platform/library_binder.h):
// it loads the real libKarvel.so from the test executable's folder and gives
// the library's values; a missing library or export throws LibraryError; and
// nothing is loaded until a function is called.
//
// This executable does not link libKarvel.so: it reaches it only through the
// binder (and, to compare, through dlopen of its own).

#include "platform/library_binder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace lib = karvel::lib;

namespace {

// NaN and the infinities are among the compared inputs below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// /proc/self/exe links to the running test executable; the binder's default path is built from its
// parent folder in the same way.
std::string ExecutableFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string RealLibraryPath() {
  return ExecutableFolder() + "/libKarvel.so";
}

// The full path of a shared object that exists but lacks the exports.
std::string PathOfLibm() {
  // libm is a real shared object without the library's exports; it is opened here only to learn
  // its path, and the handle is closed again before returning.
  void* handle = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {};
  link_map* map = nullptr;
  std::string path;
  // The link map's l_name is the path the loader resolved; when it cannot be read the result stays
  // empty and the test using it stops at its assertion.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
    path = map->l_name;
  }
  dlclose(handle);
  return path;
}

// NaN never equals NaN, so two NaN results count as the same; 0 and -0 compare equal here.
bool SameDouble(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The path goes back to the default before and after each test, so a path set by one test does not
// reach the next.
class LibraryBinder : public ::testing::Test {
 protected:
  void SetUp() override { lib::SetLibraryPathForTesting(""); }
  void TearDown() override { lib::SetLibraryPathForTesting(""); }
};

// The library opened directly, to compare the binder's results with.
class Direct {
 public:
  // A dlopen of its own, separate from the binder, so each compared value comes straight from the
  // export; ok() is false when the library cannot be opened.
  Direct() : handle_(dlopen(RealLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Direct() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  Direct(const Direct&) = delete;
  Direct& operator=(const Direct&) = delete;
  bool ok() const { return handle_ != nullptr; }
  // The export cast to the caller's function type; dlsym gives null for a missing name, which the
  // tests assert against before calling.
  template <class F>
  F get(const char* name) const {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

TEST_F(LibraryBinder, TheDefaultPathIsBesideTheExecutable) {
  EXPECT_EQ(RealLibraryPath(), lib::LibraryPath());
  ASSERT_TRUE(std::filesystem::exists(RealLibraryPath())) << RealLibraryPath();
  lib::SetLibraryPathForTesting("/somewhere/else.so");
  EXPECT_EQ("/somewhere/else.so", lib::LibraryPath());
  lib::SetLibraryPathForTesting("");
  EXPECT_EQ(RealLibraryPath(), lib::LibraryPath());
}

// Pinned library values, including its own answers for NaN (-200 dB, and gain 1) and for range
// ends such as gain 0 at -144 dB.
TEST_F(LibraryBinder, GivesTheLibrarysValues) {
  EXPECT_EQ(0.0, lib::GetDecibalValue(0.65));
  EXPECT_NEAR(-15.0, lib::GetDecibalValue(0.3), 1e-9);
  EXPECT_EQ(-200.0, lib::GetDecibalValue(kNaN));
  EXPECT_EQ(0.65, lib::GetNormalizedValue(0.0));
  EXPECT_EQ(0.0, lib::GetNormalizedValue(-200.0));
  EXPECT_NEAR(0.2318, lib::GetNormalizedValue(-20.0), 1e-4);
  EXPECT_EQ(-144.0, lib::ConvertGain(0.0));
  EXPECT_NEAR(6.0206, lib::ConvertGain(2.0), 1e-4);
  EXPECT_EQ(0.0, lib::ConvertGainBack(-144.0));
  EXPECT_EQ(1.0, lib::ConvertGainBack(kNaN));
  EXPECT_EQ(48.0, lib::AA4_x_to_db(1.0));
  EXPECT_EQ(0.0, lib::AA4_db_to_x(-48.0));

  double pan = 0;
  double volume = 0;
  // Both pan functions return 1 and write into the same two variables; the second call overwrites
  // what the first left there.
  EXPECT_EQ(1, lib::LeftRightToPanVolA_Old(1.0, 0.5, pan, volume));
  EXPECT_NEAR(-31.42, pan, 0.01);
  EXPECT_NEAR(0.0, volume, 1e-12);
  EXPECT_EQ(1, lib::LeftRightToPanVolC(0.5, 1.0, pan, volume));
  EXPECT_NEAR(50.0, pan, 1e-9);
  EXPECT_NEAR(-2.04, volume, 0.01);
  EXPECT_NEAR(6.02, lib::lr_to_vol(2.0, 1.0), 0.01);
}

// Each one-argument function on every input, and the three two-argument ones on every ordered pair
// of inputs, must give the direct call's result, NaN included.
TEST_F(LibraryBinder, TheSameValuesAsTheLibraryCalledDirectly) {
  Direct direct;
  ASSERT_TRUE(direct.ok()) << dlerror();
  using D1 = double (*)(double);
  using D2 = double (*)(double, double);
  using PanVol = int32_t (*)(double, double, double*, double*);
  // Both signs of zero, a tiny positive value, the range ends -144 and -200, NaN and both
  // infinities sit beside ordinary levels.
  const std::vector<double> inputs = {-1000, -300, -200, -144, -60, -6, -1,  -0.0, 0,    1e-300,
                                      0.3,   0.65, 1,    2,    15,  20, 1e6, kNaN, kInf, -kInf};
  struct One {
    const char* name;
    double (*bound)(double);
  };
  for (const One& f : std::vector<One>{{"GetDecibalValue", lib::GetDecibalValue},
                                       {"GetNormalizedValue", lib::GetNormalizedValue},
                                       {"ConvertGain", lib::ConvertGain},
                                       {"ConvertGainBack", lib::ConvertGainBack},
                                       {"AA4_x_to_db", lib::AA4_x_to_db},
                                       {"AA4_db_to_x", lib::AA4_db_to_x}}) {
    const D1 raw = direct.get<D1>(f.name);
    ASSERT_NE(nullptr, raw) << f.name;
    for (double x : inputs) {
      EXPECT_TRUE(SameDouble(raw(x), f.bound(x))) << f.name << "(" << x << ")";
    }
  }
  const D2 raw_vol = direct.get<D2>("lr_to_vol");
  const PanVol raw_a = direct.get<PanVol>("LeftRightToPanVolA_Old");
  const PanVol raw_c = direct.get<PanVol>("LeftRightToPanVolC");
  ASSERT_TRUE(raw_vol && raw_a && raw_c);
  for (double l : inputs) {
    for (double r : inputs) {
      EXPECT_TRUE(SameDouble(raw_vol(l, r), lib::lr_to_vol(l, r))) << l << " " << r;
      // The binder takes references where the raw export takes pointers; each pair starts at 0 and
      // is compared after each call.
      double p1 = 0, v1 = 0, p2 = 0, v2 = 0;
      EXPECT_EQ(raw_a(l, r, &p1, &v1), lib::LeftRightToPanVolA_Old(l, r, p2, v2));
      EXPECT_TRUE(SameDouble(p1, p2) && SameDouble(v1, v2)) << l << " " << r;
      EXPECT_EQ(raw_c(l, r, &p1, &v1), lib::LeftRightToPanVolC(l, r, p2, v2));
      EXPECT_TRUE(SameDouble(p1, p2) && SameDouble(v1, v2)) << l << " " << r;
    }
  }
}

TEST_F(LibraryBinder, PlugInStateToBase64) {
  // The earlier text in out is replaced whole: it ends up holding only the library's output up to
  // its zero byte.
  std::string out = "left over";
  EXPECT_EQ(1, lib::aab16_to_base64("1, AB, 0, 0, 0, 0, 0", out));
  EXPECT_EQ("AQ==", out);
  EXPECT_EQ("SGVsbG8A", lib::aab16_to_base64("8, EIGFGMGMGPAAABAC, 0, 0, 0, 0, 0"));
  // With a second block of two bytes the result is the Base64 of that block, 0x01 0x23 as ABCD
  // decodes in the next test, not of the first block.
  EXPECT_EQ("ASM=", lib::aab16_to_base64("1, AB, 2, ABCD, 0, 0, 0"));
  // Nothing converted: the blanks come back unchanged, one longer than the text.
  const std::string bad = "2, AB, 0, 0, 0, 0, 0";
  // The count 2 against the single byte AB converts nothing, yet the result is still 1; the empty
  // text likewise gives one blank.
  EXPECT_EQ(1, lib::aab16_to_base64(bad, out));
  EXPECT_EQ(std::string(bad.size() + 1, ' '), out);
  EXPECT_EQ(" ", lib::aab16_to_base64(""));
  // The same as the library called directly.
  Direct direct;
  ASSERT_TRUE(direct.ok());
  const auto raw = direct.get<int32_t (*)(const char*, char*)>("aab16_to_base64");
  ASSERT_NE(nullptr, raw);
  std::string letters;
  // Bytes 255 down to 156, turned into letters by the binder and joined with spaces; the raw call
  // gets a blank buffer one longer than the text, and the binder must return what precedes its
  // zero byte.
  std::vector<unsigned char> block(100);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(255 - i);
  lib::aabase16_encode(letters, block);
  const std::string text = "100 " + letters + " 0 0 0 0 0";
  std::string buffer(text.size() + 1, ' ');
  raw(text.c_str(), buffer.data());
  EXPECT_EQ(std::string(buffer.c_str()), lib::aab16_to_base64(text));
}

TEST_F(LibraryBinder, LetterBase16) {
  std::string letters = "junk";
  const unsigned char bytes[] = {0x01, 0x23};
  EXPECT_EQ(4, lib::aabase16_encode(letters, bytes));
  EXPECT_EQ("ABCD", letters);
  // No bytes give the letter "0" and a result of 0, not an empty string.
  EXPECT_EQ(0, lib::aabase16_encode(letters, std::span<const unsigned char>()));
  EXPECT_EQ("0", letters);

  std::vector<unsigned char> decoded;
  EXPECT_EQ(2, lib::aabase16_decode(decoded, "ABCD"));
  EXPECT_EQ((std::vector<unsigned char>{0x01, 0x23}), decoded);
  // An odd count, lower-case letters and the empty text each give 0; the empty text resizes the
  // vector to zero bytes before the call, so it ends empty.
  EXPECT_EQ(0, lib::aabase16_decode(decoded, "ABC"));
  EXPECT_EQ(0, lib::aabase16_decode(decoded, "abcd"));
  EXPECT_EQ(0, lib::aabase16_decode(decoded, ""));
  EXPECT_TRUE(decoded.empty());

  std::vector<unsigned char> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(512, lib::aabase16_encode(letters, all));
  EXPECT_EQ(256, lib::aabase16_decode(decoded, letters));
  EXPECT_EQ(all, decoded);
}

// A library that cannot be opened throws at the first call, with the path in the message.
TEST_F(LibraryBinder, AMissingLibraryThrowsNamingThePath) {
  const std::string path = "/nonexistent/libKarvel.so";
  lib::SetLibraryPathForTesting(path);
  try {
    lib::GetDecibalValue(0.5);
    FAIL() << "no LibraryError";
  } catch (const lib::LibraryError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find(path)) << e.what();
  }
  // Every one of the twelve, and again at a later call.
  double pan = 0, volume = 0;
  std::string out;
  std::vector<unsigned char> bytes;
  const unsigned char one = 1;
  // Every function fails the same way, and a second call of the same function throws again, since
  // the bind is tried anew each time.
  EXPECT_THROW(lib::GetDecibalValue(0.5), lib::LibraryError);
  EXPECT_THROW(lib::GetNormalizedValue(0.0), lib::LibraryError);
  EXPECT_THROW(lib::ConvertGain(1.0), lib::LibraryError);
  EXPECT_THROW(lib::ConvertGainBack(0.0), lib::LibraryError);
  EXPECT_THROW(lib::AA4_x_to_db(0.5), lib::LibraryError);
  EXPECT_THROW(lib::AA4_db_to_x(0.0), lib::LibraryError);
  EXPECT_THROW(lib::aabase16_encode(out, std::span<const unsigned char>(&one, 1)),
               lib::LibraryError);
  EXPECT_THROW(lib::aabase16_decode(bytes, "AB"), lib::LibraryError);
  EXPECT_THROW(lib::aab16_to_base64("1 AB 0 0 0 0 0", out), lib::LibraryError);
  EXPECT_THROW(lib::aab16_to_base64("1 AB 0 0 0 0 0"), lib::LibraryError);
  EXPECT_THROW(lib::LeftRightToPanVolA_Old(1, 1, pan, volume), lib::LibraryError);
  EXPECT_THROW(lib::LeftRightToPanVolC(1, 1, pan, volume), lib::LibraryError);
  EXPECT_THROW(lib::lr_to_vol(1, 1), lib::LibraryError);
  // The caller's variables are not touched by a failed call.
  pan = 7;
  // The bind fails before the library is reached, so pan and volume keep 7 and 8.
  volume = 8;
  EXPECT_THROW(lib::LeftRightToPanVolA_Old(1, 1, pan, volume), lib::LibraryError);
  EXPECT_EQ(7, pan);
  EXPECT_EQ(8, volume);
  // A LibraryError is a std::runtime_error.
  EXPECT_THROW(lib::ConvertGain(1.0), std::runtime_error);

  // Restoring the default binds again.
  lib::SetLibraryPathForTesting("");
  // Back on the default path the same process binds, so the earlier failures left nothing cached.
  EXPECT_EQ(-144.0, lib::ConvertGain(0.0));
}

TEST_F(LibraryBinder, AMissingExportThrowsNamingTheExport) {
  // libm loads, so the failure comes from the export lookup; the message must hold both the export
  // name and this path.
  const std::string libm = PathOfLibm();
  ASSERT_FALSE(libm.empty());
  // The message is searched for this exact text, so it has to be the absolute path the loader
  // resolved.
  ASSERT_EQ('/', libm.front()) << libm;
  lib::SetLibraryPathForTesting(libm);
  try {
    lib::GetDecibalValue(0.5);
    FAIL() << "no LibraryError";
  } catch (const lib::LibraryError& e) {
    const std::string message = e.what();
    EXPECT_NE(std::string::npos, message.find("GetDecibalValue")) << message;
    EXPECT_NE(std::string::npos, message.find(libm)) << message;
  }
  try {
    // A second export shows that each message names the function that was called.
    lib::lr_to_vol(1, 1);
    FAIL() << "no LibraryError";
  } catch (const lib::LibraryError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("lr_to_vol")) << e.what();
  }
}

TEST_F(LibraryBinder, BindingsAreResetByTheTestHook) {
  // Bound from the real library, then pointed elsewhere: the cached address
  // is dropped and the next call binds again (and fails).
  EXPECT_EQ(0.5, lib::AA4_db_to_x(0.0));
  lib::SetLibraryPathForTesting("/nonexistent/libKarvel.so");
  EXPECT_THROW(lib::AA4_db_to_x(0.0), lib::LibraryError);
  // Setting the real path by hand binds just as the default does.
  lib::SetLibraryPathForTesting(RealLibraryPath());
  EXPECT_EQ(0.5, lib::AA4_db_to_x(0.0));
  EXPECT_EQ(48.0, lib::AA4_x_to_db(1.0));
}

TEST_F(LibraryBinder, WorkThatNeverCallsTheLibraryRunsWithoutIt) {
  // Without a library nothing fails until a function is called.
  lib::SetLibraryPathForTesting("/nonexistent/libKarvel.so");
  EXPECT_EQ("/nonexistent/libKarvel.so", lib::LibraryPath());
  // Changing the path twice loads nothing, so setting a path never throws by itself.
  lib::SetLibraryPathForTesting("/nonexistent/other.so");
  SUCCEED();
}

// In a fresh process (the "threadsafe" death-test style runs the test again in
// a new process): nothing is bound at start-up, and the library is loaded only
// by the first call.
void CheckLoadedOnlyByTheFirstCall() {
  const std::string path = RealLibraryPath();
  // With RTLD_NOLOAD, dlopen returns a handle only when the library is already mapped; each failed
  // check exits with a code of its own.
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr) std::_Exit(2);  // loaded at start
  lib::SetLibraryPathForTesting("/nonexistent/libKarvel.so");
  lib::SetLibraryPathForTesting("");
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr) std::_Exit(3);
  // Gain 1 is 0 dB, and this call is what must map the library.
  if (lib::ConvertGain(1.0) != 0.0) std::_Exit(4);
  void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (loaded == nullptr) std::_Exit(5);  // the call did not load it
  // Releases the reference that the RTLD_NOLOAD dlopen added.
  dlclose(loaded);
  // _Exit skips destructors and atexit handlers, so the exit code alone carries the result to the
  // parent.
  std::_Exit(0);
}

TEST(LibraryBinderStartUp, NothingIsLoadedBeforeTheFirstCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckLoadedOnlyByTheFirstCall(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
