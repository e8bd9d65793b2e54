/*
 * Pins down the text helpers behind the publisher's web pages by exact output: digests, percent
 * encoding, trimming, validation, the signed argument string and resource paths. The first four
 * groups are pure calls on literals. The last two first write files through a GameResourceFixture,
 * since their results depend on which resources exist. The signing test also replaces the clock
 * and sets the user name on a shared instance, so both must be in place before the argument is
 * built.
 */
#include <gtest/gtest.h>

#include <string>

#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/Tool/URLEncode.h"
#include "tests/publisher-account/PublisherFixture.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::test::GameResourceFixture;

TEST(URLEncodeTest, Md5DigestsUpToTheFirstZeroByte)
{
    EXPECT_EQ(URLEncode::md5String(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(URLEncode::md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The explicit length keeps the zero byte and "def" in the string, so the digest equal to that
    // of "abc" shows the cut is made inside md5String.
    EXPECT_EQ(URLEncode::md5String(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
    // Each byte gives two lowercase digits, with a leading zero for small ones: 0x0f becomes "0f",
    // not "f".
    const unsigned char bytes[] = {0x00, 0x0f, 0xab, 0xff};
    EXPECT_EQ(URLEncode::stringFromBytes(bytes, 4), "000fabff");
}

TEST(URLEncodeTest, PercentEncodingUsesGB18030Bytes)
{
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"abc-_.XYZ09", "abc-_.XYZ09"},
        {"a b", "a%20b"},
        {"中", "%D6%D0"},
        {"€", "%A2%E3"},                // two bytes in GB 18030 (not UTF-8's three)
        {"😀", "%94%39%FC%36"},          // four bytes outside the BMP
        {":/?#[]@!$&'()*+,;=\"<>%{}|\\^~`", "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%7E%60"},
    };
    for (const Case& c : cases) EXPECT_EQ(URLEncode::URLEncodedString(c.text), c.encoded) << c.text;
}

TEST(URLEncodeTest, TrimsKnowSpacesTabsAndLineBreaks)
{
    EXPECT_TRUE(URLEncode::isEmptyOrWhitespace(""));
    EXPECT_TRUE(URLEncode::isEmptyOrWhitespace(" \t\u3000\u00a0"));
    // A line break is not whitespace for this check, though it is for
    // trimmedWhitespaceAndNewlineString below.
    EXPECT_FALSE(URLEncode::isEmptyOrWhitespace(" \n "));
    EXPECT_EQ(URLEncode::trimmedWhitespaceString("\t 玩家 一 \u2003"), "玩家 一");
    EXPECT_EQ(URLEncode::trimmedWhitespaceString("\nname\n"), "\nname\n");
    EXPECT_EQ(URLEncode::trimmedWhitespaceAndNewlineString("\r\n\u2028 name \u0085\t"), "name");
}

TEST(URLEncodeTest, ValidatorsMatchTheWholeText)
{
    // Mobile numbers pass by their leading digits (134 and 138 do, 154 and 183 do not). Landlines
    // pass as area code plus eight digits: 0755 with eight is accepted, with nine refused.
    struct Case {
        const char* text;
        bool telephone;
    } phones[] = {
        {"13812345678", true},  {"15412345678", false}, {"18312345678", false}, {"13412345678", true},
        {"17712345678", false}, {"19912345678", false}, {"138 1234 5678", false}, {"138-12345678", false},
        {"01012345678", true},  {"0755123456789", false}, {"075512345678", true},
        // "\d" takes any decimal digit; literal and bracketed digits only ASCII.
        {"1381234567８", true}, {"1３812345678", false},
    };
    for (const Case& c : phones) EXPECT_EQ(URLEncode::isTelephone(c.text), c.telephone) << c.text;

    EXPECT_TRUE(URLEncode::isEmail("Player.One@Example.COM"));
    // Quotes allow the doubled dot in the local part, but still not a space.
    EXPECT_TRUE(URLEncode::isEmail("\"a..b\"@example.com"));
    EXPECT_FALSE(URLEncode::isEmail("\"a b\"@example.com"));
    EXPECT_TRUE(URLEncode::isEmail("x@[192.168.0.1]"));
    EXPECT_FALSE(URLEncode::isEmail("player@localhost"));
    EXPECT_FALSE(URLEncode::isEmail("pla yer@example.com"));
    EXPECT_FALSE(URLEncode::isEmail("player@example.com "));

    // True means the text mixes letters and digits and is 6 to 20 characters long: 19 letters and
    // a digit make 20 and pass, one more letter fails.
    EXPECT_TRUE(URLEncode::isWeakPswd("abc123"));
    EXPECT_FALSE(URLEncode::isWeakPswd("abcdef"));
    EXPECT_FALSE(URLEncode::isWeakPswd("123456"));
    EXPECT_FALSE(URLEncode::isWeakPswd("abc12"));
    EXPECT_TRUE(URLEncode::isWeakPswd(std::string(19, 'a') + "1"));
    EXPECT_FALSE(URLEncode::isWeakPswd(std::string(20, 'a') + "1"));
    EXPECT_FALSE(URLEncode::isWeakPswd("abc\n123"));
}

TEST(URLEncodeTest, WebArgumentsAreSignedWithTheAppKeyOverRawValues)
{
    GameResourceFixture files;
    files.writeResource("game.cfg", "PuxmthnlxYcpTev=yF73IlOZL\n");
    files.writeResource("DQ.plist", publishertest::dqPlist("k", "g 42", "a", "agent"));
    // The .6 fraction tells rounding from truncation: the login time expected below is 1700000001,
    // not 1700000000.
    URLEncode::setClockForTests([] { return 1700000000.6; });
    ShareVale::sharedInstance()->setUserName(std::string("玩家 one"));

    // The digest covers the raw name, before any percent encoding. The app key enters only here
    // and does not appear in the address.
    const std::string sign = URLEncode::md5String("username=玩家 one&appkey=oY96BmNRW&logintime=1700000001");
    // The name is escaped as UTF-8, three bytes for 玩, unlike the GB 18030 bytes of
    // URLEncodedString.
    EXPECT_EQ(URLEncode::getWebViewURLArgument(),
              "?gameid=g%2042&username=%E7%8E%A9%E5%AE%B6%20one&logintime=1700000001&sign=" + sign);
    EXPECT_TRUE(URLEncode::isSignWithUserName(sign, "玩家 one", "oY96BmNRW", "1700000001"));
    EXPECT_FALSE(URLEncode::isSignWithUserName(sign, "玩家 one", "oY96BmNRW", "1700000002"));

    // No stored user name: the empty text, signed as such.
    ShareVale::sharedInstance()->setUserName(std::nullopt);
    EXPECT_EQ(URLEncode::getWebViewURLArgument(),
              "?gameid=g%2042&username=&logintime=1700000001&sign=" +
                  URLEncode::md5String("username=&appkey=oY96BmNRW&logintime=1700000001"));
    publishertest::resetClient();
}

TEST(URLEncodeTest, ResourcePathsFallBackToTheBundle)
{
    GameResourceFixture files;
    EXPECT_EQ(URLEncode::getImagePath("HelpBtn_stop"), "HelpBtn_stop");
    EXPECT_EQ(URLEncode::getBundlePath(), files.root() + "/res");
    // An empty file of another name is enough to switch both paths to the bundle; HelpBtn_stop
    // itself is never written.
    files.writeResource("DQSDK.bundle/dalo_baseNav.png", "");
    EXPECT_EQ(URLEncode::getImagePath("HelpBtn_stop"), "DQSDK.bundle/HelpBtn_stop");
    EXPECT_EQ(URLEncode::getBundlePath(), files.root() + "/res/DQSDK.bundle");
}
