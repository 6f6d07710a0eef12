// A kept conversion starts every text in its initial state, whatever the
// last text left it in.
#include "platform/kept_conversions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace karvel {
namespace {

// ISO-2022-JP switches sets by escapes: a conversion kept in the shifted
// state would begin the next text with an escape, or read it in JIS X 0208.
TEST(KeptConversion, EveryTextStartsInTheInitialState) {
  // 日 then ☃, which the set lacks: stopped while shifted.
  EXPECT_FALSE(Utf8ToCharset("\xE6\x97\xA5\xE2\x98\x83", "ISO-2022-JP").converted);
  const Utf8Conversion a = Utf8ToCharset("A", "ISO-2022-JP");
  ASSERT_TRUE(a.converted);
  EXPECT_EQ(a.bytes, "A");
  EXPECT_EQ(Utf8ToCharset("\xE6\x97\xA5", "ISO-2022-JP").bytes, "\x1B$BF|\x1B(B");

  {
    CharsetDecoder shifted("ISO-2022-JP");
    std::string out;
    shifted.decode("\x1B$B", out);  // left without its end
  }
  EXPECT_EQ(CharsetToUtf8("F|", "ISO-2022-JP"), "F|");
}

TEST(KeptConversion, TwoAtOnceOfOneSetAreTwoConversions) {
  KeptConversion first("UTF-8", "CP936");
  KeptConversion second("UTF-8", "CP936");
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_NE(first.get(), second.get());
  // A decoder that holds its conversion while another text of its set is
  // converted.
  CharsetDecoder decoder("GB2312");
  std::string out;
  decoder.decode("\xC4", out);  // the first byte of 奶 (C4 CC)
  EXPECT_EQ(CharsetToUtf8("\xA1\xA4", "GB2312"), "\xC2\xB7");
  decoder.decode("\xCC", out);
  decoder.finish(out);
  EXPECT_EQ(out, "\xE5\xA5\xB6");
  EXPECT_FALSE(KeptConversion("UTF-8", "NO-SUCH-SET").ok());
}

}  // namespace
}  // namespace karvel
