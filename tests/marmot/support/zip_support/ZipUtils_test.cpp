/*
 * Checks ZipUtils from the cipher up: the keystream pattern first, then whole CCZ containers in
 * memory, then bare zlib and gzip streams, then containers and streams read from files. Helpers in
 * the test namespace build the input from payload(), so what comes out can be compared with the
 * bytes that went in. The cipher key is state held by ZipUtils, not an argument of the inflate
 * calls; the fixture therefore sets it before each test, and an enciphered container opens only
 * under the key it was made with. Inflated buffers belong to the caller, who releases them with
 * std::free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/PvrWriter.h"
#include "tests/support/ResourceFixture.h"
#include "marmot/support/zip_support/ZipUtils.h"

using namespace marmot;

namespace {

const uint32_t kTestKey[4] = {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u};

class ZipUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { ZipUtils::mmSetPvrEncryptionKey(kTestKey[0], kTestKey[1], kTestKey[2], kTestKey[3]); }
    void TearDown() override { ZipUtils::mmSetPvrEncryptionKey(0, 0, 0, 0); }
};

// Byte i is (7 * i + 3) mod 256, so 3, 10, 17 and so on. The pattern repeats only after 256 bytes,
// so a shifted or missing byte shows up in a comparison.
std::string payload(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

// Takes the file by value because deciphering happens inside the buffer passed in; the caller's
// string stays as it was. data starts as null, so the free is harmless if a refused input leaves
// it unset.
int inflateCCZ(std::string file, std::string& out)
{
    unsigned char* data = nullptr;
    int n = ZipUtils::mmInflateCCZBuffer(reinterpret_cast<unsigned char*>(&file[0]), file.size(), &data);
    out = n > 0 ? std::string(reinterpret_cast<char*>(data), static_cast<size_t>(n)) : std::string();
    std::free(data);
    return n;
}

} // namespace

TEST_F(ZipUtilsTest, DecipherPatternMatchesTheKeystream)
{
    std::vector<uint32_t> ks = test::mmzKeystream(kTestKey);
    std::vector<unsigned int> words(1000, 0);
    // Enciphering zeros leaves the bare keystream, so each word shows which keystream word, if
    // any, was applied to it.
    ZipUtils::mmDecodeEncodedPvr(words.data(), 1000);
    // Words 0-511 with keystream 0-511; then every 64th word with 512, 513, ...
    for (int i = 0; i < 512; ++i) ASSERT_EQ(words[i], ks[i]) << i;
    // k counts keystream words, not positions: words 512, 576 and so on up to 960 take keystream
    // words 512 to 519, and those between stay zero.
    int k = 512;
    for (int i = 512; i < 1000; ++i) {
        if ((i - 512) % 64 == 0) {
            EXPECT_EQ(words[i], ks[k]) << i;
            ++k;
        } else {
            EXPECT_EQ(words[i], 0u) << i;
        }
    }
    EXPECT_EQ(k, 520); // 8 sparse words

    // A changed key derives a new keystream.
    ZipUtils::mmSetPvrEncryptionKey(1, 2, 3, 4);
    std::vector<unsigned int> other(4, 0);
    ZipUtils::mmDecodeEncodedPvr(other.data(), 4);
    const uint32_t key2[4] = {1, 2, 3, 4};
    EXPECT_EQ(other[0], test::mmzKeystream(key2)[0]);
    // Guards against a keystream kept from the previous key.
    EXPECT_NE(other[0], ks[0]);
}

TEST_F(ZipUtilsTest, ContainersReadAndBadHeadersAreRefused)
{
    std::string body = payload(5000);
    std::string out;
    EXPECT_EQ(inflateCCZ(test::mmzPlain(body), out), 5000);
    EXPECT_EQ(out, body);
    EXPECT_EQ(inflateCCZ(test::mmzPlain(body, 2), out), 5000);
    EXPECT_EQ(inflateCCZ(test::mmzEnciphered(body, kTestKey), out), 5000);
    EXPECT_EQ(out, body);

    // 40 bytes enciphered: 7 words (bytes 12 to 39).
    std::string small = test::mmzEnciphered(std::string(), kTestKey);
    // Fixing the total at 40 bytes gives (40 - 12) / 4 = 7 whole words. The padding is no valid
    // stream, so the return value is ignored and only the deciphered bytes are compared.
    small.resize(40, 'x');
    std::string copy = small;
    test::mmzCipherWords(copy, kTestKey); // undo
    unsigned char* ignored = nullptr;
    std::string work = small;
    ZipUtils::mmInflateCCZBuffer(reinterpret_cast<unsigned char*>(&work[0]), work.size(), &ignored);
    std::free(ignored);
    EXPECT_EQ(work.substr(12), copy.substr(12));

    std::string wrongLength = test::mmzPlain(body);
    // The length is big-endian in bytes 12 to 15. 5000 is 0x1388, so raising the last byte gives
    // 0x1389, or 5001, without a carry.
    wrongLength[15] = static_cast<char>(wrongLength[15] + 1); // states one byte more than it holds
    std::string truncated = test::mmzPlain(body);
    truncated.resize(truncated.size() - 10);
    std::string huge = test::mmzPlain(body);
    // Sets the highest length byte: 0x7F001388, over two thousand million bytes.
    huge[12] = 0x7F;
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"enciphered version 1", test::mmzEnciphered(body, kTestKey, 1)},
        {"plain version 3", test::mmzPlain(body, 3)},
        {"compression type 1", test::mmzPlain(body, 0, 1)},
        {"bad signature", "XXXX" + test::mmzPlain(body).substr(4)},
        {"header cut short", test::mmzPlain(body).substr(0, 15)},
        {"length does not match", wrongLength},
        {"truncated stream", truncated},
        {"length beyond the limit", huge},
        {"wrong key", [&] {
             // The container is well formed; it differs only in being enciphered under another key
             // than the one SetUp put in force.
             const uint32_t other[4] = {9, 9, 9, 9};
             return test::mmzEnciphered(body, other);
         }()},
    };
    for (const auto& c : refused) EXPECT_EQ(inflateCCZ(c.bytes, out), -1) << c.name;
}

TEST_F(ZipUtilsTest, InflateMemoryTakesZlibAndGzipAndStopsOnTruncation)
{
    std::string body = payload(700000); // larger than the 256 KB hint: the buffer grows
    for (const std::string& packed : {test::zlibCompress(body), test::gzipCompress(body)}) {
        std::string in = packed;
        unsigned char* out = nullptr;
        int n = ZipUtils::mmInflateMemory(reinterpret_cast<unsigned char*>(&in[0]), static_cast<unsigned>(in.size()),
                                          &out);
        ASSERT_EQ(n, 700000);
        EXPECT_EQ(std::memcmp(out, body.data(), body.size()), 0);
        std::free(out);

        std::string cut = packed.substr(0, packed.size() / 2);
        // A non-null marker: the null check below passes only if the failing call itself clears
        // the pointer.
        out = reinterpret_cast<unsigned char*>(1);
        // Failure is 0 here, where the CCZ and file calls return -1.
        EXPECT_EQ(ZipUtils::mmInflateMemory(reinterpret_cast<unsigned char*>(&cut[0]),
                                            static_cast<unsigned>(cut.size()), &out),
                  0);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ZipUtilsTest, FilesGoThroughTheFileLayer)
{
    test::ResourceFixture fixture;
    std::string body = payload(3000);
    fixture.writeResource("tex/a.pvr.mmz", test::mmzEnciphered(body, kTestKey));
    std::string gz = fixture.writeResource("tex/b.pvr.gz", test::gzipCompress(body));
    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::mmInflateCCZFile("tex/a.pvr.mmz", &out), 3000);
    EXPECT_EQ(std::memcmp(out, body.data(), 3000), 0);
    std::free(out);
    // The gzip call gets the path that writeResource returned, while the CCZ call above gets the
    // resource's relative name.
    ASSERT_EQ(ZipUtils::mmInflateGZipFile(gz.c_str(), &out), 3000);
    EXPECT_EQ(std::memcmp(out, body.data(), 3000), 0);
    std::free(out);
    EXPECT_EQ(ZipUtils::mmInflateCCZFile("tex/missing.mmz", &out), -1);
    EXPECT_EQ(ZipUtils::mmInflateGZipFile("/no/such/file.gz", &out), -1);
}
