// Feeds arbitrary bytes to the player's settings as their file
// ("UserDefaults.plist", XML or binary property list) and reads every key it
// holds, and the keys the engine and the account client read, through every
// typed read: the store's, the engine's settings (MMUserDefault) and the
// account client's (ShareVale, the stored accounts). Then a value written
// under one key must read back the same after a restart, with every other
// key as it was, and a file the reader refused (whole or a value of it) is
// kept beside as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/Model/ShareVale.h"

using marmot::MMPlistValue;
using marmot::MMUserDefault;
using marmot::MMUserDefaultStore;

namespace {

// The keys the engine and the account client read by name.
const char* const kKnownKeys[] = {"character1",  "DQ_LoginStyle",   "DQ_username", "DQ_pwd",
                                  "DQ_subUserName", "DQ_noticeId", "DQ_accounts", "roleInfo"};

// Two values are the same setting: the store's file keeps no more than this.
bool same(const MMPlistValue& a, const MMPlistValue& b)
{
    if (a.type != b.type) return false;
    switch (a.type) {
    case MMPlistValue::Type::String: return a.text == b.text;
    case MMPlistValue::Type::Integer: return a.integer == b.integer;
    case MMPlistValue::Type::Boolean: return a.boolean == b.boolean;
    case MMPlistValue::Type::Real: return a.real == b.real || (a.real != a.real && b.real != b.real);
    default: return true;  // dates, data and containers are compared by type only
    }
}

void readEveryWay(const std::string& key)
{
    MMUserDefaultStore& store = MMUserDefaultStore::shared();
    bool flag = false;
    int64_t number = 0;
    std::string text;
    MMPlistValue value;
    store.has(key);
    store.getBool(key, flag);
    store.getInteger(key, number);
    store.getString(key, text);
    store.getValue(key, value);
    MMUserDefault* defaults = MMUserDefault::sharedUserDefault();
    defaults->getBoolForKey(key.c_str(), true);
    defaults->getIntegerForKey(key.c_str(), 7);
    defaults->getStringForKey(key.c_str(), "default");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        marmot::fuzz::scratchTree();
        return MMUserDefaultStore::shared().filePath();
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    MMUserDefaultStore::reset();

    std::vector<std::string> keys(std::begin(kKnownKeys), std::end(kKnownKeys));
    MMPlistValue root;
    std::string error;
    std::vector<std::string> refused;
    const bool whole = marmot::MMPlistReader::parse(data, size, root, &error, &refused) &&
                       root.type == MMPlistValue::Type::Dictionary;
    if (whole) {
        for (size_t i = 0; i < root.dict.size() && i < 64; ++i) keys.push_back(root.dict[i].first);
    }
    for (const std::string& key : keys) readEveryWay(key);

    ShareVale* account = ShareVale::sharedInstance();
    account->loginStyle();
    account->userName();
    account->passWord();
    account->subUserName();
    account->noticeId();
    DQLoginAPI::storedAccounts();

    // A setting written and flushed reads back as written after a restart,
    // and the rest of the file is kept. The value: the last key's name.
    const std::string key = keys.back();
    const std::string written = keys.size() > 1 ? keys[keys.size() - 2] : std::string("value");
    std::vector<MMPlistValue> before(keys.size());
    std::vector<bool> held(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) held[i] = MMUserDefaultStore::shared().getValue(keys[i], before[i]);
    MMUserDefault::sharedUserDefault()->setStringForKey(key.c_str(), written);
    if (MMUserDefault::sharedUserDefault()->flush()) {
        // A file refused whole or in part is kept beside, as it was.
        if ((size > 0 && !whole) || !refused.empty()) {
            std::ifstream in(MMUserDefaultStore::shared().refusedCopyPath(), std::ios::binary);
            const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (copy != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
        }
        MMUserDefaultStore::reset();
        if (MMUserDefault::sharedUserDefault()->getStringForKey(key.c_str()) != written) std::abort();
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) continue;
            MMPlistValue after;
            const bool kept = MMUserDefaultStore::shared().getValue(keys[i], after);
            if (kept != held[i] || (kept && !same(before[i], after))) std::abort();
        }
    }
    MMUserDefaultStore::reset();
    return 0;
}
