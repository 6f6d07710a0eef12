// Cue markers and regions as the embedded XMP packet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"
#include "writer/write_sesx.h"

namespace karvel {
namespace {

// Elements are matched by namespace URI and local name, so the checks hold whatever prefixes the
// writer chooses.
constexpr const char* kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kDynamicMedia = "http://ns.adobe.com/xmp/1.0/DynamicMedia/";

class CueMarkersTest : public ::testing::Test {
 protected:
  // With 48000 as the sample rate, a marker's length is written as its sample count followed by
  // "f48000": length 48000 gives "48000f48000", and length 0 gives "0f48000".
  void SetUp() override { model.SessionHeader.SampleRate = 48000; }
  // Appends one row to the session's marker table and returns it. The tests read rows back from
  // index 1, so the first marker added is SessionMarkers[1].
  MarkerRecord& addMarker(double start, int32_t length, const std::string& name,
                          const std::string& description, int32_t type = 0) {
    MarkerRecord& m = model.SessionMarkers.append();
    m.Start = start;
    m.Length = length;
    m.Name = name;
    m.Description = description;
    m.Type = type;
    return m;
  }
  // The packet inside the CDATA section, after the document around it parsed.
  std::string packetOf(const std::string& out) {
    // The output is wrapped in one root element so the fragment parses. Exactly one xmpMetadata
    // element is expected, and an empty string is returned when there is none, so the caller's
    // parse fails instead of indexing past the end.
    testing::XmlDocument doc("<r>" + out + "</r>");
    EXPECT_TRUE(doc.ok()) << doc.error();
    const auto packets = doc.values("/r/xmpMetadata");
    EXPECT_EQ(packets.size(), 1u);
    return packets.empty() ? std::string() : packets[0];
  }

  SessionModel model;
  Options options;
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

TEST_F(CueMarkersTest, TwoMarkersAndARegionMatchGolden) {
  addMarker(0, 0, "Intro", "");
  addMarker(96000, 0, "Verse & Chorus", "  first take  ");
  addMarker(144000.0, 48000, "Solo", "guitar", 0x72676E20);  // a region
  WriteCueMarkers(state);
  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/xmp_two_markers_region.txt");

  testing::XmlDocument packet(packetOf(state.out));
  ASSERT_TRUE(packet.ok()) << packet.error();
  const std::string rdf = std::string("namespace-uri()='") + kRdf + "'";
  const std::string dm = std::string("namespace-uri()='") + kDynamicMedia + "'";
  // One rdf:Description holds the whole list, and the markers property has three grandchildren,
  // one for each marker.
  EXPECT_EQ(packet.count("//*[local-name()='Description' and " + rdf + "]"), 1u);
  EXPECT_EQ(packet.count("//*[local-name()='markers' and " + dm + "]/*/*"), 3u);
  EXPECT_EQ(packet.values("//*[local-name()='name' and " + dm + "]"),
            (std::vector<std::string>{"Intro", "Verse & Chorus", "Solo"}));
  EXPECT_EQ(packet.values("//*[local-name()='duration']"),
            (std::vector<std::string>{"0f48000", "0f48000", "48000f48000"}));
  // The model keeps the cleaned texts.
  EXPECT_EQ(model.SessionMarkers[2].Name, "Verse &amp; Chorus");
  // The stored description has also lost its leading and trailing spaces.
  EXPECT_EQ(model.SessionMarkers[2].Description, "first take");
}

TEST_F(CueMarkersTest, HostileTextsKeepDocumentAndPacketWellFormed) {
  using namespace std::string_literals;
  // The texts mix NUL, a control byte, the CDATA end sequence and markup. NUL and the control byte
  // are dropped and the ends are trimmed, yet "]]>" must still come back in the parsed values.
  addMarker(10, 5, " A &\0B ]]> <C> \"D\" \x01 "s, "\0]]>]]>&&\0"s);
  addMarker(20, 5, "<![CDATA[x]]>"s, "--> <?xpacket end=\"w\"?>"s);
  WriteCueMarkers(state);
  const std::string packetText = packetOf(state.out);
  // No NUL may reach the packet, because XML text cannot hold one.
  EXPECT_EQ(packetText.find('\0'), std::string::npos);
  testing::XmlDocument packet(packetText);
  ASSERT_TRUE(packet.ok()) << packet.error() << "\n" << packetText;
  EXPECT_EQ(packet.values("//*[local-name()='name']"),
            (std::vector<std::string>{"A &B ]]> <C> \"D\"", "<![CDATA[x]]>"}));
  EXPECT_EQ(packet.values("//*[local-name()='comment']"),
            (std::vector<std::string>{"]]>]]>&&", "--> <?xpacket end=\"w\"?>"}));
  // The stored description holds the escaped form of the cleaned text.
  EXPECT_EQ(model.SessionMarkers[1].Description, "]]&gt;]]&gt;&amp;&amp;");
}

TEST_F(CueMarkersTest, LongEscapedTextIsWrittenWholeAndStoredWithoutHalfAnEntity) {
  // The name is one "a" and 254 ampersands. Each escaped ampersand takes five bytes, so the
  // written name is 1 + 254 × 5 = 1271 bytes and is not cut.
  const std::string name = "a" + std::string(254, '&');
  addMarker(0, 0, name, "");
  WriteCueMarkers(state);
  std::string escaped = "a";
  for (int i = 0; i < 254; ++i) escaped += "&amp;";
  EXPECT_NE(state.out.find("<xmpDM:name>" + escaped + "</xmpDM:name>"), std::string::npos);
  const std::string& stored = model.SessionMarkers[1].Name.str();
  // 1 + 50 × 5 = 251 bytes. A 51st entity would end at byte 256, so the stored text stops before
  // it rather than ending in a partial entity.
  EXPECT_EQ(stored, escaped.substr(0, 251));  // "a" and the 50 entities that fit whole
}

// Without markers no xmpMetadata element is written at all, not even an empty one.
TEST_F(CueMarkersTest, NoMarkersWriteNothing) {
  WriteCueMarkers(state);
  EXPECT_EQ(state.out, "");
}

TEST_F(CueMarkersTest, HostileMarkersInAWholeDocument) {
  using namespace std::string_literals;
  addMarker(0, 0, "Rock & Roll\0]]>"s, "x]]>y &amp; \0"s);
  // The texts a full read prepares for the session state.
  model.TempoText = "120";
  model.BeatsPerBarText = "4";
  model.SubdivisionsText = "16";
  model.NoteLengthText = "4";
  testing::TempDir dir;
  const std::string target = dir.file("out.sesx");
  // The full writer returns 0 on success; on failure, the message printed comes from
  // options.LastError.
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0) << options.LastError;
  testing::XmlDocument doc(testing::ReadWholeFile(target));
  ASSERT_TRUE(doc.ok()) << doc.error();
  const auto packets = doc.values("/sesx/session/xmpMetadata");
  ASSERT_EQ(packets.size(), 1u);
  testing::XmlDocument packet(packets[0]);
  ASSERT_TRUE(packet.ok()) << packet.error();
  EXPECT_EQ(packet.values("//*[local-name()='name']"),
            (std::vector<std::string>{"Rock & Roll]]>"}));
  // The literal "&amp;" in the input comes back as typed, not as "&", and the trailing space and
  // NUL are dropped.
  EXPECT_EQ(packet.values("//*[local-name()='comment']"),
            (std::vector<std::string>{"x]]>y &amp;"}));
}

}  // namespace
}  // namespace karvel
