#pragma once
// Parsing written documents with a real XML parser (libxml2) in tests.

#include <memory>
#include <string>
#include <vector>

namespace karvel::testing {

class XmlDocument {
 public:
  // Parses text; ok() tells whether it is well-formed, error() why not.
  explicit XmlDocument(const std::string& text);
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  bool ok() const { return doc_ != nullptr; }
  const std::string& error() const { return error_; }

  // The string values of the nodes an XPath expression selects (attribute
  // values, element texts).
  std::vector<std::string> values(const std::string& xpath) const;
  // The number of nodes an XPath expression selects.
  std::size_t count(const std::string& xpath) const;

 private:
  void* doc_ = nullptr;  // xmlDocPtr
  std::string error_;
};

}  // namespace karvel::testing
