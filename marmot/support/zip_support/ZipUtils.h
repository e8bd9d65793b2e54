#pragma once

#include <cstddef>
#include <cstdint>

namespace marmot {

// Inflate helpers and the MMZ container reader ("MMZ!" zlib, "MMZp" zlib and
// enciphered). Output buffers are malloc'ed; the caller frees them.
class ZipUtils {
public:
    // Bounds on what one decompression may produce, so a crafted file cannot
    // ask for unbounded memory.
    static constexpr size_t kMaxInflatedBytes = 512u << 20;

    static int mmInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int* outLength, unsigned int outLengthHint);
    // Output length, or 0 with *out null on any error.
    static int mmInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int outLengthHint);
    static int mmInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out);

    // Reads a gzip file (path used as given); total length or -1.
    static int mmInflateGZipFile(const char* path, unsigned char** out);
    // Reads an MMZ file through the file utilities (name map and XOR table
    // apply); uncompressed length or -1.
    static int mmInflateCCZFile(const char* path, unsigned char** out);
    // The same on bytes already in memory; the buffer is modified in place
    // when it is enciphered.
    static int mmInflateCCZBuffer(unsigned char* data, size_t length, unsigned char** out);

    // Deciphers count 32-bit words in place with the installed key.
    static void mmDecodeEncodedPvr(unsigned int* data, int count);
    static void mmSetPvrEncryptionKeyPart(int index, unsigned int value);
    static void mmSetPvrEncryptionKey(unsigned int keyPart1, unsigned int keyPart2, unsigned int keyPart3,
                                      unsigned int keyPart4);

private:
    static unsigned int s_uEncryptedPvrKeyParts[4];
    static unsigned int s_uEncryptionKey[1024];
    static bool s_bEncryptionKeyIsValid;
};

} // namespace marmot
