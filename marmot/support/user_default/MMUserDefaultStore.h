#pragma once
// The persistent key-value store under the user defaults on Linux: one XML
// property list ("UserDefaults.plist") in the writable folder, loaded on first
// use and written by flush() through a synced temporary file and a rename, so a
// crash after a flush keeps every flushed value. The file is readable by its
// owner only: the account client keeps passwords in it.
// A file with values the reader refuses keeps every value it can read; the
// file as it was is copied beside it ("UserDefaults.plist.refused", one copy,
// the latest) before the first write over it, so nothing of it is lost.

#include <cstdint>
#include <string>

namespace marmot {

struct MMPlistValue;

class MMUserDefaultStore {
public:
    static MMUserDefaultStore& shared();
    // Forgets what is in memory; the next access reads the file again (tests,
    // or after the data folder changed).
    static void reset();

    bool has(const std::string& key);
    // Typed reads; false when the key is absent. A number read as an integer
    // is truncated and saturated at the ends of the int64_t range (NaN: 0), a
    // text read as its leading decimal integer.
    bool getBool(const std::string& key, bool& value);
    bool getInteger(const std::string& key, int64_t& value);
    bool getString(const std::string& key, std::string& value);

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int64_t value);
    void setString(const std::string& key, const std::string& value);
    // Any stored value (lists and dictionaries too); false when absent.
    bool getValue(const std::string& key, MMPlistValue& value);
    void setValue(const std::string& key, MMPlistValue value);
    void remove(const std::string& key);

    // Writes pending changes; false (logged) when the file could not be written.
    bool synchronize();

    std::string filePath() const;
    // Where a refused file is kept before it is written over.
    std::string refusedCopyPath() const;

    ~MMUserDefaultStore();

private:
    MMUserDefaultStore();
    void load();
    const MMPlistValue* find(const std::string& key);

    MMPlistValue* m_values; // owned dictionary
    bool m_loaded = false;
    bool m_dirty = false;
    // The file as read, while it held something refused and is not yet copied.
    std::string m_refusedFile;
    bool m_keepRefused = false;
    // The last save's failure, told once until a save succeeds.
    std::string m_saveFailure;
};

} // namespace marmot
