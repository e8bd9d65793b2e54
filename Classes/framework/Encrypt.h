#ifndef CLASSES_FRAMEWORK_ENCRYPT_H
#define CLASSES_FRAMEWORK_ENCRYPT_H

#include <cstdint>
#include <string>

// Scrambling rules shared with the game's app service: URL coding, the
// case-blind string hash, the one-byte XOR key derived from the bundle
// identifier, the request-body scrambling and the per-request service keys.
// The seed texts and the service tags come from the configuration
// ("PayloadSeedHead", "PayloadSeedTail", "OpenServiceTag", "UserServiceTag").
class Encrypt {
public:
    static Encrypt* shareEncrypt();

    unsigned char ToHex(unsigned char x);
    unsigned char FromHex(unsigned char c);
    std::string UrlEncode(const std::string& text);
    std::string UrlDecode(const std::string& text);
    uint32_t hashByString(const char* text);

    std::string DataXor(const std::string& text);
    std::string DataXorForType(const std::string& text, int type);
    std::string getUrlString(int kind);

    // The key of a seed text: |hash| modulo 128 (the hash read as signed).
    static int keyForSeed(const std::string& seed);
    // The seed the key is derived from: head, bundle identifier, tail.
    static std::string payloadSeed(const std::string& bundleId);
    // Clock used to seed the service keys; tests fix it.
    static void setClockForTests(int64_t (*clock)());
    // Where the bundle identifier comes from (read on each use). The game's
    // start-up installs the bundle's own (GameManager::installLowerLayerHooks);
    // null forgets it.
    static void setBundleIdSource(std::string (*source)());

private:
    Encrypt() = default;
    int payloadKey();
};

#endif
