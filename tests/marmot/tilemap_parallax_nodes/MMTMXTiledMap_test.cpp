#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tilemap_test_support.h"
#include "tile_flip_flags.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayer.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayerInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXMapInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTiledMap.h"

using namespace marmot;
using namespace marmot::test;

namespace {

class TiledMapTest : public TileMapTest {
protected:
    void SetUp() override
    {
        TileMapTest::SetUp();
        fixture.writeResource("tiles.png", tilesetPng());
    }
    // A map of one tileset of 16 x 16 tiles and the given layers.
    MMTMXTiledMap* load(const char* orientation, int w, int h, int tw, int th, const std::vector<TmxLayer>& layers)
    {
        TmxMap m;
        m.orientation = orientation;
        m.width = w;
        m.height = h;
        m.tileWidth = tw;
        m.tileHeight = th;
        m.tilesets.push_back(TmxTileset());
        m.layers = layers;
        fixture.writeResource("map.tmx", tmxDocument(m));
        return MMTMXTiledMap::create("map.tmx");
    }
    static TmxLayer filled(int w, int h, uint32_t gid, const char* name = "layer")
    {
        TmxLayer l;
        l.name = name;
        l.width = w;
        l.height = h;
        l.gids.assign(static_cast<size_t>(w * h), gid);
        return l;
    }
};

TEST_F(TiledMapTest, TilePositionsInTheThreeOrientations)
{
    MMTMXTiledMap* ortho = load("orthogonal", 10, 10, 32, 32, {filled(10, 10, 1)});
    ASSERT_NE(ortho, nullptr);
    MMTMXLayer* l = ortho->layerNamed("layer");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->positionAt(MMPoint(0, 0)).x, 0);
    EXPECT_EQ(l->positionAt(MMPoint(0, 0)).y, 288);
    EXPECT_EQ(l->positionAt(MMPoint(9, 9)).x, 288);
    EXPECT_EQ(l->positionAt(MMPoint(9, 9)).y, 0);
    EXPECT_EQ(ortho->getContentSize().width, 320);
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 100u);
    EXPECT_EQ(l->cellForAtlasIndex(12), 12u);

    MMTMXTiledMap* iso = load("isometric", 10, 10, 64, 32, {filled(10, 10, 1)});
    ASSERT_NE(iso, nullptr);
    l = iso->layerNamed("layer");
    EXPECT_EQ(iso->getMapOrientation(), static_cast<int>(MMTMXOrientationIso));
    EXPECT_EQ(l->positionAt(MMPoint(0, 0)).x, 288);
    EXPECT_EQ(l->positionAt(MMPoint(0, 0)).y, 288);

    MMTMXTiledMap* hex = load("hexagonal", 10, 10, 32, 32, {filled(10, 10, 1)});
    ASSERT_NE(hex, nullptr);
    l = hex->layerNamed("layer");
    MMPoint a = l->positionAt(MMPoint(0, 0)), b = l->positionAt(MMPoint(1, 0));
    EXPECT_EQ(b.x - a.x, 24);
    EXPECT_EQ(a.y - b.y, 16);
}

TEST_F(TiledMapTest, LayersChildrenCapacityAndDepth)
{
    TmxLayer hidden = filled(10, 10, 2, "hidden");
    hidden.visible = "0";
    TmxLayer depth = filled(10, 10, 3, "depth");
    depth.properties.push_back({"mm_vertexz", "automatic"});
    depth.properties.push_back({"mm_alpha_func", "0.5"});
    TmxLayer fixedDepth = filled(10, 10, 4, "fixed");
    fixedDepth.properties.push_back({"mm_vertexz", "-3"});
    TmxLayer empty = filled(10, 10, 0, "empty");
    MMTMXTiledMap* map = load("orthogonal", 10, 10, 32, 32, {hidden, depth, fixedDepth, empty});
    ASSERT_NE(map, nullptr);

    EXPECT_EQ(map->layerNamed("hidden"), nullptr);
    MMTMXLayer* d = map->layerNamed("depth");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getZOrder(), 0);
    EXPECT_EQ(d->getTag(), 0);
    EXPECT_EQ(map->layerNamed("fixed")->getTag(), 1);
    EXPECT_EQ(map->getChildrenCount(), 3u);

    // 100 cells start with room for trunc(100 × 0.35 + 1) quads.
    TmxLayer sparse = filled(10, 10, 0, "sparse");
    sparse.gids[5] = 1;
    MMTMXTiledMap* small = load("orthogonal", 10, 10, 32, 32, {sparse});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->layerNamed("sparse")->getTextureAtlas()->getCapacity(), 36u);
    EXPECT_EQ(small->layerNamed("sparse")->getTextureAtlas()->getTotalQuads(), 1u);

    // Automatic depth: an orthogonal cell in row 3 of 10 rows lies at -7.
    EXPECT_TRUE(d->isUseAutomaticVertexZ());
    const mmV3F_C4B_T2F_Quad& q = d->getTextureAtlas()->getQuads()[3 * 10 + 4];
    EXPECT_EQ(d->cellForAtlasIndex(34), 34u);
    EXPECT_EQ(q.bl.vertices.z, -7);
    EXPECT_EQ(map->layerNamed("fixed")->getTextureAtlas()->getQuads()[0].bl.vertices.z, -3);

    // A layer whose cells are all empty uses no tileset and draws nothing.
    MMTMXLayer* e = map->layerNamed("empty");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getTileSet(), nullptr);
    EXPECT_EQ(e->getTextureAtlas()->getTotalQuads(), 0u);
    e->visit();

    // Tile layers take no children.
    ::testing::internal::CaptureStdout();
    d->addChild(MMSprite::create());
    d->addChild(MMSprite::create(), 1, 2);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(d->getChildrenCount(), 0u);
    d->removeChild(MMSprite::create(), true);  // not a tile of the layer: nothing happens
    EXPECT_EQ(d->getTextureAtlas()->getTotalQuads(), 100u);
}

TEST_F(TiledMapTest, DiagonalFlagRotatesAboutTheCentre)
{
    TmxLayer l = filled(2, 2, 0);
    l.gids[0] = 1 | D;
    MMTMXTiledMap* map = load("orthogonal", 2, 2, 16, 16, {l});
    ASSERT_NE(map, nullptr);
    MMTMXLayer* layer = map->layerNamed("layer");
    ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1u);
    const mmV3F_C4B_T2F_Quad& q = layer->getTextureAtlas()->getQuads()[0];
    // Turned about the centre (8, 24) of cell (0, 0): still covering 0..16 x 16..32.
    float minX = std::min({q.bl.vertices.x, q.br.vertices.x, q.tl.vertices.x, q.tr.vertices.x});
    float maxY = std::max({q.bl.vertices.y, q.br.vertices.y, q.tl.vertices.y, q.tr.vertices.y});
    EXPECT_NEAR(minX, 0, 1e-3);
    EXPECT_NEAR(maxY, 32, 1e-3);
    EXPECT_EQ(layer->tileGIDAt(MMPoint(0, 0)), 1u | D);
    // Minimum and maximum count whole GIDs, flags included.
    EXPECT_EQ(layer->getMinGID(), 100000u);
    EXPECT_EQ(layer->getMaxGID(), 1u | D);
}

// ---------------------------------------------------------------- drawing

struct RenderCase {
    const char* orientation;
    TmxEncoding encoding;
    const char* name;
};

class TiledMapRender : public TileMapRenderTest, public ::testing::WithParamInterface<RenderCase> {};

// The expected colour of quadrant (right, bottom) of tile 1 drawn with flags:
// the diagonal flip transposes first, then the horizontal and vertical flips mirror.
Rgb quadrantColour(uint32_t flags, int right, int bottom)
{
    if (flags & V) bottom = 1 - bottom;
    if (flags & H) right = 1 - right;
    if (flags & D) std::swap(right, bottom);
    return kQuadrants[bottom][right];
}

TEST_P(TiledMapRender, TheRightTileAtEveryCell)
{
    fixture->writeResource("tiles.png", tilesetPng());
    // Quadrant tiles with every flag combination, each with empty later
    // neighbours so no other tile covers any of it in any orientation.
    const uint32_t Q = 1;
    const std::vector<uint32_t> gids = {
        Q,         0, Q | H, 0,      // row 0
        0,         Q | V, 0, Q | D,  // row 1
        Q | H | V, 0, 2, 0,          // row 2
        0,         3, 0, Q | H | V | D,
    };
    TmxMap m;
    m.orientation = GetParam().orientation;
    m.tilesets.push_back(TmxTileset());
    TmxLayer l;
    l.gids = gids;
    l.encoding = GetParam().encoding;
    m.layers.push_back(l);
    fixture->writeResource("render.tmx", tmxDocument(m));

    MMTMXTiledMap* map = MMTMXTiledMap::create("render.tmx");
    ASSERT_NE(map, nullptr);
    map->setPosition(20, 30);
    scene->addChild(map);
    harness->frame(1.0 / 60);
    MMTMXLayer* layer = map->layerNamed("layer");
    ASSERT_NE(layer, nullptr);

    auto expectPixel = [&](int x, int y, const Rgb& c, const std::string& what) {
        auto px = harness->pixel(x, y);
        EXPECT_TRUE(std::abs(px[0] - c[0]) < 8 && std::abs(px[1] - c[1]) < 8 && std::abs(px[2] - c[2]) < 8)
            << what << " at " << x << "," << y << ": got " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t gid = gids[static_cast<size_t>(y * 4 + x)];
            if (gid == 0) continue;
            MMPoint p = layer->positionAt(MMPoint(static_cast<float>(x), static_cast<float>(y)));
            const int left = static_cast<int>(p.x) + 20, bottom = static_cast<int>(p.y) + 30;
            const std::string what = "cell " + std::to_string(x) + "," + std::to_string(y);
            EXPECT_EQ(layer->tileGIDAt(MMPoint(static_cast<float>(x), static_cast<float>(y))), gid) << what;
            if ((gid & kMMFlippedMask) == 1) {
                for (int right = 0; right < 2; ++right) {
                    for (int low = 0; low < 2; ++low) {
                        expectPixel(left + (right ? 11 : 5), bottom + (low ? 5 : 11),
                                    quadrantColour(gid, right, low), what);
                    }
                }
            } else {
                expectPixel(left + 8, bottom + 11, gid == 2 ? kMagenta : kCyan, what);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    OrientationsAndEncodings, TiledMapRender,
    ::testing::Values(RenderCase{"orthogonal", TmxEncoding::Xml, "ortho_xml"},
                      RenderCase{"orthogonal", TmxEncoding::Base64, "ortho_base64"},
                      RenderCase{"orthogonal", TmxEncoding::Base64Zlib, "ortho_zlib"},
                      RenderCase{"orthogonal", TmxEncoding::Base64Gzip, "ortho_gzip"},
                      RenderCase{"isometric", TmxEncoding::Xml, "iso_xml"},
                      RenderCase{"isometric", TmxEncoding::Base64, "iso_base64"},
                      RenderCase{"isometric", TmxEncoding::Base64Zlib, "iso_zlib"},
                      RenderCase{"isometric", TmxEncoding::Base64Gzip, "iso_gzip"},
                      RenderCase{"hexagonal", TmxEncoding::Xml, "hex_xml"},
                      RenderCase{"hexagonal", TmxEncoding::Base64, "hex_base64"},
                      RenderCase{"hexagonal", TmxEncoding::Base64Zlib, "hex_zlib"},
                      RenderCase{"hexagonal", TmxEncoding::Base64Gzip, "hex_gzip"}),
    [](const ::testing::TestParamInfo<RenderCase>& i) { return std::string(i.param.name); });

}  // namespace
