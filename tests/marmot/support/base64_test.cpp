/*
 * Checks the two base64 decoders: base64Decode, which allocates a buffer that the caller frees
 * with delete[], and _base64Decode, which fills the caller's buffer and returns 0 or, on an error,
 * 1.
 */
#include "marmot/support/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace marmot {
namespace {

TEST(Base64Test, DecodesCaseTable)
{
    // Four characters carry three bytes. A single one before the padding has only six bits, less
    // than a byte, so "T===" fails. The row with a zero byte passes its length, because a string
    // built from the bare literal would end there.
    struct Case {
        std::string in;
        bool ok;
        std::string out;
    } cases[] = {
        {"TWFu", true, "Man"},
        {"TWE=", true, "Ma"},
        {"TQ==", true, "M"},
        {"T===", false, ""},
        {"TWFu\nTWE=", true, "ManMa"},
        {"TWFuT", true, "Man"},  // a partial group without padding is dropped
        {"", true, ""},
        {"====", true, ""},
        {" T W\tF u ", true, "Man"},
        {"TWE=garbage", true, "Ma"},  // nothing after "=" is read
        {"/+/+", true, "\xff\xef\xfe"},
        {std::string("TW\0Fu", 5), true, "Man"},
    };
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        int n = base64Decode((const unsigned char*)c.in.data(), (unsigned int)c.in.size(), &out);
        if (!c.ok) {
            // Empty input also returns 0, but with a buffer; only the null pointer marks a
            // failure.
            EXPECT_EQ(0, n) << c.in;
            EXPECT_EQ(nullptr, out) << c.in;
            continue;
        }
        ASSERT_NE(nullptr, out) << c.in;
        EXPECT_EQ(c.out, std::string((const char*)out, n)) << c.in;
        delete[] out;
    }
}

TEST(Base64Test, DecoderReportsLengthAndError)
{
    unsigned char buf[16];
    unsigned int len = 99;
    // "TWFu" gives three bytes, then "T=" is an error, so the status is 1 while the length still
    // counts those three.
    EXPECT_EQ(1, _base64Decode((const unsigned char*)"TWFuT=", 6, buf, &len));
    EXPECT_EQ(3u, len);  // the bytes written before the error
    EXPECT_EQ(0, _base64Decode((const unsigned char*)"TWFuTWFu", 8, buf, &len));
    EXPECT_EQ(6u, len);
}

TEST(Base64Test, LargeInputFitsItsBuffer)
{
    // Long enough that single-precision sizing would be off.
    std::string in;
    // 4194305 groups make 16777220 characters, past 2 to the power 24, where a float no longer
    // holds every integer. Each group decodes to "ABC", so the last of the 12582915 bytes is 'C'.
    for (int i = 0; i < (1 << 22) + 1; ++i) in += "QUJD";
    unsigned char* out = nullptr;
    int n = base64Decode((const unsigned char*)in.data(), (unsigned int)in.size(), &out);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(((1 << 22) + 1) * 3, n);
    EXPECT_EQ('C', out[n - 1]);
    delete[] out;
}

}  // namespace
}  // namespace marmot
