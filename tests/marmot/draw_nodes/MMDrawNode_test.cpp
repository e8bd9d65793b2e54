#include <gtest/gtest.h>

#include <cstdlib>

#include "marmot/draw_nodes/MMDrawNode.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"

using namespace marmot;

namespace {

class DrawNode : public test::SpriteRenderTest {
protected:
    bool is(int x, int y, int r, int g, int b, int tol = 8)
    {
        std::array<uint8_t, 4> p = harness->pixel(x, y);
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
    std::string at(int x, int y) { return test::rgb(harness->pixel(x, y)); }
};

} // namespace

TEST_F(DrawNode, VertexCountsAndCapacity)
{
    MMDrawNode* node = MMDrawNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    MMPoint rect[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    node->drawPolygon(rect, 4, mmc4f(1, 0, 0, 1), 0, mmc4f(0, 0, 0, 0));
    EXPECT_EQ(node->getBufferCount(), 30u);
    node->drawPolygon(rect, 4, mmc4f(1, 0, 0, 1), 1, mmc4f(0, 0, 1, 1));
    EXPECT_EQ(node->getBufferCount(), 60u);
    node->clear();
    EXPECT_EQ(node->getBufferCount(), 0u);
    EXPECT_EQ(node->getBufferCapacity(), 512u);

    // Fewer than three points make no shape.
    node->drawPolygon(rect, 2, mmc4f(1, 0, 0, 1), 0, mmc4f(0, 0, 0, 0));
    node->drawPolygon(nullptr, 4, mmc4f(1, 0, 0, 1), 0, mmc4f(0, 0, 0, 0));
    EXPECT_EQ(node->getBufferCount(), 0u);

    // Growing: at least doubles.
    for (int i = 0; i < 20; ++i) node->drawPolygon(rect, 4, mmc4f(1, 0, 0, 1), 0, mmc4f(0, 0, 0, 0));
    EXPECT_EQ(node->getBufferCount(), 600u);
    EXPECT_EQ(node->getBufferCapacity(), 1024u);
}

TEST_F(DrawNode, FillAndEdgeStripFollowTheCornerMiters)
{
    MMDrawNode* node = MMDrawNode::create();
    // Counter-clockwise: the edge normals (-dy, dx) point into the square.
    MMPoint rect[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    node->drawPolygon(rect, 4, mmc4f(1, 0.5f, 0, 1), 0, mmc4f(0, 0, 0, 0));
    const mmV2F_C4B_T2F* v = node->getBuffer();
    // Corner 0's miter is (1, 1); without a border the fan moves half of it.
    EXPECT_FLOAT_EQ(v[0].vertices.x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].vertices.y, -0.5f);
    EXPECT_EQ(v[0].colors.r, 255);
    EXPECT_EQ(v[0].colors.g, 127);
    EXPECT_FLOAT_EQ(v[0].texCoords.u, 0);
    // The strip of the bottom edge: inner corners carry (0, 0), outer ones the edge normal.
    const mmV2F_C4B_T2F* strip = v + 6;
    EXPECT_FLOAT_EQ(strip[0].vertices.x, -0.5f);
    EXPECT_FLOAT_EQ(strip[0].texCoords.v, 0);
    EXPECT_FLOAT_EQ(strip[2].vertices.x, 9.5f);
    EXPECT_FLOAT_EQ(strip[2].vertices.y, 0.5f);
    EXPECT_FLOAT_EQ(strip[2].texCoords.u, 0);
    EXPECT_FLOAT_EQ(strip[2].texCoords.v, 1);

    // With a border the fan keeps the corners and the strip is w either side, -e to e.
    node->clear();
    node->drawPolygon(rect, 4, mmc4f(1, 0, 0, 1), 2, mmc4f(0, 0, 1, 1));
    v = node->getBuffer();
    EXPECT_FLOAT_EQ(v[0].vertices.x, 0);
    EXPECT_FLOAT_EQ(v[6].vertices.x, -2);
    EXPECT_FLOAT_EQ(v[6].texCoords.v, -1);
    EXPECT_EQ(v[6].colors.b, 255);
    EXPECT_FLOAT_EQ(v[6 + 4].vertices.x, 2);
    EXPECT_FLOAT_EQ(v[6 + 4].texCoords.v, 1);
}

TEST_F(DrawNode, PolygonsReachTheScreenWithOneDrawCall)
{
    MMDrawNode* node = MMDrawNode::create();
    MMPoint square[] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    node->drawPolygon(square, 4, mmc4f(1, 0, 0, 1), 4, mmc4f(0, 0, 1, 1));
    MMPoint triangle[] = {{70, 70}, {120, 70}, {95, 120}};
    node->drawPolygon(triangle, 3, mmc4f(0, 1, 0, 1), 0, mmc4f(0, 0, 0, 0));
    show(node);

    EXPECT_TRUE(is(40, 40, 255, 0, 0)) << at(40, 40);    // fill
    EXPECT_TRUE(is(40, 21, 0, 0, 255)) << at(40, 21);    // border, inside half
    EXPECT_TRUE(is(40, 18, 0, 0, 255)) << at(40, 18);    // border, outside half
    EXPECT_TRUE(is(40, 12, 0, 0, 0)) << at(40, 12);      // beyond the border
    EXPECT_TRUE(is(95, 85, 0, 255, 0)) << at(95, 85);    // triangle
    EXPECT_TRUE(is(75, 110, 0, 0, 0)) << at(75, 110);    // outside its slanted edge
    EXPECT_TRUE(is(10, 100, 0, 0, 0));

    // Shapes added later show at the next frame; clear empties the node.
    MMPoint more[] = {{0, 100}, {16, 100}, {16, 116}, {0, 116}};
    node->drawPolygon(more, 4, mmc4f(1, 1, 1, 1), 0, mmc4f(0, 0, 0, 0));
    harness->frame(1.0 / 60);
    EXPECT_TRUE(is(8, 108, 255, 255, 255)) << at(8, 108);
    node->clear();
    harness->frame(1.0 / 60);
    EXPECT_TRUE(is(8, 108, 0, 0, 0));
    EXPECT_TRUE(is(40, 40, 0, 0, 0));
}
