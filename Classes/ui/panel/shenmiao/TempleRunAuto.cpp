// The temple screen's automatic run with its watchdog, the award popup after
// a task, and the chain of mount captures and encounters.

#include <cstdlib>
#include <functional>
#include <vector>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseData.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/WuGong.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/Award/AwardInfoOne.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/shenmiao/TempleAwardOne.h"
#include "Classes/ui/panel/shenmiao/TempleAwardTwo.h"
#include "Classes/ui/panel/shenmiao/TempleCatchHorse.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"
#include "Classes/ui/panel/shenmiao/TempleScreens.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_action.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::MMPoint;

namespace {

// Turns award messages into display entries and popups, opens mount-capture popups, and switches
// the automatic run on and off. dealWithAward sends each award through awardEntry and puts one
// popup on the tip manager; callBackFromAward then opens a capture if one was left pending.
// Encounters wait in a single global slot, S_AUTO_TEMPLE_NEXT_HORSE_ID, where 0 means empty, and
// showNextCatchHorseUI empties it. The run's state is the global S_AUTO_TEMPLE_RUN together with
// the retained overlay, so autoRun and stopAutoRun must change both together.
const char* const kStopButtonSheet = "image/ui/task/taskRes.plist";

TipManager* tips()
{
    return Singleton<TipManager>::getInstance();
}

void toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

// An entry filled from a table row's shared fields.
template <typename Row>
AwardData* fromRow(const Row& row, const std::string& typeId, int kind, const std::string& count,
                   const char* displayKind)
{
    auto* entry = new AwardData();
    // Entries are handed out autoreleased: callers never release them, and must retain one they
    // want to keep past the current pool.
    entry->autorelease();
    entry->kind = kind;
    entry->name = row.name;
    entry->code = row.code;
    entry->quality = row.quality;
    entry->count = count;
    entry->description = row.description;
    entry->displayKind = displayKind;
    entry->typeId = typeId;
    // Table rows are marked 0 here, while the fixed-text kinds built by counter() are marked 1.
    entry->isPlayerValue = 0;
    return entry;
}

// A fixed-text entry (stamina, energy and the like).
AwardData* counter(int kind, const char* name, const char* code, const std::string& count, const char* description,
                   const std::string& typeId)
{
    auto* entry = new AwardData();
    entry->autorelease();
    entry->kind = kind;
    entry->name = name;
    entry->code = code;
    entry->quality = "ic_004.png";
    entry->count = count;
    entry->description = description;
    entry->displayKind = "1";
    entry->typeId = typeId;
    entry->isPlayerValue = 1;
    return entry;
}

// Returns null after logging, so a switch case can use it directly as its result. dealWithAward
// drops such nulls from its list.
AwardData* missingRow(const char* what, const std::string& id)
{
    marmot::MMLog("TempleRun::dealWithAward: no %s row %s; no entry", what, id.c_str());
    return nullptr;
}

// The watchdog's counters live with the screen's unit (TempleRun.cpp).
}  // namespace

// The entity type decides both the table to search and where the id comes from: the shadow entity
// for most kinds, the npc part for kind 10. Ids travel as decimal text because the managers look
// rows up by string. Kinds 2 and 10 get display kind "0", the others "1".
AwardData* TempleRun::awardEntry(const Vx::Protocol::Award& award)
{
    const int kind = award.entitytype();
    const long long id = award.shadowentity().typeid_();
    const std::string idText = std::to_string(id);
    const std::string count = std::to_string(award.shadowentity().count());
    switch (kind) {
    case 2: {
        marmot::MMLog("getAward EntitySpirit se.typeid_()===%lld", id);
        Character* spirit = PersonManager::shareManager()->copyNpcByType(idText, NPC_TYPE_SOUL);
        if (spirit == nullptr) return missingRow("companion", idText);
        AwardData* entry = fromRow(*spirit, spirit->typeId, kind, count, "0");
        entry->isSoulStone = true;
        // copyNpcByType hands over a reference that has to be given back here, after fromRow has
        // read the row. The mount in case 8 follows the same pattern. The rows of the other cases
        // are borrowed from their managers and must not be released.
        spirit->release();
        return entry;
    }
    case 3: {
        WuGong* row = ItemManager::shareManager()->getWuGongByType(idText);
        // The count is fixed at "1" for this kind, whatever number the award carries; kind 10 does
        // the same.
        return row ? fromRow(*row, row->id, kind, "1", "1") : missingRow("magic item", idText);
    }
    case 5: {
        Equipe* row = ItemManager::shareManager()->getEquipByType(idText);
        return row ? fromRow(*row, row->id, kind, count, "1") : missingRow("equipment", idText);
    }
    case 7:
    case 101:
    case 104:
    case 105:
    case 106:
    case 109: {
        sClient::Item* row = ItemManager::shareManager()->getItemByType(idText);
        return row ? fromRow(*row, row->id, kind, count, "1") : missingRow("item", idText);
    }
    case 8: {
        HorseData* mount = HorseManager::shareManager()->getHorseByType(idText, HORSE_TYPE_DATA);
        if (mount == nullptr) return missingRow("mount", idText);
        AwardData* entry = fromRow(*mount, mount->id, kind, count, "1");
        mount->release();
        return entry;
    }
    case 10: {
        const std::string npcType = std::to_string(award.npc().typeid_());
        Character* row = PersonManager::shareManager()->getCharacterByType(npcType);
        // dealWithAward has already looked up this npc id and given up if it was unknown, so this
        // null matters to other callers of this public function.
        if (row == nullptr) return nullptr;
        marmot::MMLog("新增伙伴，name==%s，newNpc==%s", row->name.c_str(), npcType.c_str());
        return fromRow(*row, row->typeId, kind, "1", "0");
    }
    case 12: {
        // A fragment names its magic item by id / 10 and its number by id % 10 + 1.
        const int whole = static_cast<int>(id);
        // Integer division drops the last digit, which then picks the piece: id 1234 gives magic
        // item "123" and piece 4 + 1 = 5. For non-negative ids the piece runs from 1 to 10.
        const std::string magicId = std::to_string(whole / 10);
        const int piece = whole % 10 + 1;
        marmot::MMLog("获得碎片奖励，typeid＝＝%d,碎片%d", whole, piece);
        WuGong* row = ItemManager::shareManager()->getWuGongByType(magicId);
        if (row == nullptr) return missingRow("magic item", magicId);
        AwardData* entry = fromRow(*row, row->id, kind, count, "1");
        // Replaces the plain row name set by fromRow, so piece 5 reads as the item's name followed
        // by "碎片5".
        entry->name = row->name + "碎片" + std::to_string(piece);
        return entry;
    }
    // These counter kinds read no table, so they cannot end in a missing row. Only 102 and 110
    // pass the award's id on as the entry's type id.
    case 102: return counter(kind, "体力", "", count, "增加体力，多打几次副本", idText);
    case 103: return counter(kind, "精力", "", count, "增加精力", "");
    case 107: return counter(kind, "挑战次数", "ic_013.png", count, "增加挑战次数", "");
    case 108: return counter(kind, "魔力", "ic_013.png", count, "增加历练次数", "");
    case 110: return counter(kind, "智慧结晶", "ic_013.png", count, "可以用来兑换天书", idText);
    default: return nullptr;
    }
}

// Collects the entries first, then picks the popup by whether there are any. Awards that yield no
// entry are skipped: an item, a mount without a row and a kind 103 give two entries, and the popup
// receives the item. The believer and merit gains are read from members, so they must be set
// before this call.
void TempleRun::dealWithAward(google::protobuf::RepeatedPtrField<Vx::Protocol::Award> awards)
{
    std::vector<AwardData*> entries;
    for (const Vx::Protocol::Award& award : awards) {
        if (award.entitytype() == 10 &&
            PersonManager::shareManager()->getCharacterByType(std::to_string(award.npc().typeid_())) == nullptr) {
            // One unknown npc cancels the whole popup, including awards already collected. Those
            // entries are autoreleased, so returning here leaks nothing.
            toast("npc数据没有，所有数据==0");
            return;
        }
        if (AwardData* entry = awardEntry(award)) entries.push_back(entry);
    }
    marmot::MMLog("AWARDRlist->count()==%d", static_cast<int>(entries.size()));
    TipLayer* popup = nullptr;
    if (!entries.empty()) {
        auto* two = dynamic_cast<TempleAwardTwo*>(UIHelper::getCCBLayer(
            "mmb/", "TempleAwardTwo", TempleAwardTwoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (two) {
            // Only the first entry is handed over, so the order of the award list decides what is
            // shown.
            two->setData(entries.front(), 0);
            two->showAddNumber(m_nBelieverAdd, m_nMeritAdd);
            two->setTag(TempleScreens::kAwardTag);
        }
        popup = two;
    } else {
        auto* one = dynamic_cast<TempleAwardOne*>(UIHelper::getCCBLayer(
            "mmb/", "TempleAwardOne", TempleAwardOneLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (one) {
            one->showAddNumber(m_nBelieverAdd, m_nMeritAdd);
            one->setTag(TempleScreens::kPlainAwardTag);
        }
        popup = one;
    }
    // Null covers both a layout that did not load and one whose root is of another class, since
    // the cast fails in either case.
    if (popup == nullptr) {
        marmot::MMLog("TempleRun::dealWithAward: the award popup does not load");
        return;
    }
    popup->setPosition(MMPoint(320, 480));
    tips()->addTip(popup);
}

void TempleRun::callBackFromAward()
{
    if (!m_pendingCapture) return;
    // Cleared before the popup opens, so a pending capture is offered once and a repeated call
    // does nothing.
    m_pendingCapture = false;
    showCatchHorseUI(m_pendingHorseType, 0);
}

// A type id of 0 means no mount: nothing opens and the event flag keeps its value. Any other id
// first clears that flag, even if the popup then fails to load.
void TempleRun::showCatchHorseUI(long long typeId, int mode)
{
    if (typeId == 0) return;
    S_AUTO_TEMPLE_NEXT_HORSE_EVENT = false;
    auto* popup = dynamic_cast<TempleCatchHorse*>(UIHelper::getCCBLayer(
        "mmb/", "TempleCatchHorse", TempleCatchHorseLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("TempleRun: the capture popup does not load");
        return;
    }
    popup->setPosition(MMPoint(320, 480));
    popup->setData(typeId, mode);
    popup->setTag(TempleScreens::kCaptureTag);
    tips()->addTip(popup);
}

void TempleRun::qiyu(marmot::MMObject*)
{
    // With an empty slot the player gets the message, and the call below then merely refreshes the
    // red dot.
    if (S_AUTO_TEMPLE_NEXT_HORSE_ID == 0) toast("没有历练事件");
    showNextCatchHorseUI();
}

void TempleRun::showNextCatchHorseUI(marmot::MMObject*)
{
    if (S_AUTO_TEMPLE_NEXT_HORSE_ID == 0) {
        updateQiyuPoint();
        return;
    }
    const long long id = S_AUTO_TEMPLE_NEXT_HORSE_ID;
    // The id is copied and the slot emptied before the popup opens, so the same encounter cannot
    // be opened twice and the dot goes out at the end.
    S_AUTO_TEMPLE_NEXT_HORSE_ID = 0;
    showCatchHorseUI(id, 0);
    // Must come after showCatchHorseUI, which resets this flag to false. It ends up true for a
    // capture taken from the slot and false for one opened through callBackFromAward.
    S_AUTO_TEMPLE_NEXT_HORSE_EVENT = true;
    updateQiyuPoint();
}

// Creates the dot on first use and finds it again by its tag, so repeated calls do not stack
// sprites. It does not watch the slot, so code that changes the id has to call this to bring the
// dot up to date.
void TempleRun::updateQiyuPoint()
{
    if (m_qiyu == nullptr) return;
    marmot::MMNode* dot = m_qiyu->getChildByTag(kRedDotTag);
    if (dot == nullptr) {
        dot = marmot::MMSprite::createWithSpriteFrameName("bg_072.png");
        if (dot == nullptr) return;
        dot->setPosition(MMPoint(74, 74));
        m_qiyu->addChild(dot, 5, kRedDotTag);
    }
    dot->setVisible(S_AUTO_TEMPLE_NEXT_HORSE_ID != 0);
}

void TempleRun::showCatchHorseAward(marmot::MMObject* instanceId)
{
    // The slot is emptied before the argument is checked, so a queued encounter is dropped even
    // when no popup follows.
    S_AUTO_TEMPLE_NEXT_HORSE_ID = 0;
    auto* id = dynamic_cast<marmot::MMString*>(instanceId);
    if (id == nullptr) return;
    Person* me = PersonManager::shareManager()->getMe();
    // Looks up the player's own mount by instance id, unlike awardEntry, which reads the mount
    // table by type id.
    HorseOne* mount = me ? me->getHorseByID(id->getString()) : nullptr;
    if (mount == nullptr) {
        marmot::MMLog("TempleRun::showCatchHorseAward: mount %s is not owned; nothing shown", id->getCString());
        return;
    }
    // Not autoreleased, unlike the entries above: this function owns the reference until the
    // release at the end, which runs whether or not the popup loaded.
    auto* entry = new AwardData();
    entry->kind = 8;
    entry->name = mount->name;
    entry->code = mount->code;
    entry->quality = mount->quality;
    entry->description = mount->description;
    entry->typeId = mount->id;
    entry->count = "1";
    entry->displayKind = "1";
    entry->isPlayerValue = 0;
    auto* popup = dynamic_cast<AwardInfoOne*>(UIHelper::getCCBLayer(
        "mmb/", "AwardInfoOne", AwardInfoOneLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup) {
        popup->setPosition(MMPoint(320, 480));
        popup->setData(entry, 0);
        popup->setTag(TempleScreens::kWonMountTag);
        popup->m_closeNotification = "UISHOWCATCHHORSENEXT";
        tips()->addTip(popup);
    } else {
        marmot::MMLog("TempleRun: the won-mount popup does not load");
    }
    entry->release();
}

// ---- The automatic run ----

void TempleRun::toggleAutoRun(marmot::MMObject*)
{
    if (S_AUTO_TEMPLE_RUN)
        stopAutoRun();
    else
        autoRun();
}

// Builds the dimming overlay with its stop button, then starts the watchdog and sets the flag
// last, so the early returns leave the run off. The VIP level is stored as text and converted: 2
// is refused, 3 passes.
void TempleRun::autoRun()
{
    if (S_AUTO_TEMPLE_RUN) return;
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr || strtoi(me->vip) < 3) {
        toast("需要VIP3级开启");
        return;
    }
    TipLayer* overlay = TipLayer::create();
    if (overlay == nullptr) return;
    const MMPoint centre = SmartRes::sharedRes()->getCenter();
    overlay->addChild(marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 150}));
    marmot::MMLabelTTF* warning = marmot::MMLabelTTF::create("挂机过程中不能进行锁屏、\r\n关闭手机等操作", "", 34);
    warning->setColor(marmot::mmColor3B{254, 98, 0});
    warning->setPosition(centre + MMPoint(0, 236));
    overlay->addChild(warning);
    // The stop button's face lives in the campaign's sheet, which no screen
    // before this one need have loaded: without it there is nothing to tap.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kStopButtonSheet);
    marmot::MMSprite* normal = marmot::MMSprite::createWithSpriteFrameName("bt_normal_005.png");
    marmot::MMMenuItemSprite* stop = marmot::MMMenuItemSprite::create(
        normal ? static_cast<marmot::MMNode*>(normal) : marmot::MMSprite::create(), nullptr, this,
        menu_selector(TempleRun::stopAutoRun));
    stop->setScale(1.2f);
    marmot::MMMenu* menu = marmot::MMMenu::create(stop, nullptr);
    menu->setPosition(centre);
    overlay->addChild(menu);
    marmot::MMLabelTTF* caption = marmot::MMLabelTTF::create("停止挂机", "", 28);
    caption->setPosition(centre);
    overlay->addChild(caption);
    overlay->setTipLayerTouchPriority(-3072);
    // One below the overlay's priority, and lower numbers are served first, so the stop button
    // gets a touch before the overlay that covers the screen.
    menu->setTouchPriority(-3073);
    // Beside the popup container, so clearing the popups leaves it.
    marmot::MMNode* holder = tips()->getContainer() ? tips()->getContainer()->getParent() : nullptr;
    // Climbs two levels above the popup container where possible, else one, and falls back to this
    // screen when there is no container or it has no parent.
    marmot::MMNode* target = holder && holder->getParent() ? holder->getParent() : (holder ? holder : this);
    target->addChild(overlay, 99);
    // Keeps the pointer valid even if the parent drops the overlay first. removeAutoRunOverlay
    // gives this reference back.
    overlay->retain();
    m_autoRunOverlay = overlay;
    startWatchdog();
    S_AUTO_TEMPLE_RUN = true;
}

// Detaches the overlay before releasing it, because our reference may be the last one. Clearing
// the pointer makes a second call harmless.
void TempleRun::removeAutoRunOverlay()
{
    if (m_autoRunOverlay == nullptr) return;
    m_autoRunOverlay->removeFromParentAndCleanup(true);
    m_autoRunOverlay->release();
    m_autoRunOverlay = nullptr;
}

// Does nothing when the run is off. The overlay needs its own removal because it hangs outside the
// popup container that removeAllTips clears.
void TempleRun::stopAutoRun(marmot::MMObject*)
{
    if (!S_AUTO_TEMPLE_RUN) return;
    removeAutoRunOverlay();
    m_itemCtrl = true;
    S_AUTO_TEMPLE_RUN = false;
    tips()->removeAllTips();
}
