#include "Classes/framework/Maths.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Maths, ByteOrderAndTexts)
{
    unsigned char bytes[4];
    Maths::int2bytes(10000, bytes);
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[1], 0x27);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    Maths::int2bytes(-1, bytes);
    EXPECT_EQ(Maths::littleEndianInt(bytes), -1);

    const unsigned char bigEndian[4] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(Maths::bytes2int(bigEndian), 0x01020304);
    EXPECT_EQ(Maths::littleEndianInt(bigEndian), 0x04030201);
    EXPECT_FALSE(Maths::isBigEndian());

    EXPECT_EQ(itostr(-42), "-42");
    EXPECT_EQ(itostr(1234567890123L), "1234567890123");
    EXPECT_EQ(strtoi("17abc"), 17);
    EXPECT_EQ(strtoi("abc"), 0);
    EXPECT_EQ(strtoi(""), 0);
    // Past the int range the value saturates.
    EXPECT_EQ(strtoi(" +2147483647"), INT_MAX);
    EXPECT_EQ(strtoi("2147483648"), INT_MAX);
    EXPECT_EQ(strtoi("99999999999999999999999"), INT_MAX);
    EXPECT_EQ(strtoi("-2147483649x"), INT_MIN);
}
