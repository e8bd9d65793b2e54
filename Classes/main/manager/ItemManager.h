#pragma once

#include <string>

namespace marmot {
class MMArray;
class MMDictionary;
class MMString;
}  // namespace marmot

namespace sClient {
class Item;
class SaleItemData;
}

class CSVFile;
class ConfigHelper;
class Equipe;
class MagicWeapon;
class Mifa;
class WuGong;

// Keeper of the static item data: the templates of equipment, magic items,
// bag items and secret arts, the equipment strengthen table and the magic
// item experience table, read once at start-up (GameManager::initConfig);
// read-only afterwards but for the magic level-cap flag. It also holds the
// shop's timed-sale list and end time for the shop. Main thread only; one
// instance for the process.
class ItemManager {
public:
    // Fallback template ids of the three lookups that have one.
    static constexpr const char* kFallbackEquip = "30012";
    static constexpr const char* kFallbackItem = "40095";
    static constexpr const char* kFallbackMagic = "20001";

    // Made on the first call; never destroyed but by tests.
    static ItemManager* shareManager();
    // Tests: forgets the instance and its tables.
    static void destroyForTests();
    // The finders through which the UI kit and the battle read magic item,
    // equipment, item and secret-art templates (TemplateLookup). Start-up
    // installs them once; they read whichever instance exists.
    static void installTemplateFinders();

    // ---- Table loaders (start-up; the first argument is not read; a null
    // helper reads through one of the loader's own). A table that cannot be
    // read leaves its container empty, with a log line. ----
    void initEquip(CSVFile* unused, ConfigHelper* helper);          // "XEquip.csv"
    void initEquipLvUpCost(CSVFile* unused, ConfigHelper* helper);  // "XEquipStrengthen.csv"
    void initMagic(CSVFile* unused, ConfigHelper* helper);          // "XMagic.csv"
    void initMagicExp(CSVFile* unused, ConfigHelper* helper);       // "XMagicExp.csv"
    void initItems(CSVFile* unused, ConfigHelper* helper);          // "XItem.csv"
    void initMifa(CSVFile* unused, ConfigHelper* helper);           // "XSkill.csv"

    // ---- Templates (borrowed; never change them). An unknown id gives the
    // table's fallback template; null when that is missing too. ----
    Equipe* getEquipByType(const std::string& typeId) const;
    sClient::Item* getItemByType(const std::string& typeId) const;
    WuGong* getWuGongByType(const std::string& typeId) const;
    // No fallback: null for an unknown id.
    Mifa* getMifaByType(const std::string& id) const;
    // The item templates by type id (borrowed).
    marmot::MMDictionary* getAllItems() const { return m_items; }

    // ---- Owned records made from a template (with its fallback): one
    // reference, owned by the caller, not autoreleased; null when even the
    // fallback is missing. ----
    Equipe* copyEquipByType(const std::string& typeId) const;
    sClient::Item* copyItemByType(const std::string& typeId) const;
    // The kind's values plus its main base stat as the buff, until the
    // server's record replaces it.
    MagicWeapon* copyMagicByType(const std::string& typeId) const;

    // ---- Strengthen and experience tables ----
    // Row n describes level n. `multiple`: the multiple of one step at that
    // level, else the running total up to it. Level 0 or below, or text that
    // is no number, gives "0"; a level past the table gives its last row.
    // Borrowed (or autoreleased for "0").
    marmot::MMString* getEquipLvUpCost(const std::string& level, bool multiple) const;
    // Levels in the strengthen table.
    int getEquipLvUpLevelCount() const;
    // The experience of a level for a quality "0" to "5" (the total the level
    // needs); the level is lowered to the table's last. Null for another
    // quality or a level of 0 or below. Borrowed.
    marmot::MMString* getMagicWeaponExp(const std::string& quality, const std::string& level) const;
    int getMagicWeaponLevelCount() const { return m_magicLevelCount; }
    void setMagicWeaponLevelMax(bool reached) { m_magicLevelMax = reached; }
    bool getMagicWeaponLevelMax() const { return m_magicLevelMax; }

    // ---- The shop's timed sale (kept here for the shop) ----
    // A new entry (one reference for the caller) with the template of a type
    // id copied and the sale fields at their defaults; null for an unknown id
    // (no fallback: a sale of an unknown kind is skipped).
    sClient::SaleItemData* getSaleItemByType(const std::string& typeId) const;
    // Appends an entry; the list takes its own reference.
    void addSaleItem(sClient::SaleItemData* entry);
    // The entries in the server's order; the same array for the whole run.
    marmot::MMArray* getSaleItemList() const { return m_saleList; }
    // Drops every entry; the list itself stays.
    void releaseSaleItemList();
    // Seconds until the sale ends; the shop counts it down while its sale
    // tab shows, each sale reply overwrites it.
    void setSaleTime(long seconds) { m_saleTime = seconds; }
    long getSaleTime() const { return m_saleTime; }

private:
    ItemManager();
    ~ItemManager();
    ItemManager(const ItemManager&) = delete;
    ItemManager& operator=(const ItemManager&) = delete;

    marmot::MMDictionary* m_equips;
    marmot::MMDictionary* m_magics;
    marmot::MMDictionary* m_items;
    marmot::MMDictionary* m_mifas;
    // Experience arrays by quality 0 to 5.
    marmot::MMArray* m_magicExp[6];
    marmot::MMArray* m_strengthenMultiples;
    marmot::MMArray* m_strengthenTotals;
    marmot::MMArray* m_saleList;
    int m_magicLevelCount = 0;
    bool m_magicLevelMax = false;
    long m_saleTime = 0;
};
