// The design tool's easing curves: values at fixed points, the Bezier control
// values, reverse and copy, and a whole move driven through an ease.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>

#include "extensions/MarmotStudio/Action/MMEaseBezierAction.h"
#include "extensions/MarmotStudio/Action/MMEaseCircleActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseCircleActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseCircleActionOut.h"
#include "extensions/MarmotStudio/Action/MMEaseCubicActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseCubicActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseCubicActionOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionOut.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/base_nodes/MMNode.h"
#include "tests/marmot/actions/ActionProbe.h"

using namespace marmot;
using namespace marmot::extension;
using marmot::test::ActionProbe;

namespace {

// One row of the value table: a factory that wraps an inner action in the ease, and the outputs
// expected at times 0, 0.25, 0.5 and 1.
struct Curve {
    const char* name;
    std::function<MMActionEase*(MMActionInterval*)> make;
    float at0, at25, at50, at100;
};

template <class T>
std::function<MMActionEase*(MMActionInterval*)> maker()
{
    // Gives the separate create functions of the ease classes one common signature, so that
    // different classes can stand in the same table.
    return [](MMActionInterval* inner) -> MMActionEase* { return T::create(inner); };
}

// What the inner action is driven to when the ease is at t.
float driven(MMActionEase* ease, float t)
{
    // The cast is unchecked, so the ease must wrap an ActionProbe. Clearing the record first makes
    // the last entry belong to this update and not to an earlier call.
    ActionProbe* probe = static_cast<ActionProbe*>(ease->getInnerAction());
    probe->updates.clear();
    ease->update(t);
    // If the ease passes nothing on, the result is NAN, which compares equal or near to no number
    // and so fails the caller's check.
    return probe->updates.empty() ? NAN : probe->updates.back();
}

TEST(EaseCurves, ValuesAtFixedPoints)
{
    // At 0.25, quadratic in gives 0.25 squared = 0.0625, cubic out gives 1 - 0.75 cubed =
    // 0.578125, and quadratic in-out gives 2 * 0.0625 = 0.125. The in-out curves all pass through
    // 0.5 at half time.
    const Curve curves[] = {
        {"quadratic in", maker<MMEaseQuadraticActionIn>(), 0, 0.0625f, 0.25f, 1},
        {"quadratic out", maker<MMEaseQuadraticActionOut>(), 0, 0.4375f, 0.75f, 1},
        {"quadratic in-out", maker<MMEaseQuadraticActionInOut>(), 0, 0.125f, 0.5f, 1},
        {"cubic in", maker<MMEaseCubicActionIn>(), 0, 0.015625f, 0.125f, 1},
        {"cubic out", maker<MMEaseCubicActionOut>(), 0, 0.578125f, 0.875f, 1},
        {"cubic in-out", maker<MMEaseCubicActionInOut>(), 0, 0.0625f, 0.5f, 1},
        {"quartic in", maker<MMEaseQuarticActionIn>(), 0, 0.00390625f, 0.0625f, 1},
        {"quartic in-out", maker<MMEaseQuarticActionInOut>(), 0, 0.03125f, 0.5f, 1},
        {"quintic in", maker<MMEaseQuinticActionIn>(), 0, 0.0009765625f, 0.03125f, 1},
        {"quintic out", maker<MMEaseQuinticActionOut>(), 0, 0.7626953125f, 0.96875f, 1},
        {"quintic in-out", maker<MMEaseQuinticActionInOut>(), 0, 0.015625f, 0.5f, 1},
        {"circle in", maker<MMEaseCircleActionIn>(), 0, 0.0317542f, 0.1339746f, 1},
        {"circle out", maker<MMEaseCircleActionOut>(), 0, 0.6614378f, 0.8660254f, 1},
        {"circle in-out", maker<MMEaseCircleActionInOut>(), 0, 0.0669873f, 0.5f, 1},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        // The probe's duration of 1 has no bearing on the values, since driven() hands the time
        // straight to update.
        MMActionEase* ease = c.make(ActionProbe::create(1));
        ASSERT_NE(ease, nullptr);
        EXPECT_NEAR(driven(ease, 0), c.at0, 1e-6);
        EXPECT_NEAR(driven(ease, 0.25f), c.at25, 1e-6);
        EXPECT_NEAR(driven(ease, 0.5f), c.at50, 1e-6);
        EXPECT_NEAR(driven(ease, 1), c.at100, 1e-6);
    }
}

TEST(EaseCurves, BezierRunsFromTheFirstToTheLastControlValue)
{
    MMEaseBezierAction* unset = MMEaseBezierAction::create(ActionProbe::create(1));
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(driven(unset, t), 0.0f);  // held at its start

    MMEaseBezierAction* ease = MMEaseBezierAction::create(ActionProbe::create(1));
    // The outer values are not 0 and 1, which shows that the curve starts and ends at its control
    // values. At half time the sum is 0.0375 + 0.075 + 0.3 + 0.075 = 0.4875.
    ease->setBezierParamer(0.3f, 0.2f, 0.8f, 0.6f);
    EXPECT_FLOAT_EQ(driven(ease, 0), 0.3f);
    EXPECT_FLOAT_EQ(driven(ease, 1), 0.6f);
    // (1-t)^3 c0 + 3t(1-t)^2 c1 + 3t^2(1-t) c2 + t^3 c3 at t = 0.5
    EXPECT_NEAR(driven(ease, 0.5f), 0.125f * 0.3f + 0.375f * 0.2f + 0.375f * 0.8f + 0.125f * 0.6f, 1e-6);
}

TEST(EaseCurves, ReverseKeepsTheCurveAroundTheReversedAction)
{
    ActionProbe* inner = ActionProbe::create(1.5f);
    MMEaseQuadraticActionIn* ease = MMEaseQuadraticActionIn::create(inner);
    MMActionEase* reversed = dynamic_cast<MMActionEase*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(typeid(*reversed), typeid(MMEaseQuadraticActionIn));  // an ease-in stays an ease-in
    // The reversed ease must wrap the reverse of the inner action, not the same object.
    EXPECT_NE(reversed->getInnerAction(), inner);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 1.5f);
    // 0.5 squared is 0.25. An ease-out would give 0.75 here.
    EXPECT_FLOAT_EQ(driven(reversed, 0.5f), 0.25f);

    MMEaseBezierAction* bezier = MMEaseBezierAction::create(ActionProbe::create(1));
    bezier->setBezierParamer(0, 0.2f, 0.8f, 1);
    MMActionEase* back = dynamic_cast<MMEaseBezierAction*>(bezier->reverse());
    ASSERT_NE(back, nullptr);
    // Control values 1, 0.8, 0.2, 0: the same curve read backwards.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_NEAR(driven(back, t), driven(bezier, 1 - t), 1e-6);
    EXPECT_FLOAT_EQ(driven(back, 0), 1.0f);
}

TEST(EaseCurves, CopyWrapsACopyAndKeepsTheControlValues)
{
    MMEaseBezierAction* bezier = MMEaseBezierAction::create(ActionProbe::create(2));
    bezier->setBezierParamer(0.1f, 0.4f, 0.5f, 0.9f);
    MMEaseBezierAction* copy = static_cast<MMEaseBezierAction*>(bezier->copy());
    // The copy comes back with one reference that belongs to the caller, so the test has to
    // release it.
    EXPECT_EQ(copy->retainCount(), 1u);
    // The inner action is copied too. If it were shared, driving one ease would also change the
    // state of the other.
    EXPECT_NE(copy->getInnerAction(), bezier->getInnerAction());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    for (float t : {0.0f, 0.4f, 1.0f}) EXPECT_FLOAT_EQ(driven(copy, t), driven(bezier, t));
    copy->release();

    MMEaseCircleActionOut* circle = MMEaseCircleActionOut::create(ActionProbe::create(1));
    MMObject* circleCopy = circle->copy();
    // The copy is held as a plain MMObject, so the check looks at its real class and shows that
    // the curve is not lost.
    EXPECT_EQ(typeid(*circleCopy), typeid(MMEaseCircleActionOut));
    circleCopy->release();
}

TEST(EaseCurves, ATwoSecondMoveEndsAtItsPoint)
{
    MMNode* node = MMNode::create();
    MMActionEase* ease = MMEaseCubicActionInOut::create(MMMoveTo::create(2, MMPoint(120, -40)));
    EXPECT_FLOAT_EQ(ease->getDuration(), 2);
    // The move needs its target before the first step, because it reads the starting position from
    // it and writes the new one to it.
    ease->startWithTarget(node);
    ease->step(0);
    // After this step 1 of 2 seconds has passed, so the time is 0.5. The cubic in-out curve gives
    // 0.5 there, and half of 120 is 60.
    ease->step(1);
    EXPECT_FALSE(ease->isDone());
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);  // halfway through an in-out curve
    ease->step(1);
    EXPECT_TRUE(ease->isDone());
    EXPECT_FLOAT_EQ(node->getPositionX(), 120);
    EXPECT_FLOAT_EQ(node->getPositionY(), -40);
}

}  // namespace
