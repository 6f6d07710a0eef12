// The program's own data in every form a conversion may meet it: the effect
// templates and the fallback list saved with this system's line ends,
// damaged or missing; and the component ids every document names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/effects_builder.h"
#include "testing/separator_byte_names.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using testing::BusEffectLayout;
using testing::EffectParamLayout;
using testing::EffectRecordLayout;
using testing::TempDir;
using testing::XmlDocument;

const std::string kShipped = std::string(KARVEL_SOURCE_DIR) + "/templates";

// A "TRKS" effect record whose path text halves to <prefix><name>.
EffectRecordLayout TrackEffect(const std::string& name, std::vector<EffectParamLayout> params = {},
                               const std::string& prefix = "FX\\") {
  const std::string half = prefix + name;
  return {half + std::string(half.size(), '#'), "", std::move(params), {}};
}

EffectParamLayout Param(const std::string& name, double value) {
  EffectParamLayout p;
  p.name = name;
  p.value = value;
  return p;
}

// A "BUSS" effect: its path text halves to <name> after the "\", and its
// parameter text is UTF-16.
BusEffectLayout BusEffect(const std::string& name, const std::string& parameters = "") {
  return {testing::Bytes().utf16("X\\" + name + name).str(),
          testing::Bytes().utf16(parameters).str()};
}

// The racks of one session: a track object's ("TRKS"), a bus's ("BUSS") and
// the same track's entry of "tkfx".
struct Racks {
  std::vector<EffectRecordLayout> track;
  std::vector<BusEffectLayout> bus;
  std::vector<BusEffectLayout> trackEffects;
};

std::string SessionBytes(const Racks& racks) {
  testing::TrackObjectLayout track;
  track.id = 10001;
  track.effectRack = testing::EffectRackBytes(racks.track).str();
  testing::BusLayout bus;
  bus.effects = racks.bus;
  testing::TrackEffectsEntryLayout entry;
  entry.trackIndex = 1;
  entry.effects = racks.trackEffects;
  return testing::SessionBuilder()
      .header(44100)
      .version("Audition 3.0")
      .chunk("TRKS", testing::TracksChunkData(1, {testing::TrackObjectBytes(track)}).str())
      .chunk("BUSS", testing::UnicodeBusChunkData({bus}).str())
      .chunk("tkfx", testing::TrackEffectsChunkData({entry}).str())
      .bytes();
}

struct Converted {
  bool written = false;
  std::string error;
  std::string document;
};

// The conversion of session into a target that holds earlier when that is
// not empty.
// With charset, re-encoding is on for the language of that character set.
Converted Convert(const std::string& session, const std::string& templateFolder,
                  const std::string& earlier = "", const std::string& charset = "") {
  TempDir dir;
  testing::WriteWholeFile(dir.file("s.ses"), session);
  if (!earlier.empty()) testing::WriteWholeFile(dir.file("s.sesx"), earlier);
  SessionModel model;
  Options options;
  options.TemplateFolder = templateFolder;
  options.NonEnglishCheck = !charset.empty();
  options.Charset = charset;
  std::string versionText;
  Converted c;
  try {
    ImportSESFileInto(model, options, dir.file("s.ses"), versionText, dir.file("s.sesx"), 0);
  } catch (const ReadError&) {
    // options.LastError holds it
  }
  c.written = options.LastDocumentWritten;
  c.error = options.LastError;
  if (fs::exists(dir.file("s.sesx"))) c.document = testing::ReadWholeFile(dir.file("s.sesx"));
  if (earlier.empty()) {
    EXPECT_EQ(c.written, !c.document.empty());
  }
  return c;
}

// The shipped templates copied into folder, every line end replaced by end,
// each file starting with start.
void CopyShippedTemplates(const std::string& folder, const std::string& end,
                          const std::string& start = "") {
  fs::create_directories(folder);
  for (const fs::directory_entry& file : fs::directory_iterator(kShipped)) {
    if (file.path().extension() != ".Zebfx") continue;
    const std::string text = testing::ReadWholeFile(file.path().string());
    ASSERT_NE(text.find("\r\n"), std::string::npos) << file.path() << " ships CR LF";
    std::string out = start;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        out += end;
        ++i;
      } else {
        out += text[i];
      }
    }
    testing::WriteWholeFile(folder + "/" + file.path().filename().string(), out);
  }
}

// Every componentID of the document: none may be empty or hold a control
// character (a document keeps LF and tab where other texts have them).
void ExpectSoundComponentIds(const XmlDocument& doc) {
  for (const std::string& id : doc.values("//@componentID")) {
    EXPECT_FALSE(id.empty());
    for (const char c : id) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << ::testing::PrintToString(id);
    }
  }
}

// Two values per rack: one through a template, one through the fallback list.
Racks EveryPath() {
  Racks r;
  r.track = {TrackEffect("Dynamics Processing"), TrackEffect("Hard Limiting"),
             TrackEffect("Graphic Equalizer", {Param("Number of Bands", 0.1)})};
  r.bus = {BusEffect("Parametric Equalizer", "2,1000,0,"), BusEffect("Amplify")};
  r.trackEffects = {{"FX\\Channel Mixer", std::string("1,0,-1,1\0", 9)},
                    {"FX\\Pitch Shifter", std::string("0\0", 2)}};
  return r;
}

TEST(ProgramData, TemplatesSavedWithAnyLineEndsGiveTheSameDocument) {
  const std::string session = SessionBytes(EveryPath());
  const Converted shipped = Convert(session, kShipped);
  ASSERT_TRUE(shipped.written) << shipped.error;
  XmlDocument doc(shipped.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//effectsRack/slot"), 7u);
  ExpectSoundComponentIds(doc);

  // Saved by an editor that writes a UTF-8 byte-order mark, or none.
  TempDir copies;
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
      SCOPED_TRACE(::testing::PrintToString(mark + end));
      const std::string folder =
          copies.file(std::to_string(mark.size()) + std::to_string(static_cast<int>(end[0])) +
                      std::to_string(static_cast<int>(end[1])));
      CopyShippedTemplates(folder, end, mark);
      const Converted c = Convert(session, folder);
      ASSERT_TRUE(c.written) << c.error;
      EXPECT_EQ(c.document, shipped.document);
    }
  }
}

// A fallback list saved with blanks around its separators names the effects
// the shipped one names.
TEST(ProgramData, AFallbackListWithSpacedSeparatorsGivesTheSameDocument) {
  const std::string session = SessionBytes(EveryPath());
  const Converted shipped = Convert(session, kShipped);
  ASSERT_TRUE(shipped.written) << shipped.error;
  TempDir dir;
  CopyShippedTemplates(dir.path(), "\r\n");
  std::string list = testing::ReadWholeFile(dir.file("EverythingElse30.Zebfx"));
  std::string spaced;
  for (const char c : list) spaced += c == '|' ? std::string(" | ") : std::string(1, c);
  testing::WriteWholeFile(dir.file("EverythingElse30.Zebfx"), spaced);
  const Converted c = Convert(session, dir.path());
  ASSERT_TRUE(c.written) << c.error;
  EXPECT_EQ(c.document, shipped.document);
}

// A template and a fallback list saved as UTF-8, with its byte-order mark or
// without it, as an editor on Linux saves it: the template's name reaches the
// document as it was written, and the fallback line names the session's
// effect of that name.
TEST(ProgramData, NamesOfFilesSavedAsUtf8ArriveAsWritten) {
  for (const std::string mark : {"\xEF\xBB\xBF", ""}) {
    SCOPED_TRACE(mark.empty() ? "without the mark" : "with the mark");
    TempDir dir;
    CopyShippedTemplates(dir.path(), "\r\n");
    testing::WriteWholeFile(dir.file("Flanger30.Zebfx"),
                            mark +
                                "Flanger \xC3\xA9t\xC3\xA9\r\nguid-flanger\r\n1\r\n"
                                "Mix|Mix|1|value#\r\n50\r\n100\r\n200\r\n300\r\n400\r\n");
    const std::string list = testing::ReadWholeFile(dir.file("EverythingElse30.Zebfx"));
    testing::WriteWholeFile(dir.file("EverythingElse30.Zebfx"),
                            mark + list + "x|Caf\xC3\xA9 Verb|guid-cafe-verb\r\n");
    Racks racks;
    racks.track = {TrackEffect("Flanger", {Param("Mix", 20)})};
    racks.bus = {BusEffect("Caf\xE9 Verb")};  // the session's names are 8-bit text
    const Converted c = Convert(SessionBytes(racks), dir.path());
    ASSERT_TRUE(c.written) << c.error;
    XmlDocument doc(c.document);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//audioTrack/effectsRack/slot/component/@name"),
              std::vector<std::string>{"Flanger \xC3\xA9t\xC3\xA9"});
    EXPECT_EQ(doc.values("//busTrack/effectsRack/slot/component/@componentID"),
              std::vector<std::string>{"guid-cafe-verb"});
    EXPECT_EQ(doc.values("//busTrack/effectsRack/slot/component/@name"),
              std::vector<std::string>{"Caf\xC3\xA9 Verb"});
  }
}

// With re-encoding on for Japanese, Chinese or Korean, a name whose
// characters have "\" or "|" as second byte is no name cut at a separator:
// every rack's effect finds its fallback line, 8-bit in that set or UTF-8,
// and its slot shows the name whole; so too where the path text holds no
// "\" of its own before the name, and its first "\" byte is inside ソ.
TEST(ProgramData, DoubleByteNamesWithSeparatorBytesArriveWhole) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const auto& [name, prefixed] : [] {
         std::vector<std::pair<testing::SeparatorByteName, bool>> names;
         for (const auto& n : testing::kSeparatorByteNames) {
           names.emplace_back(n, true);
           names.emplace_back(n, false);
         }
         return names;
       }()) {
    Racks racks;
    if (prefixed) {
      racks.track = {TrackEffect(name.inSet)};
      racks.bus = {BusEffect(name.inSet)};
      racks.trackEffects = {{"FX\\" + name.inSet, std::string("0\0", 2)}};
    } else {
      // The bus's path text without a "\" is the name as it stands, not halved.
      racks.track = {TrackEffect(name.inSet, {}, "")};
      racks.bus = {{testing::Bytes().utf16(name.inSet).str(), ""}};
      racks.trackEffects = {{name.inSet, std::string("0\0", 2)}};
    }
    const std::string session = SessionBytes(racks);
    const struct {
      const char* form;
      std::string start;
      std::string line;
    } forms[] = {{"8-bit", "", "x|" + name.inSet + "|guid-dbcs|1|2|3|4\r\n"},
                 {"UTF-8 with its mark", mark, "x|" + name.utf8 + "|guid-dbcs|1|2|3|4\r\n"},
                 {"UTF-8 without it", "", "x|" + name.utf8 + "|guid-dbcs|1|2|3|4\r\n"}};
    for (const auto& f : forms) {
      SCOPED_TRACE(std::string(name.charset) + " " + name.utf8 + " " + f.form +
                   (prefixed ? " after a prefix" : " alone"));
      TempDir dir;
      CopyShippedTemplates(dir.path(), "\r\n", f.start);
      const std::string list = testing::ReadWholeFile(dir.file("EverythingElse30.Zebfx"));
      testing::WriteWholeFile(dir.file("EverythingElse30.Zebfx"), list + f.line);
      const Converted c = Convert(session, dir.path(), "", name.charset);
      ASSERT_TRUE(c.written) << c.error;
      XmlDocument doc(c.document);
      ASSERT_TRUE(doc.ok()) << doc.error();
      const std::vector<std::string> three(3, name.utf8);
      EXPECT_EQ(doc.values("//effectsRack/slot/component/@name"), three);
      EXPECT_EQ(doc.values("//effectsRack/slot/component/@componentID"),
                std::vector<std::string>(3, "guid-dbcs"));
    }
  }
}

// A session's effect name is stored by the characters of its set, as the
// templates' texts are: "a" and 200 × ソ (401 bytes, 201 characters) reaches
// every rack's slot whole, not cut inside its 128th ソ.
TEST(ProgramData, ALongDoubleByteEffectNameArrivesWhole) {
  std::string name = "a";
  std::string utf8 = "a";
  for (int k = 0; k < 200; ++k) {
    name += "\x83\x5C";
    utf8 += "\xE3\x82\xBD";
  }
  TempDir dir;
  CopyShippedTemplates(dir.path(), "\r\n");
  const std::string list = testing::ReadWholeFile(dir.file("EverythingElse30.Zebfx"));
  testing::WriteWholeFile(dir.file("EverythingElse30.Zebfx"),
                          list + "x|" + name + "|guid-long\r\n");
  Racks racks;
  racks.track = {TrackEffect(name)};
  racks.bus = {BusEffect(name)};
  racks.trackEffects = {{"FX\\" + name, std::string("0\0", 2)}};
  const Converted c = Convert(SessionBytes(racks), dir.path(), "", "SHIFT-JIS");
  ASSERT_TRUE(c.written) << c.error;
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//effectsRack/slot/component/@name"), std::vector<std::string>(3, utf8));
  EXPECT_EQ(doc.values("//effectsRack/slot/component/@componentID"),
            std::vector<std::string>(3, "guid-long"));
}

// 8-bit program data of a Chinese or Korean system whose bytes are valid
// UTF-8 by chance is read as 8-bit text in the session's set: the fallback
// line of 强效 (C7 BF D0 A7 in GBK) names the track's effect, and the bus's
// template of 치킨 (C4 A1 C5 B2 in CP949) gives its name.
TEST(ProgramData, EightBitProgramDataValidAsUtf8ByChanceIsEightBit) {
  const struct {
    const char* charset;
    std::string inSet;
    std::string utf8;
  } names[] = {
      {"GB2312", "\xC7\xBF\xD0\xA7", "\xE5\xBC\xBA\xE6\x95\x88"},
      {"EUC-KR", "\xC4\xA1\xC5\xB2", "\xEC\xB9\x98\xED\x82\xA8"},
      // 징 is C2 A1: "¡", a character CP949 has, as UTF-8.
      {"EUC-KR", "\xC2\xA1", "\xEC\xA7\x95"},
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.charset);
    TempDir dir;
    CopyShippedTemplates(dir.path(), "\r\n");
    const std::string list = testing::ReadWholeFile(dir.file("EverythingElse30.Zebfx"));
    testing::WriteWholeFile(dir.file("EverythingElse30.Zebfx"),
                            list + "x|" + name.inSet + "|guid-line\r\n");
    testing::WriteWholeFile(dir.file(name.inSet + "15.Zebfx"),
                            name.inSet +
                                " Pro\r\nguid-template\r\n1\r\nMix|1|value#\r\n5\r\n"
                                "404\r\n755\r\n338\r\n492\r\n");
    Racks racks;
    racks.track = {TrackEffect(name.inSet)};
    racks.bus = {BusEffect(name.inSet, "7,")};
    const Converted c = Convert(SessionBytes(racks), dir.path(), "", name.charset);
    ASSERT_TRUE(c.written) << c.error;
    XmlDocument doc(c.document);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//audioTrack/effectsRack/slot/component/@componentID"),
              std::vector<std::string>{"guid-line"});
    EXPECT_EQ(doc.values("//audioTrack/effectsRack/slot/component/@name"),
              std::vector<std::string>{name.utf8});
    EXPECT_EQ(doc.values("//busTrack/effectsRack/slot/component/@name"),
              std::vector<std::string>{name.utf8 + " Pro"});
  }
}

// A template saved under a UTF-8 file name, as a system here names it, is
// the template of the effect the session names in its 8-bit code page.
TEST(ProgramData, ATemplateUnderAUtf8FileNameIsFound) {
  TempDir dir;
  CopyShippedTemplates(dir.path(), "\r\n");
  testing::WriteWholeFile(dir.file("\xC3\x89"
                                   "cho15.Zebfx"),
                          "Echo Deluxe\r\nguid-echo-15\r\n1\r\nMix|1|value#\r\n5\r\n"
                          "404\r\n755\r\n338\r\n492\r\n");
  testing::WriteWholeFile(dir.file("\xC3\x89"
                                   "cho30.Zebfx"),
                          "Echo Grande\r\nguid-echo-30\r\n1\r\nMix|Mix|1|value#\r\n50\r\n"
                          "404\r\n755\r\n338\r\n492\r\n");
  Racks racks;
  racks.track = {
      TrackEffect("\xC9"
                  "cho",
                  {Param("Mix", 20)})};
  racks.bus = {
      BusEffect("\xC9"
                "cho",
                "7,")};
  racks.trackEffects = {
      {"FX\\\xC9"
       "cho",
       std::string("7\0", 2)}};
  const Converted c = Convert(SessionBytes(racks), dir.path());
  ASSERT_TRUE(c.written) << c.error;
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//audioTrack/effectsRack/slot/component/@name"),
            (std::vector<std::string>{"Echo Grande", "Echo Deluxe"}));
  EXPECT_EQ(doc.values("//busTrack/effectsRack/slot/component/@componentID"),
            std::vector<std::string>{"guid-echo-15"});
}

// Effects whose read ends without a component id are dropped in every rack,
// with the other effects of the rack kept.
TEST(ProgramData, NoDocumentNamesAnEmptyComponentId) {
  TempDir dir;
  CopyShippedTemplates(dir.path(), "\r\n");
  // Templates that declare no parameter leave the id blank; fallback lines
  // that give none.
  testing::WriteWholeFile(dir.file("Bare30.Zebfx"),
                          "Bare\r\nguid-bare\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  testing::WriteWholeFile(dir.file("Bare15.Zebfx"),
                          "Bare\r\nguid-bare\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  const std::string list = testing::ReadWholeFile(dir.file("EverythingElse30.Zebfx"));
  testing::WriteWholeFile(dir.file("EverythingElse30.Zebfx"),
                          list + "x|Idless|\r\nx|Nameless\r\nx|Blank|   |1|2|3|4\r\n");
  // A band count below zero removes every record of the equaliser.
  std::string bands;
  for (int k = 1; k <= 32; ++k) bands += "0,";
  bands += "-5,60,";
  const struct {
    const char* what;
    Racks racks;
  } cases[] = {
      {"tkfx band count", {{}, {}, {{"FX\\Graphic Equalizer", bands + std::string(1, '\0')}}}},
      {"BUSS band count", {{}, {BusEffect("Graphic Equalizer", bands)}, {}}},
      {"TRKS without parameters", {{TrackEffect("Bare")}, {}, {}}},
      {"BUSS without parameters", {{}, {BusEffect("Bare")}, {}}},
      {"tkfx without parameters", {{}, {}, {{"FX\\Bare", "1,"}}}},
      {"TRKS fallback lines",
       {{TrackEffect("Idless"), TrackEffect("Nameless"), TrackEffect("Blank")}, {}, {}}},
      {"BUSS fallback lines",
       {{}, {BusEffect("Idless"), BusEffect("Nameless"), BusEffect("Blank")}, {}}},
      {"tkfx fallback lines",
       {{}, {}, {{"FX\\Idless", ""}, {"FX\\Nameless", ""}, {"FX\\Blank", ""}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One sound effect in each rack around the one without an id.
    Racks racks = c.racks;
    racks.track.push_back(TrackEffect("Hard Limiting"));
    racks.bus.push_back(BusEffect("Amplify"));
    racks.trackEffects.push_back({"FX\\Pitch Shifter", std::string("0\0", 2)});
    const Converted converted = Convert(SessionBytes(racks), dir.path());
    ASSERT_TRUE(converted.written) << converted.error;
    XmlDocument doc(converted.document);
    ASSERT_TRUE(doc.ok()) << doc.error();
    ExpectSoundComponentIds(doc);
    std::vector<std::string> names = doc.values("//effectsRack/slot/component/@name");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Amplify", "Hard Limiting", "Pitch Shifter"}));
  }
}

// A damaged template or fallback list refuses the conversion, naming the
// file, and writes nothing: the effect neither falls back nor arrives without
// its id.
TEST(ProgramData, DamagedProgramDataRefusesTheConversion) {
  const struct {
    const char* what;
    const char* file;
    std::function<void(const std::string&)> damage;
    Racks racks;
  } cases[] = {
      {"an empty template",
       "Channel Mixer15.Zebfx",
       [](const std::string& p) { testing::WriteWholeFile(p, ""); },
       {{}, {}, {{"FX\\Channel Mixer", "1,"}}}},
      {"a template that is a folder",
       "Dynamics Processing15.Zebfx",
       [](const std::string& p) { fs::create_directory(p); },
       {{}, {BusEffect("Dynamics Processing", "1,")}, {}}},
      {"a template that links to nothing",
       "Dynamics Processing30.Zebfx",
       [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
       {{TrackEffect("Dynamics Processing")}, {}, {}}},
      {"an empty fallback list",
       "EverythingElse30.Zebfx",
       [](const std::string& p) { testing::WriteWholeFile(p, "\r\n"); },
       {{TrackEffect("Hard Limiting")}, {}, {}}},
      {"a template whose count is no number",
       "Parametric Equalizer15.Zebfx",
       [](const std::string& p) {
         testing::WriteWholeFile(p, "Parametric Equalizer\r\nGUID\r\nnan\r\n0\r\n0\r\n0\r\n0\r\n");
       },
       {{}, {BusEffect("Parametric Equalizer", "2,1000,0,")}, {}}},
      {"a template without a name",
       "Dynamics Processing30.Zebfx",
       [](const std::string& p) {
         testing::WriteWholeFile(p,
                                 "\r\nGUID\r\n1\r\nA|Attack|0|value#\r\n5\r\n0\r\n0\r\n0\r\n0\r\n");
       },
       {{TrackEffect("Dynamics Processing")}, {}, {}}},
      {"a fallback list of zero bytes (a crash's leftover)",
       "EverythingElse30.Zebfx",
       [](const std::string& p) { testing::WriteWholeFile(p, std::string(4096, '\0')); },
       {{TrackEffect("Hard Limiting")}, {BusEffect("Amplify")}, {}}},
      {"a fallback list with tabs for separators",
       "EverythingElse30.Zebfx",
       [](const std::string& p) {
         std::string list = testing::ReadWholeFile(kShipped + "/EverythingElse30.Zebfx");
         std::replace(list.begin(), list.end(), '|', '\t');
         testing::WriteWholeFile(p, list);
       },
       {{}, {BusEffect("Amplify")}, {{"FX\\Pitch Shifter", std::string("0\0", 2)}}}},
      {"a template saved as UTF-16",
       "Dynamics Processing30.Zebfx",
       [](const std::string& p) {
         const std::string shipped =
             testing::ReadWholeFile(kShipped + "/" + fs::path(p).filename().string());
         std::string wide = "\xFF\xFE";
         for (const char c : shipped) wide += std::string{c, '\0'};
         testing::WriteWholeFile(p, wide);
       },
       {{TrackEffect("Dynamics Processing")}, {}, {}}},
      {"a fallback list saved as UTF-16",
       "EverythingElse30.Zebfx",
       [](const std::string& p) {
         const std::string shipped = testing::ReadWholeFile(kShipped + "/EverythingElse30.Zebfx");
         std::string wide = "\xFF\xFE";
         for (const char c : shipped) wide += std::string{c, '\0'};
         testing::WriteWholeFile(p, wide);
       },
       {{}, {BusEffect("Amplify")}, {}}},
      {"a fallback list of names without ids",
       "EverythingElse30.Zebfx",
       [](const std::string& p) {
         testing::WriteWholeFile(p, "x|Hard Limiting|\r\nx|Amplify\r\nx||GUID\r\n");
       },
       {{TrackEffect("Hard Limiting")}, {BusEffect("Amplify")}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    CopyShippedTemplates(dir.path(), "\r\n");
    fs::remove(dir.file(c.file));
    c.damage(dir.file(c.file));
    // The sound templates write the effects: the damaged file refuses them.
    TempDir soundFolder;
    CopyShippedTemplates(soundFolder.path(), "\r\n");
    const Converted sound = Convert(SessionBytes(c.racks), soundFolder.path());
    ASSERT_TRUE(sound.written) << sound.error;
    const Converted converted = Convert(SessionBytes(c.racks), dir.path(), "<earlier/>");
    EXPECT_FALSE(converted.written);
    EXPECT_NE(converted.error.find(dir.file(c.file)), std::string::npos) << converted.error;
    EXPECT_EQ(converted.document, "<earlier/>");
  }
}

// A bus rack's effect arrives with its parameters, each with the value the
// session gives it through the template.
TEST(ProgramData, ABusEffectWritesItsParameters) {
  Racks racks;
  racks.bus = {BusEffect("Parametric Equalizer", "2,1000,0,")};
  const Converted c = Convert(SessionBytes(racks), kShipped);
  ASSERT_TRUE(c.written) << c.error;
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const std::string slot = "//busTrack/effectsRack/slot[component/@name='Parametric Equalizer']";
  EXPECT_EQ(doc.count(slot), 1u);
  EXPECT_EQ(doc.count(slot + "/component/parameter"), 45u);
  // Value 2, the low shelf at 1000 Hz: (1000 - 20) / (22050 - 20).
  EXPECT_EQ(doc.values(slot + "/component/parameter[@name='Low Shelf Frequency']/@parameterValue"),
            std::vector<std::string>{"0.044484793463"});
}

// The templates are looked for when an effect is met: a session without
// effects converts without them.
TEST(ProgramData, ASessionWithoutEffectsNeedsNoTemplates) {
  TempDir dir;
  for (const std::string& folder : {dir.file("none"), dir.path()}) {
    const Converted c = Convert(SessionBytes({}), folder);
    EXPECT_TRUE(c.written) << c.error;
  }
}

}  // namespace
}  // namespace karvel
