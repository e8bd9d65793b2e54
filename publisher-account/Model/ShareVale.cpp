/*
 * Serves the client's shared values from the bundle's files, the running system and the user
 * defaults. The plist getters go through keptPlistValue, which parses DQ.plist until the key is
 * found and from then on answers from the member, so a value given to a setter beforehand wins
 * over the file. The sign-in record has no copy in memory: its getters read the defaults and its
 * setters write and synchronise them, so a change made elsewhere in the store shows at the next
 * read.
 */
#include "publisher-account/Model/ShareVale.h"

#include <sys/utsname.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/mmConvertUTF.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"

using marmot::MMPlistValue;
using marmot::MMUserDefaultStore;

const char* const kDQLoginStyleKey = "DQ_LoginStyle";
const char* const kDQUserNameKey = "DQ_username";
const char* const kDQPassWordKey = "DQ_pwd";
const char* const kDQSubUserNameKey = "DQ_subUserName";
const char* const kDQNoticeIdKey = "DQ_noticeId";
const char* const kDQAccountsKey = "DQ_accounts";
const char* const kDQRoleInfoKey = "roleInfo";

namespace {

// False means only that the file could not be opened; an empty file gives true and an empty text,
// so callers test for emptiness themselves.
bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The lookup's result is ignored because value starts empty, and that is what an absent key reads
// as.
std::string storedText(const char* key)
{
    std::string value;
    MMUserDefaultStore::shared().getString(key, value);
    return value;
}

// nullopt removes the key, while an empty text is stored as a value; storedText returns "" for
// both.
void storeText(const char* key, const std::optional<std::string>& value)
{
    MMUserDefaultStore& store = MMUserDefaultStore::shared();
    if (value) {
        store.setString(key, *value);
    } else {
        store.remove(key);
    }
    store.synchronize();
}

} // namespace

// out is assigned only after the parse and the dictionary check have passed, so a false return
// leaves the caller's value as it was.
bool ShareVale::getDQPlist(MMPlistValue& out)
{
    std::string path = marmot::MMFileUtilsLinux::bundlePath() + "/DQ.plist";
    std::string bytes;
    if (!readWholeFile(path, bytes)) return false;
    MMPlistValue value;
    std::string error;
    if (!marmot::MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), value, &error) ||
        value.type != MMPlistValue::Type::Dictionary) {
        marmot::MMLog("ShareVale: DQ.plist unreadable (%s)", error.empty() ? "not a dictionary" : error.c_str());
        return false;
    }
    out = std::move(value);
    return true;
}

// A number entry is accepted beside a string, so an id written either way in the plist reads as
// text; an entry of another type is logged and counts as absent.
std::optional<std::string> ShareVale::plistText(const char* key)
{
    MMPlistValue plist;
    if (!getDQPlist(plist)) return std::nullopt;
    const MMPlistValue* value = plist.find(key);
    if (!value) return std::nullopt;
    if (value->type == MMPlistValue::Type::String) return value->text;
    if (value->isNumber()) return value->numberText();
    marmot::MMLog("ShareVale: DQ.plist key %s is not a text", key);
    return std::nullopt;
}

std::string ShareVale::keptPlistValue(std::optional<std::string>& kept, const char* key)
{
    // kept is the caller's own member, filled in place. An entry present but empty is kept too,
    // since only nullopt triggers another lookup.
    if (!kept) kept = plistText(key);
    return kept ? *kept : std::string();
}

std::string ShareVale::appKey()
{
    return keptPlistValue(m_appKey, "DALORO_APPKEY");
}

std::string ShareVale::gameID()
{
    return keptPlistValue(m_gameID, "DALORO_GAMEID");
}

std::string ShareVale::appID()
{
    return keptPlistValue(m_appID, "DALORO_APPID");
}

std::string ShareVale::chanelid()
{
    if (m_chanelid) return *m_chanelid;
    std::optional<std::string> marker;
    std::string text;
    if (readWholeFile(marmot::MMFileUtilsLinux::bundlePath() + "/_CodeSignature/DQChannel", text)) {
        const marmot::UTF8* start = reinterpret_cast<const marmot::UTF8*>(text.data());
        // One illegal byte rejects the whole marker, which leaves DALORO_AGENT to supply the id.
        if (marmot::isLegalUTF8String(&start, start + text.size())) {
            marker = text;
        } else {
            marmot::MMLog("ShareVale: the channel marker is not UTF-8 text; using DALORO_AGENT");
        }
    }
    std::optional<std::string> result = plistText("DALORO_AGENT");
    if (marker && !marker->empty()) {
        // Packaging tools leave blanks and line ends around the id; other white
        // space is part of it.
        std::string id;
        // Blanks and line feeds go wherever they stand, inside the id as well: "ab 12\n" becomes
        // "ab12", while a tab or carriage return stays.
        for (char c : *marker) {
            if (c != ' ' && c != '\n') id += c;
        }
        result = id;
    }
    // With neither a marker nor DALORO_AGENT this stores nullopt, so the next call reads both
    // sources again.
    m_chanelid = result;
    return result ? *result : std::string();
}

std::string ShareVale::phoneType()
{
    if (!m_phoneType) m_phoneType = "3";
    return *m_phoneType;
}

std::string ShareVale::version()
{
    if (!m_version) {
        struct utsname system;
        // The text is the kernel release that uname reports; if the call fails the member stays
        // unset and the next call tries again.
        if (::uname(&system) == 0) m_version = std::string(system.release);
    }
    return m_version ? *m_version : std::string();
}

unsigned int ShareVale::loginStyle()
{
    // Read as 64 bits so the range is checked before narrowing: a stored -1 would otherwise turn
    // into 4294967295 instead of reading as 0.
    int64_t value = 0;
    // A stored number no unsigned int holds is none of the styles.
    if (!MMUserDefaultStore::shared().getInteger(kDQLoginStyleKey, value) || value < 0 || value > UINT_MAX) return 0;
    return static_cast<unsigned int>(value);
}

std::string ShareVale::userName()
{
    return storedText(kDQUserNameKey);
}

std::string ShareVale::passWord()
{
    return storedText(kDQPassWordKey);
}

std::string ShareVale::subUserName()
{
    return storedText(kDQSubUserNameKey);
}

std::string ShareVale::noticeId()
{
    return storedText(kDQNoticeIdKey);
}

void ShareVale::setLoginStyle(unsigned int value)
{
    MMUserDefaultStore& store = MMUserDefaultStore::shared();
    store.setInteger(kDQLoginStyleKey, value);
    store.synchronize();
}

void ShareVale::setUserName(const std::optional<std::string>& value)
{
    storeText(kDQUserNameKey, value);
}

void ShareVale::setPassWord(const std::optional<std::string>& value)
{
    storeText(kDQPassWordKey, value);
}

void ShareVale::setSubUserName(const std::optional<std::string>& value)
{
    storeText(kDQSubUserNameKey, value);
}

void ShareVale::setNoticeId(const std::optional<std::string>& value)
{
    storeText(kDQNoticeIdKey, value);
}
