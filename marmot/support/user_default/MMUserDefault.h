#pragma once
// Persistent settings: booleans, integers and strings under string keys. Values
// still found in the legacy "UserDefault.xml" (caches folder) move into the
// store the first time their key is read or written. An entry leaves the
// legacy file only after the store holding the key has been written to disk,
// and the legacy file is rewritten whole through a rename, so a kill at any
// moment loses no key. Setters otherwise do not write by themselves (flush).

#include <string>

namespace marmot {

class MMUserDefault {
public:
    ~MMUserDefault();

    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);
    std::string getStringForKey(const char* pKey);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue);

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setStringForKey(const char* pKey, const std::string& value);

    // Writes pending changes to disk; false when the write failed.
    bool flush();

    static MMUserDefault* sharedUserDefault();
    // Forgets the instance; here it also writes pending changes and forgets
    // the legacy path and the store's memory, so the data folder may change.
    static void purgeSharedUserDefault();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

private:
    MMUserDefault();
    static void initXMLFilePath();

    static MMUserDefault* m_spUserDefault;
    static std::string m_sFilePath;
    static bool m_sbIsFilePathInitialized;
};

} // namespace marmot
