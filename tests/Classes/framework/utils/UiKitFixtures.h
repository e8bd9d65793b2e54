#pragma once
// Fixtures of the UI kit's tests: a key-to-text file written into a test
// resource tree, and small template tables behind the template lookup.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/controller/WordController.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/MMPlistWriter.h"
#include "tests/support/PlistFixture.h"
#include "tests/support/ResourceFixture.h"

namespace uikit {

// "config/word.dat": a root dictionary with the entry "Words".
inline marmot::MMPlistValue wordsPlist(const std::vector<std::pair<std::string, std::string>>& words)
{
    marmot::MMPlistValue table = marmot::MMPlistValue::makeDictionary();
    for (const auto& w : words) table.set(w.first, marmot::MMPlistValue::makeString(w.second));
    marmot::MMPlistValue root = marmot::MMPlistValue::makeDictionary();
    root.set("Version", marmot::MMPlistValue::makeString("1"));
    root.set("Words", table);
    return root;
}

inline void writePlist(const marmot::test::ResourceFixture& files, const std::string& relative,
                       const marmot::MMPlistValue& root, bool binary)
{
    files.writeResource(relative, binary ? marmot::test::binaryPlist(root) : marmot::MMPlistWriter::toXML(root));
}

// Writes word.dat with the given texts and loads the key-to-text table afresh.
inline void loadWords(const marmot::test::ResourceFixture& files,
                      const std::vector<std::pair<std::string, std::string>>& words)
{
    writePlist(files, "config/word.dat", wordsPlist(words), false);
    WordController::destroyInstanceForTests();
    WordController::GetInstance()->loadData();
}

// Templates by kind and id; an id not in a kind's rows gives the kind's
// fallback row when one is set, as the game tables do.
class TemplateTables {
public:
    TemplateTables()
    {
        for (int k = 0; k < TemplateLookup::KindCount; ++k) {
            auto kind = static_cast<TemplateLookup::Kind>(k);
            TemplateLookup::setFinder(kind, [this, kind](const std::string& id, int variant, TemplateRecord& out) {
                variants.push_back(variant);
                auto& rows = m_rows[kind];
                auto it = rows.find(id);
                if (it != rows.end()) {
                    out = it->second;
                    return true;
                }
                auto fallback = m_fallback.find(kind);
                if (fallback == m_fallback.end()) return false;
                out = fallback->second;
                return true;
            });
        }
    }
    ~TemplateTables() { TemplateLookup::reset(); }

    TemplateTables(const TemplateTables&) = delete;
    TemplateTables& operator=(const TemplateTables&) = delete;

    TemplateTables& add(TemplateLookup::Kind kind, const std::string& id, const std::string& name,
                        const std::string& code, const std::string& quality, const std::string& description = "",
                        const std::string& awardToString = "")
    {
        m_rows[kind][id] = TemplateRecord{name, code, quality, description, id, awardToString};
        return *this;
    }
    TemplateTables& fallback(TemplateLookup::Kind kind, const std::string& id, const std::string& name)
    {
        m_fallback[kind] = TemplateRecord{name, "code" + id, "0", "", id, ""};
        return *this;
    }

    // Variants the finders were asked with, in order (the mount kind).
    std::vector<int> variants;

private:
    std::map<TemplateLookup::Kind, std::map<std::string, TemplateRecord>> m_rows;
    std::map<TemplateLookup::Kind, TemplateRecord> m_fallback;
};

// The tables most award tests use.
inline void fillGameTables(TemplateTables& tables)
{
    tables.add(TemplateLookup::Companion, "10005", "青云子", "npc105", "3", "剑修")
        .add(TemplateLookup::SoulStone, "10005", "青云子", "npc105", "3", "魂石")
        .add(TemplateLookup::MagicItem, "20001", "紫金铃", "magic201", "4", "法宝")
        .add(TemplateLookup::Equipment, "30001", "青锋剑", "equip301", "2", "武器")
        .add(TemplateLookup::Item, "40001", "回春丹", "item401", "1", "丹药")
        .add(TemplateLookup::Item, "40002", "金创药", "item402", "1", "药")
        .add(TemplateLookup::Item, "40094", "银两", "item026", "0", "银")
        .add(TemplateLookup::Item, "45001", "礼包", "item450", "2", "礼包", "7:40001:2|7:40002:1")
        .add(TemplateLookup::Mount, "50001", "白鹿", "horse501", "3", "坐骑")
        .add(TemplateLookup::Talent, "601", "锋锐", "", "4", "攻击提高10%");
}

}  // namespace uikit
