/*
 * Draws sprites through MMSpriteBatchNode and checks the pixels, the atlas quads and the atlas
 * indexes that come out. The fixture packs four small frames into one sheet, since a batch draws
 * from a single texture, and its populate helper builds one arrangement under either a plain node
 * or a batch so the two pictures can be compared. The other tests change sprites in a batch and
 * read its atlas directly, after an explicit sort or draw where order or vertices matter. The last
 * one bounds the process's address space and must put the old limit back.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "sprite_test_support.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;

namespace {

class BatchRender : public test::SpriteRenderTest {
protected:
    void SetUp() override
    {
        test::SpriteRenderTest::SetUp();
        tools::SpriteSheetPacker p;
        p.addFrame("quad", 16, 16, test::quadrantImage(4), {true, true, {}});
        p.addSolidFrame("red", 8, 8, 255, 0, 0, 255);
        p.addSolidFrame("green", 8, 8, 0, 255, 0, 255);
        p.addSolidFrame("half", 8, 8, 255, 255, 255, 128, 2);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // frames without checking them again.
        ASSERT_TRUE(p.pack());
        ASSERT_TRUE(p.writeFiles(fixture->resourcePath("sheets"), "batch", 3));
        frames()->addSpriteFramesWithFile("sheets/batch.plist");
        ASSERT_NE(frames()->spriteFrameByName("quad"), nullptr);
    }

    MMSprite* sprite(const char* name) { return MMSprite::createWithSpriteFrameName(name); }

    // The same overlapping arrangement under any parent: transforms, flips,
    // colours, opacity, z-orders, nested sprites on both sides of their parent.
    void populate(MMNode* parent)
    {
        MMSprite* a = sprite("quad");
        a->setPosition(40, 40);
        a->setScale(3);
        a->setRotation(30);
        // This sprite and the half-transparent one below share z-order 1, so the picture also
        // depends on how ties are settled: both parents have to settle them alike.
        parent->addChild(a, 1);

        MMSprite* b = sprite("red");
        b->setPosition(50, 50);
        b->setScale(4, 2);
        b->setSkewX(20);
        b->setColor(mmc3(255, 128, 0));
        parent->addChild(b, 0);

        MMSprite* c = sprite("half");
        c->setPosition(60, 45);
        c->setScale(5);
        c->setOpacity(200);
        c->setFlipX(true);
        parent->addChild(c, 1);

        // A parent sprite with children drawn before and after it.
        MMSprite* p = sprite("green");
        p->setPosition(90, 90);
        p->setScale(3);
        p->setRotation(-15);
        MMSprite* under = sprite("red");
        under->setPosition(8, 8);
        p->addChild(under, -1);
        MMSprite* over = sprite("quad");
        over->setPosition(0, 0);
        over->setScale(0.5f);
        over->setFlipY(true);
        p->addChild(over, 1);
        parent->addChild(p, 2);

        MMSprite* hidden = sprite("green");
        hidden->setPosition(20, 100);
        hidden->setScale(4);
        hidden->setVisible(false);
        parent->addChild(hidden, 3);

        // Reordered after the fact.
        MMSprite* moved = sprite("red");
        moved->setPosition(100, 30);
        moved->setScale(3);
        parent->addChild(moved, 5);
        MMSprite* top = sprite("quad");
        top->setPosition(105, 35);
        top->setScale(2);
        parent->addChild(top, 4);
        // Going from 5 to 3 takes moved from above top, at 4, to below it, and level with hidden.
        // The two overlap, so a lost reorder would change pixels.
        parent->reorderChild(moved, 3);
    }
};

} // namespace

TEST_F(BatchRender, BatchedAndUnbatchedSpritesGiveTheSamePixels)
{
    MMNode* plain = MMNode::create();
    // The node is shown again near the end, after frames that drain the autorelease pool, so the
    // test holds its own reference until then.
    plain->retain();
    populate(plain);
    show(plain);
    std::vector<uint8_t> expected = harness->lastFrame();

    // Something was drawn at all.
    size_t lit = 0;
    // Each pixel takes four bytes and adds at most one, when red, green or blue is non-zero. Alpha
    // is left out, so an opaque black background counts as nothing drawn.
    for (size_t i = 0; i < expected.size(); i += 4) lit += expected[i] || expected[i + 1] || expected[i + 2];
    EXPECT_GT(lit, 2000u);

    MMNode* batched = MMNode::create();
    MMSpriteBatchNode* batch = MMSpriteBatchNode::createWithTexture(frames()->spriteFrameByName("quad")->getTexture());
    batched->addChild(batch);
    populate(batch);
    g_uNumberOfDraws = 0;
    show(batched);
    std::vector<uint8_t> got = harness->lastFrame();
    // Seven direct children plus the two nested in p make nine: the hidden sprite keeps its quad
    // as well.
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 9u);

    ASSERT_EQ(got.size(), expected.size());
    int differing = 0, worst = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        // The bytes are promoted to int before subtracting, so 3 - 5 gives -2 and not a wrapped
        // value. One step of difference per channel is tolerated, for rounding.
        int diff = std::abs(got[i] - expected[i]);
        worst = std::max(worst, diff);
        differing += diff > 1;
    }
    EXPECT_EQ(differing, 0) << "worst difference " << worst;

    // Moving a batched sprite redraws it at the new place on the next frame, like the plain one.
    MMObject* obj = nullptr;
    // Only direct children are moved; under and over follow through their parent.
    for (MMNode* parent : {plain, static_cast<MMNode*>(batch)}) {
        MMARRAY_FOREACH(parent->getChildren(), obj)
        {
            MMNode* n = static_cast<MMNode*>(obj);
            n->setPositionX(n->getPositionX() + 7);
        }
    }
    // The batched scene is still showing, so one frame draws its moved sprites, while plain has to
    // be shown again before its picture can be taken.
    harness->frame(1.0 / 60);
    std::vector<uint8_t> movedBatched = harness->lastFrame();
    show(plain);
    std::vector<uint8_t> movedPlain = harness->lastFrame();
    differing = 0;
    for (size_t i = 0; i < movedPlain.size(); ++i) differing += std::abs(movedPlain[i] - movedBatched[i]) > 1;
    EXPECT_EQ(differing, 0);
    // Without this, two pictures that both missed the move would pass the comparison above.
    EXPECT_NE(movedPlain, expected);
    plain->release();
}

TEST_F(BatchRender, AtlasOrderFollowsDrawingOrder)
{
    MMSpriteBatchNode* batch = MMSpriteBatchNode::createWithTexture(frames()->spriteFrameByName("red")->getTexture(), 0);
    batch->retain();  // kept through the frame below, which drains the autorelease pool
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    MMSprite* parent = sprite("green");
    MMSprite* before = sprite("red");
    MMSprite* after = sprite("red");
    parent->addChild(after, 1);
    parent->addChild(before, -1);
    batch->addChild(parent);
    batch->sortAllChildren();
    // The z-order decides and not the order of adding: after was added first, yet its z of 1 puts
    // it behind the parent, and -1 puts before ahead of it.
    EXPECT_EQ(before->getAtlasIndex(), 0u);
    EXPECT_EQ(parent->getAtlasIndex(), 1u);
    EXPECT_EQ(after->getAtlasIndex(), 2u);

    // All children negative: the parent comes last; all non-negative: first.
    parent->reorderChild(after, -2);
    batch->sortAllChildren();
    // Among negative children the lower z comes first: after at -2, then before at -1.
    EXPECT_EQ(after->getAtlasIndex(), 0u);
    EXPECT_EQ(before->getAtlasIndex(), 1u);
    EXPECT_EQ(parent->getAtlasIndex(), 2u);
    parent->reorderChild(after, 0);
    parent->reorderChild(before, 0);
    batch->sortAllChildren();
    EXPECT_EQ(parent->getAtlasIndex(), 0u);

    // Quads follow their sprites when renumbered.
    for (MMSprite* s : {parent, before, after}) {
        // The slot is found through the sprite's index and compared with the sprite's own quad, so
        // index and quad must have moved together.
        mmV3F_C4B_T2F_Quad q = batch->getTextureAtlas()->getQuads()[s->getAtlasIndex()];
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, s->getQuad().tl.texCoords.u);
    }

    // Growth: capacity 29 becomes 40 when the 30th quad arrives.
    std::vector<MMSprite*> more;
    // Three sprites are in already, so 27 more make 30, one past the capacity of 29.
    for (int i = 0; i < 27; ++i) {
        more.push_back(sprite("red"));
        batch->addChild(more.back());
    }
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30u);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);

    // Removing a subtree lowers the later indexes and returns the sprites to drawing themselves.
    batch->sortAllChildren();
    unsigned int lastIndex = more.back()->getAtlasIndex();
    // The removed sprites are still used below. No frame has run since they were created, so the
    // autorelease pool has not been drained yet.
    batch->removeChild(parent, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 27u);
    // Three sprites left the batch, the parent and its two children, so a later index drops by
    // three.
    EXPECT_EQ(more.back()->getAtlasIndex(), lastIndex - 3);
    EXPECT_EQ(parent->getBatchNode(), nullptr);
    EXPECT_EQ(after->getBatchNode(), nullptr);
    EXPECT_EQ(after->getAtlasIndex(), static_cast<unsigned int>(kMMSpriteIndexNotInitialized));

    // Outside the batch the removed subtree draws itself again, in its own space.
    parent->setPosition(60, 60);
    parent->setScale(4);
    show(parent);
    // At scale 4 the 8x8 parent covers 44 to 76 on both axes. Its children sit on its lower left
    // corner at (44, 44) and cover 28 to 60, so (70, 70) meets only the parent and (36, 36) only a
    // child.
    EXPECT_EQ(test::rgb(harness->pixel(70, 70)), "0,255,0");
    EXPECT_EQ(test::rgb(harness->pixel(36, 36)), "255,0,0");

    // A colour change reaches the atlas at once.
    more[3]->setColor(mmc3(10, 20, 30));
    mmV3F_C4B_T2F_Quad q = batch->getTextureAtlas()->getQuads()[more[3]->getAtlasIndex()];
    EXPECT_EQ(q.bl.colors.g, more[3]->getQuad().bl.colors.g);
    // Equal quads alone would also fit a colour that never changed; a green of 255 is the untinted
    // value.
    EXPECT_NE(q.bl.colors.g, 255);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    batch->release();
}

TEST_F(BatchRender, HiddenBatchedSpriteCollapsesWithItsDescendants)
{
    MMSpriteBatchNode* batch = MMSpriteBatchNode::createWithTexture(frames()->spriteFrameByName("red")->getTexture());
    MMSprite* parent = sprite("green");
    parent->setPosition(30, 30);
    MMSprite* child = sprite("red");
    child->setPosition(4, 4);
    parent->addChild(child);
    batch->addChild(parent);
    show(batch);
    mmV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_NE(quads[child->getAtlasIndex()].tr.vertices.x, 0.0f);

    parent->setVisible(false);
    // The child was not touched itself. It must be marked through its parent, or its old quad
    // would stay visible in the atlas.
    EXPECT_TRUE(child->isDirty());
    batch->draw();
    // The pointer is fetched again after each draw, so the test does not rely on the array staying
    // in place.
    quads = batch->getTextureAtlas()->getQuads();
    for (MMSprite* s : {parent, child}) {
        // Shown, the parent's lower edge is at 30 - 4 = 26 and the child's at 26 + 4 - 4 = 26, so
        // a zero here comes from the collapse and not from the position.
        EXPECT_EQ(quads[s->getAtlasIndex()].tr.vertices.x, 0.0f);
        EXPECT_EQ(quads[s->getAtlasIndex()].bl.vertices.y, 0.0f);
    }
    parent->setVisible(true);
    batch->draw();
    quads = batch->getTextureAtlas()->getQuads();
    EXPECT_NE(quads[child->getAtlasIndex()].tr.vertices.x, 0.0f);

    // Every transform setter marks a batched sprite dirty, the two-value scale included.
    batch->draw();
    // The draw has to clear the mark first, otherwise the setter checks below would prove nothing.
    EXPECT_FALSE(parent->isDirty());
    parent->setScale(2, 3);
    EXPECT_TRUE(parent->isDirty());
    batch->draw();
    parent->setPositionY(12);
    EXPECT_TRUE(parent->isDirty());
}

// A batch whose quads can't be had is no batch: the creator says so with null.
TEST_F(BatchRender, CreateGivesNothingWhenTheQuadsCannotBeHad)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs the address space this test takes away";
#endif
    // Bound the address space, so the ~400 GB the quads need fail to come
    // whatever the system's overcommit policy.
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit bounded = old;
    bounded.rlim_cur = 64ull << 30;
    // A lower soft limit already in force is kept. Only the soft limit changes, so the old value
    // can be restored later without privileges.
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < bounded.rlim_cur) bounded.rlim_cur = old.rlim_cur;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &bounded), 0);
    MMTexture2D* texture = new MMTexture2D();
    ::testing::internal::CaptureStdout();
    MMSpriteBatchNode* batch = MMSpriteBatchNode::createWithTexture(texture, 0xFFFFFFFFu);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The limit is restored before the checks, so that whatever runs next, failure messages
    // included, has its memory back.
    setrlimit(RLIMIT_AS, &old);
    texture->release();
    EXPECT_EQ(batch, nullptr);
    EXPECT_NE(log.find("no room for 4294967295 quads"), std::string::npos) << log;
}
