/*
 * Keeps activity state in memory: two tables keyed by text and filled from CSV rows, and a list of
 * shop offers that is emptied and refilled. The containers are created with the manager and
 * released with it, so the loaders and getters use them without null checks.
 */
#include "Classes/main/manager/ActivityManager.h"

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Singleton.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"

namespace {

// Takes a reference at creation, so the container lasts until the destructor's matching release.
template <typename T>
T* kept(T* container)
{
    container->retain();
    return container;
}

}  // namespace

ActivityManager::ActivityManager()
    : m_vipShopItems(kept(marmot::MMArray::create())),
      m_fateItemDic(kept(marmot::MMDictionary::create())),
      m_rechargeAwardDic(kept(marmot::MMDictionary::create()))
{
}

ActivityManager::~ActivityManager()
{
    m_vipShopItems->release();
    m_fateItemDic->release();
    m_rechargeAwardDic->release();
}

void ActivityManager::initFateItem(CSVFile*, ConfigHelper* helper)
{
    ConfigHelper::forEachRow(helper, "ActivityManager", "XLuck.csv", [this](ConfigHelper& row) {
        auto* fate = new FateItemData();
        row.CSVRead("id", fate->id);
        row.CSVRead("fateType", fate->fateType);
        row.CSVRead("name", fate->name);
        row.CSVRead("describe1", fate->describe1);
        row.CSVRead("describe2", fate->describe2);
        row.CSVRead("itemID", fate->itemID);
        row.CSVRead("itemCount", fate->itemCount);
        m_fateItemDic->setObject(fate, fate->id);  // a later row of the same id wins
        // Gives up the reference from new, leaving the dictionary as the owner.
        fate->release();
    });
}

void ActivityManager::initRechargeAward(CSVFile*, ConfigHelper* helper)
{
    ConfigHelper::forEachRow(helper, "ActivityManager", "DRward.csv", [this](ConfigHelper& row) {
        auto* award = new RechargeAwardData();
        row.CSVRead("reward", award->reward);
        row.CSVRead("awardStr", award->awardStr);
        // Keyed by the reward text, which must match the keys in getRechargeAwardDataByType for a
        // row to be found.
        m_rechargeAwardDic->setObject(award, award->reward);
        award->release();
    });
}

// Translates the kind into a table key, so RechargeAward_DailyFirst looks up "2032". The result is
// borrowed from the dictionary.
RechargeAwardData* ActivityManager::getRechargeAwardDataByType(RechargeAwardType kind)
{
    const char* key = "";
    switch (kind) {
    case RechargeAward_First: key = "2026"; break;
    case RechargeAward_Second: key = "2029"; break;
    case RechargeAward_DailyFirst: key = "2032"; break;
    case RechargeAward_MonthCard: key = "4178"; break;
    default: break;
    }
    return dynamic_cast<RechargeAwardData*>(m_rechargeAwardDic->objectForKey(key));
}

// Empties the list but keeps the array itself, so a pointer from getVIPShopItemList still works
// afterwards.
void ActivityManager::releaseVIPShopItemList()
{
    m_vipShopItems->removeAllObjects();
}

void ActivityManager::addVIPShopItemData(VIPShopItemData* item)
{
    if (item == nullptr) return;
    m_vipShopItems->addObject(item);
}

void ActivityManager::resetForTests()
{
    Singleton<ActivityManager>::release();
}
