#pragma once
// Widget layout files for tests and benchmarks, in both forms from one
// description: the JSON document and the binary container (stored or
// compressed), written through the container encoder of ArmatureFixtures.
// The JSON text keeps its members in the order given, and the binary form
// keeps that order too, so order-dependent reading can be set up.
//
//   WidgetFileWriter file;
//   file.root = {"Panel", R"("width": 100, "height": 50)", {{"Button", R"("text": "OK")"}}};
//   fixture.writeResource("ui/a.json", file.json());
//   fixture.writeResource("ui/a.csb", file.binary());

#include <string>
#include <utility>
#include <vector>

namespace marmot {
namespace test {

struct WidgetSpec {
    std::string className;
    // The members of "options", as JSON text without the braces.
    std::string options;
    std::vector<WidgetSpec> children;
    // Written after "children" (e.g. a second "classname").
    std::string extraMembers;
};

class WidgetFileWriter {
public:
    std::string version = "0.2.5.0";  // empty: no "version" member
    std::vector<std::string> textures;  // sprite sheets; none: no "textures" member
    std::string designWidth = "320";    // JSON number text; empty: left out
    std::string designHeight = "320";
    WidgetSpec root;
    std::string animation;  // a JSON object; empty: no "animation" member
    bool hasWidgetTree = true;
    // Written after every other top-level member, as JSON members without braces.
    std::string extraMembers;

    std::string json() const;
    std::string binary(bool compress = false) const;

    // One widget object.
    static std::string widgetJson(const WidgetSpec& widget);
    // A texture resource object as the design tool writes it: "path", "plistFile", "resourceType".
    static std::string resource(const std::string& path, int type = 0);
    // A JSON string literal.
    static std::string quote(const std::string& text);
    // The binary container of any JSON object text.
    static std::string binaryOf(const std::string& jsonText, bool compress = false);
};

// A file of `count` widgets for load benchmarks: a root panel holding rows of
// buttons, labels, images, check boxes, sliders and loading bars.
WidgetFileWriter manyWidgetsFile(int count);

}  // namespace test
}  // namespace marmot
