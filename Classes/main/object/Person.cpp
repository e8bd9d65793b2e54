/*
 * Builds and tears down the player record, stamps the recruit countdowns and looks up collection
 * awards. The constructor makes the lists the record owns and the destructor gives them back,
 * while the demon-lord record appears only on first request. The three countdown setters and
 * wallClock read one replaceable clock, shared by the whole process, so remaining times stay
 * comparable with their base times.
 */
#include "Classes/main/object/Person.h"

#include <ctime>

#include "Classes/main/controller/WordController.h"
#include "Classes/main/object/CollectHeroAward.h"
#include "Classes/main/object/YuekaData.h"
#include "Classes/main/object/ZhumoData.h"
#include "marmot/cocoa/MMArray.h"

namespace {

int64_t systemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Never null, since setClockForTests puts systemClock back for a null argument; callers therefore
// call it unchecked.
int64_t (*s_clock)() = systemClock;

marmot::MMArray* newList()
{
    auto* list = marmot::MMArray::create();
    // This reference belongs to the record and is paired with the release in ~Person.
    list->retain();
    return list;
}

}  // namespace

Person::Person()
    : topUpAwards(newList()),
      costAwards(newList()),
      onceTopUpAwards(newList()),
      gemSaleItems(newList()),
      treasureAwards(newList()),
      topConsumptionList(newList()),
      topConsumptionAwards(newList()),
      announcements(newList()),
      sectShopItems(newList()),
      sectRankInfos(newList()),
      sectCreditAwards(newList()),
      yuekaData(new YuekaData()),
      m_npcList(newList()),
      m_equipNpcList(newList()),
      m_unEquipNpcList(newList()),
      m_equipNpcSnapshot(newList()),
      m_unEquipNpcSnapshot(newList()),
      m_equipList(newList()),
      m_wugongList(newList()),
      m_itemList(newList()),
      m_horseList(newList()),
      m_soulNpcList(newList()),
      m_friendsList(newList()),
      m_mailList(newList()),
      m_speakMsgList(newList()),
      m_boughtVipGiftList(newList()),
      m_shilianchouNpcIdArr(newList()),
      m_shilianchouAwardArr(newList()),
      m_unEquipMagicList(newList()),
      m_levelUpMagicList(newList()),
      m_choiceHorseList(newList())
{
    sectJob = WordController::GetInstance()->GetWordByKey("None");
}

Person::~Person()
{
    // A list made with newList must also stand here, or it leaks. collectAwards stays out because
    // the record holds no reference to it.
    marmot::MMArray* lists[] = {topUpAwards,          costAwards,         onceTopUpAwards,     gemSaleItems,
                                treasureAwards,       topConsumptionList, topConsumptionAwards, announcements,
                                sectShopItems,        sectRankInfos,      sectCreditAwards,    m_npcList,
                                m_equipNpcList,       m_unEquipNpcList,   m_equipNpcSnapshot,  m_unEquipNpcSnapshot,
                                m_equipList,          m_wugongList,       m_itemList,          m_horseList,
                                m_soulNpcList,        m_friendsList,      m_mailList,          m_speakMsgList,
                                m_boughtVipGiftList,  m_shilianchouNpcIdArr, m_shilianchouAwardArr,
                                m_unEquipMagicList,   m_levelUpMagicList, m_choiceHorseList};
    for (marmot::MMArray* list : lists) list->release();
    MM_SAFE_RELEASE(yuekaData);
    if (m_zhumoData) m_zhumoData->release();
}

ZhumoData* Person::getZhumoData()
{
    if (m_zhumoData == nullptr) {
        m_zhumoData = ZhumoData::create();
        // Keeps the object alive between calls; the destructor drops this reference if it was ever
        // taken.
        m_zhumoData->retain();
    }
    return m_zhumoData;
}

void Person::setNextRecruitLowTime(long value)
{
    NextRecruitLowTime = value;
    // The base time moves with each new value, even an equal one. With 600 set at clock 1000, the
    // draw is free at 1600, so at 1250 there are 350 seconds left.
    setBaseLowTime(static_cast<long>(s_clock()));
}

void Person::setNextRecruitMiddleTime(long value)
{
    NextRecruitMiddleTime = value;
    setBaseMiddleTime(static_cast<long>(s_clock()));
}

void Person::setNextRecruitHighTime(long value)
{
    NextRecruitHighTime = value;
    setBaseHighTime(static_cast<long>(s_clock()));
}

int64_t Person::wallClock()
{
    return s_clock();
}

void Person::setClockForTests(int64_t (*clock)())
{
    s_clock = clock ? clock : systemClock;
}

void Person::initMyData()
{
    setHaveGetFansData(false);
    setHaveGetFriendList(false);
}

CollectHeroAward* Person::getCollectAwardDataByID(const std::string& awardId)
{
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(collectAwards, object)
    {
        auto* row = dynamic_cast<CollectHeroAward*>(object);
        // Rows of another class are skipped, and the first match wins if an id occurs twice.
        if (row && row->id == awardId) return row;
    }
    return nullptr;
}
