/*
 * Checks three small helpers, each a direct call compared with a fixed result: device model names,
 * the text form of JSON values for the log, and colours unpacked from hex numbers. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include "publisher-account/Tool/DQLogDescription.h"
#include "publisher-account/Tool/DeveicePlatform.h"
#include "publisher-account/Tool/XTExtention.h"

// An identifier without a row comes back unchanged, as iPhone4,2 does although iPhone4,1 has a
// name. platform() depends on the machine running the test, so it is only required to be
// non-empty.
TEST(DeveicePlatformTest, MachineIdentifiersMapInTableOrder)
{
    struct Case {
        const char* machine;
        const char* model;
    } cases[] = {
        {"iPhone3,1", "iPhone 4"},      {"iPhone4,1", "iPhone 4S"},     {"iPhone5,2", "iPhone 5"},
        {"iPhone5,4", "iPhone 5C"},     {"iPhone6,9", "iPhone 5S"},     {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone7,2", "iPhone 6"},      {"x86_64", "Simulator"},        {"aarch64", "aarch64"},
        {"iPhone4,2", "iPhone4,2"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeveicePlatform::platformForMachine(c.machine), c.model) << c.machine;
    EXPECT_FALSE(DeveicePlatform::platform().empty());
}

TEST(DQLogDescriptionTest, OneEntryALineWithoutTheLastComma)
{
    Json::Value one(Json::objectValue);
    one["code"] = "1";
    EXPECT_EQ(DQLogDescription::descriptionWithLocale(one), "{\n\tcode : 1\n}");
    // Even an empty container keeps the line break between its brackets.
    EXPECT_EQ(DQLogDescription::descriptionWithLocale(Json::Value(Json::objectValue)), "{\n}");
    EXPECT_EQ(DQLogDescription::descriptionWithLocale(Json::Value(Json::arrayValue)), "[\n]");
    Json::Value list(Json::arrayValue);
    list.append("a");
    list.append(2);
    EXPECT_EQ(DQLogDescription::descriptionWithLocale(list), "[\n\ta,\n\t2\n]");
}

TEST(XTExtentionTest, PackedHexColours)
{
    // A zero alpha byte means opaque, so plain six-digit colours work: 0xFF0000 gets alpha 1,
    // while 0x80 in that byte gives 128/255.
    marmot::mmColor4F red = XTExtention::fromHexValue(0xFF0000);
    EXPECT_FLOAT_EQ(red.r, 1);
    EXPECT_FLOAT_EQ(red.g, 0);
    EXPECT_FLOAT_EQ(red.a, 1);
    marmot::mmColor4F half = XTExtention::fromHexValue(0x80FF0000);
    EXPECT_FLOAT_EQ(half.a, 128.0f / 255.0f);
    // Bits above the alpha byte are ignored.
    EXPECT_FLOAT_EQ(XTExtention::fromHexValue(0x1200000000FF00ull).g, 1);
    // An alpha passed as an argument is used as it is.
    EXPECT_FLOAT_EQ(XTExtention::fromHexValue(0x00FF00, 0.25f).a, 0.25f);

    marmot::mmColor4F shortRed = XTExtention::fromShortHexValue(0xF00);
    EXPECT_FLOAT_EQ(shortRed.r, 1);
    EXPECT_FLOAT_EQ(shortRed.b, 0);
    marmot::mmColor4F grey = XTExtention::fromShortHexValue(0x888, 0.5f);
    // Short colours hold four bits a channel, so 8 is divided by 15, not 255.
    EXPECT_FLOAT_EQ(grey.g, 8.0f / 15.0f);
    EXPECT_FLOAT_EQ(grey.a, 0.5f);
}
