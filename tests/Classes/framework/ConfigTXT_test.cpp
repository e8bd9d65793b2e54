/*
 * Checks how ConfigTXT turns the text of game.cfg, and of an overriding game.over.cfg, into
 * values, and how the address helpers choose among those values. Each file-based test writes its
 * config through a GameResourceFixture before the first lookup, because that lookup loads the
 * table and later writes go unseen. Typed reads build on the same stored strings, so a missing key
 * and an empty value give the same defaults. The address helpers also depend on the Mode entry and
 * on the isNormal flag in MMUserDefault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/DefineConfig.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::test::GameResourceFixture;

TEST(ConfigTXTTest, LineRules)
{
    GameResourceFixture fixture;
    fixture.useWritableFirst();
    // Each line stands for one parsing rule, and the last has no line break, so the end of the
    // file must also close an entry.
    fixture.writeResource("game.cfg",
                          "a=1\r\n"
                          "ab=1\r\n"
                          "cd=c=d\n"
                          "ef=\n"
                          "  Mode=debug\r\n"
                          "Spaced = value \n"
                          "; comment=1\n"
                          "#Hash=2\n"
                          "\n"
                          "=x\n"
                          "noequals\n"
                          "twice=first\n"
                          "twice=second\n"
                          "both=base\n"
                          "onlybase=yes");
    // Only "both" is repeated here, which shows that the override replaces single keys and leaves
    // the rest of the base table, such as "onlybase", in place.
    fixture.writeWritable("game.over.cfg", "both=over\n");
    ConfigTXT config;
    // A one-character key is not found, while the two-character key on the next line is.
    EXPECT_EQ(config.readString("a"), "");
    EXPECT_EQ(config.readString("ab"), "1");
    EXPECT_EQ(config.readString("cd"), "c=d");
    EXPECT_EQ(config.readString("ef"), "");
    EXPECT_EQ(config.readString("Mode"), "debug");
    // Spaces are trimmed at the ends of the line but not around "=", so the key keeps its trailing
    // space and the value its leading one.
    EXPECT_EQ(config.readString("Spaced "), " value");
    EXPECT_EQ(config.readString("Spaced"), "");
    // Only ";" starts a comment; a line starting with "#" is an ordinary entry.
    EXPECT_EQ(config.readString("; comment"), "");
    EXPECT_EQ(config.readString("#Hash"), "2");
    EXPECT_EQ(config.readString("twice"), "second");
    EXPECT_EQ(config.readString("both"), "over");
    EXPECT_EQ(config.readString("onlybase"), "yes");
}

TEST(ConfigTXTTest, TypedReads)
{
    GameResourceFixture fixture;
    fixture.writeResource("game.cfg",
                          "one=1\ntwo=2\nzero=0\nword=true\nminus=-1\nnum=  42abc\n"
                          "c3=10,20,30\nwrap=300,0,0\nsingle=7\npair=1,2\nempty=\n");
    ConfigTXT config;
    EXPECT_TRUE(config.readBool("one"));
    // Numbers above zero count as true; the word "true" does not, nor does -1.
    EXPECT_TRUE(config.readBool("two"));
    EXPECT_FALSE(config.readBool("zero"));
    EXPECT_FALSE(config.readBool("word"));
    EXPECT_FALSE(config.readBool("minus"));
    EXPECT_FALSE(config.readBool("empty"));
    EXPECT_EQ(config.readInt("num"), 42);
    EXPECT_EQ(config.readInt("missing"), 0);

    struct Case {
        const char* key;
        int r, g, b;
    };
    // A colour part is cut to one byte, so 300 becomes 300 - 256 = 44. When parts are missing the
    // last one given is repeated: "7" gives 7,7,7 and "1,2" gives 1,2,2. No value at all gives
    // white.
    const Case colours[] = {{"empty", 255, 255, 255}, {"missing", 255, 255, 255}, {"c3", 10, 20, 30},
                            {"wrap", 44, 0, 0},       {"single", 7, 7, 7},         {"pair", 1, 2, 2}};
    for (const Case& c : colours) {
        marmot::mmColor3B colour = config.readColor(c.key);
        EXPECT_EQ(colour.r, c.r) << c.key;
        EXPECT_EQ(colour.g, c.g) << c.key;
        EXPECT_EQ(colour.b, c.b) << c.key;
    }
}

TEST(ConfigTXTTest, SplitKeepsInnerEmptyPiecesOnly)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {{"a,,b", {"a", "", "b"}}, {",a", {"", "a"}}, {"a,", {"a"}}, {"", {}}};
    for (const Case& c : cases) {
        // The old element shows that GetSplit clears the output before filling it, even when there
        // is nothing to add.
        std::vector<std::string> out{"stale"};
        ConfigTXT::GetSplit(c.text, ",", out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    std::vector<std::string> out{"stale"};
    ConfigTXT::GetSplit("a,b", "", out);
    EXPECT_TRUE(out.empty());
}

TEST(ConfigTXTTest, MissingFilesAreReadOnce)
{
    GameResourceFixture fixture;
    ConfigTXT config;
    EXPECT_EQ(config.readString("Version"), "");
    // Written after the first lookup: the table is not read again.
    fixture.writeResource("game.cfg", "Version=9\n");
    EXPECT_EQ(config.readString("Version"), "");
}

TEST(ConfigTXTTest, AddressRules)
{
    GameResourceFixture fixture;
    // base64 of "http://enc.example" and "http://ping.example" and "http://down.example"
    fixture.writeResource("game.cfg",
                          "Mode=debug\n"
                          "pingaddress=http://ping.plain\n"
                          "netaddress=http://net.plain\n"
                          "formatnetaddress=aHR0cDovL2VuYy5leGFtcGxl\n"
                          "pingnetaddress=aHR0cDovL3BpbmcuZXhhbXBsZQ==\n"
                          "formatdownloadurl=aHR0cDovL2Rvd24uZXhhbXBsZQ==\n"
                          "DebugTrackingKey=5C1E7A90B3F24D68A0E9C4B7F21D836A\n"
                          "mirvotrakingid=release-key\n");
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    defaults->setBoolForKey("isNormal", false);
    EXPECT_EQ(_getNetAddress(), "http://ping.plain");
    defaults->setBoolForKey("isNormal", true);
    EXPECT_EQ(_getNetAddress(), "http://net.plain");  // the ping address is ignored
    EXPECT_EQ(_getDownloadUrl(), "http://net.plain");
    EXPECT_EQ(_getMirvoAdtrakingID(), "5C1E7A90B3F24D68A0E9C4B7F21D836A");
    EXPECT_EQ(_getDeAddress("!!!!"), "");
    EXPECT_EQ(_getDeAddress(""), "");

    // Drops the table loaded above; without this the release config written next would not be
    // read.
    GameResourceFixture::resetGameFiles();
    fixture.writeResource("game.cfg",
                          "Mode=release\n"
                          "netaddress=http://net.plain\n"
                          "formatnetaddress=aHR0cDovL2VuYy5leGFtcGxl\n"
                          "pingnetaddress=aHR0cDovL3BpbmcuZXhhbXBsZQ==\n"
                          "formatdownloadurl=aHR0cDovL2Rvd24uZXhhbXBsZQ==\n"
                          "mirvotrakingid=release-key\n");
    defaults = marmot::MMUserDefault::sharedUserDefault();
    defaults->setBoolForKey("isNormal", false);
    // In release mode the encoded entries are used, and the plain netaddress is ignored although
    // it is present.
    EXPECT_EQ(_getNetAddress(), "http://ping.example");
    defaults->setBoolForKey("isNormal", true);
    EXPECT_EQ(_getNetAddress(), "http://enc.example");
    EXPECT_EQ(_getDownloadUrl(), "http://down.example");
    EXPECT_EQ(_getMirvoAdtrakingID(), "release-key");
}
