/*
 * Checks the MD5 class against known digests and against itself. Data goes in through one or more
 * update calls, finalize closes the digest, and only then does hexdigest return text. The split
 * tests matter because input is processed in 64-byte blocks, so an update may end in the middle of
 * one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/framework/MD5.h"

namespace {

std::string digestOf(const std::string& text)
{
    MD5 md5;
    md5.update(text.data(), static_cast<unsigned int>(text.size()));
    return md5.finalize().hexdigest();
}

}  // namespace

TEST(MD5Test, Rfc1321TestSuite)
{
    struct Case {
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digestOf(c.input), c.digest) << "input: " << c.input;
    }
}

// Padding adds at least one byte and an 8-byte length: 55 + 9 = 64 fills one block exactly, while
// 56 + 9 = 65 spills into a second.
TEST(MD5Test, BlockBoundariesAndSplitUpdatesAgree)
{
    // 55, 56 and 64 bytes are where the padding needs one or two blocks.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 127u, 128u, 1000u}) {
        std::string text;
        for (size_t i = 0; i < length; i++) {
            text += static_cast<char>('a' + i % 26);
        }
        const std::string whole = digestOf(text);
        // The cuts leave a partly filled block between the two updates, or end right on a
        // boundary, as 65 - 1 = 64 does.
        for (size_t cut : {size_t(1), size_t(7), length / 2, length - 1}) {
            MD5 md5;
            md5.update(text.data(), static_cast<unsigned int>(cut));
            // The second part is passed as unsigned char, so both pointer types are used.
            md5.update(reinterpret_cast<const unsigned char*>(text.data()) + cut,
                       static_cast<unsigned int>(length - cut));
            EXPECT_EQ(md5.finalize().hexdigest(), whole) << length << " cut at " << cut;
        }
    }
    // Known values at the boundaries ('a' repeated).
    EXPECT_EQ(digestOf(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(digestOf(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(digestOf(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(MD5Test, HexdigestNeedsFinalizeAndFinalizeIsIdempotent)
{
    MD5 md5;
    md5.update("abc", 3);
    EXPECT_EQ(md5.hexdigest(), "");
    md5.finalize();
    // A second finalize must not pad the data again, or the digest would change.
    md5.finalize();
    EXPECT_EQ(md5.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}
