// The temple controller's sect pushes: the sect store, the player's sect
// fields, their toasts and notifications.

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/controller/TempleController.h"
#include "Classes/main/controller/TempleControllerSupport.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/SectarianManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SectRecords.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

using charactercontroller::dec;
using templecontroller::parseBody;

namespace {

// The store for map counts, the temples of one map, job holders and attack reports. The player's
// own sect values, the shop offers and the ranking are kept on Person instead.
SectarianManager* sects()
{
    return Singleton<SectarianManager>::getInstance();
}

// The signed-in player, or null (with a log line naming the handler).
Person* me(const char* handler)
{
    // On null the callers skip just the part that writes to the player; toasts and notifications
    // that follow still run.
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) marmot::MMLog("TempleController::%s: no player record yet", handler);
    return person;
}

// Expects the key of a text, which word() looks up, not the text itself.
void toast(const char* key)
{
    charactercontroller::showToast(charactercontroller::word(key));
}

// "type:typeId:count" of an award preview.
std::string awardText(const Vx::Protocol::Award& award)
{
    // An award of type 2 with template 1001 and count 5 becomes "2:1001:5". The accessor is
    // spelled typeid_() because typeid is a C++ keyword and protobuf adds the underscore.
    return dec(award.entitytype()) + ":" + dec(award.shadowentity().typeid_()) + ":" +
           dec(award.shadowentity().count());
}

// A sect member whose name his row cannot show is left out of a sect list.
const char* shownTemple(const Vx::Protocol::CharacterSectInfo& info)
{
    // Answers with what is lacking, in the form keepShown takes from its test.
    return replybody::lacksName(info.name());
}

// The caller owns the one reference and releases it after passing the record to a list or a
// notification.
TempleOneInfoData* newInfo(const Vx::Protocol::CharacterSectInfo& info)
{
    auto* record = new TempleOneInfoData();
    TempleController::parseTempleOneInfoData(info, record);
    return record;
}

}  // namespace

// No field is tested for presence, so one missing from the message overwrites the record with its
// protobuf default. It therefore suits complete records only and cannot merge a partial update. It
// serves new records as well as one already in the store, which getAttackTempleData refreshes in
// place.
void TempleController::parseTempleOneInfoData(const Vx::Protocol::CharacterSectInfo& info, TempleOneInfoData* record)
{
    if (record == nullptr) return;
    record->id = dec(info.id());
    record->name = info.name();
    record->lv = dec(info.lv());
    record->battlepower = dec(info.battlepower());
    record->templelv = dec(info.templelv());
    record->templedefence = dec(info.templedefence());
    record->mapoftemple = dec(info.mapoftemple());
    record->secttype = dec(info.secttype());
    record->sectcredit = dec(info.sectcredit());
    record->sectfeats = dec(info.sectfeats());
    // Job and title arrive as ready text and are copied unchanged; their numeric ids are kept
    // separately below.
    record->sectjob = info.sectjob();
    record->secttitle = info.secttitle();
    record->costtaofaling = dec(info.costtaofaling());
    record->distance = dec(info.distance());
    record->sectcreditrank = dec(info.sectcreditrank());
    record->rankawardfeatsview = dec(info.rankawardfeatsview());
    record->secttitleid = dec(info.secttitleid());
    record->secttitlelv = dec(info.secttitlelv());
    record->sectjobid = dec(info.sectjobid());
    record->servername = info.servername();
    record->serverid = dec(info.serverid());
}

// Index and count are turned into decimal text, the form the store uses: map 3 with 12 temples
// becomes setMapTempleCount("3", "12"). An index without a row is logged under the calling
// handler's name and otherwise ignored, so one unknown map does not stop the rest of a list.
void TempleController::applyMapCount(int32_t mapIndex, int32_t templeCount, const char* handler)
{
    if (!sects()->setMapTempleCount(dec(mapIndex), dec(templeCount)))
        marmot::MMLog("TempleController::%s: map %d has no sect map row; count not kept", handler, mapIndex);
}

// The sect shop is replaced whole, and an offer is bought by its index: one
// without it is left out, the others kept. A list without the player's feats
// keeps the ones held.
bool TempleController::keepNamedShopItems(replybody::LeftOut& leftOut, Vx::Protocol::GetSectShopItemList* list)
{
    // The result is not used here, because applyShopList tests for the feats itself before writing
    // them.
    leftOut.carries(list->has_nowfeats(), "nowfeats");
    // Both callers stop on false before they touch the player, so the old offers stay in that
    // case.
    return leftOut.keepGood(list->mutable_shopitems(), "shopitems", "its index",
                            [](const Vx::Protocol::SectShopItem& item) { return item.has_index(); });
}

// Serves the list reply and the status inside a purchase reply alike. Its log line names the list
// handler in both cases.
void TempleController::applyShopList(const Vx::Protocol::GetSectShopItemList& list)
{
    Person* person = me("GetSectItemListData");
    if (person == nullptr) return;
    if (list.has_nowfeats()) person->setsectFeats(list.nowfeats());
    // Emptied only after the player is known and the list has passed its filter, since nothing
    // could bring the old offers back.
    person->sectShopItems->removeAllObjects();
    for (const Vx::Protocol::SectShopItem& wire : list.shopitems()) {
        auto* item = new SectaeianitemData();
        item->index = dec(wire.index());
        item->needfeat = dec(wire.needfeat());
        // Only the first preview is shown. The size is tested because reading element 0 of an
        // empty repeated field is out of range.
        if (wire.awardview_size() > 0) {
            item->award = awardText(wire.awardview(0));
        } else {
            item->award.clear();
            marmot::MMLog("TempleController: sect shop offer %d has no award preview", wire.index());
        }
        // The array retains what is added, so the release below drops just the reference from new
        // and the array becomes the owner.
        person->sectShopItems->addObject(item);
        item->release();
    }
}

// Serves the rank list and the award claim. The two flags and the credit needed are written
// without a presence test, so a status has to be complete; callers skip the call when there is
// none at all.
void TempleController::applyCreditAward(const Vx::Protocol::SectCreditAward& status)
{
    Person* person = me("GetSectRankInfoData");
    if (person == nullptr) return;
    person->sethasTakenAllAwards(status.hastakenallawards());
    person->setcanTakeNextAward(status.cantakenextaward());
    person->setnextAwardNeedCredit(status.nextawardneedcredit());
    person->sectCreditAwards->removeAllObjects();
    for (const Vx::Protocol::Award& wire : status.nextawardview()) {
        auto* award = new sectrankawardData();
        award->award = awardText(wire);
        // The count is already the last part of the award text; keeping it apart as well saves a
        // reader from splitting the text.
        award->count = dec(wire.shadowentity().count());
        person->sectCreditAwards->addObject(award);
        award->release();
    }
}

void TempleController::selectSect(marmot::MMObject* msg)
{
    Vx::Protocol::SelectSect reply;
    if (!parseBody(msg, reply, "selectSect")) return;
    // Sets the sect type alone; the temple's map is left as it is, unlike in changeSect.
    if (Person* person = me("selectSect")) person->setsectType(reply.newsecttype());
}

void TempleController::changeSect(marmot::MMObject* msg)
{
    Vx::Protocol::ChangeSect reply;
    if (!parseBody(msg, reply, "changeSect")) return;
    // Sect and map change together, because the reply gives the map the temple stands on under the
    // new sect. Both are set before the notification, so a listener never sees the new sect with
    // the old map.
    if (Person* person = me("changeSect")) {
        person->setsectType(reply.newsecttype());
        person->setmapOfTemple(reply.nowmapindex());
    }
    toast("ChangeDenominationS");
    m_notificationCenter->postNotification("UI_UpdateSectarianBaseInfo");
}

void TempleController::getSectAllJobInfo(marmot::MMObject* msg)
{
    const char* const who = "TempleController::getSectAllJobInfo";
    Vx::Protocol::GetSectAllJobInfo reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // Filtered before releaseJobInfoData, so a refused list leaves the job holders already shown
    // in place.
    if (!leftOut.keepShown(reply.mutable_temples(), "temples", shownTemple)) return;
    Person* person = me("getSectAllJobInfo");
    // A reply without the date keeps the one held. The player is tested first, so with no player
    // the date is not looked at.
    if (person && leftOut.carries(reply.has_nextrefreshdate(), "nextrefreshdate"))
        person->sectJobRefreshDate = reply.nextrefreshdate();
    // The reply replaces the whole list; without the release, job holders would pile up with each
    // reply.
    sects()->releaseJobInfoData();
    for (const Vx::Protocol::CharacterSectInfo& wire : reply.temples()) {
        TempleOneInfoData* record = newInfo(wire);
        sects()->addOjobData(record);
        record->release();
    }
    m_notificationCenter->postNotification("UIGetSectAllJobInfo");
}

void TempleController::GetSectItemListData(marmot::MMObject* msg)
{
    const char* const who = "TempleController::GetSectItemListData";
    Vx::Protocol::GetSectShopItemList reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // The filter works on the reply itself, so applyShopList sees only offers that can be bought.
    if (!keepNamedShopItems(leftOut, &reply)) return;
    applyShopList(reply);
    m_notificationCenter->postNotification("UIGet_GetSectItemList");
}

void TempleController::BuySectItem(marmot::MMObject* msg)
{
    const char* const who = "TempleController::BuySectItem";
    Vx::Protocol::BuySectShopItem reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // Tested before the award popup, so a status that cannot be used ends the handler with nothing
    // shown or changed. A reply with no status at all passes on.
    if (reply.has_status() && !keepNamedShopItems(leftOut, reply.mutable_status())) return;
    // Display only: the server's own pushes bring the items in.
    UIHelper::dealWithAward(reply.newitems(), nullptr, 0);
    if (reply.has_status()) {
        applyShopList(reply.status());
    } else {
        leftOut.note("its shop status (the offers shown kept)");
    }
    // The same name as for the list reply, so one listener redraws the shop after a purchase too.
    m_notificationCenter->postNotification("UIGet_GetSectItemList");
}

void TempleController::TypeTakeSectTitleAward(marmot::MMObject* msg)
{
    Vx::Protocol::TakeSectTitleAward reply;
    if (!parseBody(msg, reply, "TypeTakeSectTitleAward")) return;
    // No field of the reply is read: one that parses counts as a successful claim.
    toast("ReceiveSucc");
    // Marks the daily award as taken locally, ahead of the notification, so a listener reads the
    // claim as already made.
    if (Person* person = me("TypeTakeSectTitleAward")) person->setHasTakeSectTitleDailyAward(true);
    m_notificationCenter->postNotification("UITakeSectTitleAward");
}

void TempleController::getChangeTempleMapData(marmot::MMObject* msg)
{
    Vx::Protocol::ChangeTempleMap reply;
    if (!parseBody(msg, reply, "getChangeTempleMapData")) return;
    if (Person* person = me("getChangeTempleMapData")) person->setmapOfTemple(reply.newmap());
    // Only the maps named in the reply are updated; the others keep their counts.
    for (const Vx::Protocol::MapTempleCount& map : reply.status())
        applyMapCount(map.mapindex(), map.templecount(), "getChangeTempleMapData");
    toast("TransferTempleSucces");
    m_notificationCenter->postNotification("UIChangeTempleMap");
}

void TempleController::GetSectRankInfoData(marmot::MMObject* msg)
{
    const char* const who = "TempleController::GetSectRankInfoData";
    Vx::Protocol::GetSectRankInfo reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!leftOut.keepShown(reply.mutable_temples(), "temples", shownTemple)) return;
    // The ranking lives on the player, so without one the whole update is skipped, yet the
    // notification is still posted.
    if (Person* person = me("GetSectRankInfoData")) {
        if (leftOut.carries(reply.has_nextrefreshdate(), "nextrefreshdate"))
            person->sectJobRefreshDate = reply.nextrefreshdate();
        if (reply.has_status()) {
            // Filtered before the status is applied, as applyCreditAward turns each entry into a
            // record without checking it.
            leftOut.leaveOutBad(reply.mutable_status()->mutable_nextawardview(), "nextawardview");
            applyCreditAward(reply.status());
        } else {
            leftOut.note("its credit award status (the one shown kept)");
        }
        // Outside the status test on purpose: the ranking is replaced even when the reply brings
        // no credit award status.
        person->sectRankInfos->removeAllObjects();
        for (const Vx::Protocol::CharacterSectInfo& wire : reply.temples()) {
            TempleOneInfoData* record = newInfo(wire);
            person->sectRankInfos->addObject(record);
            record->release();
        }
    }
    m_notificationCenter->postNotification("UIGet_GetSectRankInfo");
}

void TempleController::GetSectRankAward(marmot::MMObject* msg)
{
    const char* const who = "TempleController::GetSectRankAward";
    Vx::Protocol::TakeSectCreditAward reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // Shown before the status is looked at, so a reply without one still tells the player what was
    // received.
    UIHelper::dealWithAward(reply.awardview(), nullptr, 0);
    if (reply.has_status()) {
        leftOut.leaveOutBad(reply.mutable_status()->mutable_nextawardview(), "nextawardview");
        applyCreditAward(reply.status());
    } else {
        leftOut.note("its credit award status (the one shown kept)");
    }
    // Shares its name with the rank list reply, because both change the credit award data that its
    // listeners show.
    m_notificationCenter->postNotification("UIGet_GetSectRankInfo");
}

void TempleController::getClearChangeTempleMapTimeData(marmot::MMObject* msg)
{
    Vx::Protocol::ClearChangeTempleMapTime reply;
    if (!parseBody(msg, reply, "getClearChangeTempleMapTimeData")) return;
    // The toast is the whole effect: success and failure differ only in the text, nothing is
    // stored and no notification goes out.
    toast(reply.issuccess() ? "ClearTransferTeCDS" : "ClearTransferTeCDF");
}

void TempleController::getAttackTempleData(marmot::MMObject* msg)
{
    Vx::Protocol::AttackTemple reply;
    if (!parseBody(msg, reply, "getAttackTempleData")) return;
    if (Person* person = me("getAttackTempleData")) person->setSectTaoFaLing(reply.nowtaofalingcount());
    // Ids are stored as decimal text, so the defender's id is converted before the lookup.
    const std::string defender = dec(reply.defenderinfo().id());
    // The record is overwritten where it stands, not replaced, so pointers to it stay valid. A
    // defender outside the loaded map list is not added; the player's count and the three
    // notifications go through regardless.
    if (TempleOneInfoData* record = sects()->getOneInfoData(defender)) {
        parseTempleOneInfoData(reply.defenderinfo(), record);
    } else {
        marmot::MMLog("TempleController::getAttackTempleData: defender %s is not among the map's temples",
                      defender.c_str());
    }
    // Posted after both the player's count and the defender's record are up to date, as one attack
    // changes the two together.
    m_notificationCenter->postNotification("UIUpdatePersonData");
    m_notificationCenter->postNotification("UI_UpdateSectarianBaseInfo");
    m_notificationCenter->postNotification("UIUpdateSectarianOenTempleInfo");
}

void TempleController::getBuyTaoFaLingData(marmot::MMObject* msg)
{
    Vx::Protocol::BuyTaoFaLing reply;
    if (!parseBody(msg, reply, "getBuyTaoFaLingData")) return;
    if (Person* person = me("getBuyTaoFaLingData")) {
        // Both figures are the server's totals and replace the held ones; nothing is added up
        // here, so a repeated reply does no harm.
        person->setSectTaoFaLing(reply.taofalingcount());
        person->settodayBuyTaoFaLingTimes(reply.todaybuytaofalingtimes());
    }
    m_notificationCenter->postNotification("UI_UpdateSectarianBaseInfo");
    m_notificationCenter->postNotification("UIUpdateSectarianOenTempleInfo");
    m_notificationCenter->postNotification("UIUpdatePersonData");
    toast("PurchaseSuccess");
}

void TempleController::getGetMapTempleCountData(marmot::MMObject* msg)
{
    Vx::Protocol::GetMapTempleCount reply;
    if (!parseBody(msg, reply, "getGetMapTempleCountData")) return;
    // A map without a row is logged and passed over, and the loop goes on with the next. Maps that
    // the reply does not name keep their counts.
    for (const Vx::Protocol::MapTempleCount& map : reply.maps())
        applyMapCount(map.mapindex(), map.templecount(), "getGetMapTempleCountData");
    m_notificationCenter->postNotification("UIGetMapTempleCount");
}

void TempleController::getSectAttackReportListData(marmot::MMObject* msg)
{
    Vx::Protocol::SectAttackReportList reply;
    if (!parseBody(msg, reply, "getSectAttackReportListData")) return;
    // The list is replaced whole, so a report the server no longer sends disappears. Pointers to
    // old reports must not be used after this call.
    sects()->releaseAttackReportData();
    for (const Vx::Protocol::SectAttackReport& wire : reply.reports()) {
        auto* report = new AttackReportData();
        report->attacktime = dec(wire.attacktime());
        report->attacker = dec(wire.attacker());
        report->report = wire.report();
        report->attackername = wire.attackername();
        report->serverid = dec(wire.serverid());
        // Kept as decimal text because getSectStrikebackResultData later looks the report up by an
        // id converted the same way.
        report->id = dec(wire.id());
        report->isstrikeback = wire.isstrikeback();
        sects()->addAttackReportData(report);
        report->release();
    }
    m_notificationCenter->postNotification("UISectAttackReportList");
}

void TempleController::getSectStrikebackData(marmot::MMObject* msg)
{
    Vx::Protocol::SectStrikeback reply;
    if (!parseBody(msg, reply, "getSectStrikebackData")) return;
    TempleOneInfoData* target = newInfo(reply.targetinfo());
    // Set before the notification, so a listener that reads the report id finds the one this
    // target belongs to.
    sects()->setReportID(dec(reply.reportid()));
    // The target travels only as the notification's object and is not put in the store. It is
    // released right after, so a listener that needs it later must retain it.
    m_notificationCenter->postNotification("UISectStrikeback", target);
    target->release();
}

void TempleController::getAttackTempleNeedRefreshData(marmot::MMObject* msg)
{
    Vx::Protocol::AttackTempleNeedRefresh reply;
    // Parsed just as a check; no field is used. The store stays as it is, and listeners are told
    // that a refresh is needed.
    if (!parseBody(msg, reply, "getAttackTempleNeedRefreshData")) return;
    toast("OtherTnotExistCano");
    m_notificationCenter->postNotification("UIAttackTempleNeedRefresh");
}

void TempleController::getSectStrikebackResultData(marmot::MMObject* msg)
{
    Vx::Protocol::SectStrikebackResult reply;
    if (!parseBody(msg, reply, "getSectStrikebackResultData")) return;
    const std::string id = dec(reply.id());
    // Finds the report only if the report list was received before. The flag is taken from the
    // reply and not assumed to be true, so an unsuccessful strike back can leave it unset.
    if (AttackReportData* report = sects()->getAttackReportDataByID(id)) {
        report->isstrikeback = reply.isstrikeback();
    } else {
        marmot::MMLog("TempleController::getSectStrikebackResultData: no attack report %s", id.c_str());
    }
    m_notificationCenter->postNotification("UISectStrikebackResult");
}

void TempleController::getSectTempleReturnToBaseData(marmot::MMObject* msg)
{
    Vx::Protocol::SectTempleReturnToBase reply;
    if (!parseBody(msg, reply, "getSectTempleReturnToBaseData")) return;
    // The new map is stored before the box and the notification, so whatever redraws on them
    // places the temple correctly.
    if (Person* person = me("getSectTempleReturnToBaseData")) person->setmapOfTemple(reply.newmap());
    charactercontroller::showNotice(charactercontroller::word("DestroyYTempleBMain"));
    m_notificationCenter->postNotification("UISectTempleReturnToBase");
}

void TempleController::getGetTempleListOfMapData(marmot::MMObject* msg)
{
    Vx::Protocol::OtherTempleListInfo reply;
    if (!parseBody(msg, reply, "getGetTempleListOfMapData")) return;
    // Only one map's temples are held at a time. Records of the previous map are let go here, so a
    // pointer from getOneInfoData must not be kept across this reply.
    sects()->releaseOneMapInfoData();
    for (const Vx::Protocol::CharacterSectInfo& wire : reply.temples()) {
        TempleOneInfoData* record = newInfo(wire);
        sects()->addOneMapData(record);
        record->release();
    }
    // The count comes from the reply's own summary and not from the number of records listed, so
    // the two need not be equal.
    applyMapCount(reply.templeinfo().mapindex(), reply.templeinfo().templecount(), "getGetTempleListOfMapData");
    m_notificationCenter->postNotification("UIGetTempleListOfMap");
}
