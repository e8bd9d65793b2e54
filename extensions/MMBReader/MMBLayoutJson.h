#pragma once
// The readable text form of a layout file (JSON), as the layout compiler takes
// it and the decoder prints it. A property is
//   {"name": "position", "type": "Position", "value": [x, y, unit]}
// with "platform" when not 0; a value of one field is a scalar, else an array
// in the order the file stores the fields. See tools/layoutc/README.md.
#include <string>

namespace marmot {
namespace extension {

struct MMBDocument;

class MMBLayoutJson {
public:
    // Canonical text: defaults left out, floats in their shortest exact form.
    static std::string toJson(const MMBDocument& document);
    // False, with the reason in `error`, when the text is not a layout.
    static bool fromJson(const std::string& text, MMBDocument& out, std::string& error);
    // Makes the nested layouts a document names (its "MMBFile" properties) the
    // names the reader looks up: a source name "mmb/X.mmb.json" becomes
    // "mmb/X.mmbi". With a resource folder, each must be there as a source
    // ("mmb/X.mmb.json") or compiled ("mmb/X.mmbi") layout. False, with the
    // node and the name in `error`, when one is empty or missing.
    static bool resolveNestedLayouts(MMBDocument& document, const std::string& resourceDir, std::string& error);
};

} // namespace extension
} // namespace marmot
