/*
 * Checks the easing functions, which map a time from 0 to 1 to an eased value through tweenTo(). A
 * table covers the numbered curves without parameters, and separate tests cover the two kinds that
 * read the parameter array: the custom curve and the elastic ones. The parameter count passed with
 * the array decides whether its values may be read.
 */
#include <gtest/gtest.h>

#include "extensions/MarmotStudio/Armature/utils/MMTweenFunction.h"

using marmot::extension::MMTweenFunction;
using marmot::extension::MMTweenType;

namespace {

// The type is a plain int so that rows can hold numbers such as 99 and -7. Some rows pin special
// cases: type 16 at 0 must give 0, where 2^(10(t-1)) - 0.001 would give about -0.00002, more than
// the tolerance. At 0.5 the same formula gives 0.03125 - 0.001 = 0.03025.
struct EaseCase {
    int type;
    float t;
    float expected;
};

// Values worked out by hand from the curve formulas.
const EaseCase kEaseTable[] = {
    {0, 0.25f, 0.25f},
    {1, 0.5f, 0.29289322f},    {2, 0.5f, 0.70710677f},    {3, 0.25f, 0.14644661f},
    {4, 0.5f, 0.25f},          {5, 0.5f, 0.75f},          {6, 0.25f, 0.125f},        {6, 0.75f, 0.875f},
    {7, 0.5f, 0.125f},         {8, 0.5f, 0.875f},         {9, 0.25f, 0.0625f},       {9, 0.75f, 0.9375f},
    {10, 0.5f, 0.0625f},       {11, 0.5f, 0.9375f},       {12, 0.75f, 0.96875f},
    {13, 0.5f, 0.03125f},      {14, 0.5f, 0.96875f},      {15, 0.25f, 0.015625f},
    {16, 0.0f, 0.0f},          {16, 0.5f, 0.03025f},      {17, 1.0f, 1.0f},          {17, 0.5f, 0.96875f},
    {18, 0.25f, 0.015625f},    {18, 0.75f, 0.984375f},
    {19, 0.5f, 0.1339746f},    {20, 0.5f, 0.8660254f},    {21, 0.25f, 0.0669873f},
    {22, 0.5f, -0.015625f},    {22, 1.0f, 1.0f},          {23, 0.5f, 1.015625f},     {23, 0.0f, 0.0f},
    {24, 0.25f, -0.0078125f},  {24, 0.5f, 0.5f},
    {25, 0.5f, -0.0876975f},   {26, 0.5f, 1.0876975f},    {27, 0.25f, -0.0996818f},
    {28, 0.5f, 0.234375f},     {29, 0.5f, 0.765625f},     {29, 0.2f, 0.3025f},       {29, 0.95f, 0.98453125f},
    {30, 0.25f, 0.1171875f},
    // Unknown types ease in and out like the sine curve.
    {31, 0.25f, 0.14644661f},  {99, 0.25f, 0.14644661f},  {-7, 0.25f, 0.14644661f},
};

TEST(MMTweenFunction, EasingTable)
{
    for (const EaseCase& c : kEaseTable) {
        // The message names the row, since the loop reports the same source line for all of them.
        EXPECT_NEAR(MMTweenFunction::tweenTo(c.t, static_cast<MMTweenType>(c.type), nullptr, 0), c.expected, 1e-5)
            << "type " << c.type << " at " << c.t;
    }
}

TEST(MMTweenFunction, CustomCurveUsesTheControlPointHeights)
{
    // Four control points as x, y pairs, of which the heights 0, 0.1, 0.9 and 1 count. At 0.25 the
    // cubic Bezier weights give 0.421875 * 0.1 + 0.140625 * 0.9 + 0.015625 = 0.184375.
    const float params[] = {0, 0, 0.25f, 0.1f, 0.75f, 0.9f, 1, 1};
    EXPECT_NEAR(MMTweenFunction::tweenTo(0.5f, marmot::extension::TWEEN_CUSTOM_EASING, params, 8), 0.5f, 1e-6);
    EXPECT_NEAR(MMTweenFunction::tweenTo(0.25f, marmot::extension::TWEEN_CUSTOM_EASING, params, 8), 0.184375f, 1e-6);
    // Without (enough) control points the curve is the identity instead of reading past them.
    EXPECT_FLOAT_EQ(MMTweenFunction::tweenTo(0.25f, marmot::extension::TWEEN_CUSTOM_EASING, nullptr, 0), 0.25f);
    // The array is long enough, but the count of 3 is what the function must go by.
    EXPECT_FLOAT_EQ(MMTweenFunction::tweenTo(0.25f, marmot::extension::TWEEN_CUSTOM_EASING, params, 3), 0.25f);
}

TEST(MMTweenFunction, ElasticPeriodComesFromTheFirstParameter)
{
    const float period[] = {0.3f};
    // 0.3 equals the default period, so passing it must change nothing; the wider period below
    // proves that the parameter is read at all.
    EXPECT_FLOAT_EQ(MMTweenFunction::tweenTo(0.5f, marmot::extension::Elastic_EaseOut, period, 1),
                    MMTweenFunction::tweenTo(0.5f, marmot::extension::Elastic_EaseOut, nullptr, 0));
    const float wide[] = {0.6f};
    EXPECT_NE(MMTweenFunction::tweenTo(0.5f, marmot::extension::Elastic_EaseOut, wide, 1),
              MMTweenFunction::tweenTo(0.5f, marmot::extension::Elastic_EaseOut, nullptr, 0));
    // A zero period is the in-out curve's 0.45, and the default 0.3 for the others (no division by zero).
    const float zero[] = {0.0f};
    // This is the float that 0.3f * 1.5f yields, one step above 0.45f. The in-out case is compared
    // with a written period, the ease-in case with the call that has no parameters.
    const float inOutDefault[] = {0.45000002f};
    EXPECT_FLOAT_EQ(MMTweenFunction::tweenTo(0.3f, marmot::extension::Elastic_EaseInOut, zero, 1),
                    MMTweenFunction::tweenTo(0.3f, marmot::extension::Elastic_EaseInOut, inOutDefault, 1));
    EXPECT_FLOAT_EQ(MMTweenFunction::tweenTo(0.3f, marmot::extension::Elastic_EaseIn, zero, 1),
                    MMTweenFunction::tweenTo(0.3f, marmot::extension::Elastic_EaseIn, nullptr, 0));
}

}  // namespace
