#include "marmot/support/user_default/MMUserDefault.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "marmot/support/mmUtils.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"

namespace marmot {

MMUserDefault* MMUserDefault::m_spUserDefault = nullptr;
std::string MMUserDefault::m_sFilePath;
bool MMUserDefault::m_sbIsFilePathInitialized = false;

namespace {

// Nothing ever writes the legacy file again, so once it is known to be gone the
// lookups (every read, e.g. the texture cache's "character1") skip the file system.
bool s_legacyGone = false;

// The legacy entry for a key, with the document it lives in (owned by the
// caller through *doc), or null.
tinyxml2::XMLElement* legacyNodeForKey(const char* pKey, tinyxml2::XMLDocument** doc)
{
    *doc = nullptr;
    if (!pKey || s_legacyGone) return nullptr;
    if (!MMUserDefault::isXMLFileExist()) {
        s_legacyGone = true;
        return nullptr;
    }
    const std::string& path = MMUserDefault::getXMLFilePath();
    unsigned long size = 0;
    unsigned char* data = MMFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!data || size == 0) {
        delete[] data;
        MMLog("can not read xml file");
        return nullptr;
    }
    tinyxml2::XMLDocument* xml = new tinyxml2::XMLDocument();
    xml->Parse(reinterpret_cast<const char*>(data), size);
    delete[] data;
    tinyxml2::XMLElement* root = xml->RootElement();
    if (!root) {
        MMLog("read root node error");
        delete xml;
        return nullptr;
    }
    tinyxml2::XMLElement* node = root->FirstChildElement();
    if (!node) {
        // Every entry has moved: the legacy file has done its job.
        std::remove(path.c_str());
        s_legacyGone = true;
        delete xml;
        return nullptr;
    }
    while (node && std::strcmp(node->Name(), pKey) != 0) node = node->NextSiblingElement();
    *doc = xml;
    return node;
}

// Rewrites the legacy file without `node`, through a synced temporary file
// and a rename: a kill at any moment leaves the old or the new file whole.
void removeLegacyNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node)
{
    if (node) doc->DeleteNode(node);
    tinyxml2::XMLPrinter printer(nullptr, false);
    doc->Print(&printer);
    std::string error;
    if (!MMFileUtilsLinux::writeFileAtomically(MMUserDefault::getXMLFilePath(),
                                               std::string(printer.CStr(), printer.CStrSize() - 1), &error)) {
        MMLog("MMUserDefault: cannot save %s", error.c_str());
    }
    delete doc;
}

// An entry leaves the legacy file only once the store holds the key on disk,
// so that no kill can lose it in between. False (logged, entry kept) when the
// store could not be written.
bool retireLegacyNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node)
{
    if (!MMUserDefaultStore::shared().synchronize()) {
        MMLog("MMUserDefault: legacy entry %s kept until the settings can be saved", node->Name());
        delete doc;
        return false;
    }
    removeLegacyNode(doc, node);
    return true;
}

// Drops the legacy entry of a key whose new value is in the store.
void dropLegacyEntry(const char* pKey)
{
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = legacyNodeForKey(pKey, &doc);
    if (node) {
        retireLegacyNode(doc, node);
    } else {
        delete doc;
    }
}

// Moves the legacy value of a key into the store: `store` puts the text there.
// False when there is none (or it was stale), and the store answers.
template <typename Store>
bool migrateLegacyEntry(const char* pKey, std::string& text, Store store)
{
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = legacyNodeForKey(pKey, &doc);
    if (!node) {
        delete doc;
        return false;
    }
    const char* value = node->GetText();
    if (!value) {
        // No value, as the key's first entry says; a later entry of the same
        // key (a damaged file) goes with it, or the next read would answer it.
        for (tinyxml2::XMLElement* twin = node->NextSiblingElement(pKey); twin;) {
            tinyxml2::XMLElement* next = twin->NextSiblingElement(pKey);
            doc->DeleteNode(twin);
            twin = next;
        }
        removeLegacyNode(doc, node);
        return false;
    }
    // A key the store already holds was written (or moved) after this entry
    // and before a kill could drop it: the store's value is the newer one.
    if (MMUserDefaultStore::shared().has(pKey)) {
        retireLegacyNode(doc, node);
        return false;
    }
    text = value;
    store(text);
    retireLegacyNode(doc, node);
    return true;
}

} // namespace

MMUserDefault::MMUserDefault() {}

MMUserDefault::~MMUserDefault() {}

MMUserDefault* MMUserDefault::sharedUserDefault()
{
    initXMLFilePath();
    if (!m_spUserDefault) m_spUserDefault = new MMUserDefault();
    return m_spUserDefault;
}

void MMUserDefault::purgeSharedUserDefault()
{
    delete m_spUserDefault;
    m_spUserDefault = nullptr;
    m_sbIsFilePathInitialized = false;
    m_sFilePath.clear();
    s_legacyGone = false;
    // The platform store writes its pending changes when the program ends;
    // the director purges this at its end, so do the same here.
    MMUserDefaultStore::shared().synchronize();
    MMUserDefaultStore::reset();
}

void MMUserDefault::initXMLFilePath()
{
    if (!m_sbIsFilePathInitialized) {
        m_sFilePath = MMFileUtilsLinux::cachesPath() + "UserDefault.xml";
        m_sbIsFilePathInitialized = true;
    }
}

const std::string& MMUserDefault::getXMLFilePath()
{
    initXMLFilePath();
    return m_sFilePath;
}

bool MMUserDefault::isXMLFileExist()
{
    // A file, nothing else: opening a pipe there would wait for a writer.
    struct stat info;
    return ::stat(getXMLFilePath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MMUserDefault::getBoolForKey(const char* pKey)
{
    return getBoolForKey(pKey, false);
}

bool MMUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    if (!pKey) return defaultValue;
    std::string text;
    if (migrateLegacyEntry(pKey, text, [pKey](const std::string& t) {
            MMUserDefaultStore::shared().setBool(pKey, t == "true");
        })) {
        return text == "true";
    }
    bool value = defaultValue;
    MMUserDefaultStore::shared().getBool(pKey, value);
    return value;
}

int MMUserDefault::getIntegerForKey(const char* pKey)
{
    return getIntegerForKey(pKey, 0);
}

int MMUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    if (!pKey) return defaultValue;
    std::string text;
    if (migrateLegacyEntry(pKey, text, [pKey](const std::string& t) {
            MMUserDefaultStore::shared().setInteger(pKey, mmTextToInt(t.c_str()));
        })) {
        return mmTextToInt(text.c_str());
    }
    int64_t value = defaultValue;
    MMUserDefaultStore::shared().getInteger(pKey, value);
    // Saturated, as a legacy text past the int range is.
    return mmSaturateToInt(value);
}

std::string MMUserDefault::getStringForKey(const char* pKey)
{
    return getStringForKey(pKey, std::string());
}

std::string MMUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    if (!pKey) return defaultValue;
    std::string text;
    if (migrateLegacyEntry(pKey, text, [pKey](const std::string& t) { MMUserDefaultStore::shared().setString(pKey, t); })) {
        return text;
    }
    std::string value = defaultValue;
    MMUserDefaultStore::shared().getString(pKey, value);
    return value;
}

void MMUserDefault::setBoolForKey(const char* pKey, bool value)
{
    if (!pKey) return;
    MMUserDefaultStore::shared().setBool(pKey, value);
    dropLegacyEntry(pKey);
}

void MMUserDefault::setIntegerForKey(const char* pKey, int value)
{
    if (!pKey) return;
    MMUserDefaultStore::shared().setInteger(pKey, value);
    dropLegacyEntry(pKey);
}

void MMUserDefault::setStringForKey(const char* pKey, const std::string& value)
{
    if (!pKey) return;
    MMUserDefaultStore::shared().setString(pKey, value);
    dropLegacyEntry(pKey);
}

bool MMUserDefault::flush()
{
    return MMUserDefaultStore::shared().synchronize();
}

} // namespace marmot
