/*
 * Supplies the UI kit's tests with texts and template records without the game's own tables. The
 * texts go through a real file that WordController then loads, while the templates stay in memory
 * behind finders that TemplateTables registers for its lifetime. Rows may be added at any time in
 * that life, because the finders search the maps at each call.
 */
#include "tests/support/game/UiKitFixtures.h"

#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "marmot/support/MMPlistWriter.h"
#include "tests/support/PlistFixture.h"

namespace uikit {

marmot::MMPlistValue wordsPlist(const std::vector<std::pair<std::string, std::string>>& words)
{
    marmot::MMPlistValue table = marmot::MMPlistValue::makeDictionary();
    for (const auto& w : words) table.set(w.first, marmot::MMPlistValue::makeString(w.second));
    marmot::MMPlistValue root = marmot::MMPlistValue::makeDictionary();
    root.set("Version", marmot::MMPlistValue::makeString("1"));
    root.set("Words", table);
    return root;
}

void writePlist(const marmot::test::ResourceFixture& files, const std::string& relative,
                const marmot::MMPlistValue& root, bool binary)
{
    files.writeResource(relative, binary ? marmot::test::binaryPlist(root) : marmot::MMPlistWriter::toXML(root));
}

void loadWords(const marmot::test::ResourceFixture& files,
               const std::vector<std::pair<std::string, std::string>>& words)
{
    // The file has to be in place before the load, and the old controller is dropped first so that
    // no texts of an earlier test remain.
    writePlist(files, "config/word.dat", wordsPlist(words), false);
    WordController::destroyInstanceForTests();
    WordController::GetInstance()->loadData();
    GameManager::installLowerLayerHooks();
}

TemplateTables::TemplateTables()
{
    // Needs the kinds to be numbered from 0 to KindCount without gaps. The finders capture this
    // object's address, which is why the class cannot be copied.
    for (int k = 0; k < TemplateLookup::KindCount; ++k) {
        auto kind = static_cast<TemplateLookup::Kind>(k);
        TemplateLookup::setFinder(kind, [this, kind](const std::string& id, int variant, TemplateRecord& out) {
            // Recorded before the search, so lookups that find nothing are logged too.
            variants.push_back(variant);
            auto& rows = m_rows[kind];
            auto it = rows.find(id);
            if (it != rows.end()) {
                out = it->second;
                return true;
            }
            auto fallback = m_fallback.find(kind);
            // With neither a row nor a fallback the lookup fails and the caller's record is left
            // untouched.
            if (fallback == m_fallback.end()) return false;
            out = fallback->second;
            return true;
        });
    }
}

TemplateTables::~TemplateTables()
{
    // Runs before the maps are destroyed, so no finder is left pointing at a dead fixture.
    TemplateLookup::reset();
}

TemplateTables& TemplateTables::add(TemplateLookup::Kind kind, const std::string& id, const std::string& name,
                                    const std::string& code, const std::string& quality,
                                    const std::string& description, const std::string& awardToString)
{
    // The record is filled by position, with the id fifth. Adding the same id again replaces the
    // earlier row.
    m_rows[kind][id] = TemplateRecord{name, code, quality, description, id, awardToString};
    return *this;
}

TemplateTables& TemplateTables::fallback(TemplateLookup::Kind kind, const std::string& id, const std::string& name)
{
    // The record keeps its own id, not the one asked for: with a fallback of 40001, looking up
    // 99999 gives typeId 40001 and code "code40001".
    m_fallback[kind] = TemplateRecord{name, "code" + id, "0", "", id, ""};
    return *this;
}

TemplateTables& TemplateTables::record(TemplateLookup::Kind kind, const TemplateRecord& row, bool asFallback)
{
    m_rows[kind][row.typeId] = row;
    if (asFallback) m_fallback[kind] = row;
    return *this;
}

void fillGameTables(TemplateTables& tables)
{
    // Companion and soul stone can share 10005 because rows are kept per kind. No fallback is set
    // here, so other ids are not found unless the test adds one.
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
