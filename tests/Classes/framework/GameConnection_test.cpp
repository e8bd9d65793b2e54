/*
 * Pins down which texts count as IPv4 or IPv6 addresses.
 */
#include "Classes/framework/Socket.h"

#include <gtest/gtest.h>

TEST(GameConnection, DottedIPv4Texts)
{
    struct Case {
        const char* text;
        bool ipv4;
    };
    const Case cases[] = {
        {"1.2.3.4", true},      {"256.1.1.1", true},   {"1.2.3.", true},      {"127.0.0.1", true},
        {"1.2.3", false},       {"1.2.3.4.5", false},  {"1234.1.1.1", false}, {"1..2.3", false},
        {"a.b.c.d", false},     {"", false},           {".1.2.3", false},     {"::1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isIPV4IP(c.text), c.ipv4) << c.text;
    EXPECT_FALSE(isIPV6IP("1.2.3.4"));
    EXPECT_TRUE(isIPV6IP("::1"));
}
