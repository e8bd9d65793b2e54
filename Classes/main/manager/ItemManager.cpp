#include "Classes/main/manager/ItemManager.h"

#include <cstdlib>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/main/object/Mifa.h"
#include "Classes/main/object/WuGong.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"

namespace {

ItemManager* s_instance = nullptr;

// Makes a container the manager can keep: the retain taken here is the reference that the
// destructor gives back.
template <typename T>
T* retained()
{
    T* container = T::create();
    container->retain();
    return container;
}

// Every row of "config/<file>".
template <typename PerRow>
void readTable(ConfigHelper* helper, const char* file, PerRow perRow)
{
    ConfigHelper::forEachRow(helper, "ItemManager", file, perRow);
}

// A table text that holds a value other than zero ("" counts as 0).
bool nonZero(const std::string& text)
{
    // Compares text, not a number, so "00" or "0.0" would count as a value other than zero.
    return !text.empty() && text != "0";
}

template <typename T>
T* lookup(marmot::MMDictionary* table, const std::string& id, const char* fallback)
{
    if (table == nullptr) return nullptr;
    if (auto* found = dynamic_cast<T*>(table->objectForKey(id))) return found;
    return fallback ? dynamic_cast<T*>(table->objectForKey(fallback)) : nullptr;
}

// The index counts from 0, while levels count from 1; callers subtract one before they come here.
marmot::MMString* entry(marmot::MMArray* list, int index)
{
    if (list == nullptr || index < 0 || static_cast<unsigned int>(index) >= list->count()) return nullptr;
    return dynamic_cast<marmot::MMString*>(list->objectAtIndex(static_cast<unsigned int>(index)));
}

// The texts every template record offers.
template <typename T>
void fillCommon(const T& kind, TemplateRecord& out)
{
    // Works on any class with these four fields, without a common base. Quality is left to the
    // finders, because the secret art loader reads no such column.
    out.typeId = kind.id;
    out.name = kind.name;
    out.code = kind.code;
    out.description = kind.description;
}

}  // namespace

ItemManager* ItemManager::shareManager()
{
    if (s_instance == nullptr) s_instance = new ItemManager();
    return s_instance;
}

void ItemManager::destroyForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

// All containers exist from construction on, so loaders and getters can use them before any table
// was read and then see them empty.
ItemManager::ItemManager()
{
    m_equips = retained<marmot::MMDictionary>();
    m_magics = retained<marmot::MMDictionary>();
    m_items = retained<marmot::MMDictionary>();
    m_mifas = retained<marmot::MMDictionary>();
    for (auto& list : m_magicExp) list = retained<marmot::MMArray>();
    m_strengthenMultiples = retained<marmot::MMArray>();
    m_strengthenTotals = retained<marmot::MMArray>();
    m_saleList = retained<marmot::MMArray>();
}

ItemManager::~ItemManager()
{
    MM_SAFE_RELEASE(m_equips);
    MM_SAFE_RELEASE(m_magics);
    MM_SAFE_RELEASE(m_items);
    MM_SAFE_RELEASE(m_mifas);
    for (auto& list : m_magicExp) MM_SAFE_RELEASE(list);
    MM_SAFE_RELEASE(m_strengthenMultiples);
    MM_SAFE_RELEASE(m_strengthenTotals);
    MM_SAFE_RELEASE(m_saleList);
}

// ---- Loaders ----

void ItemManager::initEquip(CSVFile*, ConfigHelper* helper)
{
    readTable(helper, "XEquip.csv", [this](ConfigHelper& row) {
        auto* equip = new Equipe();
        row.CSVRead("id", equip->id);
        row.CSVRead("name", equip->name);
        row.CSVRead("description", equip->description);
        row.CSVRead("type", equip->type);
        row.CSVRead("quality", equip->quality);
        row.CSVRead("code", equip->code);
        row.CSVRead("baseAttack", equip->baseAttack);
        row.CSVRead("baseDefense", equip->baseDefense);
        row.CSVRead("baseHp", equip->baseHp);
        row.CSVRead("baseMagic", equip->baseMagic);
        row.CSVRead("baseStrengthenCost", equip->baseStrengthenCost);
        // The main stat grows by the first growth column that is not "0";
        // an empty one ends the search.
        row.CSVRead("attackGrowth", equip->growth);
        // Each later column is read only while the text is still "0": attackGrowth "0" and
        // defenseGrowth "12" give "12", and hpGrowth is not looked at. The record does not tell
        // which column won; if all three are "0", it stays "0".
        if (equip->growth == "0") row.CSVRead("defenseGrowth", equip->growth);
        if (equip->growth == "0") row.CSVRead("hpGrowth", equip->growth);
        row.CSVRead("talentTypeId", equip->talentTypeId);
        row.CSVRead("gallaryIndex", equip->gallaryIndex);
        row.CSVRead("canDessemble", equip->canDessemble);
        m_equips->setObject(equip, equip->id);
        // The dictionary has its own reference, so the template lives on under its id after this
        // release.
        equip->release();
    });
}

void ItemManager::initEquipLvUpCost(CSVFile*, ConfigHelper* helper)
{
    readTable(helper, "XEquipStrengthen.csv", [this](ConfigHelper& row) {
        std::string multiple;
        std::string total;
        row.CSVRead("strengthenMultiple", multiple);
        row.CSVRead("total", total);
        // Both lists get an entry for every row, even when a text is empty. That keeps them
        // equally long, with row n at index n - 1 in each, which getEquipLvUpCost relies on.
        m_strengthenMultiples->addObject(marmot::MMString::create(multiple));
        m_strengthenTotals->addObject(marmot::MMString::create(total));
    });
}

void ItemManager::initMagic(CSVFile*, ConfigHelper* helper)
{
    readTable(helper, "XMagic.csv", [this](ConfigHelper& row) {
        auto* magic = new WuGong();
        row.CSVRead("id", magic->id);
        row.CSVRead("code", magic->code);
        row.CSVRead("name", magic->name);
        row.CSVRead("description", magic->description);
        row.CSVRead("affectScope", magic->affectScope);
        row.CSVRead("quality", magic->quality);
        row.CSVRead("category", magic->category);
        row.CSVRead("performType", magic->performType);
        row.CSVRead("triggerProbability", magic->triggerProbability);
        row.CSVRead("increment", magic->increment);
        row.CSVRead("basePower", magic->basePower);
        row.CSVRead("baseAttack", magic->baseAttack);
        row.CSVRead("baseDefense", magic->baseDefense);
        row.CSVRead("baseHp", magic->baseHp);
        row.CSVRead("baseMagic", magic->baseMagic);
        row.CSVRead("attackGrowth", magic->attackGrowth);
        row.CSVRead("defenseGrowth", magic->defenseGrowth);
        row.CSVRead("hpGrowth", magic->hpGrowth);
        row.CSVRead("magicGrowth", magic->magicGrowth);
        row.CSVRead("baseMagicPower", magic->baseMagicPower);
        row.CSVRead("magicPowerIncrement", magic->magicPowerIncrement);
        row.CSVRead("magicPowerType", magic->magicPowerType);
        row.CSVRead("gallaryIndex", magic->gallaryIndex);
        row.CSVRead("canDessemble", magic->canDessemble);
        row.CSVRead("baseBattlePowerGrowth", magic->baseBattlePowerGrowth);
        row.CSVRead("baseBattlePower", magic->baseBattlePower);
        // The last base stat that is not zero, in the order attack, defense,
        // magic, hp, is the kind's main stat.
        const struct {
            const std::string& value;
            int type;
        } stats[] = {{magic->baseAttack, 1}, {magic->baseDefense, 2}, {magic->baseMagic, 3}, {magic->baseHp, 4}};
        // Has to run after the base stats were read, since the array refers to the record's own
        // strings. There is no early exit, so a later stat overwrites an earlier one: attack "10",
        // defense "0", magic "0" and hp "200" end as type 4 with value "200". If no stat
        // qualifies, the main stat fields keep their constructor values.
        for (const auto& stat : stats) {
            if (nonZero(stat.value)) {
                magic->mainBaseType = stat.type;
                magic->mainBaseValue = stat.value;
            }
        }
        m_magics->setObject(magic, magic->id);
        magic->release();
    });
}

void ItemManager::initMagicExp(CSVFile*, ConfigHelper* helper)
{
    // Column of each quality, 0 to 5.
    static const char* const kColumns[6] = {"talismanEXPD", "talismanEXPB", "talismanEXPY",
                                            "talismanEXPJ", "talismanEXPS", "talismanEXPSS"};
    readTable(helper, "XMagicExp.csv", [this](ConfigHelper& row) {
        // The quality number is both the column index and the list index, so the order of kColumns
        // must not change. Every row adds one text to each of the six lists.
        for (int quality = 0; quality < 6; ++quality) {
            std::string value;
            row.CSVRead(kColumns[quality], value);
            m_magicExp[quality]->addObject(marmot::MMString::create(value));
        }
    });
    // All six lists grow together, so the length of any one is the number of levels. It is taken
    // after the read because getMagicWeaponExp clamps to it; a table that gave no rows leaves 0.
    m_magicLevelCount = static_cast<int>(m_magicExp[3]->count());
}

void ItemManager::initItems(CSVFile*, ConfigHelper* helper)
{
    readTable(helper, "XItem.csv", [this](ConfigHelper& row) {
        auto* item = new sClient::Item();
        // The three flags share one scratch text: a flag column the file
        // lacks repeats the flag read before it.
        std::string flag;
        row.CSVRead("id", item->id);
        row.CSVRead("name", item->name);
        row.CSVRead("description", item->description);
        row.CSVRead("code", item->code);
        row.CSVRead("subType", item->subType);
        row.CSVRead("maxIncrease", item->maxIncrease);
        row.CSVRead("price", item->price);
        row.CSVRead("dollar", item->dollar);
        row.CSVRead("originalDollar", item->originalDollar);
        row.CSVRead("inShop", flag);
        // Any text but "0" switches the flag on, an empty one included, unlike nonZero above.
        item->inShop = flag != "0";
        row.CSVRead("inOffer", flag);
        item->inOffer = flag != "0";
        row.CSVRead("vipLevel", item->vipLevel);
        row.CSVRead("operation", item->operation);
        row.CSVRead("consumeItemId", item->consumeItemId);
        row.CSVRead("sortIndex", item->sortIndex);
        row.CSVRead("panelType", item->panelType);
        row.CSVRead("panelTab", item->panelTab);
        row.CSVRead("quality", item->quality);
        row.CSVRead("useLv", item->useLv);
        // The order of the flag reads matters because of the shared text: without this column the
        // item takes over the inOffer value, not the inShop one.
        row.CSVRead("canOpenBatch", flag);
        item->canOpenBatch = flag != "0";
        row.CSVRead("useLimitCount", item->useLimitCount);
        row.CSVRead("awardToString", item->awardToString);
        row.CSVRead("awardShowString", item->awardShowString);
        m_items->setObject(item, item->id);
        item->release();
    });
}

// Secret arts go into their own dictionary, so an id used here may also exist among the items or
// magic without a clash.
void ItemManager::initMifa(CSVFile*, ConfigHelper* helper)
{
    readTable(helper, "XSkill.csv", [this](ConfigHelper& row) {
        auto* mifa = new Mifa();
        row.CSVRead("id", mifa->id);
        row.CSVRead("code", mifa->code);
        row.CSVRead("name", mifa->name);
        row.CSVRead("description", mifa->description);
        row.CSVRead("addPower", mifa->addPower);
        row.CSVRead("code1", mifa->code1);
        m_mifas->setObject(mifa, mifa->id);
        mifa->release();
    });
}

// ---- Templates ----

Equipe* ItemManager::getEquipByType(const std::string& typeId) const
{
    // Lends out the shared template; a change made through this pointer shows up in every later
    // look-up. copyEquipByType gives a separate record to modify.
    return lookup<Equipe>(m_equips, typeId, kFallbackEquip);
}

sClient::Item* ItemManager::getItemByType(const std::string& typeId) const
{
    return lookup<sClient::Item>(m_items, typeId, kFallbackItem);
}

WuGong* ItemManager::getWuGongByType(const std::string& typeId) const
{
    return lookup<WuGong>(m_magics, typeId, kFallbackMagic);
}

Mifa* ItemManager::getMifaByType(const std::string& id) const
{
    return lookup<Mifa>(m_mifas, id, nullptr);
}

Equipe* ItemManager::copyEquipByType(const std::string& typeId) const
{
    const Equipe* found = getEquipByType(typeId);
    return found ? found->copy() : nullptr;
}

sClient::Item* ItemManager::copyItemByType(const std::string& typeId) const
{
    const sClient::Item* found = getItemByType(typeId);
    return found ? found->copy() : nullptr;
}

sClient::SaleItemData* ItemManager::getSaleItemByType(const std::string& typeId) const
{
    const auto* kind = dynamic_cast<sClient::Item*>(m_items->objectForKey(typeId));
    if (kind == nullptr) return nullptr;
    // The caller owns the one reference from new. addSaleItem takes another for the list, so the
    // caller still has to release its own.
    auto* entry = new sClient::SaleItemData();
    entry->id = kind->id;
    entry->name = kind->name;
    entry->code = kind->code;
    entry->description = kind->description;
    // The fields are copied by hand, so a field added to Item reaches the sale entries only with a
    // line of its own here.
    entry->subType = kind->subType;
    entry->price = kind->price;
    entry->dollar = kind->dollar;
    entry->originalDollar = kind->originalDollar;
    entry->inShop = kind->inShop;
    entry->inOffer = kind->inOffer;
    entry->vipLevel = kind->vipLevel;
    entry->operation = kind->operation;
    entry->consumeItemId = kind->consumeItemId;
    entry->sortIndex = kind->sortIndex;
    entry->panelType = kind->panelType;
    entry->panelTab = kind->panelTab;
    entry->quality = kind->quality;
    entry->useLv = kind->useLv;
    entry->canOpenBatch = kind->canOpenBatch;
    entry->awardToString = kind->awardToString;
    entry->mainStatType = kind->mainStatType;
    return entry;
}

void ItemManager::addSaleItem(sClient::SaleItemData* entry)
{
    if (entry == nullptr) return;
    if (m_saleList == nullptr) m_saleList = retained<marmot::MMArray>();
    m_saleList->addObject(entry);
}

void ItemManager::releaseSaleItemList()
{
    // Empties the list but keeps the array object, so new entries can be added right away.
    if (m_saleList) m_saleList->removeAllObjects();
}

MagicWeapon* ItemManager::copyMagicByType(const std::string& typeId) const
{
    const WuGong* kind = getWuGongByType(typeId);
    if (kind == nullptr) return nullptr;
    auto* magic = new MagicWeapon();
    magic->id = kind->id;
    magic->code = kind->code;
    magic->name = kind->name;
    magic->description = kind->description;
    magic->basePower = kind->basePower;
    magic->baseAttack = kind->baseAttack;
    magic->baseDefense = kind->baseDefense;
    magic->baseHp = kind->baseHp;
    magic->baseMagic = kind->baseMagic;
    magic->quality = kind->quality;
    magic->category = kind->category;
    magic->affectScope = kind->affectScope;
    magic->increment = kind->increment;
    magic->attackGrowth = kind->attackGrowth;
    magic->defenseGrowth = kind->defenseGrowth;
    magic->hpGrowth = kind->hpGrowth;
    magic->magicGrowth = kind->magicGrowth;
    magic->baseMagicPower = kind->baseMagicPower;
    magic->magicPowerIncrement = kind->magicPowerIncrement;
    magic->magicPowerType = kind->magicPowerType;
    magic->performType = kind->performType;
    // The kind's main stat stands in as the buff until the server's record.
    magic->buffValue = kind->mainBaseValue;
    // Type and value have to come from the same stat: a kind whose main stat is type 4 with "200"
    // starts with buffType 4 and buffValue "200".
    magic->buffType = kind->mainBaseType;
    magic->canDessemble = kind->canDessemble;
    magic->baseBattlePower = kind->baseBattlePower;
    magic->baseBattlePowerGrowth = kind->baseBattlePowerGrowth;
    return magic;
}

// ---- Strengthen and experience ----

marmot::MMString* ItemManager::getEquipLvUpCost(const std::string& level, bool multiple) const
{
    const int n = strtoi(level);
    marmot::MMArray* rows = multiple ? m_strengthenMultiples : m_strengthenTotals;
    // Level 0, negative levels and an unread table answer the text "0", so callers can show the
    // result without a null test.
    if (n <= 0 || rows->count() == 0) return marmot::MMString::create("0");
    const int last = static_cast<int>(rows->count());
    // With 50 rows, level 1 reads index 0, level 50 index 49, and level 80 is held at index 49 as
    // well.
    marmot::MMString* value = entry(rows, (n > last ? last : n) - 1);
    return value ? value : marmot::MMString::create("0");
}

int ItemManager::getEquipLvUpLevelCount() const
{
    // Either strengthen list would give this count, since the loader adds to both for each row.
    return static_cast<int>(m_strengthenTotals->count());
}

marmot::MMString* ItemManager::getMagicWeaponExp(const std::string& quality, const std::string& level) const
{
    // Accepts exactly one digit from 0 to 5. The size test comes first so that an empty text is
    // never indexed, and the range keeps the subtraction below within the six lists.
    if (quality.size() != 1 || quality[0] < '0' || quality[0] > '5') return nullptr;
    int n = strtoi(level);
    // Too high a level is held at the last one: with 100 rows, quality "3" and level "120" read
    // index 99 of list 3. Before the table is read the count is 0, so every level ends at 0 or
    // below and gives null. Unlike getEquipLvUpCost, this method has no "0" text for such cases.
    if (n > m_magicLevelCount) n = m_magicLevelCount;
    if (n <= 0) return nullptr;
    return entry(m_magicExp[quality[0] - '0'], n - 1);
}

// ---- Template finders ----

void ItemManager::installTemplateFinders()
{
    // The finders capture nothing and read s_instance on every call, so they may be installed
    // before the manager is created and answer false while there is none. They write to the record
    // only after a template was found.
    TemplateLookup::setFinder(TemplateLookup::MagicItem, [](const std::string& id, int, TemplateRecord& out) {
        const WuGong* kind = s_instance ? s_instance->getWuGongByType(id) : nullptr;
        if (kind == nullptr) return false;
        fillCommon(*kind, out);
        out.quality = kind->quality;
        out.baseBattlePower = kind->baseBattlePower;
        out.magicPowerType = kind->magicPowerType;
        return true;
    });
    TemplateLookup::setFinder(TemplateLookup::Equipment, [](const std::string& id, int, TemplateRecord& out) {
        const Equipe* equip = s_instance ? s_instance->getEquipByType(id) : nullptr;
        if (equip == nullptr) return false;
        fillCommon(*equip, out);
        out.quality = equip->quality;
        // The slot type is added only by this finder; the magic, item and secret art ones leave
        // equipType as the caller passed it.
        out.equipType = equip->type;
        return true;
    });
    TemplateLookup::setFinder(TemplateLookup::Item, [](const std::string& id, int, TemplateRecord& out) {
        const sClient::Item* item = s_instance ? s_instance->getItemByType(id) : nullptr;
        if (item == nullptr) return false;
        fillCommon(*item, out);
        out.quality = item->quality;
        // Copies the award text and sort position so that users of the lookup need not know the
        // Item class.
        out.awardToString = item->awardToString;
        out.sortIndex = item->sortIndex;
        return true;
    });
    TemplateLookup::setFinder(TemplateLookup::SecretArt, [](const std::string& id, int, TemplateRecord& out) {
        const Mifa* mifa = s_instance ? s_instance->getMifaByType(id) : nullptr;
        if (mifa == nullptr) return false;
        // Only the four common texts are known for a secret art; quality and the other fields of
        // the record stay as they came in.
        fillCommon(*mifa, out);
        return true;
    });
}
