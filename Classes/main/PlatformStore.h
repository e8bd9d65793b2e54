#ifndef CLASSES_MAIN_PLATFORMSTORE_H
#define CLASSES_MAIN_PLATFORMSTORE_H

#include <map>
#include <string>

// The phone's small persistent stores, kept on Linux as files in the
// writable folder: the keychain, named pasteboards, the system's own user
// defaults (apart from the engine's store) and the device identifiers.
// Each file holds "key=value" lines; values never contain a line break.
class PlatformStore {
public:
    explicit PlatformStore(std::string fileName);

    static PlatformStore keychain();
    static PlatformStore pasteboard(const std::string& name);
    static PlatformStore systemDefaults();

    bool exists() const;
    std::string get(const std::string& key) const;
    // Creates the file when needed; false when the value cannot be stored.
    bool set(const std::string& key, const std::string& value);
    // Deletes the whole file (used by tests to clear a store).
    void remove();

    // Generated once per installation and kept.
    static std::string advertisingIdentifier();
    static std::string vendorIdentifier();
    // A random (version 4) UUID as 36 upper-case characters.
    static std::string newUuid();

private:
    std::string path() const;
    std::map<std::string, std::string> load() const;

    std::string m_fileName;
};

#endif
