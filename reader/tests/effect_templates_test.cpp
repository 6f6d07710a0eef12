// Template files, the fallback list, the template store and formulas.
#include "reader/effects/effect_templates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "platform/evaluator.h"
#include "reader/effects/template_text.h"
#include "testing/separator_byte_names.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

using testing::TempDir;
using testing::WriteWholeFile;

// Each byte of an ASCII text as a UTF-16 code unit, low byte first.
std::string Utf16le(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) out += std::string{c, '\0'};
  return out;
}

// A template folder of its own for each test.
struct TemplateFolderTest : ::testing::Test {
  TempDir dir;
  Options options;
  SessionModel model;
  TemplateFolderTest() { options.TemplateFolder = dir.path(); }

  void write(const std::string& name, const std::string& bytes) {
    WriteWholeFile(dir.file(name), bytes);
  }
  // Appends an entry the way a rack reader does and loads the template into it.
  EffectRun load(const std::string& name, TemplateKind kind, bool editor = true,
                 TemplateOwner owner = {7, 20001, 2, false}) {
    RackEntry& entry = model.TrackEffects.append();
    entry.EffectName = "Session Name";
    const std::optional<std::string> path = FindTemplateFile(options, name);
    if (!path) {
      ADD_FAILURE() << name << " not found";
      return {};
    }
    return LoadEffectTemplate(model, *path, kind, entry, owner, editor);
  }
};

TEST(TemplateText, LinesEndAtCrLfOrEitherAlone) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitTemplateLines(""), Lines{});
  EXPECT_EQ(SplitTemplateLines("a\r\nb\rc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitTemplateLines("a\r\n\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(SplitTemplateLines("\tGain |\t3 \r\n"), (Lines{"Gain | 3"}));
  // As editors on this system save them.
  EXPECT_EQ(SplitTemplateLines("a\nb\nc\n"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitTemplateLines("a\n\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitTemplateLines("a\n\r\nb"), (Lines{"a", "", "b"}));
}

// Editors save a UTF-8 byte-order mark before the first line: it is no part
// of it. Anywhere else the bytes are the line's.
TEST(TemplateText, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  using Lines = std::vector<std::string>;
  const std::string mark = "\xEF\xBB\xBF";
  EXPECT_EQ(SplitTemplateLines(mark + "Flanger\r\nGUID"), (Lines{"Flanger", "GUID"}));
  EXPECT_EQ(SplitTemplateLines(mark + "\tFlanger \n"), (Lines{"Flanger"}));
  EXPECT_EQ(SplitTemplateLines(mark), Lines{});
  EXPECT_EQ(SplitTemplateLines(mark + "\r\n"), Lines{""});
  EXPECT_EQ(SplitTemplateLines("a\r\n" + mark + "b"), (Lines{"a", mark + "b"}));
  EXPECT_EQ(SplitTemplateLines(" " + mark + "a"), (Lines{mark + "a"}));
  EXPECT_EQ(SplitTemplateLines(mark + mark + "a"), (Lines{mark + "a"}));
  const std::string cut = mark.substr(0, 2);
  EXPECT_EQ(SplitTemplateLines(cut + "a"), (Lines{cut + "a"}));
}

TEST(TemplateText, LeadingNumberIsLocaleFree) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12", 12},       {"  -1.5abc", -1.5},
      {"+.5", 0.5},     {"1E3", 1000},
      {"1e-2|x", 0.01}, {"1E", 1},
      {"2.5.3", 2.5},   {"", 0},
      {"x1", 0},        {"-", 0},
      {".", 0},         {"1,5", 1},
      {"1e-400", 0},    {"0.000000000000000000001", 1e-21},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text;
  EXPECT_THROW(LeadingNumber("1e400"), ReadError);
  EXPECT_EQ(LeadingWholeNumber("2.5"), 2);  // halves to even
  EXPECT_EQ(LeadingWholeNumber("3.5"), 4);
  EXPECT_THROW(LeadingWholeNumber("3e9"), ReadError);
}

TEST(TemplateDescriptor, FieldsWithAndWithoutNumberFormat) {
  const TemplateParameter a =
      ParseTemplateDescriptor("Gain|3|value#*2|0.00", TemplateKind::Bus15, "");
  EXPECT_EQ(a.SesxParamName, "Gain");
  EXPECT_EQ(a.ParamNumber, 3);
  EXPECT_EQ(a.Formula, "value#*2");
  EXPECT_EQ(a.NumberFormat, "0.00");
  const TemplateParameter b = ParseTemplateDescriptor("Gain|3|value#*2", TemplateKind::Bus15, "");
  EXPECT_EQ(b.Formula, "value#*2");
  EXPECT_EQ(b.NumberFormat, "0.000000000000");
  const TemplateParameter c = ParseTemplateDescriptor(
      "Low Shelf Frequency|Low Shelf Cutoff|1|/100| 0.0 ", TemplateKind::Track30, "");
  EXPECT_EQ(c.SesxParamName, "Low Shelf Frequency");
  EXPECT_EQ(c.SesParamName, "Low Shelf Cutoff");
  EXPECT_EQ(c.ParamNumber, 1);
  EXPECT_EQ(c.Formula, "/100");
  EXPECT_EQ(c.NumberFormat, "0.0");
  EXPECT_THROW(ParseTemplateDescriptor("Gain|3", TemplateKind::Bus15, ""), ReadError);
  EXPECT_THROW(ParseTemplateDescriptor("Gain|Old|3", TemplateKind::Track30, ""), ReadError);
}

TEST_F(TemplateFolderTest, LoadsATemplateIntoTheEntryAndNewRecords) {
  write("Echo15.Zebfx",
        "New Echo\r\nGUID-1\r\n2\r\nDelay|1|value#/1000\r\n\tMix\t|2|/100|0.00\r\n250\r\n50\r\n"
        "404\r\n755\r\n338\r\n492\r\n");
  model.EffectParams.append();  // a row of an earlier effect
  const EffectRun run = load("Echo15.Zebfx", TemplateKind::Bus15);
  ASSERT_EQ(run.start, 2u);
  ASSERT_EQ(run.end, 3u);
  const RackEntry& entry = model.TrackEffects[1];
  EXPECT_EQ(entry.EffectName, "New Echo");
  EXPECT_EQ(entry.ComponentId, "GUID-1");
  EXPECT_EQ(entry.EditorHeight, 404);
  EXPECT_EQ(entry.EditorLeft, 755);
  EXPECT_EQ(entry.EditorTop, 338);
  EXPECT_EQ(entry.EditorWidth, 492);
  const EffectParamRecord& mix = model.EffectParams[3];
  EXPECT_EQ(mix.EffectName, "New Echo");
  EXPECT_EQ(mix.texts().SesxParamName, "Mix");  // the tab became a blank, then trimmed
  EXPECT_EQ(mix.texts().ParamNumber, 2);
  EXPECT_EQ(mix.texts().Formula, "/100");
  EXPECT_EQ(mix.texts().NumberFormat, "0.00");
  EXPECT_EQ(mix.Value, 50);
  EXPECT_EQ(mix.texts().DefaultValue, 50);  // kept beside the value the session may replace
  EXPECT_EQ(mix.Index, 7);
  EXPECT_EQ(mix.TrackId, 20001);
  EXPECT_EQ(mix.SlotIndex, 2);
  EXPECT_EQ(model.EffectParams[2].Value, 250);
}

TEST_F(TemplateFolderTest, TrackRackRecordsCarryTheirOwnRowAndTheOldName) {
  write("Echo30.Zebfx", "E\r\nG\r\n1\r\nDelay|Delay Time|1|value#\r\n5\r\n0\r\n0\r\n0\r\n0\r\n");
  model.EffectParams.append();
  model.EffectParams.append();
  const EffectRun run = load("Echo30.Zebfx", TemplateKind::Track30, true, {0, 3, 1, true});
  EXPECT_EQ(model.EffectParams[run.start].Index, 3);
  EXPECT_EQ(model.EffectParams[run.start].texts().SesParamName, "Delay Time");
}

TEST_F(TemplateFolderTest, ParameterlessTemplates) {
  // N = 0: no records, the session's name and a blank id; lines 4 to 7 are
  // the editor numbers.
  write("None15.Zebfx", "New\r\nGUID\r\n0\r\n1\r\n2\r\n3\r\n4\r\n");
  const EffectRun run = load("None15.Zebfx", TemplateKind::Bus15);
  EXPECT_TRUE(run.empty());
  EXPECT_EQ(model.EffectParams.count(), 0u);
  const RackEntry& entry = model.TrackEffects[1];
  EXPECT_EQ(entry.EffectName, "Session Name");
  EXPECT_EQ(entry.ComponentId, "");
  EXPECT_EQ(entry.EditorHeight, 1);
  EXPECT_EQ(entry.EditorWidth, 4);
}

// The same file with the line ends of this system, of the system the
// sessions come from, and CR alone.
TEST_F(TemplateFolderTest, EveryKindOfLineEndReadsAlike) {
  const std::vector<std::string> lines = {
      "New", "GUID", "2", "Gain|1|value#", "Mix|2|/100|0.00", "5", "7", "1", "2", "3", "4"};
  const std::vector<std::string> fallback = {"x|Echo|GUID-E|1|2|3|4", "x|Wide|GUID-W"};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(end));
    std::string text;
    for (const std::string& line : lines) text += line + end;
    std::string list;
    for (const std::string& line : fallback) list += line + end;
    write("Echo15.Zebfx", text);
    write("EverythingElse30.Zebfx", list);
    model = SessionModel();
    const EffectRun run = load("Echo15.Zebfx", TemplateKind::Bus15);
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(model.TrackEffects[1].ComponentId, "GUID");
    EXPECT_EQ(model.TrackEffects[1].EditorWidth, 4);
    EXPECT_EQ(model.EffectParams[2].texts().SesxParamName, "Mix");
    EXPECT_EQ(model.EffectParams[2].texts().Formula, "/100");
    EXPECT_EQ(model.EffectParams[2].texts().NumberFormat, "0.00");
    EXPECT_EQ(model.EffectParams[2].Value, 7);
    const std::optional<FallbackEffect> echo = FindFallbackEffect(options, "Echo");
    ASSERT_TRUE(echo.has_value());
    EXPECT_EQ(echo->ComponentId, "GUID-E");
    EXPECT_EQ(echo->Editor, (std::array<int32_t, 4>{1, 2, 3, 4}));
    const std::optional<FallbackEffect> wide = FindFallbackEffect(options, "Wide");
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->ComponentId, "GUID-W");
  }
}

// Program data damaged in any form refuses the lookup, naming the file,
// rather than letting the effect fall back or arrive without an id.
TEST_F(TemplateFolderTest, DamagedTemplatesAndFallbackListsAreRefusedNamingTheFile) {
  namespace fs = std::filesystem;
  const std::string sound = "New\r\nGUID\r\n1\r\nA|1|value#\r\n5\r\n0\r\n0\r\n0\r\n0\r\n";
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;  // makes the file at the path
    const char* message;
  } damages[] = {
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "folder"},
      {"a link to nothing",
       [&](const std::string& p) { fs::create_symlink(dir.file("nowhere"), p); }, "link"},
      {"a loop of links",
       [&](const std::string& p) {
         fs::create_symlink(p, dir.file("loop"));
         fs::create_symlink(dir.file("loop"), p);
       },
       "symbolic links"},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"empty", [&](const std::string& p) { WriteWholeFile(p, ""); }, "empty"},
      {"blank lines only", [&](const std::string& p) { WriteWholeFile(p, " \r\n\t\r\n\r\n"); },
       "empty"},
      // Read as 8-bit text, their zero bytes would be control characters.
      {"saved as UTF-16",
       [&](const std::string& p) { WriteWholeFile(p, "\xFF\xFE" + Utf16le(sound)); },
       "is saved as UTF-16: save it as 8-bit text or as UTF-8"},
      {"saved as UTF-16 big-endian",
       [&](const std::string& p) { WriteWholeFile(p, std::string("\xFE\xFF\0N\0e\0w", 8)); },
       "is saved as UTF-16"},
      {"saved as UTF-32",
       [&](const std::string& p) { WriteWholeFile(p, std::string("\xFF\xFE\0\0N\0\0\0", 8)); },
       "is saved as UTF-32"},
      {"marked as UTF-8 but not",
       [&](const std::string& p) {
         WriteWholeFile(p,
                        "\xEF\xBB\xBF"
                        "Caf\xE9|Echo|GUID-E\r\n");
       },
       "faulty at line 1: the file begins with the UTF-8 byte-order mark, but the line is not "
       "valid UTF-8"},
  };
  const struct {
    const char* name;
    std::function<void()> lookUp;
  } files[] = {
      {"Echo15.Zebfx", [&] { load("Echo15.Zebfx", TemplateKind::Bus15); }},
      {"EverythingElse30.Zebfx", [&] { FindFallbackEffect(options, "Echo"); }},
  };
  for (const auto& file : files) {
    for (const auto& damage : damages) {
      SCOPED_TRACE(std::string(file.name) + " is " + damage.what);
      const std::string path = dir.file(file.name);
      for (const char* name : {file.name, "loop", "Echo15.Zebfx", "EverythingElse30.Zebfx"}) {
        fs::remove(dir.file(name));
      }
      // The other file is sound.
      write("Echo15.Zebfx", sound);
      write("EverythingElse30.Zebfx", "x|Echo|GUID-E\r\n");
      fs::remove(path);
      damage.make(path);
      model = SessionModel();
      try {
        file.lookUp();
        ADD_FAILURE() << "not refused";
      } catch (const ProgramDataError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(damage.message), std::string::npos) << e.what();
      }
      EXPECT_EQ(model.EffectParams.count(), 0u);
    }
  }
}

// A marked fallback list whose line holds a byte that is no UTF-8 and, after
// it, a tag character is refused for the byte, the line's first failure, as
// it is without the tag; it is not passed over as a line of a character the
// set lacks.
TEST_F(TemplateFolderTest, AFaultyByteBeforeATagCharacterRefusesTheList) {
  options.NonEnglishCheck = true;
  options.Charset = "SHIFT-JIS";
  for (const std::string tag : {"", "\xF3\xA0\x81\x81"}) {
    SCOPED_TRACE(tag.empty() ? "without the tag" : "with the tag");
    write("EverythingElse30.Zebfx",
          "\xEF\xBB\xBFx|Echo|GUID-E\r\nx|Caf\xE9 " + tag + "|GUID-C\r\n");
    model = SessionModel();
    try {
      FindFallbackEffect(model, options, "Echo");
      ADD_FAILURE() << "not refused";
    } catch (const ProgramDataError& e) {
      EXPECT_NE(std::string(e.what()).find("faulty at line 2: the file begins with the UTF-8 "
                                           "byte-order mark, but the line is not valid UTF-8"),
                std::string::npos)
          << e.what();
    }
  }
}

// No component id that reaches a document holds a control character: a file
// whose id holds one is damaged.
TEST_F(TemplateFolderTest, AComponentIdWithAControlCharacterIsRefused) {
  for (const std::string& id : {std::string("GU\x01ID"), std::string("GU\0ID", 5),
                                std::string("GUID\x7f"), std::string("GU\x1bID")}) {
    SCOPED_TRACE(::testing::PrintToString(id));
    write("Echo15.Zebfx", "New\r\n" + id + "\r\n1\r\nA|1|value#\r\n5\r\n0\r\n0\r\n0\r\n0\r\n");
    write("EverythingElse30.Zebfx", "x|Echo|GUID-E\r\nx|Chorus|" + id + "|1|2|3|4\r\n");
    model = SessionModel();
    try {
      load("Echo15.Zebfx", TemplateKind::Bus15);
      ADD_FAILURE() << "template not refused";
    } catch (const ProgramDataError& e) {
      EXPECT_NE(std::string(e.what()).find(dir.file("Echo15.Zebfx") + " is faulty at line 2"),
                std::string::npos)
          << e.what();
    }
    // The list is refused whichever of its effects is asked for.
    try {
      FindFallbackEffect(options, "Echo");
      ADD_FAILURE() << "fallback list not refused";
    } catch (const ProgramDataError& e) {
      EXPECT_NE(
          std::string(e.what()).find(dir.file("EverythingElse30.Zebfx") + " is faulty at line 2"),
          std::string::npos)
          << e.what();
    }
  }
}

TEST_F(TemplateFolderTest, FaultyTemplatesFailClearlyAndChangeNothing) {
  const struct {
    std::string content;
    const char* message;
  } cases[] = {
      {"New\r\nGUID\r\n2\r\nA|1|value#\r\nB|2|value#\r\n1\r\n", "line 7"},
      {"New\r\nGUID\r\n1\r\nA|1|value#\r\n1\r\n0\r\n0\r\n", "editor"},
      {"New\r\nGUID\r\n-1\r\n", "negative"},
      {"New\r\nGUID\r\n1\r\nA value#\r\n1\r\n0\r\n0\r\n0\r\n0\r\n", "line 4"},
      {"New\r\n", "line 2"},
      {"New\r\nGUID\r\n99999999999\r\n", "line 3"},
      // A count that is no number would read as 0 and drop the effect.
      {"New\r\nGUID\r\nnan\r\n0\r\n0\r\n0\r\n0\r\n", "at line 3: the number of parameters"},
      {"New\r\nGUID\r\ninf\r\n0\r\n0\r\n0\r\n0\r\n", "at line 3: the number of parameters"},
      {"New\r\nGUID\r\nabc\r\n0\r\n0\r\n0\r\n0\r\n", "at line 3: the number of parameters"},
      {"New\r\nGUID\r\n-\r\n0\r\n0\r\n0\r\n0\r\n", "at line 3: the number of parameters"},
      {"New\r\nGUID\r\n\r\n0\r\n0\r\n0\r\n0\r\n", "at line 3: the number of parameters"},
      // A blank name would write a slot without one.
      {"\r\nGUID\r\n1\r\nA|1|value#\r\n5\r\n0\r\n0\r\n0\r\n0\r\n", "at line 1: the effect's name"},
      {" \t \r\nGUID\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", "at line 1: the effect's name"},
      {std::string("\0\0\0", 3) + "\r\nGUID\r\n0\r\n0\r\n0\r\n0\r\n0\r\n",
       "at line 1: the effect's name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.content));
    write("Bad15.Zebfx", c.content);
    try {
      load("Bad15.Zebfx", TemplateKind::Bus15);
      ADD_FAILURE() << "not refused";
    } catch (const ProgramDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(dir.file("Bad15.Zebfx")), std::string::npos) << e.what();
    }
    EXPECT_EQ(model.EffectParams.count(), 0u);
    EXPECT_EQ(model.TrackEffects.back().EffectName, "Session Name");
  }
}

// A file that begins with the UTF-8 byte-order mark is UTF-8: its names are
// read in the session's character set, as the session's own names are, so
// that they match them and reach the document as they were written. One
// without the mark keeps its bytes.
TEST_F(TemplateFolderTest, AFileSavedAsUtf8IsReadInTheSessionsCharacterSet) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    bool reEncoding;
    const char* charset;
    std::string start;      // of both files
    std::string name;       // line 1 of the template, field 2 of the fallback line
    std::string inSession;  // that name in the session's character set
  } cases[] = {
      {"UTF-8, windows-1252", false, "", mark, "Flanger \xC3\xA9t\xC3\xA9", "Flanger \xE9t\xE9"},
      {"UTF-8, Greek", true, "ISO-8859-7", mark, "\xCE\x97\xCF\x87\xCF\x8E", "\xC7\xF7\xFE"},
      {"UTF-8, Shift-JIS", true, "SHIFT-JIS", mark, "\xE6\x97\xA5\\", "\x93\xFA\\"},
      // Without the mark, valid UTF-8 beyond ASCII is UTF-8.
      {"UTF-8 without the mark", false, "", "", "Flanger \xC3\xA9", "Flanger \xE9"},
      {"UTF-8 without the mark, Greek", true, "ISO-8859-7", "", "\xCE\x97\xCF\x87", "\xC7\xF7"},
      // A byte that is not UTF-8 makes the file 8-bit text, its bytes kept.
      {"8-bit text", false, "", "", "Flanger \xE9t\xE9", "Flanger \xE9t\xE9"},
      {"8-bit text that holds UTF-8", false, "", "", "Flanger \xE9 \xC3\xA9",
       "Flanger \xE9 \xC3\xA9"},
      // In a double-byte set, valid UTF-8 without the mark is UTF-8 only when
      // each of its characters is one of the set: 强效 (C7 BF D0 A7 in GBK,
      // "ǿЧ" as UTF-8) and 치킨 (C4 A1 C5 B2 in CP949, "ġŲ") are 8-bit text.
      {"GBK valid as UTF-8", true, "GB2312", "", "\xC7\xBF\xD0\xA7 Pro", "\xC7\xBF\xD0\xA7 Pro"},
      {"CP949 valid as UTF-8", true, "EUC-KR", "", "\xC4\xA1\xC5\xB2 Pro", "\xC4\xA1\xC5\xB2 Pro"},
      {"UTF-8 without the mark, GBK", true, "GB2312", "", "\xE5\xBC\xBA\xE6\x95\x88 Pro",
       "\xC7\xBF\xD0\xA7 Pro"},
      {"UTF-8 without the mark, CP949", true, "EUC-KR", "", "\xEB\x98\xA0\xEB\xB0\xA9",
       "\x8C\x63\xB9\xE6"},  // 똠방
      {"UTF-8 without the mark, Shift-JIS", true, "SHIFT-JIS", "", "\xE6\x97\xA5\\", "\x93\xFA\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    options.NonEnglishCheck = c.reEncoding;
    options.Charset = c.charset;
    write("Echo15.Zebfx", c.start + c.name + "\r\nGUID\r\n1\r\nMix|1|value#\r\n5\r\n");
    // A line with a character the set lacks names no effect of the session:
    // it is passed over, as the lines beside it are not.
    write("EverythingElse30.Zebfx",
          c.start + "x|Star \xE2\x98\x85|GUID-S\r\nx|" + c.name + "|GUID-N\r\n");
    model = SessionModel();
    RackEntry& entry = model.TrackEffects.append();
    const std::optional<std::string> path = FindTemplateFile(model, options, "Echo15.Zebfx");
    ASSERT_TRUE(path.has_value());
    LoadEffectTemplate(model, *path, TemplateKind::Bus15, entry, {}, false);
    EXPECT_EQ(model.TrackEffects[1].EffectName, c.inSession);
    EXPECT_EQ(model.EffectParams[1].EffectName, c.inSession);
    const std::optional<FallbackEffect> found = FindFallbackEffect(model, options, c.inSession);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->ComponentId, "GUID-N");
  }

  // Such a character in a template, whose texts reach the document, refuses it.
  options.NonEnglishCheck = false;
  write("Echo15.Zebfx", mark + "Echo\r\nGUID\r\n1\r\nStar \xE2\x98\x85|1|value#\r\n5\r\n");
  model = SessionModel();
  RackEntry& entry = model.TrackEffects.append();
  const std::optional<std::string> path = FindTemplateFile(model, options, "Echo15.Zebfx");
  ASSERT_TRUE(path.has_value());
  try {
    LoadEffectTemplate(model, *path, TemplateKind::Bus15, entry, {}, false);
    ADD_FAILURE() << "not refused";
  } catch (const ProgramDataError& e) {
    EXPECT_EQ(e.message(), "the effect template " + *path +
                               " is faulty at line 4: \"\xE2\x98\x85\" (U+2605) is no character "
                               "of the session's character set windows-1252");
  }
  EXPECT_EQ(model.EffectParams.count(), 0u);
}

// In the session's double-byte set a "|" is a separator only where it is a
// character of its own: the names of fallback lines and descriptors keep
// every byte, whether the file is 8-bit text in that set or UTF-8.
TEST_F(TemplateFolderTest, DoubleByteNamesKeepTheirSeparatorBytes) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const testing::SeparatorByteName& name : testing::kSeparatorByteNames) {
    const struct {
      const char* form;
      std::string start;
      std::string text;
    } forms[] = {{"8-bit", "", name.inSet},
                 {"UTF-8 with its mark", mark, name.utf8},
                 {"UTF-8 without it", "", name.utf8}};
    for (const auto& f : forms) {
      SCOPED_TRACE(std::string(name.charset) + " " + ::testing::PrintToString(name.utf8) + " " +
                   f.form);
      options.NonEnglishCheck = true;
      options.Charset = name.charset;
      write("Echo15.Zebfx",
            f.start + f.text + "\r\nGUID\r\n1\r\n" + f.text + "|2|value#|0.00\r\n5\r\n");
      write("EverythingElse30.Zebfx", f.start + "x|" + f.text + "|GUID-N|1|2|3|4\r\n");
      model = SessionModel();
      RackEntry& entry = model.TrackEffects.append();
      const std::optional<std::string> path = FindTemplateFile(model, options, "Echo15.Zebfx");
      ASSERT_TRUE(path.has_value());
      LoadEffectTemplate(model, *path, TemplateKind::Bus15, entry, {}, false);
      EXPECT_EQ(model.TrackEffects[1].EffectName, name.inSet);
      ASSERT_EQ(model.EffectParams.count(), 1u);
      const ParameterTexts& texts = model.EffectParams[1].texts();
      EXPECT_EQ(texts.SesxParamName, name.inSet);
      EXPECT_EQ(texts.ParamNumber, 2);
      EXPECT_EQ(texts.Formula, "value#");
      EXPECT_EQ(texts.NumberFormat, "0.00");
      const std::optional<FallbackEffect> found = FindFallbackEffect(model, options, name.inSet);
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(found->Name, name.inSet);
      EXPECT_EQ(found->ComponentId, "GUID-N");
      EXPECT_EQ(found->Editor, (std::array<int32_t, 4>{1, 2, 3, 4}));
    }
  }
}

// A name longer than its field keeps whole characters of the session's set.
TEST_F(TemplateFolderTest, ALongDoubleByteNameIsCutBetweenCharacters) {
  options.NonEnglishCheck = true;
  options.Charset = "SHIFT-JIS";
  std::string so;  // ソ, 83 5C
  for (int i = 0; i < 300; ++i) so += "\x83\x5C";
  write("Echo15.Zebfx", "a" + so + "\r\nGUID\r\n1\r\n" + so + "|1|value#\r\n5\r\n");
  RackEntry& entry = model.TrackEffects.append();
  const std::optional<std::string> path = FindTemplateFile(model, options, "Echo15.Zebfx");
  ASSERT_TRUE(path.has_value());
  LoadEffectTemplate(model, *path, TemplateKind::Bus15, entry, {}, false);
  // 256 characters: "a" and 255 ソ; the parameter's name 256 ソ.
  EXPECT_EQ(model.TrackEffects[1].EffectName, "a" + so.substr(0, 2 * 255));
  EXPECT_EQ(model.EffectParams[1].EffectName, "a" + so.substr(0, 2 * 255));
  EXPECT_EQ(model.EffectParams[1].texts().SesxParamName, so.substr(0, 2 * 256));
}

// A template saved where file names are UTF-8 is found for the effect whose
// name the session keeps in its 8-bit set.
TEST_F(TemplateFolderTest, ATemplateUnderItsUtf8NameIsFound) {
  const struct {
    const char* what;
    const char* charset;
    std::vector<std::string> files;
    std::string key;    // the session's bytes
    std::string found;  // "" for none
  } cases[] = {
      {"windows-1252",
       "",
       {"\xC3\x89"
        "cho15.Zebfx"},
       "\xC9"
       "cho15.Zebfx",
       "\xC3\x89"
       "cho15.Zebfx"},
      {"in any ASCII case",
       "",
       {"\xC3\x89"
        "cho15.Zebfx"},
       "\xC9"
       "CHO15.zebfx",
       "\xC3\x89"
       "cho15.Zebfx"},
      {"the session's bytes first",
       "",
       {"\xC3\x89"
        "cho15.Zebfx",
        "\xC9"
        "cho15.Zebfx"},
       "\xC9"
       "cho15.Zebfx",
       "\xC9"
       "cho15.Zebfx"},
      {"Shift-JIS",
       "SHIFT-JIS",
       {testing::kSeparatorByteNames[0].utf8 + "15.Zebfx"},
       testing::kSeparatorByteNames[0].inSet + "15.Zebfx",
       testing::kSeparatorByteNames[0].utf8 + "15.Zebfx"},
      {"Big5",
       "BIG5",
       {testing::kSeparatorByteNames[3].utf8 + "15.Zebfx"},
       testing::kSeparatorByteNames[3].inSet + "15.Zebfx",
       testing::kSeparatorByteNames[3].utf8 + "15.Zebfx"},
      // 纊 has two codes in CP932, ED 40 and FA 5C: both are its UTF-8 form.
      {"Shift-JIS, the NEC code",
       "SHIFT-JIS",
       {"\xE7\xBA\x8A"
        "15.Zebfx"},
       "\xED\x40"
       "15.Zebfx",
       "\xE7\xBA\x8A"
       "15.Zebfx"},
      {"Shift-JIS, the IBM code",
       "SHIFT-JIS",
       {"\xE7\xBA\x8A"
        "15.Zebfx"},
       "\xFA\x5C"
       "15.Zebfx",
       "\xE7\xBA\x8A"
       "15.Zebfx"},
      {"GBK beyond GB2312",
       "GB2312",
       {testing::kSeparatorByteNames[4].utf8 + "15.Zebfx"},
       testing::kSeparatorByteNames[4].inSet + "15.Zebfx",
       testing::kSeparatorByteNames[4].utf8 + "15.Zebfx"},
      {"CP949 beyond EUC-KR",
       "EUC-KR",
       {testing::kSeparatorByteNames[6].utf8 + "15.Zebfx"},
       testing::kSeparatorByteNames[6].inSet + "15.Zebfx",
       testing::kSeparatorByteNames[6].utf8 + "15.Zebfx"},
      // A byte windows-1252 leaves undefined has no UTF-8 form to look for.
      {"no text of the set",
       "",
       {"\xEF\xBF\xBD"
        "cho15.Zebfx"},
       "\x81"
       "cho15.Zebfx",
       ""},
      // Case folds only ASCII letters of their own: ア (83 41) is not 83 61.
      {"a double-byte character",
       "SHIFT-JIS",
       {"\x83\x61"
        "15.Zebfx"},
       "\x83\x41"
       "15.Zebfx",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    options.TemplateFolder = folder.path();
    options.NonEnglishCheck = c.charset[0] != '\0';
    options.Charset = c.charset;
    WriteWholeFile(folder.file("EverythingElse30.Zebfx"), "x|Echo|GUID\r\n");
    for (const std::string& file : c.files) WriteWholeFile(folder.file(file), "Echo\r\n");
    model = SessionModel();
    const std::optional<std::string> path = FindTemplateFile(model, options, c.key);
    if (c.found.empty()) {
      EXPECT_FALSE(path.has_value()) << *path;
    } else {
      ASSERT_TRUE(path.has_value());
      EXPECT_EQ(*path, folder.file(c.found));
    }
  }
}

// A count is read as the leading number of its line, rounded halves to even,
// as every count of the templates is.
TEST_F(TemplateFolderTest, ACountIsItsLinesLeadingNumberRounded) {
  const struct {
    const char* count;
    std::size_t records;
  } cases[] = {{"2", 2},  {"2.5", 2},   {"1.5", 2}, {" +2 parameters", 2}, {"2E0", 2}, {"-0", 0},
               {".5", 0}, {".15E1", 2}, {"-.4", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    write("Two15.Zebfx", std::string("Two\r\nGUID\r\n") + c.count +
                             "\r\nA|1|value#\r\nB|2|value#\r\n5\r\n7\r\n0\r\n0\r\n0\r\n0\r\n");
    model = SessionModel();
    EXPECT_EQ(load("Two15.Zebfx", TemplateKind::Bus15, false).size(), c.records);
  }
}

TEST_F(TemplateFolderTest, FallbackLines) {
  write("EverythingElse30.Zebfx",
        "x|Echo Chamber|WRONG\r\nx|echo|WRONG\r\nx|Echo|GUID-TEXT|404|755|338|492\r\n"
        "x|Echo|SECOND\r\nx|Wide|GUID-W|1000|20|300|4000\r\nx|Bare|GUID-B\r\nx|Half|GUID-H|5\r\n"
        "x|Three|GUID-3|1|2\r\nshort\r\nx | Spaced Out | GUID-SP | 1 | 2 | 3 | 4\r\n"
        "x|\tTabbed\t|\tGUID-T\r\n");
  const struct {
    const char* key;
    const char* id;
    std::array<int32_t, 4> editor;
  } cases[] = {
      {"Echo", "GUID-TEXT", {404, 755, 338, 492}},  // the first line named exactly so
      {"Wide", "GUID-W", {1000, 20, 300, 4000}},
      {"Bare", "GUID-B", {0, 0, 0, 0}},
      {"Half", "GUID-H", {0, 0, 0, 0}},  // no "|" after field 4: no geometry
      {"Three", "GUID-3", {1, 2, 0, 0}},
      // Blanks around a field are no part of it.
      {"Spaced Out", "GUID-SP", {1, 2, 3, 4}},
      {"Tabbed", "GUID-T", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const std::optional<FallbackEffect> found = FindFallbackEffect(options, c.key);
    ASSERT_TRUE(found.has_value()) << c.key;
    EXPECT_EQ(found->Name, c.key);
    EXPECT_EQ(found->ComponentId, c.id) << c.key;
    EXPECT_EQ(found->Editor, c.editor) << c.key;
  }
  // The session's name is trimmed as the lines' names are.
  EXPECT_EQ(FindFallbackEffect(options, " Spaced Out ")->ComponentId, "GUID-SP");
  EXPECT_EQ(FindFallbackEffect(options, "  Echo")->ComponentId, "GUID-TEXT");
  EXPECT_FALSE(FindFallbackEffect(options, "ECHO").has_value());
  EXPECT_FALSE(FindFallbackEffect(options, "Reverb").has_value());
  EXPECT_FALSE(FindFallbackEffect(options, "").has_value());
}

// A list none of whose lines names an effect with its component id would drop
// every effect without a template: it is damaged, as an empty one is.
TEST_F(TemplateFolderTest, AFallbackListWithoutAnEntryIsRefused) {
  std::string random;
  std::mt19937 bytes(34);
  while (random.size() < 4096) {
    const char c = static_cast<char>(bytes() & 0xFF);
    if (c != '|') random.push_back(c);
  }
  const struct {
    const char* what;
    std::string list;
  } cases[] = {
      {"zero bytes", std::string(4096, '\0')},
      {"random bytes without a separator", random},
      {"tabs for separators",
       "confirmed\tAmplify\tf14fee7d-fe5f-4202-b790-f53209e56411\r\n"
       "high\tEcho\tGUID-E\r\n"},
      {"no line with a name and an id",
       "x|Echo|\r\nx||GUID-E\r\nx|Echo\r\nx| | \t|1|2|3|4\r\n|\r\nEcho GUID-E\r\n"},
      {"after a byte-order mark", "\xEF\xBB\xBFx|Echo\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("EverythingElse30.Zebfx", c.list);
    for (const char* key : {"Echo", "Amplify", ""}) {
      model = SessionModel();
      try {
        FindFallbackEffect(model, options, key);
        ADD_FAILURE() << "not refused for " << key;
      } catch (const ProgramDataError& e) {
        EXPECT_NE(e.message().find(dir.file("EverythingElse30.Zebfx") + " names no effect"),
                  std::string::npos)
            << e.message();
      }
    }
  }
}

// One line that names an effect with its id makes a list: its faulty lines
// are passed over and their effects dropped, as a line without an id is.
TEST_F(TemplateFolderTest, AListWithOneEntryPassesOverItsFaultyLines) {
  write("EverythingElse30.Zebfx", std::string(16, '\0') +
                                      "\r\nx|Echo|\r\nx|Wide\r\nhigh\tChorus\tGUID-C\r\n"
                                      "x|Amplify|GUID-A\r\n");
  const std::optional<FallbackEffect> amplify = FindFallbackEffect(model, options, "Amplify");
  ASSERT_TRUE(amplify.has_value());
  EXPECT_EQ(amplify->ComponentId, "GUID-A");
  const std::optional<FallbackEffect> echo = FindFallbackEffect(model, options, "Echo");
  ASSERT_TRUE(echo.has_value());
  EXPECT_EQ(echo->ComponentId, "");  // the rack reader drops it
  EXPECT_FALSE(FindFallbackEffect(model, options, "Chorus").has_value());
}

TEST_F(TemplateFolderTest, MissingFolderOrFallbackListIsNamed) {
  // Without them every effect would be lost: the lookup is refused, naming
  // the folder it looked in.
  const struct {
    std::string folder;
    std::function<void()> lookUp;
  } cases[] = {
      {dir.path(), [&] { FindFallbackEffect(options, "Echo"); }},
      {dir.file("no such folder"), [&] { FindFallbackEffect(options, "Echo"); }},
      {dir.file("no such folder"), [&] { FindTemplateFile(options, "Echo15.Zebfx"); }},
  };
  for (const auto& c : cases) {
    options.TemplateFolder = c.folder;
    try {
      c.lookUp();
      ADD_FAILURE() << c.folder;
    } catch (const ProgramDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.folder), std::string::npos) << e.what();
    }
  }
}

TEST(TemplateStore, ADamagedListBesideTheProgramIsRefusedNotPassedOver) {
  TempDir prefix;
  std::filesystem::create_directories(prefix.file("bin"));
  std::filesystem::create_directories(prefix.file("share/karvel"));
  WriteWholeFile(prefix.file("share/karvel/EverythingElse30.Zebfx"), "x|Echo|GUID\r\n");
  std::filesystem::create_symlink(prefix.file("gone"), prefix.file("bin/EverythingElse30.Zebfx"));
  Options options;
  options.ProgramFolder = prefix.file("bin");
  EXPECT_EQ(TemplateFolder(options), prefix.file("bin"));
  try {
    FindFallbackEffect(options, "Echo");
    ADD_FAILURE() << "not refused";
  } catch (const ProgramDataError& e) {
    EXPECT_NE(std::string(e.what()).find(prefix.file("bin/EverythingElse30.Zebfx")),
              std::string::npos)
        << e.what();
  }
}

TEST(TemplateStore, MissingTemplatesNameEveryFolderLookedIn) {
  // <prefix>/bin is the program's folder; <prefix>/share/karvel is where an
  // install would keep them.
  TempDir prefix;
  std::filesystem::create_directories(prefix.file("bin"));
  Options options;
  const struct {
    std::string programFolder;
    std::function<void()> prepare;
    // Whether a template lookup is refused too: a folder that exists without
    // the list holds no template, which is no fault until an effect asks for
    // the list.
    bool templateRefused;
  } cases[] = {
      {prefix.file("bin"), [] {}, false},    // neither holds them
      {prefix.file("no bin"), [] {}, true},  // the program's folder is gone too
      {prefix.file("bin"),
       [&] { std::filesystem::create_directories(prefix.file("share/karvel")); }, false},
  };
  const auto expectBothFoldersNamed = [&](const std::string& programFolder,
                                          const std::function<void()>& lookUp) {
    try {
      lookUp();
      ADD_FAILURE() << "not refused";
    } catch (const ProgramDataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(programFolder), std::string::npos) << message;
      EXPECT_NE(message.find(prefix.file("share/karvel")), std::string::npos) << message;
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programFolder);
    c.prepare();
    options.ProgramFolder = c.programFolder;
    expectBothFoldersNamed(c.programFolder, [&] { FindFallbackEffect(options, "Echo"); });
    if (c.templateRefused) {
      expectBothFoldersNamed(c.programFolder, [&] { FindTemplateFile(options, "Echo15.Zebfx"); });
    } else {
      EXPECT_FALSE(FindTemplateFile(options, "Echo15.Zebfx").has_value());
    }
  }
}

TEST_F(TemplateFolderTest, AnUnreadableFolderOrFileGivesTheSystemsReason) {
  std::filesystem::create_directory(dir.file("t"));
  WriteWholeFile(dir.file("t/EverythingElse30.Zebfx"), "x|Echo|GUID-E\r\n");
  WriteWholeFile(dir.file("t/Echo15.Zebfx"),
                 "New\r\nGUID\r\n1\r\nA|1|value#\r\n5\r\n0\r\n0\r\n0\r\n0\r\n");
  options.TemplateFolder = dir.file("t");
  const auto expectRefused = [](const std::function<void()>& lookUp, const std::string& named) {
    try {
      lookUp();
      ADD_FAILURE() << "not refused";
    } catch (const ProgramDataError& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
  };
  {
    testing::UnreadablePath locked(dir.file("t"));
    if (!locked.blocked()) GTEST_SKIP() << "permission bits cannot stop this process";
    expectRefused([&] { FindFallbackEffect(options, "Echo"); }, dir.file("t"));
    expectRefused([&] { FindTemplateFile(options, "Echo15.Zebfx"); }, dir.file("t"));
  }
  for (const char* name : {"Echo15.Zebfx", "EverythingElse30.Zebfx"}) {
    testing::UnreadablePath locked(dir.file(std::string("t/") + name));
    ASSERT_TRUE(locked.blocked());
    SessionModel fresh;
    expectRefused(
        [&] {
          if (const auto path = FindTemplateFile(fresh, options, "Echo15.Zebfx")) {
            RackEntry entry;
            LoadEffectTemplate(fresh, *path, TemplateKind::Bus15, entry, {}, true);
          }
          FindFallbackEffect(fresh, options, "Echo");
        },
        dir.file(std::string("t/") + name));
  }
}

TEST_F(TemplateFolderTest, SessionNamesFindOnlyFilesOfTheFolder) {
  // The template folder is dir/t; a file lies beside it and one below it.
  std::filesystem::create_directory(dir.file("t"));
  std::filesystem::create_directory(dir.file("t/sub"));
  WriteWholeFile(dir.file("t/Echo15.Zebfx"), "E\r\n");
  WriteWholeFile(dir.file("t/sub/x15.Zebfx"), "E\r\n");
  WriteWholeFile(dir.file("x15.Zebfx"), "E\r\n");
  options.TemplateFolder = dir.file("t");

  EXPECT_EQ(FindTemplateFile(options, "Echo15.Zebfx"), dir.file("t/Echo15.Zebfx"));
  // Case is ignored, as on the system the sessions come from.
  EXPECT_EQ(FindTemplateFile(options, "ECHO15.zebfx"), dir.file("t/Echo15.Zebfx"));
  const char* refused[] = {"../x15.Zebfx", "sub/x15.Zebfx",   "/etc/passwd",    "..",
                           "a..b15.Zebfx", "Missing15.Zebfx", "sub\\x15.Zebfx", ""};
  for (const char* name : refused) EXPECT_FALSE(FindTemplateFile(options, name)) << name;
  EXPECT_FALSE(FindTemplateFile(options, std::string("Echo15.Zebfx\0x", 14)));
  EXPECT_FALSE(FindTemplateFile(options, "Echo\t15.Zebfx"));
  EXPECT_FALSE(FindTemplateFile(options,
                                "Echo\x7f"
                                "15.Zebfx"));
}

TEST(TemplateStore, AnInstalledProgramFindsThemInItsDataFolder) {
  // <prefix>/bin holds the program, <prefix>/share/karvel the templates.
  TempDir prefix;
  std::filesystem::create_directories(prefix.file("bin"));
  std::filesystem::create_directories(prefix.file("share/karvel"));
  Options options;
  options.ProgramFolder = prefix.file("bin") + "/";
  EXPECT_EQ(TemplateFolder(options), prefix.file("share/karvel"));
  // Templates beside the program (a build) come first.
  WriteWholeFile(prefix.file("bin/EverythingElse30.Zebfx"), "x|Echo|GUID\r\n");
  EXPECT_EQ(TemplateFolder(options), prefix.file("bin"));
  // With neither, the lookup names the program's folder when it refuses.
  TempDir bare;
  options.ProgramFolder = bare.path();
  EXPECT_EQ(TemplateFolder(options), bare.path());
  EXPECT_THROW(FindFallbackEffect(options, "Echo"), ProgramDataError);
}

TEST_F(TemplateFolderTest, OneConversionReadsEachFileOnceAndTheNextAfresh) {
  write("Echo15.Zebfx", "Echo\r\nGUID-E\r\n1\r\nA|1|value#\r\n5\r\n0\r\n0\r\n0\r\n0\r\n");
  write("EverythingElse30.Zebfx", "x|Chorus|GUID-C\r\n");
  const std::optional<std::string> path = FindTemplateFile(model, options, "Echo15.Zebfx");
  ASSERT_TRUE(path.has_value());
  RackEntry entry;
  LoadEffectTemplate(model, *path, TemplateKind::Bus15, entry, {}, true);
  ASSERT_TRUE(FindFallbackEffect(model, options, "Chorus").has_value());
  // The files change while the conversion goes on: it keeps what it read.
  write("Echo15.Zebfx", "Other\r\nGUID-O\r\n1\r\nB|1|value#\r\n7\r\n0\r\n0\r\n0\r\n0\r\n");
  std::filesystem::remove(dir.file("EverythingElse30.Zebfx"));
  EXPECT_EQ(FindTemplateFile(model, options, "echo15.zebfx"), path);
  LoadEffectTemplate(model, *path, TemplateKind::Bus15, entry, {}, true);
  EXPECT_EQ(entry.ComponentId, "GUID-E");
  EXPECT_TRUE(FindFallbackEffect(model, options, "Chorus").has_value());
  // The next conversion starts from a reset model and reads them afresh.
  SessionModel next;
  RackEntry fresh;
  LoadEffectTemplate(next, *path, TemplateKind::Bus15, fresh, {}, true);
  EXPECT_EQ(fresh.ComponentId, "GUID-O");
  EXPECT_THROW(FindFallbackEffect(next, options, "Chorus"), ProgramDataError);
}

TEST(TemplateStore, DefaultFolderIsTheProgramsOwn) {
  const std::string folder = TemplateFolder(Options{});
  EXPECT_EQ(folder, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(TemplateFormula, ValueTextsAndPlaceholders) {
  const struct {
    const char* formula;
    double value;
    bool roundPlain;
    double expected;
  } cases[] = {
      {"value#/100", 50, false, 0.5},
      {"/100", 50, false, 0.5},         // " 50/100"
      {"2", 5, false, 52},              // " 52"
      {"value#*value#", -3, false, 9},  // "-3*-3"
      {"0-value#", -3, false, 3},
      {"*2  ", 0.5, false, 1},         // " .5*2"
      {"/3", 1, true, 0.333333333},    // nine decimals without "value#"
      {"value#/3", 1, true, 1.0 / 3},  // none with it
      {"/3", 1, false, 1.0 / 3},
      {"+1", 1e-5, false, 1.00001},  // " 1E-05+1"
      {"/1E+16", 1.5e16, false, 1.5},
      {"", 7, false, 7},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EvaluateTemplateFormula(c.formula, c.value, c.roundPlain), c.expected)
        << c.formula << " with " << c.value;
  }
  EXPECT_THROW(EvaluateTemplateFormula("value#/0", 1, false), EvaluationError);
  EXPECT_THROW(EvaluateTemplateFormula("/x", 1, false), EvaluationError);
  EXPECT_THROW(EvaluateTemplateFormula("value#", std::numeric_limits<double>::infinity(), false),
               EvaluationError);
}

// A numeric punctuation that writes "," as its decimal point.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(TemplateFormula, ACommaLocaleConvertsAsThePointDoes) {
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const char* named = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      named = name;
      break;
    }
  }
  const double formula = EvaluateTemplateFormula("value#/4", 1, false);
  const double plain = EvaluateTemplateFormula("/4", 0.5, false);
  const double number = LeadingNumber("0.25");
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(before);
  EXPECT_EQ(formula, 0.25);
  EXPECT_EQ(plain, 0.125);
  EXPECT_EQ(number, 0.25);
  if (named == nullptr) std::cout << "(no C locale with a comma installed; C++ locale only)\n";
}

}  // namespace
}  // namespace karvel
