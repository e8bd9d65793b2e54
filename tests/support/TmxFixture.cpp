/*
 * Streams a plain description of a map into TMX text, without parsing or checking any of it. A map
 * goes out as its head XML, the tilesets, the layers and then its extra XML. Inline tilesets and
 * separate tileset documents go through the same two helpers, so both forms carry the same
 * content. Binary layer data passes through gidBytes, then a compressor if one is asked for, then
 * base64. Strings are written without XML escaping, so names, values and paths must already be
 * valid attribute text.
 */
#include "tests/support/TmxFixture.h"

#include <sstream>

#include "tests/support/ResourceFixture.h"

namespace marmot {
namespace test {

namespace {

// Two entries with the same tile id give two tile elements, not one element with two properties.
void writeTilesetBody(std::ostringstream& o, const TmxTileset& t)
{
    o << "  <image source=\"" << t.image << "\"/>\n";
    for (const auto& p : t.tileProperties) {
        o << "  <tile id=\"" << p.first << "\">\n   <properties>\n    <property name=\"" << p.second.first
          << "\" value=\"" << p.second.second << "\"/>\n   </properties>\n  </tile>\n";
    }
}

// Leaves the tag open and starts with a space: the caller writes what comes before, such as
// firstgid, and the closing bracket.
void writeTilesetAttributes(std::ostringstream& o, const TmxTileset& t)
{
    o << " name=\"" << t.name << "\" tilewidth=\"" << t.tileWidth << "\" tileheight=\"" << t.tileHeight << "\"";
    if (t.spacing) o << " spacing=\"" << t.spacing << "\"";
    if (t.margin) o << " margin=\"" << t.margin << "\"";
}

}  // namespace

std::string gidBytes(const std::vector<uint32_t>& gids)
{
    std::string out;
    for (uint32_t g : gids) {
        // Shifting keeps the low byte first on any host: 0x80000102 becomes 02 01 00 80, so flags
        // in the top bits survive.
        out.push_back(static_cast<char>(g & 0xff));
        out.push_back(static_cast<char>((g >> 8) & 0xff));
        out.push_back(static_cast<char>((g >> 16) & 0xff));
        out.push_back(static_cast<char>((g >> 24) & 0xff));
    }
    return out;
}

std::string tilesetDocument(const TmxTileset& t)
{
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset";
    writeTilesetAttributes(o, t);
    o << ">\n";
    writeTilesetBody(o, t);
    o << "</tileset>\n";
    return o.str();
}

std::string tmxDocument(const TmxMap& map)
{
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    o << "<map version=\"1.0\" orientation=\"" << map.orientation << "\" width=\"" << map.width << "\" height=\""
      << map.height << "\" tilewidth=\"" << map.tileWidth << "\" tileheight=\"" << map.tileHeight << "\">\n";
    o << map.head;
    for (const TmxTileset& t : map.tilesets) {
        // Only firstgid and source are written here; the entry's name, sizes, image and tile
        // properties reach a reader only through tilesetDocument.
        if (!t.externalSource.empty()) {
            o << " <tileset firstgid=\"" << t.firstGid << "\" source=\"" << t.externalSource << "\"/>\n";
            continue;
        }
        o << " <tileset firstgid=\"" << t.firstGid << "\"";
        writeTilesetAttributes(o, t);
        o << ">\n";
        writeTilesetBody(o, t);
        o << " </tileset>\n";
    }
    for (const TmxLayer& l : map.layers) {
        o << " <layer name=\"" << l.name << "\" width=\"" << l.width << "\" height=\"" << l.height << "\"";
        if (!l.visible.empty()) o << " visible=\"" << l.visible << "\"";
        if (!l.opacity.empty()) o << " opacity=\"" << l.opacity << "\"";
        o << ">\n";
        if (!l.properties.empty()) {
            o << "  <properties>\n";
            for (const auto& p : l.properties)
                o << "   <property name=\"" << p.first << "\" value=\"" << p.second << "\"/>\n";
            o << "  </properties>\n";
        }
        // Raw text wins over both encoding and gids. This branch closes the layer itself, so
        // without the continue a second data element would follow.
        if (!l.rawBase64Text.empty()) {
            o << "  <data encoding=\"base64\"";
            if (!l.rawCompression.empty()) o << " compression=\"" << l.rawCompression << "\"";
            o << ">" << l.rawBase64Text << "</data>\n </layer>\n";
            continue;
        }
        switch (l.encoding) {
        case TmxEncoding::Xml:
            o << "  <data>\n";
            for (uint32_t g : l.gids) o << "   <tile gid=\"" << g << "\"/>\n";
            o << "  </data>\n";
            break;
        case TmxEncoding::Csv: {
            o << "  <data encoding=\"csv\">\n";
            // The comma goes before all but the first GID, so 5, 6, 7 becomes 5,6,7 with no
            // trailing comma.
            for (size_t i = 0; i < l.gids.size(); ++i) o << (i ? "," : "") << l.gids[i];
            o << "\n  </data>\n";
            break;
        }
        case TmxEncoding::Base64:
            // The line breaks and indent become part of the element's text, so a reader has to
            // skip white space before decoding.
            o << "  <data encoding=\"base64\">\n   " << base64(gidBytes(l.gids)) << "\n  </data>\n";
            break;
        case TmxEncoding::Base64Zlib:
            o << "  <data encoding=\"base64\" compression=\"zlib\">\n   " << base64(zlibCompress(gidBytes(l.gids)))
              << "\n  </data>\n";
            break;
        case TmxEncoding::Base64Gzip:
            o << "  <data encoding=\"base64\" compression=\"gzip\">\n   " << base64(gzipCompress(gidBytes(l.gids)))
              << "\n  </data>\n";
            break;
        }
        o << " </layer>\n";
    }
    o << map.extra;
    o << "</map>\n";
    return o.str();
}

}  // namespace test
}  // namespace marmot
