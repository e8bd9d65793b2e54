/*
 * Checks the text scrambling used for payloads, paths and service keys. The XOR key is derived
 * from a seed made of two game.cfg entries around the bundle identifier, so the fixture must write
 * the config and bundle info and install the start-up hook before anything is scrambled. URL
 * coding, hashing and XOR are tested alone first, then combined in DataXorForType. The bundle
 * source and the clock are static settings shared by all tests, which is why they are put back
 * after each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/framework/Encrypt.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::test::GameResourceFixture;

namespace {

int64_t fixedClock()
{
    return 1700000000;
}

// Holds the resource files and the shared Encrypt instance. The instance outlives a test, so a
// test must not count on a fresh one.
class EncryptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.writeBundleInfo("com.vedor.morvane", "1.0.0", "1");
        fixture.writeResource("game.cfg",
                              "PayloadSeedHead=Kq7mVex\nPayloadSeedTail=Rb3sLw9Z\n"
                              "OpenServiceTag=op\nUserServiceTag=us\n");
        GameManager::installLowerLayerHooks();
    }
    void TearDown() override
    {
        // Without these resets a pinned clock or a changed bundle source would carry over into the
        // next test.
        Encrypt::setBundleIdSource(nullptr);
        Encrypt::setClockForTests(nullptr);
        GameInfo::destroyInstanceForTests();
    }

    GameResourceFixture fixture;
    Encrypt* encrypt = Encrypt::shareEncrypt();
};

}  // namespace

TEST_F(EncryptTest, UrlCodingVectors)
{
    EXPECT_EQ(encrypt->UrlEncode("a b&c"), "a+b%26c");
    EXPECT_EQ(encrypt->UrlEncode(std::string("\n")), "%0A");
    EXPECT_EQ(encrypt->UrlEncode("-_.~AZaz09"), "-_.~AZaz09");
    EXPECT_EQ(encrypt->UrlEncode("\xE4"), "%E4");
    EXPECT_EQ(encrypt->UrlDecode("a+b%26c"), "a b&c");
    EXPECT_EQ(encrypt->UrlDecode("%e4"), "\xE4");
    EXPECT_EQ(encrypt->UrlDecode("%E4"), "\xE4");
    EXPECT_EQ(encrypt->UrlDecode("50%"), "50%");  // a cut-off escape stays as it is
    EXPECT_EQ(encrypt->UrlDecode("5%4"), "5%4");
    for (int x = 0; x < 16; x++) {
        // ToHex and FromHex must be inverse for all sixteen digit values; the two checks after the
        // loop cover lower-case digits as well.
        EXPECT_EQ(encrypt->FromHex(encrypt->ToHex(static_cast<unsigned char>(x))), x);
    }
    EXPECT_EQ(encrypt->FromHex('a'), 10);
    EXPECT_EQ(encrypt->FromHex('f'), 15);
}

TEST_F(EncryptTest, HashVectors)
{
    EXPECT_EQ(encrypt->hashByString(""), 0u);
    // The hash ignores letter case, so "abc" and "ABC" share one value.
    EXPECT_EQ(encrypt->hashByString("abc"), 1688251520u);
    EXPECT_EQ(encrypt->hashByString("ABC"), 1688251520u);
    EXPECT_EQ(Encrypt::keyForSeed(""), 0);
    // The configured seed around the bundle identifier gives this build's key.
    EXPECT_EQ(Encrypt::payloadSeed("com.vedor.morvane"), "Kq7mVexcom.vedor.morvaneRb3sLw9Z");
    EXPECT_EQ(Encrypt::keyForSeed("Kq7mVexcom.vedor.morvaneRb3sLw9Z"), 92);
}

TEST_F(EncryptTest, XorRoundTripsKeepTheHighBit)
{
    std::string all;
    for (int b = 0; b < 256; b++) {
        all += static_cast<char>(b);
    }
    const std::string once = encrypt->DataXor(all);
    EXPECT_NE(once, all);
    EXPECT_EQ(encrypt->DataXor(once), all);
    for (size_t i = 0; i < all.size(); i++) {
        // The key 92 is below 128, so XOR never touches bit 7: 'A' (0x41) becomes 0x1D, and a byte
        // from 0x80 up stays there. Applying the same key again restores the input.
        EXPECT_EQ(static_cast<unsigned char>(once[i]) & 0x80, static_cast<unsigned char>(all[i]) & 0x80);
        EXPECT_EQ(static_cast<unsigned char>(once[i]) ^ static_cast<unsigned char>(all[i]), 92);
    }
}

TEST_F(EncryptTest, TheBundleIdentifierComesThroughTheHookStartUpInstalls)
{
    // Without the hook there is no identifier in the seed.
    Encrypt::setBundleIdSource(nullptr);
    // This seed is the head and tail with nothing between them, which is what remains when no
    // source supplies an identifier.
    const int bare = Encrypt::keyForSeed("Kq7mVexRb3sLw9Z");
    EXPECT_EQ(static_cast<unsigned char>(encrypt->DataXor("A")[0]), 'A' ^ bare);
    // Type 1 puts the identifier and "/" in front, so with no identifier only the slash is left.
    EXPECT_EQ(encrypt->DataXorForType("a", 1).substr(0, 1), "/");

    // Start-up's hook reads the bundle's own identifier, which nobody else set
    // (the session state's copy stays empty until the main scene fills it).
    GameManager::installLowerLayerHooks();
    EXPECT_TRUE(GameInfo::getInstance()->BundleId.empty());
    EXPECT_EQ(static_cast<unsigned char>(encrypt->DataXor("A")[0]), 'A' ^ 92);
    // The 17 characters of the identifier and the slash make 18.
    EXPECT_EQ(encrypt->DataXorForType("a", 1).substr(0, 18), "com.vedor.morvane/");
}

TEST_F(EncryptTest, ScramblingByType)
{
    // Quotes, non-ASCII characters, a space and a line break all have to survive the round trip.
    const std::string json = "{\"res\":\"ok\",\"name\":\"墨 凡\"}\n";
    const std::string three = encrypt->DataXorForType(json, 3);
    EXPECT_EQ(three, encrypt->UrlEncode(encrypt->DataXor(encrypt->UrlEncode(json))));
    // The receiving side undoes it: decode, unscramble, decode.
    EXPECT_EQ(encrypt->UrlDecode(encrypt->DataXor(encrypt->UrlDecode(three))), json);

    const std::string a = encrypt->UrlEncode(encrypt->DataXor("a"));
    const std::string b = encrypt->UrlEncode(encrypt->DataXor("b"));
    // Types 1 and 2 scramble each path segment separately and keep the slashes as separators, so
    // the path structure stays visible. Types outside 1 to 3 give an empty text.
    EXPECT_EQ(encrypt->DataXorForType("a/b/", 2), a + "/" + b + "/");
    EXPECT_EQ(encrypt->DataXorForType("/a", 2), "/" + a);
    EXPECT_EQ(encrypt->DataXorForType("a/b/", 1), "com.vedor.morvane/" + a + "/" + b + "/");
    EXPECT_EQ(encrypt->DataXorForType("a/b/", 0), "");
    EXPECT_EQ(encrypt->DataXorForType("a/b/", 4), "");
}

TEST_F(EncryptTest, ServiceKeysUseTheirOwnGenerator)
{
    EXPECT_EQ(encrypt->getUrlString(11), "");
    EXPECT_EQ(encrypt->getUrlString(-1), "");
    // With a fixed clock the repeated call below cannot fall into the next second and give another
    // key.
    Encrypt::setClockForTests(fixedClock);
    for (int kind = 0; kind <= 10; kind++) {
        const std::string key = encrypt->getUrlString(kind);
        ASSERT_EQ(key.size(), 5u) << kind;
        // Kinds 0 to 6 take the OpenServiceTag entry and 7 to 10 the UserServiceTag; three
        // lower-case letters follow.
        EXPECT_EQ(key.substr(0, 2), kind <= 6 ? "op" : "us") << kind;
        for (size_t i = 2; i < 5; i++) {
            EXPECT_TRUE(key[i] >= 'a' && key[i] <= 'z') << key;
        }
        // Same kind and second, same key.
        EXPECT_EQ(encrypt->getUrlString(kind), key);
    }
    // The process-wide rand() sequence is not reseeded.
    std::srand(1234);
    // Both runs start from seed 1234, so the second rand() matches only if getUrlString neither
    // drew from nor reseeded the sequence.
    const int first = std::rand();
    std::srand(1234);
    encrypt->getUrlString(3);
    EXPECT_EQ(std::rand(), first);
}
