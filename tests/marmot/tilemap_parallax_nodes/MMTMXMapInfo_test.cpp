#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tilemap_test_support.h"
#include "tile_flip_flags.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayerInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXMapInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXObjectGroup.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTiledMap.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTilesetInfo.h"

using namespace marmot;
using namespace marmot::test;

namespace {

class TMXParserTest : public TileMapTest {
protected:
    TmxMap smallMap(TmxEncoding encoding, const std::vector<uint32_t>& gids)
    {
        TmxMap m;
        m.tilesets.push_back(TmxTileset());
        TmxLayer l;
        l.gids = gids;
        l.encoding = encoding;
        m.layers.push_back(l);
        return m;
    }
    MMTMXLayerInfo* layer(MMTMXMapInfo* info, unsigned int i)
    {
        return static_cast<MMTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
    }
};

std::vector<uint32_t> sampleGids()
{
    return {1, 2, 3, 4, 1 | H, 1 | V, 1 | D, 1 | H | V, 0, 0, 2, 0, 4, 0, 0, 3 | H | V | D};
}

TEST_F(TMXParserTest, EveryEncodingGivesTheSameGids)
{
    struct Case {
        const char* name;
        TmxEncoding encoding;
    } cases[] = {{"xml", TmxEncoding::Xml},
                 {"base64", TmxEncoding::Base64},
                 {"base64 zlib", TmxEncoding::Base64Zlib},
                 {"base64 gzip", TmxEncoding::Base64Gzip}};
    const std::vector<uint32_t> gids = sampleGids();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.writeResource("enc.tmx", tmxDocument(smallMap(c.encoding, gids)));
        MMTMXMapInfo* info = MMTMXMapInfo::formatWithTMXFile("enc.tmx");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers()->count(), 1u);
        MMTMXLayerInfo* l = layer(info, 0);
        ASSERT_NE(l->m_pTiles, nullptr);
        std::vector<uint32_t> got(l->m_pTiles, l->m_pTiles + 16);
        EXPECT_EQ(got, gids);
    }

    // Comma-separated data is not a supported encoding: said so, and no tiles.
    fixture.writeResource("csv.tmx", tmxDocument(smallMap(TmxEncoding::Csv, gids)));
    ::testing::internal::CaptureStdout();
    MMTMXMapInfo* info = MMTMXMapInfo::formatWithTMXFile("csv.tmx");
    std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(layer(info, 0)->m_pTiles, nullptr);
    EXPECT_NE(log.find("unsupported encoding \"csv\""), std::string::npos) << log;
}

// Undecodable text of one layer does not run into the next layer's data.
TEST_F(TMXParserTest, ABrokenLayerLeavesTheNextOneIntact)
{
    fixture.writeResource("tiles.png", tilesetPng());
    TmxMap m = smallMap(TmxEncoding::Base64, sampleGids());
    TmxLayer broken;
    broken.name = "broken";
    broken.visible = "0";
    broken.rawBase64Text = "A=";  // a lone character before the padding does not decode
    m.layers.insert(m.layers.begin(), broken);
    fixture.writeResource("two.tmx", tmxDocument(m));
    ::testing::internal::CaptureStdout();
    MMTMXMapInfo* info = MMTMXMapInfo::formatWithTMXFile("two.tmx");
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 2u);
    MMTMXLayerInfo* good = layer(info, 1);
    ASSERT_NE(good->m_pTiles, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(good->m_pTiles, good->m_pTiles + 16), sampleGids());
    EXPECT_NE(MMTMXTiledMap::create("two.tmx"), nullptr);  // the broken layer is hidden
}

TEST_F(TMXParserTest, LayerAttributesObjectsAndProperties)
{
    TmxMap m;
    m.width = m.height = 10;
    m.tileWidth = m.tileHeight = 32;
    TmxTileset t;
    t.firstGid = 10;
    t.tileProperties.push_back({3, {"kind", "water"}});
    m.tilesets.push_back(t);
    const char* opacities[] = {"0.5", "", "", ""};
    const char* visibles[] = {"", "", "false", "0"};
    for (int i = 0; i < 4; ++i) {
        TmxLayer l;
        l.name = std::string("layer") + std::to_string(i);
        l.width = l.height = 10;
        l.gids.assign(100, 0);
        l.opacity = opacities[i];
        l.visible = visibles[i];
        if (i == 0) l.properties.push_back({"speed", "fast"});
        m.layers.push_back(l);
    }
    m.head = " <properties><property name=\"title\" value=\"cave\"/></properties>\n";
    m.extra =
        " <objectgroup name=\"plain\">\n"
        "  <object name=\"door\" type=\"exit\" x=\"40\" y=\"32\" width=\"8\" height=\"16\">\n"
        "   <properties><property name=\"to\" value=\"hall\"/></properties>\n"
        "  </object>\n"
        " </objectgroup>\n"
        " <objectgroup name=\"shifted\" x=\"2\" y=\"0\">\n"
        "  <properties><property name=\"layer\" value=\"walls\"/></properties>\n"
        "  <object name=\"wall\" x=\"0\" y=\"0\"><polygon points=\"0,0 32,0 32,32 2147483647,5\"/></object>\n"
        "  <object name=\"far\" x=\"2147483647\" y=\"-2147483648\" height=\"1\"/>\n"
        " </objectgroup>\n";
    fixture.writeResource("attrs.tmx", tmxDocument(m));

    MMTMXMapInfo* info = MMTMXMapInfo::formatWithTMXFile("attrs.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), static_cast<int>(MMTMXOrientationOrtho));
    EXPECT_EQ(info->getMapSize().width, 10);
    EXPECT_EQ(info->getTileSize().height, 32);
    ASSERT_EQ(info->getLayers()->count(), 4u);
    EXPECT_EQ(layer(info, 0)->m_cOpacity, 127);
    EXPECT_EQ(layer(info, 1)->m_cOpacity, 255);
    EXPECT_TRUE(layer(info, 2)->m_bVisible);
    EXPECT_FALSE(layer(info, 3)->m_bVisible);
    EXPECT_EQ(layer(info, 0)->getProperties()->valueForKey("speed")->getString(), "fast");
    EXPECT_EQ(info->getProperties()->valueForKey("title")->getString(), "cave");

    MMDictionary* tile = static_cast<MMDictionary*>(info->getTileProperties()->objectForKey(static_cast<intptr_t>(13)));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->valueForKey("kind")->getString(), "water");

    ASSERT_EQ(info->getObjectGroups()->count(), 2u);
    MMTMXObjectGroup* plain = static_cast<MMTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    MMDictionary* door = plain->objectNamed("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->valueForKey("x")->getString(), "40");
    EXPECT_EQ(door->valueForKey("y")->getString(), "272");
    EXPECT_EQ(door->valueForKey("type")->getString(), "exit");
    EXPECT_EQ(door->valueForKey("to")->getString(), "hall");

    MMTMXObjectGroup* shifted = static_cast<MMTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(1));
    EXPECT_EQ(shifted->getPositionOffset().x, 64);
    EXPECT_EQ(shifted->propertyNamed("layer")->getString(), "walls");
    MMArray* points = static_cast<MMArray*>(shifted->objectNamed("wall")->objectForKey("points"));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 4u);
    // A point past the int range once shifted stays at its end.
    const char* xs[] = {"64", "96", "96", "2147483647"};
    const char* ys[] = {"0", "0", "32", "5"};
    for (unsigned int i = 0; i < 4; ++i) {
        MMDictionary* p = static_cast<MMDictionary*>(points->objectAtIndex(i));
        EXPECT_EQ(p->valueForKey("x")->getString(), xs[i]);
        EXPECT_EQ(p->valueForKey("y")->getString(), ys[i]);
    }
    // So does an object's own position, shifted and flipped.
    MMDictionary* far = shifted->objectNamed("far");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->valueForKey("x")->getString(), "2147483647");
    EXPECT_EQ(far->valueForKey("y")->getString(), "2147483647");
}

TEST_F(TMXParserTest, RectForGidWithSpacingAndMargin)
{
    MMTMXTilesetInfo* t = new MMTMXTilesetInfo();
    t->m_uFirstGid = 1;
    t->m_tTileSize = MMSize(32, 32);
    t->m_uSpacing = 2;
    t->m_uMargin = 1;
    t->m_tImageSize = MMSize(137, 64);
    EXPECT_EQ(t->columns(), 4);
    for (uint32_t gid : {6u, 6u | H, 6u | H | V | D}) {
        MMRect r = t->rectForGID(gid);
        EXPECT_EQ(r.origin.x, 35);
        EXPECT_EQ(r.origin.y, 35);
        EXPECT_EQ(r.size.width, 32);
    }
    // Narrower than one tile: no columns, and no division by them.
    t->m_tImageSize = MMSize(20, 64);
    EXPECT_EQ(t->columns(), 0);
    EXPECT_EQ(t->rectForGID(6).size.width, 0);
    t->release();
}

TEST_F(TMXParserTest, ExternalTilesetTakesTheMapsFirstGid)
{
    TmxTileset t;
    t.firstGid = 99;  // what the tileset file says is not used
    t.tileProperties.push_back({1, {"solid", "yes"}});
    fixture.writeResource("maps/tiles.tsx", tilesetDocument(t));
    fixture.writeResource("maps/tiles.png", tilesetPng());
    TmxMap m;
    TmxTileset ref;
    ref.firstGid = 5;
    ref.externalSource = "tiles.tsx";
    m.tilesets.push_back(ref);
    TmxLayer l;
    l.gids.assign(16, 6);
    m.layers.push_back(l);
    fixture.writeResource("maps/level.tmx", tmxDocument(m));

    MMTMXMapInfo* info = MMTMXMapInfo::formatWithTMXFile("maps/level.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    MMTMXTilesetInfo* ts = static_cast<MMTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    EXPECT_EQ(ts->m_uFirstGid, 5u);
    EXPECT_EQ(ts->m_tTileSize.width, 16);
    EXPECT_EQ(ts->m_sSourceImage, fixture.resourcePath("maps/tiles.png"));
    EXPECT_NE(info->getTileProperties()->objectForKey(static_cast<intptr_t>(6)), nullptr);
    EXPECT_NE(MMTMXTiledMap::create("maps/level.tmx"), nullptr);
}

// Maps that are refused or cannot be read: no map, and a log line saying why.
TEST_F(TMXParserTest, RefusedMaps)
{
    fixture.writeResource("tiles.png", tilesetPng());
    fixture.writeResource("narrow.png", tilesetPng(8));
    fixture.writeResource("sets/ok.tsx", tilesetDocument(TmxTileset()));
    fixture.writeResource("self.tsx", "<tileset name=\"s\" tilewidth=\"16\" tileheight=\"16\">"
                                      "<tileset firstgid=\"1\" source=\"self.tsx\"/></tileset>");
    fixture.writeResource("loop_a.tsx", "<tileset firstgid=\"1\" source=\"loop_b.tsx\"/>");
    fixture.writeResource("loop_b.tsx", "<tileset firstgid=\"1\" source=\"loop_a.tsx\"/>");

    auto mapWith = [](TmxTileset t, TmxLayer l) {
        TmxMap m;
        m.tilesets.push_back(t);
        m.layers.push_back(l);
        return m;
    };
    TmxLayer full;
    full.gids.assign(16, 1);
    auto external = [](const char* source) {
        TmxTileset t;
        t.externalSource = source;
        return t;
    };
    auto withImage = [](const char* image) {
        TmxTileset t;
        t.image = image;
        return t;
    };
    auto shortLayer = [](TmxEncoding e) {
        TmxLayer l;
        l.gids.assign(15, 1);
        l.encoding = e;
        return l;
    };

    struct Case {
        const char* label;
        TmxMap map;
        const char* log;
    } cases[] = {
        {"absolute tileset source", mapWith(external("/etc/tiles.tsx"), full), "tileset source \"/etc/tiles.tsx\" of "},
        {"tileset source above the tree", mapWith(external("../sets/ok.tsx"), full), "tileset source \"../sets/ok.tsx\" of "},
        {"image source above the tree", mapWith(withImage("sets/../../tiles.png"), full), "image source \"sets/../../tiles.png\" of "},
        {"absolute image source", mapWith(withImage("/tmp/tiles.png"), full), "image source \"/tmp/tiles.png\" of "},
        {"staggered", [&] {
             TmxMap m = mapWith(TmxTileset(), full);
             m.orientation = "staggered";
             return m;
         }(),
         "the engine does not lay out the orientation \"staggered\""},
        {"map names itself", mapWith(external("case.tmx"), full), "names a file that is being read"},
        {"tileset names itself", mapWith(external("self.tsx"), full), "names a file that is being read"},
        {"tilesets name each other", mapWith(external("loop_a.tsx"), full), "names a file that is being read"},
        {"short xml data", mapWith(TmxTileset(), shortLayer(TmxEncoding::Xml)), "its data holds 15 GIDs"},
        {"short base64 data", mapWith(TmxTileset(), shortLayer(TmxEncoding::Base64)), "its data holds 15 GIDs"},
        {"short zlib data", mapWith(TmxTileset(), shortLayer(TmxEncoding::Base64Zlib)), "its data holds 15 GIDs"},
        {"short gzip data", mapWith(TmxTileset(), shortLayer(TmxEncoding::Base64Gzip)), "its data holds 15 GIDs"},
        {"zero columns", mapWith(withImage("narrow.png"), full), "has zero columns"},
        {"missing image", mapWith(withImage("nothere.png"), full), "could not be loaded"},
        {"csv layer", mapWith(TmxTileset(), [] {
             TmxLayer l;
             l.gids.assign(16, 1);
             l.encoding = TmxEncoding::Csv;
             return l;
         }()),
         "has no usable tile data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixture.writeResource("case.tmx", tmxDocument(c.map));
        ::testing::internal::CaptureStdout();
        MMTMXTiledMap* map = MMTMXTiledMap::create("case.tmx");
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(map, nullptr);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }

    fixture.writeResource("garbage.tmx", std::string("\x01\x02 not xml at all", 17));
    for (const char* name : {"missing.tmx", "garbage.tmx"}) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(MMTMXTiledMap::create(name), nullptr);
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("could not be read"), std::string::npos) << log;
    }
}

}  // namespace

// Paths in a map and its tilesets may climb with ".." while they stay inside
// the resource tree; an external tileset names its image from its own folder.
TEST_F(TMXParserTest, PathsStayInsideTheResourceTree)
{
    fixture.writeResource("sets/tiles.png", tilesetPng());
    TmxTileset shared;
    shared.image = "tiles.png";
    fixture.writeResource("sets/shared.tsx", tilesetDocument(shared));
    TmxTileset ref;
    ref.externalSource = "../sets/shared.tsx";
    TmxTileset inline_;
    inline_.firstGid = 5;
    inline_.image = "./../sets/tiles.png";
    TmxMap m;
    m.tilesets = {ref, inline_};
    TmxLayer l;
    l.gids.assign(16, 1);
    m.layers.push_back(l);
    // An image layer's image is not the last tileset's.
    m.extra = "<imagelayer name=\"sky\"><image source=\"../sets/sky.png\"/></imagelayer>";
    fixture.writeResource("maps/level.tmx", tmxDocument(m));

    MMTMXMapInfo* info = MMTMXMapInfo::formatWithTMXFile("maps/level.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        MMTMXTilesetInfo* ts = static_cast<MMTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i));
        EXPECT_EQ(ts->m_sSourceImage, fixture.resourcePath("sets/tiles.png")) << i;
    }
    EXPECT_NE(MMTMXTiledMap::create("maps/level.tmx"), nullptr);

    // The same tileset file naming its image above the tree is refused.
    shared.image = "../../tiles.png";
    fixture.writeResource("sets/shared.tsx", tilesetDocument(shared));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(MMTMXMapInfo::formatWithTMXFile("maps/level.tmx"), nullptr);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("MMTMXMapInfo: image source \"../../tiles.png\" of " + fixture.resourcePath("sets/shared.tsx") +
                       " refused: it leaves the resource tree"),
              std::string::npos)
        << log;
}

// Data compressed in a way the engine does not read gives the layer no tiles,
// however long it is, and says so.
TEST_F(TMXParserTest, UnreadableCompressionGivesNoTiles)
{
    TmxMap m = smallMap(TmxEncoding::Base64, sampleGids());
    m.layers[0].rawBase64Text = base64(gidBytes(std::vector<uint32_t>(16, 1)));
    m.layers[0].rawCompression = "zstd";
    fixture.writeResource("zstd.tmx", tmxDocument(m));
    ::testing::internal::CaptureStdout();
    MMTMXMapInfo* info = MMTMXMapInfo::formatWithTMXFile("zstd.tmx");
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(layer(info, 0)->m_pTiles, nullptr);
    EXPECT_NE(log.find("unsupported compression \"zstd\""), std::string::npos) << log;
}
