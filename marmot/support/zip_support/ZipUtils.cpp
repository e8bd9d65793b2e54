/*
 * Inflates zlib, gzip and MMZ data into malloc buffers that the caller releases with std::free.
 * Streams in memory go through the five-argument mmInflateMemoryWithHint, which grows its buffer
 * as needed, while MMZ data states its length in advance and gets a buffer of exactly that size.
 * Enciphered MMZ data first passes through mmDecodeEncodedPvr, whose keystream is cached in static
 * members and rebuilt after a key part changes, so the key must be set before such data is read.
 * After a failure the output pointer is null.
 */
#include "marmot/support/zip_support/ZipUtils.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

namespace marmot {

unsigned int ZipUtils::s_uEncryptedPvrKeyParts[4] = {0, 0, 0, 0};
unsigned int ZipUtils::s_uEncryptionKey[1024];
bool ZipUtils::s_bEncryptionKeyIsValid = false;

namespace {

const size_t kMMZHeaderSize = 16;

uint32_t readBE32(const unsigned char* p)
{
    // Each byte is widened before its shift, since a first byte of 0x80 or more would not fit a
    // signed int; 00 01 00 00 gives 65536 on a host of either byte order.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBE16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

} // namespace

// Returns a zlib code. *out and *outLength are filled only after the end marker was reached, so an
// error leaves them null and 0.
int ZipUtils::mmInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int* outLength, unsigned int outLengthHint)
{
    *out = nullptr;
    *outLength = 0;
    size_t bufferSize = outLengthHint > 0 ? outLengthHint : 1024;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(bufferSize));
    if (!buffer) return Z_MEM_ERROR;

    z_stream d;
    std::memset(&d, 0, sizeof d);
    d.next_in = in;
    d.avail_in = inLength;
    d.next_out = buffer;
    d.avail_out = static_cast<uInt>(bufferSize);
    // 15 + 32: zlib or gzip header, detected automatically.
    int err = inflateInit2(&d, 15 + 32);
    if (err != Z_OK) {
        std::free(buffer);
        return err;
    }
    for (;;) {
        err = inflate(&d, Z_NO_FLUSH);
        if (err == Z_STREAM_END) break;
        // No dictionary is ever supplied, so a stream that asks for one cannot be continued and is
        // treated as corrupt.
        if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
        if (err == Z_DATA_ERROR || err == Z_MEM_ERROR) {
            inflateEnd(&d);
            std::free(buffer);
            return err;
        }
        if (d.avail_out != 0) {
            // The input ran out before the end marker: a truncated stream.
            inflateEnd(&d);
            std::free(buffer);
            return Z_DATA_ERROR;
        }
        // The limit is checked before growing, so a small input cannot expand without bound.
        if (bufferSize * 2 > kMaxInflatedBytes) {
            inflateEnd(&d);
            std::free(buffer);
            return Z_MEM_ERROR;
        }
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // allocated, and it still has to be freed.
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, bufferSize * 2));
        if (!grown) {
            inflateEnd(&d);
            std::free(buffer);
            return Z_MEM_ERROR;
        }
        buffer = grown;
        // The old half is full, so output continues in the new half. With a hint of 0, 1500 bytes
        // fill 1024, the buffer becomes 2048, and 548 bytes left over give the length 2048 - 548 =
        // 1500.
        d.next_out = buffer + bufferSize;
        d.avail_out = static_cast<uInt>(bufferSize);
        bufferSize *= 2;
    }
    *out = buffer;
    *outLength = static_cast<unsigned int>(bufferSize - d.avail_out);
    return inflateEnd(&d);
}

// Logs the failure and returns 0 instead of a zlib code. A valid stream with no content also
// returns 0, but then *out is not null and must still be freed.
int ZipUtils::mmInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int outLengthHint)
{
    unsigned int outLength = 0;
    int err = mmInflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (err != Z_OK || *out == nullptr) {
        if (err == Z_MEM_ERROR) {
            MMLog("ZipUtils: out of memory while decompressing");
        } else if (err == Z_VERSION_ERROR) {
            MMLog("ZipUtils: incompatible zlib version");
        } else {
            MMLog("ZipUtils: corrupt or truncated compressed data");
        }
        std::free(*out);
        *out = nullptr;
        outLength = 0;
    }
    return static_cast<int>(outLength);
}

int ZipUtils::mmInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return mmInflateMemoryWithHint(in, inLength, out, 256 * 1024);
}

int ZipUtils::mmInflateGZipFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    if (!path) return -1;
    gzFile in = gzopen(path, "rb");
    if (!in) {
        MMLog("ZipUtils: cannot open gzip file %s", path);
        return -1;
    }
    size_t request = 512 * 1024;
    size_t capacity = request;
    size_t total = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) {
        gzclose(in);
        return -1;
    }
    for (;;) {
        int n = gzread(in, buffer + total, static_cast<unsigned>(request));
        if (n < 0) {
            MMLog("ZipUtils: read error in gzip file %s", path);
            std::free(buffer);
            gzclose(in);
            return -1;
        }
        total += static_cast<size_t>(n);
        // A full read may have more behind it, so only a short one ends the loop; data that
        // exactly fills the buffer takes one more round, which reads 0 bytes.
        if (static_cast<size_t>(n) < request) break;
        // Each request is twice the last and is added to the capacity: 512 KiB, then 1 MiB more
        // for 1.5 MiB, then 2 MiB more for 3.5 MiB. The buffer is full at each growth, so total is
        // always where the new space begins.
        request *= 2;
        if (capacity + request > kMaxInflatedBytes) {
            MMLog("ZipUtils: gzip file %s inflates beyond %zu bytes", path, kMaxInflatedBytes);
            std::free(buffer);
            gzclose(in);
            return -1;
        }
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, capacity + request));
        if (!grown) {
            std::free(buffer);
            gzclose(in);
            return -1;
        }
        buffer = grown;
        capacity += request;
    }
    gzclose(in);
    *out = buffer;
    return static_cast<int>(total);
}

int ZipUtils::mmInflateCCZFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    if (!path) return -1;
    unsigned long size = 0;
    unsigned char* data = MMFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
    if (!data || size == 0) {
        delete[] data;
        MMLog("ZipUtils: cannot read MMZ file %s", path);
        return -1;
    }
    // Deciphering may change data in place, which is harmless here because this copy is discarded
    // right after.
    int result = mmInflateCCZBuffer(data, size, out);
    delete[] data;
    if (result < 0) MMLog("ZipUtils: refused MMZ file %s", path);
    return result;
}

// The header holds the signature in bytes 0 to 3, compression type in 4 and 5, version in 6 and 7,
// and inflated length in 12 to 15; the zlib stream follows at 16. Enciphered input is overwritten
// with its plain form, so a second call needs a fresh copy.
int ZipUtils::mmInflateCCZBuffer(unsigned char* data, size_t length, unsigned char** out)
{
    *out = nullptr;
    if (!data || length < kMMZHeaderSize) {
        MMLog("ZipUtils: MMZ data shorter than its header");
        return -1;
    }
    uint16_t compression = readBE16(data + 4);
    uint16_t version = readBE16(data + 6);
    if (std::memcmp(data, "MMZ!", 4) == 0) {
        if (version > 2) {
            MMLog("ZipUtils: unsupported MMZ version %u", version);
            return -1;
        }
        if (compression != 0) {
            MMLog("ZipUtils: unsupported MMZ compression type %u", compression);
            return -1;
        }
    } else if (std::memcmp(data, "MMZp", 4) == 0) {
        if (version != 0) {
            MMLog("ZipUtils: unsupported enciphered MMZ version %u", version);
            return -1;
        }
        if (compression != 0) {
            MMLog("ZipUtils: unsupported MMZ compression type %u", compression);
            return -1;
        }
        // Words are deciphered in place; copy through an aligned buffer.
        size_t words = (length - 12) / 4;
        // The cipher covers the data from byte 12 on in whole words; up to 3 bytes at the end stay
        // as they are.
        unsigned int* aligned = static_cast<unsigned int*>(std::malloc(words * 4 + 4));
        if (!aligned) return -1;
        std::memcpy(aligned, data + 12, words * 4);
        mmDecodeEncodedPvr(aligned, static_cast<int>(words));
        std::memcpy(data + 12, aligned, words * 4);
        std::free(aligned);
    } else {
        MMLog("ZipUtils: not an MMZ file (bad signature)");
        return -1;
    }

    // Read only now, because in the enciphered form the length field itself is part of the
    // ciphered words.
    uint32_t expected = readBE32(data + 12);
    if (expected == 0 || expected > kMaxInflatedBytes) {
        MMLog("ZipUtils: MMZ states an unusable length of %u bytes", expected);
        return -1;
    }
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(expected));
    if (!buffer) {
        MMLog("ZipUtils: cannot allocate %u bytes for MMZ data", expected);
        return -1;
    }
    // Goes in as the buffer's capacity and comes back as the bytes written. A stream longer than
    // stated makes uncompress fail; a shorter one returns Z_OK and is caught by comparing the
    // lengths.
    uLongf destLength = expected;
    int err = uncompress(buffer, &destLength, data + kMMZHeaderSize, static_cast<uLong>(length - kMMZHeaderSize));
    if (err != Z_OK || destLength != expected) {
        // A stream that stops short of its stated length would leave the tail
        // of the buffer undefined: refuse it as well.
        MMLog("ZipUtils: MMZ data does not inflate to its stated length (zlib %d, %lu of %u bytes)", err,
              static_cast<unsigned long>(destLength), expected);
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return static_cast<int>(expected);
}

// XORs words with the keystream, so a second pass with the same key undoes the first. The words
// are taken in the host's byte order.
void ZipUtils::mmDecodeEncodedPvr(unsigned int* data, int count)
{
    const int enclen = 1024;
    const int securelen = 512;
    const int distance = 64;

    if (!s_bEncryptionKeyIsValid) {
        // The keystream is the zero block enciphered with XXTEA under the key.
        const uint32_t delta = 0x9e3779b9;
        uint32_t* v = s_uEncryptionKey;
        const uint32_t* key = s_uEncryptedPvrKeyParts;
        std::memset(v, 0, sizeof s_uEncryptionKey);
        uint32_t sum = 0;
        // The block is treated as a ring: the first word mixes with the last, and the last with
        // the already changed first. Each step uses the result of the one before, so the order of
        // the loop matters.
        uint32_t z = v[enclen - 1];
        for (int rounds = 6; rounds > 0; --rounds) {
            sum += delta;
            // Varies the order of the key parts by round: in the first, e is 2, so words 0 to 3
            // use parts 2, 3, 0 and 1.
            uint32_t e = (sum >> 2) & 3;
            for (int p = 0; p < enclen; ++p) {
                uint32_t y = v[(p + 1) % enclen];
                uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                              ((sum ^ y) + (key[(static_cast<uint32_t>(p) & 3) ^ e] ^ z));
                v[p] += mx;
                z = v[p];
            }
        }
        s_bEncryptionKeyIsValid = true;
    }

    int b = 0;
    int i = 0;
    for (; i < count && i < securelen; ++i) {
        data[i] ^= s_uEncryptionKey[b++];
        if (b >= enclen) b = 0;
    }
    // Past the first 512 words only every 64th is changed: with count 700 these are 512, 576 and
    // 640, using keystream words 512 to 514. Word 33280 is the first to start again at keystream
    // word 0.
    for (; i < count; i += distance) {
        data[i] ^= s_uEncryptionKey[b++];
        if (b >= enclen) b = 0;
    }
}

void ZipUtils::mmSetPvrEncryptionKeyPart(int index, unsigned int value)
{
    if (index < 0 || index > 3) return;
    // Setting the same value again keeps the cached keystream; a real change forces a rebuild at
    // the next deciphering.
    if (s_uEncryptedPvrKeyParts[index] != value) {
        s_uEncryptedPvrKeyParts[index] = value;
        s_bEncryptionKeyIsValid = false;
    }
}

void ZipUtils::mmSetPvrEncryptionKey(unsigned int keyPart1, unsigned int keyPart2, unsigned int keyPart3,
                                     unsigned int keyPart4)
{
    mmSetPvrEncryptionKeyPart(0, keyPart1);
    mmSetPvrEncryptionKeyPart(1, keyPart2);
    mmSetPvrEncryptionKeyPart(2, keyPart3);
    mmSetPvrEncryptionKeyPart(3, keyPart4);
}

} // namespace marmot
