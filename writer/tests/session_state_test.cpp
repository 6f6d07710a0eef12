// The session state: cursor, selection, tempo and the time display.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "testing/xml_check.h"
#include "writer/sections.h"

namespace karvel {
namespace {

// Each test writes one sessionState element from the fixture's model and inspects it as XML. The
// constructor fills the four texts with parseable values because WriteSessionState throws on tempo
// text that holds no number.
class SessionState : public ::testing::Test {
 protected:
  SessionState() {
    model.BeatsPerBarText = "4";
    model.TempoText = "120";
    model.SubdivisionsText = "16";
    model.NoteLengthText = "4";
  }
  // Parses everything written so far and returns the attribute only when the XPath matches exactly
  // once. Otherwise it returns a marker such as "<2 values>", so a wrong count shows in the
  // failure message instead of indexing past the end.
  std::string value(const std::string& xpath) {
    testing::XmlDocument doc(state.out);
    EXPECT_TRUE(doc.ok()) << doc.error();
    const std::vector<std::string> values = doc.values(xpath);
    return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " values>";
  }
  // Empties out before writing so that output from a loop's earlier pass cannot remain; two
  // sessionState elements in one buffer would not parse as one document.
  void rewrite() {
    state.out.clear();
    WriteSessionState(state);
  }

  SessionModel model;
  Options options;
  // Declared after model and options, so both exist when state is built from them.
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

// Shows the whole mapping in one case. CTIPosition goes to smpteStart while ctiPosition is 0, the
// view {1000, 1500} becomes start 1000 and duration 500, and tempo 98.5 gets two decimals.
TEST_F(SessionState, WholeElement) {
  model.SessionHeader.CTIPosition = 22050;
  model.SessionHeader.TimeFormat = 2;
  model.ViewState = {1000, 1500};
  model.TempoText = "98.5";
  model.BeatsPerBarText = "3";
  model.NoteLengthText = "8";
  model.SubdivisionsText = "32";
  WriteSessionState(state);
  EXPECT_EQ(state.out,
            "<sessionState ctiPosition=\"0\" smpteStart=\"22050\">\n"
            "<selectionState selectionDuration=\"500\" selectionStart=\"1000\"/>\n"
            "<timeFormatState beatsPerBar=\"3\" beatsPerMinute=\"98.50\" "
            "linkToDefaultTimeSettings=\"false\" noteLength=\"8\" subdivisions=\"32\" "
            "timeCodeDropFrame=\"false\" timeCodeFrameRate=\"25\" timeCodeNTSC=\"false\" "
            "timeFormat=\"timeFormatTimeCode\"/>\n"
            "</sessionState>\n");
}

// Display 3 is NTSC drop-frame at 30 yet still named timeFormatDecimal, and 5 is NTSC at 30
// without drop frame. The values 6, -1 and 32767 all get the same attributes as 0.
TEST_F(SessionState, TimeCodeAttributesByTimeFormat) {
  struct Case {
    int32_t timeFormat;
    const char *dropFrame, *frameRate, *ntsc, *format;
  };
  const Case cases[] = {
      {0, "false", "75", "false", "timeFormatDecimal"},
      {1, "false", "24", "false", "timeFormatSamples"},
      {2, "false", "25", "false", "timeFormatTimeCode"},
      {3, "true", "30", "true", "timeFormatDecimal"},
      {4, "false", "24", "false", "timeFormatBarsAndBeats"},
      {5, "false", "30", "true", "timeFormatTimeCode"},
      // Unknown displays are written like the default one.
      {6, "false", "75", "false", "timeFormatDecimal"},
      {-1, "false", "75", "false", "timeFormatDecimal"},
      {32767, "false", "75", "false", "timeFormatDecimal"},
  };
  for (const Case& c : cases) {
    // Tags each failure with the display number under test.
    SCOPED_TRACE(c.timeFormat);
    model.SessionHeader.TimeFormat = c.timeFormat;
    rewrite();
    EXPECT_EQ(value("//timeFormatState/@timeCodeDropFrame"), c.dropFrame);
    EXPECT_EQ(value("//timeFormatState/@timeCodeFrameRate"), c.frameRate);
    EXPECT_EQ(value("//timeFormatState/@timeCodeNTSC"), c.ntsc);
    EXPECT_EQ(value("//timeFormatState/@timeFormat"), c.format);
  }
}

TEST_F(SessionState, TempoWithTwoDecimals) {
  struct Case {
    const char *text, *expected;
  };
  const Case cases[] = {
      {"120", "120.00"}, {"98.5", "98.50"}, {"98.125", "98.13"}, {"98.115", "98.12"},
      {"0.004", "0.00"}, {" 96 ", "96.00"}, {"+60", "60.00"},    {"1E+2", "100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    model.TempoText = c.text;
    rewrite();
    EXPECT_EQ(value("//timeFormatState/@beatsPerMinute"), c.expected);
  }
}

TEST_F(SessionState, TempoTextThatHoldsNoNumberIsAFailure) {
  // A comma decimal, a trailing unit, nan and inf are refused like empty text. A WriteError with
  // another number fails the EXPECT, and any other exception escapes the catch and fails the test.
  for (const char* text : {"", "abc", "98,5", "120bpm", "nan", "inf"}) {
    SCOPED_TRACE(text);
    model.TempoText = text;
    try {
      rewrite();
      // Reached only when rewrite returned normally.
      ADD_FAILURE() << "no failure";
    } catch (const WriteError& error) {
      EXPECT_EQ(error.number(), kErrorTypeMismatch);
    }
  }
}

// The duration is b minus a without wrapping: from the lowest to the highest int32 it is
// 4294967295, which no int32 holds. In every case selectionStart is a.
TEST_F(SessionState, SelectionDurationIsTheDifferenceWithoutOverflow) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    int32_t a, b;
    const char *duration, *start;
  };
  const Case cases[] = {
      {700, 700, "0", "700"},
      {1000, 1500, "500", "1000"},
      {1500, 1000, "-500", "1500"},
      {kMin, kMax, "4294967295", "-2147483648"},
      {kMax, kMin, "-4294967295", "2147483647"},
  };
  for (const Case& c : cases) {
    // The duration text differs in every case, so it names the failing one.
    SCOPED_TRACE(c.duration);
    model.ViewState = {c.a, c.b};
    rewrite();
    EXPECT_EQ(value("//selectionState/@selectionDuration"), c.duration);
    EXPECT_EQ(value("//selectionState/@selectionStart"), c.start);
  }
}

TEST_F(SessionState, CursorGoesToSmpteStart) {
  // A fractional position is written without its leading zero, and ctiPosition stays 0.
  model.SessionHeader.CTIPosition = 0.5;
  rewrite();
  EXPECT_EQ(value("//sessionState/@smpteStart"), ".5");
  EXPECT_EQ(value("//sessionState/@ctiPosition"), "0");
}

TEST_F(SessionState, TextsAreEscaped) {
  // A quote, a less-than sign and an ampersand come back intact after parsing, so the writer must
  // escape them in the attribute.
  model.BeatsPerBarText = "4\"<&";
  rewrite();
  EXPECT_EQ(value("//timeFormatState/@beatsPerBar"), "4\"<&");
}

}  // namespace
}  // namespace karvel
