#include <string>
#include <string_view>

#include "reader/fixed_text.h"
#include "reader/text_helpers.h"
#include "writer/escape.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

namespace {

// The XMP packet's namespaces: the RDF syntax and the dynamic-media schema.
constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kDynamicMediaNamespace = "http://ns.adobe.com/xmp/1.0/DynamicMedia/";

// A marker text made fit for the packet: NULs out, trimmed, escaped. Escaping
// also turns ">" into "&gt;", so "]]>" can never end the CDATA early, and
// drops the controls XML cannot hold.
std::string cleanedText(std::string_view stored) {
  const std::string text = WithoutZeroBytes(stored);
  return std::string(TrimBlanks(XmlEscaped(TrimBlanks(text))));
}

}  // namespace

void WriteCueMarkers(WriterState& state) {
  SessionModel& model = state.model;
  if (model.SessionMarkers.empty()) return;
  const std::string rate = IntegerText(model.SessionHeader.SampleRate);

  state.line(R"(<xmpMetadata><![CDATA[<?xpacket begin="?" id="W5M0MpCehiHzreSzNTczkc9d"?>)");
  state.line(R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Adobe XMP Core 5.2-c001 61.138310, )"
             R"(2010/08/03-07:50:39        ">)");
  state.line(R"(<rdf:RDF xmlns:rdf=")" + std::string(kRdfNamespace) + R"(">)");
  state.line(R"(<rdf:Description rdf:about="")");
  state.line(R"(xmlns:xmpDM=")" + std::string(kDynamicMediaNamespace) + R"(">)");
  state.line("<xmpDM:Tracks>");
  state.line("<rdf:Bag>");
  state.line(R"(<rdf:li rdf:parseType="Resource">)");
  state.line("<xmpDM:trackName>CuePoint Markers</xmpDM:trackName>");
  state.line("<xmpDM:trackType>Cue</xmpDM:trackType>");
  state.line("<xmpDM:frameRate>f254016000000</xmpDM:frameRate>");
  state.line("<xmpDM:markers>");
  state.line("<rdf:Seq>");
  for (MarkerRecord& marker : model.SessionMarkers) {
    // The document gets the whole cleaned text, even where the field cannot
    // hold all of it.
    const std::string name = cleanedText(marker.Name.str());
    const std::string description = cleanedText(marker.Description.str());
    StoreEscaped(marker.Name, name, TextCharset(state.options));
    StoreEscaped(marker.Description, description, TextCharset(state.options));
    state.line(R"(<rdf:li rdf:parseType="Resource">)");
    state.line("<xmpDM:startTime>" + IntegerText(marker.Start) + "f" + rate + "</xmpDM:startTime>");
    state.line("<xmpDM:duration>" + IntegerText(marker.Length) + "f" + rate + "</xmpDM:duration>");
    state.line("<xmpDM:comment>" + description + "</xmpDM:comment>");
    state.line("<xmpDM:name>" + name + "</xmpDM:name>");
    state.line("</rdf:li>");
  }
  state.line("</rdf:Seq>");
  state.line("</xmpDM:markers>");
  state.line("</rdf:li>");
  state.line("</rdf:Bag>");
  state.line("</xmpDM:Tracks>");
  state.line("</rdf:Description>");
  state.line("</rdf:RDF>");
  state.line("</x:xmpmeta>");
  state.line(R"(<?xpacket end="w"?>]]></xmpMetadata>)");
}

}  // namespace karvel
