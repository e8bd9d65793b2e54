// Feeds arbitrary bytes to the tile map reader: the part before the first zero
// byte is the map "maps/m.tmx", the rest the tileset file "maps/t.tsx" it may
// name; "maps/tiles.png" (32 x 32) is there for the tilesets' images. Maps the
// reader accepts are built into layers of tiles and asked about their cells.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayer.h"
#include "marmot/tilemap_parallax_nodes/MMTMXMapInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXObjectGroup.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTiledMap.h"

using namespace marmot;

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureGL();
    fuzz::stageImage("maps", "maps/tiles.png", 32, 32);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    fuzz::writeResource("maps/m.tmx", input.substr(0, cut));
    fuzz::writeResource("maps/t.tsx", cut == std::string::npos ? std::string() : input.substr(cut + 1));

    if (MMTMXMapInfo::formatWithTMXFile("maps/m.tmx")) {
        if (MMTMXTiledMap* map = MMTMXTiledMap::create("maps/m.tmx")) {
            MMArray* children = map->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                MMTMXLayer* layer = dynamic_cast<MMTMXLayer*>(children->objectAtIndex(i));
                if (!layer) continue;
                const MMSize cells = layer->getLayerSize();
                for (float x = 0; x < cells.width && x < 4; ++x) {
                    for (float y = 0; y < cells.height && y < 4; ++y) {
                        layer->tileGIDAt(MMPoint(x, y));
                        layer->positionAt(MMPoint(x, y));
                    }
                }
            }
            MMArray* groups = map->getObjectGroups();
            for (unsigned int i = 0; groups && i < groups->count(); ++i) {
                static_cast<MMTMXObjectGroup*>(groups->objectAtIndex(i))->objectNamed("a");
            }
        }
    }
    fuzz::endInput();
    return 0;
}
