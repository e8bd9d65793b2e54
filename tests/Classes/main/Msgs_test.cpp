/*
 * Checks the table that turns numeric protocol ids into message names, through one lookup helper.
 * One test fills the table, compares chosen ids with their names, then sweeps a wider span of ids
 * to prove names are unique and fall in the expected ranges.
 */
#include "Classes/main/Msgs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Vx::Protocol::GoogleProtoType;

namespace {
const char* name(int id)
{
    // The cast lets a test ask for ids that may have no enumerator, such as -1 or 1302.
    return Msgs::valueForProtocol(static_cast<GoogleProtoType>(id));
}
}  // namespace

TEST(Msgs, TableHasItsEntriesAndUnknownIdsFallBack)
{
    // Before filling, every id is unknown. (This runs first in this program.)
    if (Msgs::entryCount() == 0) {
        // Skipped when something earlier in the process, such as a session harness, has already
        // filled the table.
        EXPECT_STREQ(name(1), "DataUnkownType");
    }

    Msgs::initProtocolDic();
    // Filling twice must leave 205 entries, not add to them.
    Msgs::initProtocolDic();
    EXPECT_EQ(Msgs::entryCount(), 205);

    struct Case {
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {1, "CharacterLogin"}, {1301, "ShareGameResult"}, {402, "AllMagic"}, {403, "AllEquip"},
        {1001, "generalError"}, {1002, "AnotherOnline"}, {1003, "AccountFrozen"}, {1005, "KickedOff"},
        {361, "DataTakeCommentAward"}, {115, "Buy_LiudaoReviveTime"}, {1228, "DataCaptureHorseEvent"},
        {12, "DataUnkownType"}, {17, "DataUnkownType"}, {1009, "DataUnkownType"}, {1011, "DataUnkownType"},
        {1212, "DataUnkownType"}, {1302, "DataUnkownType"}, {0, "DataUnkownType"}, {-1, "DataUnkownType"},
    };
    for (const Case& c : cases) EXPECT_STREQ(name(c.id), c.expected) << c.id;

    // Each name belongs to exactly one id; the ranges hold the counts they should.
    std::set<std::string> names;
    int inRange[8] = {};
    const int bounds[8][2] = {{1, 94}, {101, 194}, {211, 284}, {301, 361}, {401, 511}, {1001, 1008}, {1101, 1191}, {1200, 1301}};
    for (int id = -5; id <= 1400; ++id) {
        const std::string n = name(id);
        // Many ids share the fallback name, so it must be skipped before the uniqueness check.
        if (n == "DataUnkownType") continue;
        EXPECT_TRUE(names.insert(n).second) << n;
        for (int r = 0; r < 8; ++r) {
            if (id >= bounds[r][0] && id <= bounds[r][1]) ++inRange[r];
        }
    }
    // These add up to 205, the entry count, so no entry lies outside the eight ranges.
    const int expectedCounts[8] = {42, 35, 21, 23, 22, 8, 17, 37};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(inRange[r], expectedCounts[r]) << r;
}
