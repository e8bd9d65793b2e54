#pragma once
// Writes small tile map files (TMX XML) for tests, with the layer data in any
// encoding: XML tile elements, CSV, base64 plain, base64 + zlib, base64 + gzip.
// Tilesets are inline or external (a separate tileset file).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// zlibCompress, gzipCompress
#include "tests/support/PvrWriter.h"

namespace marmot {
namespace test {

enum class TmxEncoding { Xml, Csv, Base64, Base64Zlib, Base64Gzip };

struct TmxTileset {
    std::string name = "tiles";
    uint32_t firstGid = 1;
    int tileWidth = 16;
    int tileHeight = 16;
    int spacing = 0;
    int margin = 0;
    std::string image = "tiles.png";  // image source as written
    // Non-empty: the map refers to this tileset file instead of holding it
    // (write it with tilesetDocument).
    std::string externalSource;
    // (tile id, (property name, value)) entries.
    std::vector<std::pair<int, std::pair<std::string, std::string>>> tileProperties;
};

struct TmxLayer {
    std::string name = "layer";
    int width = 4;
    int height = 4;
    std::vector<uint32_t> gids;  // row by row from the top; may be shorter on purpose
    TmxEncoding encoding = TmxEncoding::Base64;
    std::string visible;  // attribute text; empty: no attribute
    std::string opacity;  // attribute text; empty: no attribute
    std::vector<std::pair<std::string, std::string>> properties;
    // Non-empty: written as the text of a base64 data element in place of the GIDs.
    std::string rawBase64Text;
    // With rawBase64Text: the data element's compression attribute, when not empty.
    std::string rawCompression;
};

struct TmxMap {
    std::string orientation = "orthogonal";
    int width = 4;
    int height = 4;
    int tileWidth = 16;
    int tileHeight = 16;
    std::vector<TmxTileset> tilesets;
    std::vector<TmxLayer> layers;
    // XML placed first inside the map element (the map's properties).
    std::string head;
    // XML placed at the end of the map element (object groups).
    std::string extra;
};

std::string tmxDocument(const TmxMap& map);
// The file an external tileset reference names.
std::string tilesetDocument(const TmxTileset& tileset);

// GIDs as little-endian bytes.
std::string gidBytes(const std::vector<uint32_t>& gids);

}  // namespace test
}  // namespace marmot
