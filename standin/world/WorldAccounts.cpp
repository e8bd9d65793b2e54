#include "standin/world/WorldAccounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "standin/world/WorldState.h"

namespace standin {

namespace {

std::atomic<int> s_cost{kWorldPasswordCost};

constexpr int kBlockSize = 8;       // scrypt's r
constexpr int kParallel = 1;        // scrypt's p
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
// No kept hash makes the world spend more than this on one check: a store
// may name any cost.
constexpr unsigned long long kMostMemory = 64ULL << 20;

// The account service's copy of the ring the client rotates passwords on:
// 62 letters and digits in an order of the service's own, then a symbol that
// only ever comes out. Kept apart from the client's on purpose, so that a
// sign-in through the client checks both.
const char kRing[] = "z9AhUG0BJrqaWtmCFDp8wlouj2XbKxMs571iTHyOdVLYvRInE6eQ3NPf4ckgZS~";
constexpr int kRingSize = 63;

bool letterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A CJK ideograph as three bytes of UTF-8 at `at`, which it steps past.
bool ideographAt(const std::string& text, size_t& at)
{
    if (at + 2 >= text.size()) return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) return false;
    const unsigned point = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    if (!((point >= 0x3400 && point <= 0x4DBF) || (point >= 0x4E00 && point <= 0x9FFF) ||
          (point >= 0xF900 && point <= 0xFAFF)))
        return false;
    at += 3;
    return true;
}

void randomBytes(unsigned char* out, size_t size)
{
    if (RAND_bytes(out, static_cast<int>(size)) != 1) throw std::runtime_error("the system's randomness failed");
}

// `length` lowercase letters and digits, each as likely as the others.
std::string randomWord(size_t length)
{
    static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string word;
    while (word.size() < length) {
        unsigned char byte = 0;
        randomBytes(&byte, 1);
        if (byte < 252) word += kSymbols[byte % 36];  // 252 = 7 * 36: no symbol favoured
    }
    return word;
}

std::string hex(const unsigned char* bytes, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

bool fromHex(const std::string& text, std::vector<unsigned char>& out)
{
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string& password, const unsigned char* salt, size_t saltSize, int cost, int blockSize,
            int parallel, unsigned char* key, size_t keySize)
{
    return EVP_PBE_scrypt(password.data(), password.size(), salt, saltSize, 1ULL << cost,
                          static_cast<unsigned long long>(blockSize), static_cast<unsigned long long>(parallel),
                          kMostMemory, key, keySize) == 1;
}

// A small whole number of the hash's text: 1 to 2 decimal digits.
bool smallNumber(const std::string& text, int& out)
{
    if (text.empty() || text.size() > 2) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool looksHashed(const std::string& kept)
{
    return kept.compare(0, 7, "scrypt:") == 0;
}

}  // namespace

void setWorldPasswordCost(int log2N)
{
    s_cost = log2N < 1 ? 1 : log2N > 20 ? 20 : log2N;
}

int worldPasswordCost()
{
    return s_cost;
}

bool worldAccountWord(const std::string& text)
{
    if (text.size() < 6 || text.size() > 16) return false;
    for (char c : text)
        if (!letterOrDigit(c)) return false;
    return true;
}

bool worldChannelId(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at < 1 || at > 10 || at >= text.size() || text[at] != '_') return false;
    ++at;
    int characters = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (letterOrDigit(c) || c == '_' || c == '-' || c == '.' || c == '@') {
            ++at;
        } else if (!ideographAt(text, at)) {
            return false;
        }
        if (++characters > 32) return false;
    }
    return characters > 0;
}

std::string newWorldGuestName()
{
    return "guest-" + randomWord(10);
}

std::string newWorldGuestPassword()
{
    return randomWord(16);
}

std::string worldPasswordHash(const std::string& password)
{
    const int cost = s_cost;
    unsigned char salt[kSaltBytes];
    unsigned char key[kKeyBytes];
    randomBytes(salt, sizeof salt);
    if (!derive(password, salt, sizeof salt, cost, kBlockSize, kParallel, key, sizeof key))
        throw std::runtime_error("a password could not be hashed");
    const std::string hash = "scrypt:" + std::to_string(cost) + ":" + std::to_string(kBlockSize) + ":" +
                             std::to_string(kParallel) + ":" + hex(salt, sizeof salt) + ":" + hex(key, sizeof key);
    OPENSSL_cleanse(key, sizeof key);
    return hash;
}

bool worldPasswordMatches(const std::string& kept, const std::string& password)
{
    if (!looksHashed(kept)) return false;
    std::vector<std::string> parts;
    size_t from = 7;
    for (;;) {
        const size_t colon = kept.find(':', from);
        parts.push_back(kept.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    int cost = 0;
    int blockSize = 0;
    int parallel = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> key;
    if (parts.size() != 5 || !smallNumber(parts[0], cost) || !smallNumber(parts[1], blockSize) ||
        !smallNumber(parts[2], parallel) || cost < 1 || cost > 20 || blockSize < 1 || blockSize > 32 ||
        parallel < 1 || parallel > 4 ||
        !fromHex(parts[3], salt) || salt.empty() || !fromHex(parts[4], key) || key.size() != kKeyBytes)
        return false;
    unsigned char made[kKeyBytes];
    // scrypt refuses what would take more than kMostMemory.
    if (!derive(password, salt.data(), salt.size(), cost, blockSize, parallel, made, sizeof made)) return false;
    const bool same = CRYPTO_memcmp(made, key.data(), sizeof made) == 0;
    OPENSSL_cleanse(made, sizeof made);
    return same;
}

std::string worldUnrotatedPassword(const std::string& rotated, const std::string& timestamp)
{
    int seconds = 0;
    if (timestamp.size() >= 14 && timestamp[12] >= '0' && timestamp[12] <= '9' && timestamp[13] >= '0' &&
        timestamp[13] <= '9')
        seconds = (timestamp[12] - '0') * 10 + (timestamp[13] - '0');
    const int shift = seconds % 30 + 10;
    std::string password;
    for (char c : rotated) {
        int at = 0;
        while (at < kRingSize && kRing[at] != c) ++at;
        const int was = (at - shift + kRingSize) % kRingSize;
        // Not on the ring, or the place of what the ring does not hold.
        password += at == kRingSize || was == kRingSize - 1 ? ' ' : kRing[was];
    }
    return password;
}

bool worldSignInHeld(const WorldAccount& account, long long now)
{
    return now < account.heldUntil;
}

void worldPasswordTried(WorldAccount& account, bool right, long long now)
{
    if (right) {
        account.wrongPasswords = 0;
        return;
    }
    if (++account.wrongPasswords < kWorldWrongPasswords) return;
    account.wrongPasswords = 0;
    account.heldUntil = now + kWorldPasswordHold;
}

void worldMoveInAccount(WorldAccount& account)
{
    if (!account.guest && account.password.empty() && worldChannelId(account.name)) account.channel = true;
    if (account.password.empty() || looksHashed(account.password)) return;
    // A guest signs in with the password he was handed and keeps. A game
    // account's clear password proves nothing: the world that kept it let
    // any password in (one a guest bound to it held is the guest's, never
    // his own), so its owner's first sign-in sets it.
    account.password = account.guest ? worldPasswordHash(account.password) : std::string();
}

}  // namespace standin
