/*
 * Parses an XML string in memory with libxml2 and answers XPath queries on it. The constructor
 * sends libxml2's generic error messages into error_ only while it parses. values() makes and
 * frees its own XPath context on each call, and count() is built on values().
 */
#include "testing/xml_check.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

namespace karvel::testing {

namespace {
// Each message is formatted into a 512-byte buffer, so a longer message is cut short. Messages are
// appended, so several errors pile up in one string.
void collectError(void* ctx, const char* msg, ...) {
  auto* out = static_cast<std::string*>(ctx);
  va_list args;
  va_start(args, msg);
  char buf[512];
  vsnprintf(buf, sizeof buf, msg, args);
  va_end(args);
  *out += buf;
}
}  // namespace

XmlDocument::XmlDocument(const std::string& text) {
  xmlSetGenericErrorFunc(&error_, collectError);
  doc_ = xmlReadMemory(text.data(), static_cast<int>(text.size()), "document.xml", nullptr,
                       XML_PARSE_NONET);
  // Unsets the handler right after the parse, so later libxml2 calls no longer write into this
  // object's error_.
  xmlSetGenericErrorFunc(nullptr, nullptr);
  // A parse can fail without any message reaching the handler, and error() still needs a reason
  // then.
  if (doc_ == nullptr && error_.empty()) error_ = "not well-formed";
}

XmlDocument::~XmlDocument() {
  if (doc_ != nullptr) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

std::vector<std::string> XmlDocument::values(const std::string& xpath) const {
  std::vector<std::string> out;
  // A document that did not parse returns an empty list, so count() gives 0 for any expression.
  if (doc_ == nullptr) return out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(static_cast<xmlDocPtr>(doc_));
  xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx);
  if (result != nullptr && result->nodesetval != nullptr) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlChar* s = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
      out.emplace_back(s != nullptr ? reinterpret_cast<const char*>(s) : "");
      xmlFree(s);
    }
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(ctx);
  return out;
}

std::size_t XmlDocument::count(const std::string& xpath) const {
  return values(xpath).size();
}

}  // namespace karvel::testing
