#ifndef CLASSES_MAIN_CONTROLLER_WORDCONTROLLER_H
#define CLASSES_MAIN_CONTROLLER_WORDCONTROLLER_H

#include <string>

namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot

// The game's fixed texts by key ("config/word.dat", entry "Words") and the
// three lists of the collection book ("SoulFrom.dat", "RongHe.dat",
// "JinHua.dat"). Loaded once at start-up; until then every text is empty and
// every list null. Main thread only.
class WordController {
public:
    // The process-wide instance (tables empty until loadData).
    static WordController* GetInstance();
    // Tests: forget the instance and its tables.
    static void destroyInstanceForTests();

    // Reads the four files; a missing or unreadable file leaves its table empty.
    void loadData();

    // The text under the key, or "" (missing key, no table, not a text). The
    // text of a present key stays valid for the life of the process.
    const char* GetWordByKey(const char* key);

    // Lists owned by the tables (callers read, never change or release), or null.
    marmot::MMArray* GetStageBySoulId(std::string id);
    marmot::MMArray* GetCombineListById(std::string id);
    marmot::MMArray* GetJinhuaById(std::string id);

    // Turns the escapes backslash-r-backslash-n, backslash-n and backslash-r
    // into one line feed each; every other character stays as it is.
    static std::string unescapeLineBreaks(const std::string& text);

private:
    WordController() = default;
    ~WordController();

    static marmot::MMDictionary* loadFile(const char* name);
    static marmot::MMArray* listOf(marmot::MMDictionary* table, const std::string& id);

    marmot::MMDictionary* m_words = nullptr;
    marmot::MMDictionary* m_soulSources = nullptr;
    marmot::MMDictionary* m_fusionLists = nullptr;
    marmot::MMDictionary* m_evolutionLists = nullptr;
};

#endif
