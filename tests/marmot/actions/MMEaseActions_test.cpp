/*
 * Checks the easing wrappers by giving them a time and reading what time reaches the action
 * inside. An ActionProbe serves as that inner action, so its recorded updates are the curve's
 * output and its name shows whether it was reversed. The first tests pin down values on the
 * curves, including ends that do not land exactly on 0 or 1. The later ones cover the elastic
 * default period, the parameters of reversed eases and the independence of copies.
 */
#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "marmot/actions/MMBounceTime.h"
#include "marmot/actions/MMEaseBackIn.h"
#include "marmot/actions/MMEaseBackInOut.h"
#include "marmot/actions/MMEaseBackOut.h"
#include "marmot/actions/MMEaseBounceIn.h"
#include "marmot/actions/MMEaseBounceInOut.h"
#include "marmot/actions/MMEaseBounceOut.h"
#include "marmot/actions/MMEaseElasticIn.h"
#include "marmot/actions/MMEaseElasticInOut.h"
#include "marmot/actions/MMEaseElasticOut.h"
#include "marmot/actions/MMEaseExponentialIn.h"
#include "marmot/actions/MMEaseExponentialInOut.h"
#include "marmot/actions/MMEaseExponentialOut.h"
#include "marmot/actions/MMEaseIn.h"
#include "marmot/actions/MMEaseInOut.h"
#include "marmot/actions/MMEaseOut.h"
#include "marmot/actions/MMEaseSineIn.h"
#include "marmot/actions/MMEaseSineInOut.h"
#include "marmot/actions/MMEaseSineOut.h"
#include "marmot/base_nodes/MMNode.h"

#include <functional>

using namespace marmot;
using marmot::test::ActionProbe;

namespace {

// Builds an ease around the given inner action. The common base type as result lets one table hold
// makers for every kind of ease.
typedef std::function<MMActionEase*(MMActionInterval*)> EaseMaker;

// Returns the time the inner action receives when the ease is given t. The result -999 lies far
// from every expected value in the table, so an ease that forwards nothing fails its case.
float eased(const EaseMaker& make, float t)
{
    ActionProbe* inner = ActionProbe::create(2);
    MMActionEase* ease = make(inner);
    ease->startWithTarget(MMNode::create());
    ease->update(t);
    return inner->updates.empty() ? -999.0f : inner->updates.back();
}

} // namespace

TEST(EaseActions, InnerTimeCaseTable)
{
    struct Case {
        const char* name;
        EaseMaker make;
        float t;
        float inner;
    };
    // With rate 2, ease-in gives 0.5^2 = 0.25 and ease-out gives 0.25^(1/2) = 0.5. In-out treats
    // each half separately: 0.25 gives (2 * 0.25)^2 / 2 = 0.125, and 0.75 mirrors it to 0.875.
    // Exponential in ends at 1 - 0.001, and exponential in-out starts at 2^-10 / 2 and ends
    // equally far below 1. Elastic and back curves leave the 0 to 1 range on purpose, so results
    // must not be clamped.
    const Case cases[] = {
        {"in r2", [](MMActionInterval* a) { return MMEaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"out r2", [](MMActionInterval* a) { return MMEaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"in-out r2 first half", [](MMActionInterval* a) { return MMEaseInOut::create(a, 2); }, 0.25f, 0.125f},
        {"in-out r2 second half", [](MMActionInterval* a) { return MMEaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"exp in at 0", [](MMActionInterval* a) { return MMEaseExponentialIn::create(a); }, 0.0f, 0.0f},
        {"exp in at 1", [](MMActionInterval* a) { return MMEaseExponentialIn::create(a); }, 1.0f, 0.999f},
        {"exp out at 1", [](MMActionInterval* a) { return MMEaseExponentialOut::create(a); }, 1.0f, 1.0f},
        {"exp out at 0.1", [](MMActionInterval* a) { return MMEaseExponentialOut::create(a); }, 0.1f, 0.5f},
        {"exp in-out at 0", [](MMActionInterval* a) { return MMEaseExponentialInOut::create(a); }, 0.0f,
         0.00048828125f},
        {"exp in-out at 1", [](MMActionInterval* a) { return MMEaseExponentialInOut::create(a); }, 1.0f,
         1 - 0.00048828125f},
        {"sine in at 1", [](MMActionInterval* a) { return MMEaseSineIn::create(a); }, 1.0f, 1.0f},
        {"sine out at 0.5", [](MMActionInterval* a) { return MMEaseSineOut::create(a); }, 0.5f, 0.70710677f},
        {"sine in-out at 0.5", [](MMActionInterval* a) { return MMEaseSineInOut::create(a); }, 0.5f, 0.5f},
        {"elastic in at 0", [](MMActionInterval* a) { return MMEaseElasticIn::create(a); }, 0.0f, 0.0f},
        {"elastic in at 1", [](MMActionInterval* a) { return MMEaseElasticIn::create(a); }, 1.0f, 1.0f},
        {"elastic in at 0.5", [](MMActionInterval* a) { return MMEaseElasticIn::create(a); }, 0.5f, -0.015625f},
        {"elastic out at 0.5", [](MMActionInterval* a) { return MMEaseElasticOut::create(a); }, 0.5f, 1.015625f},
        {"elastic out at 1", [](MMActionInterval* a) { return MMEaseElasticOut::create(a, 0.5f); }, 1.0f, 1.0f},
        {"bounce out at 1", [](MMActionInterval* a) { return MMEaseBounceOut::create(a); }, 1.0f, 1.0f},
        {"bounce out first arc", [](MMActionInterval* a) { return MMEaseBounceOut::create(a); }, 0.2f, 0.3025f},
        {"bounce in at 0", [](MMActionInterval* a) { return MMEaseBounceIn::create(a); }, 0.0f, 0.0f},
        {"bounce in-out at 0.5", [](MMActionInterval* a) { return MMEaseBounceInOut::create(a); }, 0.5f, 0.5f},
        {"back in dips", [](MMActionInterval* a) { return MMEaseBackIn::create(a); }, 0.42f, -0.1000f},
        {"back in at 1", [](MMActionInterval* a) { return MMEaseBackIn::create(a); }, 1.0f, 1.0f},
        {"back out at 0", [](MMActionInterval* a) { return MMEaseBackOut::create(a); }, 0.0f, 0.0f},
        {"back in-out at 0.5", [](MMActionInterval* a) { return MMEaseBackInOut::create(a); }, 0.5f, 0.5f},
    };
    // The tolerance has to stay below 0.000488, the offset at the ends of exponential in-out, or a
    // curve that reached exactly 0 or 1 there would pass too.
    for (const Case& c : cases)
        EXPECT_NEAR(eased(c.make, c.t), c.inner, 2e-4) << c.name;
}

TEST(EaseActions, BounceTimeRisesInFourArcs)
{
    EXPECT_NEAR(bounceTime(1.0f), 1.0f, 1e-6);
    // The tops of the arcs, where each arc meets the next.
    EXPECT_NEAR(bounceTime(1 / 2.75f), 1.0f, 1e-5);
    // These times lie midway between two joins, where the curve is at its lowest within the arc:
    // 1.5 lies between 1 and 2, 2.25 between 2 and 2.5, 2.625 between 2.5 and 2.75. The dips
    // shrink by a factor of four: 1 - 1/4, 1 - 1/16, 1 - 1/64.
    EXPECT_NEAR(bounceTime(1.5f / 2.75f), 0.75f, 1e-6);
    EXPECT_NEAR(bounceTime(2.25f / 2.75f), 0.9375f, 1e-6);
    EXPECT_NEAR(bounceTime(2.625f / 2.75f), 0.984375f, 1e-6);
}

TEST(EaseActions, ElasticInOutTakesTheDefaultPeriodOnFirstUseOnly)
{
    ActionProbe* inner = ActionProbe::create(1);
    // A period of 0 means none was chosen, and the ease fills one in later.
    MMEaseElasticInOut* ease = MMEaseElasticInOut::create(inner, 0);
    ease->startWithTarget(MMNode::create());
    ease->update(0);
    // At time 0 the end value is passed on without the period being needed, so it is still unset.
    EXPECT_EQ(ease->getPeriod(), 0.0f);
    ease->update(0.5f);
    EXPECT_EQ(ease->getPeriod(), 0.3f * 1.5f);
    // The comparison is exact on purpose: 0.3f * 1.5f gives 0.45000002f, one float step above
    // 0.45f, so writing 0.45f as the default would fail.
    EXPECT_EQ(ease->getPeriod(), 0.45000002f);
}

TEST(EaseActions, ReversesKeepOrInvertTheParameters)
{
    std::vector<std::string> log;
    ActionProbe* inner = ActionProbe::create(1, &log, "p");
    MMEaseIn* in = MMEaseIn::create(inner, 2);
    MMEaseIn* inBack = dynamic_cast<MMEaseIn*>(in->reverse());
    ASSERT_NE(inBack, nullptr);
    // Reversing an ease-in keeps the type and inverts the rate, here 2 to 1/2.
    EXPECT_FLOAT_EQ(inBack->getRate(), 0.5f);
    inBack->startWithTarget(MMNode::create());
    // The apostrophe is added by ActionProbe::reverse, so this shows that the inner action was
    // reversed along with the ease.
    EXPECT_EQ(log.back(), "p' start");

    MMEaseInOut* inOut = dynamic_cast<MMEaseInOut*>(MMEaseInOut::create(inner, 3)->reverse());
    ASSERT_NE(inOut, nullptr);
    // In-out is symmetrical, so its rate stays 3 instead of becoming 1/3.
    EXPECT_FLOAT_EQ(inOut->getRate(), 3);

    // Curves without a rate reverse by swapping type, in for out and out for in. The elastic pair
    // does the same and hands its period on.
    EXPECT_NE(dynamic_cast<MMEaseExponentialOut*>(MMEaseExponentialIn::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<MMEaseSineIn*>(MMEaseSineOut::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<MMEaseBounceOut*>(MMEaseBounceIn::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<MMEaseBackIn*>(MMEaseBackOut::create(inner)->reverse()), nullptr);
    MMEaseElasticOut* elastic = dynamic_cast<MMEaseElasticOut*>(MMEaseElasticIn::create(inner, 0.7f)->reverse());
    ASSERT_NE(elastic, nullptr);
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.7f);
}

TEST(EaseActions, CopiesWrapTheirOwnInnerAction)
{
    ActionProbe* inner = ActionProbe::create(1);
    MMEaseOut* ease = MMEaseOut::create(inner, 4);
    ease->setTag(9);
    // The caller owns the reference that copy returns, hence the release further down.
    MMEaseOut* copy = static_cast<MMEaseOut*>(ease->copy());
    EXPECT_NE(copy->getInnerAction(), inner);
    EXPECT_FLOAT_EQ(copy->getRate(), 4);
    EXPECT_EQ(copy->getTag(), -1);  // concrete eases do not carry the tag
    copy->startWithTarget(MMNode::create());
    copy->update(0.5f);
    // The update went to the copy's own inner action; a shared one would have recorded it here.
    EXPECT_TRUE(inner->updates.empty());
    copy->release();

    // The base class does carry the tag over, unlike the concrete ease above, and the copy keeps
    // the inner action's duration of 1.
    MMActionEase* plain = MMActionEase::create(inner);
    plain->setTag(9);
    MMActionEase* plainCopy = static_cast<MMActionEase*>(plain->copy());
    EXPECT_EQ(plainCopy->getTag(), 9);
    EXPECT_FLOAT_EQ(plainCopy->getDuration(), 1);
    plainCopy->release();
}
