/*
 * Joins strings into the JSON text of a widget file, and makes the binary form by parsing that
 * text and encoding the result, so the two cannot drift apart. Only text that goes through quote
 * is escaped; options, design sizes, animation and extra members are pasted in as they are and
 * must be valid JSON pieces.
 */
#include "WidgetFileWriter.h"

#include <cstdio>

#include "ArmatureFixtures.h"

namespace marmot {
namespace test {

std::string WidgetFileWriter::quote(const std::string& text)
{
    std::string out = "\"";
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable; the unsigned cast
    // keeps them from counting as negative and being escaped as control characters.
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string WidgetFileWriter::resource(const std::string& path, int type)
{
    return R"({"path": )" + quote(path) + R"(, "plistFile": "", "resourceType": )" + std::to_string(type) + "}";
}

// Recurses through the children, in order. "children" is written even when there are none, as an
// empty array.
std::string WidgetFileWriter::widgetJson(const WidgetSpec& widget)
{
    std::string out = R"({"classname": )" + quote(widget.className) + R"(, "options": {)" + widget.options + "}";
    out += R"(, "children": [)";
    for (size_t i = 0; i < widget.children.size(); ++i) out += (i ? ", " : "") + widgetJson(widget.children[i]);
    out += "]";
    if (!widget.extraMembers.empty()) out += ", " + widget.extraMembers;
    return out + "}";
}

std::string WidgetFileWriter::json() const
{
    // Members are collected first, so the commas come out right whichever optional ones are left
    // out.
    std::vector<std::string> members;
    if (!version.empty()) members.push_back(R"("version": )" + quote(version));
    if (!textures.empty()) {
        std::string list;
        for (size_t i = 0; i < textures.size(); ++i) list += (i ? ", " : "") + quote(textures[i]);
        members.push_back(R"("textures": [)" + list + "]");
    }
    if (!designWidth.empty()) members.push_back(R"("designWidth": )" + designWidth);
    if (!designHeight.empty()) members.push_back(R"("designHeight": )" + designHeight);
    if (hasWidgetTree) members.push_back(R"("widgetTree": )" + widgetJson(root));
    if (!animation.empty()) members.push_back(R"("animation": )" + animation);
    if (!extraMembers.empty()) members.push_back(extraMembers);
    std::string out = "{";
    for (size_t i = 0; i < members.size(); ++i) out += (i ? ",\n" : "") + members[i];
    return out + "}";
}

std::string WidgetFileWriter::binaryOf(const std::string& jsonText, bool compress)
{
    return encodeMarmotBinary(marmotValueFromJson(jsonText), compress);
}

std::string WidgetFileWriter::binary(bool compress) const
{
    return binaryOf(json(), compress);
}

// The count includes the root and the row panels: 12 gives the root, a row with nine widgets and a
// second, empty row. A count of 1 or less gives the root alone.
WidgetFileWriter manyWidgetsFile(int count)
{
    WidgetFileWriter file;
    file.root = {"Panel", R"("width": 640, "height": 960, "backGroundImageData": )" + WidgetFileWriter::resource("bg.png"), {}};
    const char* kinds[] = {"Button", "Label", "ImageView", "CheckBox", "Slider", "LoadingBar"};
    // Rows of a panel and nine widgets, so the tree has depth as real files do.
    int made = 1;
    while (made < count) {
        // A full row uses ten numbers, so y grows by 40, the row's height: 4 for the first row, 44
        // for the second.
        file.root.children.push_back({"Panel", R"("width": 640, "height": 40, "y": )" + std::to_string(made * 4), {}});
        // This reference holds only until the next row is pushed, which may move the vector's
        // elements.
        WidgetSpec& row = file.root.children.back();
        ++made;
        for (int j = 0; j < 9 && made < count; ++j, ++made) {
            // The kind follows the running number, not the column, so rows start differently:
            // number 2 is an ImageView, number 12 a Button.
            const std::string kind = kinds[made % 6];
            std::string options = R"("name": "w)" + std::to_string(made) + R"(", "x": )" + std::to_string(j * 60) +
                                  R"(, "tag": )" + std::to_string(made);
            if (kind == "Button") {
                options += R"(, "normalData": )" + WidgetFileWriter::resource("icon.png") + R"(, "text": "Go")";
            } else if (kind == "Label") {
                options += R"(, "text": "Score 123", "fontSize": 18)";
            } else if (kind == "ImageView") {
                options += R"(, "fileNameData": )" + WidgetFileWriter::resource("icon.png");
            } else if (kind == "CheckBox") {
                options += R"(, "backGroundBoxData": )" + WidgetFileWriter::resource("icon.png");
            } else if (kind == "Slider") {
                options += R"(, "barFileNameData": )" + WidgetFileWriter::resource("icon.png") + R"(, "percent": 40)";
            } else {
                options += R"(, "textureData": )" + WidgetFileWriter::resource("icon.png") + R"(, "percent": 60)";
            }
            row.children.push_back({kind, options, {}});
        }
    }
    return file;
}

}  // namespace test
}  // namespace marmot
