/*
 * Exercises the target and action registry of MMControl, its enabled, selected and highlighted
 * flags, the passing on of the opacity flag, the visibility check, and the rectangle union helper.
 * The handlers append to one shared log, and sent() clears that log, fires an event mask and
 * returns a copy, so each expectation sees just its own send. The fixture holds its own reference
 * to the control from SetUp until TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "extensions/GUI/MMControlExtension/MMControl.h"
#include "extensions/GUI/MMControlExtension/MMControlUtils.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// One logged action: which handler ran and the event value it was handed. Equality over both
// fields lets whole vectors be compared, so order and repeats count as well.
struct Call {
    char who;
    unsigned int event;
    bool operator==(const Call& o) const { return who == o.who && event == o.event; }
};
// Shared by the handlers so that the calling order across different targets shows up in one
// sequence.
std::vector<Call> g_calls;

class Handler : public MMObject {
public:
    explicit Handler(char name) : m_name(name) {}
    void first(MMObject*, unsigned int e) { g_calls.push_back({m_name, e}); }
    // Adding 32 turns an upper-case ASCII letter into lower case, 'A' (65) into 'a' (97), so the
    // log tells this action from first() on the same object. It works only for names that are
    // upper-case letters.
    void second(MMObject*, unsigned int e) { g_calls.push_back({static_cast<char>(m_name + 32), e}); }

private:
    char m_name;
};

class ControlTest : public test::SpriteRenderTest {
protected:
    MMControl* control = nullptr;
    // Members of the fixture, so the targets still exist when TearDown releases the control they
    // are registered with.
    Handler a{'A'};
    Handler b{'B'};
    void SetUp() override
    {
        test::SpriteRenderTest::SetUp();
        g_calls.clear();
        control = MMControl::create();
        ASSERT_NE(control, nullptr);
        // Pairs with the release in TearDown. The visibility test detaches the control from its
        // parent and goes on using it, which this reference covers.
        control->retain();
    }
    void TearDown() override
    {
        control->release();
        test::SpriteRenderTest::TearDown();
    }
    std::vector<Call> sent(unsigned int events)
    {
        g_calls.clear();
        control->sendActionsForControlEvents(events);
        return g_calls;
    }
};

} // namespace

TEST_F(ControlTest, AMaskBecomesOneRegistrationPerBitAndEachCallCarriesItsOwnBit)
{
    // The mask is 1 | 32 = 33, so this one call makes two registrations, and a send of 33 calls A
    // once with 1 and once with 32.
    control->addTargetWithActionForControlEvents(&a, cccontrol_selector(Handler::first),
                                                 MMControlEventTouchDown | MMControlEventTouchUpInside);
    control->addTargetWithActionForControlEvents(&b, cccontrol_selector(Handler::first), MMControlEventTouchDown);
    // Lower bits first, each bit's handlers in registration order.
    EXPECT_EQ(sent(33), (std::vector<Call>{{'A', 1}, {'B', 1}, {'A', 32}}));
    EXPECT_EQ(sent(32), (std::vector<Call>{{'A', 32}}));
    // Bits above the ninth are ignored by add and send.
    control->addTargetWithActionForControlEvents(&b, cccontrol_selector(Handler::second), 512 | 256);
    // 512 is the tenth bit and was dropped when adding, so sending it finds nothing; 256, the
    // ninth, was kept.
    EXPECT_EQ(sent(512), std::vector<Call>{});
    EXPECT_EQ(sent(256 | 1024), (std::vector<Call>{{'b', 256}}));
    // Nobody registered: nothing happens.
    EXPECT_EQ(sent(MMControlEventTouchCancel), std::vector<Call>{});
}

TEST_F(ControlTest, TheSamePairTwiceIsCalledTwice)
{
    control->addTargetWithActionForControlEvents(&a, cccontrol_selector(Handler::first), 8);
    // An identical registration is stored beside the first one, not merged with it.
    control->addTargetWithActionForControlEvents(&a, cccontrol_selector(Handler::first), 8);
    EXPECT_EQ(sent(8), (std::vector<Call>{{'A', 8}, {'A', 8}}));
}

TEST_F(ControlTest, RemovalMatchesByTargetActionOrBoth)
{
    const unsigned int ev = MMControlEventTouchUpInside;
    // Null target and null action together match everything, and 0x1ff covers all nine event bits,
    // so each case starts from the same three registrations in the same order: A first, A second,
    // B first.
    auto reset = [&] {
        control->removeTargetWithActionForControlEvents(nullptr, nullptr, 0x1ff);
        control->addTargetWithActionForControlEvents(&a, cccontrol_selector(Handler::first), ev);
        control->addTargetWithActionForControlEvents(&a, cccontrol_selector(Handler::second), ev);
        control->addTargetWithActionForControlEvents(&b, cccontrol_selector(Handler::first), ev);
    };
    reset();
    // Two adjacent matches both go; the third stays.
    control->removeTargetWithActionForControlEvents(&a, nullptr, ev);
    EXPECT_EQ(sent(ev), (std::vector<Call>{{'B', 32}}));

    reset();
    // With a null target the action alone decides: first goes for both A and B, and A's second,
    // logged as 'a', stays.
    control->removeTargetWithActionForControlEvents(nullptr, cccontrol_selector(Handler::first), ev);
    EXPECT_EQ(sent(ev), (std::vector<Call>{{'a', 32}}));

    reset();
    // With both given, just the exact pair goes. The extra 1024 lies above the nine event bits and
    // does not disturb the removal for 32.
    control->removeTargetWithActionForControlEvents(&a, cccontrol_selector(Handler::second), ev | 1024);
    EXPECT_EQ(sent(ev), (std::vector<Call>{{'A', 32}, {'B', 32}}));

    reset();
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, ev);
    EXPECT_EQ(sent(ev), std::vector<Call>{});

    // Removing for another event leaves this one alone.
    reset();
    control->removeTargetWithActionForControlEvents(&a, nullptr, MMControlEventTouchDown);
    EXPECT_EQ(sent(ev).size(), 3u);
}

namespace {
// Removes its own registration and releases the control from inside the send.
class SelfRemover : public MMObject {
public:
    MMControl* control = nullptr;
    int calls = 0;
    void fire(MMObject*, unsigned int e)
    {
        ++calls;
        // The event passed in is the single bit being sent, so registrations of this object for
        // other events would stay.
        control->removeTargetWithActionForControlEvents(this, nullptr, e);
    }
};
} // namespace

// The remover is registered ahead of A, so its entry vanishes from the list while A is still
// waiting for its turn; A must be called all the same. On the second send the count stays at 1
// because the entry is gone.
TEST_F(ControlTest, AHandlerMayRemoveRegistrationsDuringASend)
{
    SelfRemover r;
    r.control = control;
    control->addTargetWithActionForControlEvents(&r, cccontrol_selector(SelfRemover::fire), 1);
    control->addTargetWithActionForControlEvents(&a, cccontrol_selector(Handler::first), 1);
    EXPECT_EQ(sent(1), (std::vector<Call>{{'A', 1}}));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(sent(1), (std::vector<Call>{{'A', 1}}));
    EXPECT_EQ(r.calls, 1);
}

// An enabled control reports state 1 and a disabled one 4. Selecting it while disabled leaves the
// 4, and enabling it again gives 1 although it is still selected.
TEST_F(ControlTest, StatesFollowEnabledOnlyAndSelectionIsAFlag)
{
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(control->getState(), 1u);
    EXPECT_EQ(control->getTouchPriority(), 1);
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), 4u);
    control->setSelected(true);
    EXPECT_TRUE(control->isSelected());
    EXPECT_EQ(control->getState(), 4u);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), 1u);
    // The base control's highlight is only a flag.
    control->setHighlighted(true);
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_EQ(control->getState(), 1u);
}

TEST_F(ControlTest, OpacityModifiesColourReachesColourChildren)
{
    MMSprite* child = MMSprite::create();
    MMNode* plain = MMNode::create();
    control->addChild(child);
    control->addChild(plain);
    control->setOpacityModifyRGB(true);
    EXPECT_TRUE(control->isOpacityModifyRGB());
    EXPECT_TRUE(child->isOpacityModifyRGB());
    control->setOpacityModifyRGB(false);
    EXPECT_FALSE(child->isOpacityModifyRGB());
}

TEST_F(ControlTest, VisibleParentsAreCheckedUpToTheRoot)
{
    MMNode* outer = MMNode::create();
    MMNode* inner = MMNode::create();
    outer->addChild(inner);
    inner->addChild(control);
    EXPECT_TRUE(control->hasVisibleParents());
    // Hiding the grandparent is enough: the direct parent and the control itself stay visible, so
    // the check has to climb past the first level.
    outer->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    // Once detached, the control has no parent that could be hidden, so the answer is true again
    // although outer is still invisible.
    control->removeFromParent();
    EXPECT_TRUE(control->hasVisibleParents());
}

TEST(ControlUtils, RectUnionHoldsBoth)
{
    // The union runs from the smaller origin to the larger far edge: in the first row x ends at
    // max(10, 30) = 30 and y at max(10, 15) = 15. The second row swaps the arguments. In the third
    // an empty rectangle still counts as a point, stretching the result from -5 to 0.
    struct Case {
        MMRect a, b, expect;
    } cases[] = {
        {MMRect(0, 0, 10, 10), MMRect(20, 5, 10, 10), MMRect(0, 0, 30, 15)},
        {MMRect(20, 5, 10, 10), MMRect(0, 0, 10, 10), MMRect(0, 0, 30, 15)},
        {MMRect(-5, -5, 2, 2), MMRect(0, 0, 0, 0), MMRect(-5, -5, 5, 5)},
        {MMRect(1, 1, 4, 4), MMRect(2, 2, 1, 1), MMRect(1, 1, 4, 4)},
    };
    for (const Case& c : cases) {
        MMRect u = MMControlUtils::MMRectUnion(c.a, c.b);
        EXPECT_TRUE(u.equals(c.expect)) << u.origin.x << "," << u.origin.y << " " << u.size.width << "x"
                                        << u.size.height;
    }
}
