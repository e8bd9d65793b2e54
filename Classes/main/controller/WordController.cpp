/*
 * Loads four tables from the config folder into one lazily made instance and answers lookups by
 * key. loadData fills the tables, and in the word table it also turns written escapes into real
 * line feeds, so GetWordByKey can hand out stored text without further work. The three list
 * getters share listOf and differ only in the table they pass.
 */
#include "Classes/main/controller/WordController.h"

#include <vector>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"

namespace {

WordController* s_instance = nullptr;

const char kFolder[] = "config/";

}  // namespace

WordController* WordController::GetInstance()
{
    // Made on first use with null tables; the lookups check for that, so a call before loadData is
    // harmless.
    if (!s_instance) s_instance = new WordController();
    return s_instance;
}

// Ends the life of every text pointer and list handed out so far, since the destructor releases
// the tables that hold them.
void WordController::destroyInstanceForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

WordController::~WordController()
{
    MM_SAFE_RELEASE(m_words);
    MM_SAFE_RELEASE(m_soulSources);
    MM_SAFE_RELEASE(m_fusionLists);
    MM_SAFE_RELEASE(m_evolutionLists);
}

// The retain gives the caller a reference of its own, which loadData or the destructor later
// releases.
marmot::MMDictionary* WordController::loadFile(const char* name)
{
    std::string path = std::string(kFolder) + name;
    marmot::MMDictionary* root = marmot::MMDictionary::createWithContentsOfFile(path.c_str());
    if (root) root->retain();
    return root;
}

void WordController::loadData()
{
    std::string wordPath = std::string(kFolder) + "word.dat";
    marmot::MMDictionary* root = marmot::MMDictionary::createWithContentsOfFile(wordPath.c_str());
    marmot::MMDictionary* words = root ? dynamic_cast<marmot::MMDictionary*>(root->objectForKey("Words")) : nullptr;
    if (words) {
        // Only the inner dictionary is retained, as the rest of the root is not needed after this
        // call.
        words->retain();
        // Rewrite after collecting the keys: the dictionary must not change while it is walked.
        std::vector<std::string> keys;
        marmot::MMDictElement* element = nullptr;
        MMDICT_FOREACH(words, element) { keys.push_back(element->getStrKey()); }
        for (const std::string& key : keys) {
            auto* text = dynamic_cast<marmot::MMString*>(words->objectForKey(key));
            if (!text) continue;
            words->setObject(marmot::MMString::create(unescapeLineBreaks(text->getString())), key);
        }
    }
    // If loading failed, words is null here, so a repeated load drops the old table instead of
    // keeping it.
    MM_SAFE_RELEASE(m_words);
    m_words = words;

    MM_SAFE_RELEASE(m_soulSources);
    m_soulSources = loadFile("SoulFrom.dat");
    MM_SAFE_RELEASE(m_fusionLists);
    m_fusionLists = loadFile("RongHe.dat");
    MM_SAFE_RELEASE(m_evolutionLists);
    m_evolutionLists = loadFile("JinHua.dat");
}

std::string WordController::unescapeLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\\' && i + 1 < n) {
            // The four-character escape is tested first, otherwise it would yield two line feeds.
            // In a\r\nb the match at i = 1 moves i to 4, the loop steps to 5 and copies b.
            if (text[i + 1] == 'r' && i + 3 < n && text[i + 2] == '\\' && text[i + 3] == 'n') {
                out.push_back('\n');
                i += 3;
                continue;
            }
            if (text[i + 1] == 'n' || text[i + 1] == 'r') {
                out.push_back('\n');
                i += 1;
                continue;
            }
        }
        // A backslash that ends the text or starts another escape is copied unchanged.
        out.push_back(text[i]);
    }
    return out;
}

const char* WordController::GetWordByKey(const char* key)
{
    if (!m_words || !key) return "";
    auto* text = dynamic_cast<marmot::MMString*>(m_words->objectForKey(std::string(key)));
    // A missing key and a value of another type both end as null after the cast.
    return text ? text->getCString() : "";
}

marmot::MMArray* WordController::listOf(marmot::MMDictionary* table, const std::string& id)
{
    if (!table) return nullptr;
    return dynamic_cast<marmot::MMArray*>(table->objectForKey(id));
}

marmot::MMArray* WordController::GetStageBySoulId(std::string id)
{
    return listOf(m_soulSources, id);
}

marmot::MMArray* WordController::GetCombineListById(std::string id)
{
    return listOf(m_fusionLists, id);
}

marmot::MMArray* WordController::GetJinhuaById(std::string id)
{
    return listOf(m_evolutionLists, id);
}
