/*
 * Shows the demon-lord page: a header with the summon button and its cool-down, above a table of
 * lords. Entering the page subscribes to the list notification and then asks for the list; getData
 * passes each answer on to the header and the table. The cool-down is shared through
 * GameInfo::ZhumoCoolDown: getData writes it, the header's countdown clears it at the end, and the
 * summon button reads it to choose between a free command and a paid one.
 */
#include "Classes/ui/panel/zhumo/ZhumoLayer.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
const int kListPriority = -129;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Null without a player or without his demon-lord record, so callers check before use.
ZhumoData* record()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me ? me->getZhumoData() : nullptr;
}

}  // namespace

// ---- ZhumoLayer ----

ZhumoLayer::~ZhumoLayer()
{
    centre()->removeAllObservers(this);
}

ZhumoLayer* ZhumoLayer::create()
{
    auto* page = new ZhumoLayer();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

// Negative counts show as 00:00:00. For example, 3725 gives 01:02:05, and 90000 loses one whole
// day (86400) and gives 01:00:00.
std::string ZhumoLayer::clockOf(int64_t seconds)
{
    if (seconds < 0) seconds = 0;
    const int64_t day = seconds % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(day / 3600), static_cast<int>(day / 60 % 60),
                  static_cast<int>(day % 60));
    return text;
}

// Whole minutes plus one, times 50: 0 to 59 seconds cost 50, 60 seconds cost 100, and 3725 seconds
// (62 whole minutes) cost 3150. Negative input is priced like 0, so the result is never below 50.
int ZhumoLayer::clearingPrice(int64_t seconds)
{
    if (seconds < 0) seconds = 0;
    return static_cast<int>(50 * (seconds / 60 + 1));
}

bool ZhumoLayer::init()
{
    if (!MMPanel::init()) return false;
    m_tableView = nullptr;
    setScrollPanelType(ScrollPanelType_Zhumo);
    setPanelTouchPriority(kPagePriority);
    const float g = AutoLayer::shared()->getGlobalOffset();

    // The header is optional: without it the page still lists the lords, and getData skips the
    // header update. getData finds it again by kHeadTag, so the tag must stay on this child.
    marmot::MMNode* head = UIHelper::getCCBLayer("mmb/", "ZhumoHeadLayer", ZhumoHeadLayerLoader::loader(), nullptr);
    if (head) {
        head->setPosition(marmot::MMPoint(0, 175 - g));
        addChild(head, 10, kHeadTag);
    } else {
        marmot::MMLog("ZhumoLayer: the layout ZhumoHeadLayer gave no header");
    }

    m_tableView = MMTableViewLayer::create();
    addChild(m_tableView);
    m_tableView->setTouchPriority(kListPriority);
    m_tableView->setTablePar(marmot::MMSize(640, 490), marmot::MMPoint(-320, -370), marmot::MMSize(640, 150),
                             CellType_ZhumoCell, false);
    m_tableView->setInitContenOffSetMax(false);
    return true;
}

void ZhumoLayer::onEnter()
{
    // Calls MMLayer directly, passing over MMPanel's own onEnter; onExit does the same, and the
    // two must stay matched.
    marmot::MMLayer::onEnter();
    // The false keeps the page from swallowing touches. mmTouchBegan claims every touch, so
    // swallowing would keep them from the list and the buttons.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
    // Subscribed before the request goes out, so the answer cannot arrive unheard.
    centre()->addObserver(this, callfuncO_selector(ZhumoLayer::getData), "UIGetGhostLordList", nullptr);
    GameManager::shareManager()->askForScreen(this, "GetLordList", true);
}

// Undoes each step of onEnter. An observer or touch delegate left behind would keep calling a page
// that is off screen, and entering again would register it twice.
void ZhumoLayer::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    marmot::MMLayer::onExit();
    centre()->removeAllObservers(this);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool ZhumoLayer::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void ZhumoLayer::getData(marmot::MMObject*)
{
    ZhumoData* data = record();
    if (data == nullptr) return;
    auto* head = dynamic_cast<ZhumoHeadLayer*>(getChildByTag(kHeadTag));
    m_coolDown = std::atoll(data->m_coolDownTime.c_str());
    // Published before the header and rows are refreshed, so a tap on either already meets the new
    // cool-down.
    GameInfo::getInstance()->ZhumoCoolDown = m_coolDown;
    // The header takes a float, which holds whole seconds exactly up to 16777216, about 194 days.
    if (head) head->updateData(static_cast<float>(m_coolDown));
    // When the record has no list yet, the rows on screen stay as they are.
    if (data->getLoardList() && m_tableView) m_tableView->reload(data->getLoardList(), CellType_ZhumoCell, true);
}

// ---- ZhumoHeadLayer ----

ZhumoHeadLayer::~ZhumoHeadLayer()
{
    if (m_isCounting) unschedule(schedule_selector(ZhumoHeadLayer::updateTime));
    MM_SAFE_RELEASE(m_time);
    MM_SAFE_RELEASE(m_cooldown);
    MM_SAFE_RELEASE(m_m1);
}

ZhumoHeadLayer* ZhumoHeadLayer::create()
{
    auto* head = new ZhumoHeadLayer();
    if (!head->init()) {
        delete head;
        return nullptr;
    }
    head->autorelease();
    return head;
}

bool ZhumoHeadLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "time") bindLayoutMember(m_time, node, name);
    else if (member == "cooldown") bindLayoutMember(m_cooldown, node, name);
    else if (member == "m1") bindLayoutMember(m_m1, node, name);
    else return false;
    return true;
}

// The header handles one button; any other name gets no handler.
marmot::SEL_MenuHandler ZhumoHeadLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "zhaohuan") return menu_selector(ZhumoHeadLayer::zhaohuan);
    return nullptr;
}

void ZhumoHeadLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void ZhumoHeadLayer::updateData(float coolDownSeconds)
{
    ZhumoData* data = record();
    char text[64];
    // Two summons left give "2/3次"; without a record the part before the slash is blank.
    std::snprintf(text, sizeof text, "%s/3次", data ? data->m_todaySummonRemaining.c_str() : "");
    if (m_time) m_time->setString(text);
    m_coolDown = static_cast<int64_t>(coolDownSeconds);
    // m_isCounting keeps a second list from scheduling the timer again; the running one simply
    // goes on from the new value. If that value is 0, the next tick takes it to -1 and ends the
    // count.
    if (m_coolDown > 0 && !m_isCounting) {
        m_isCounting = true;
        schedule(schedule_selector(ZhumoHeadLayer::updateTime), 1.0f);
    }
}

// Shows the value, then lowers it: from 2, the first tick shows 00:00:02 and the second goes
// straight on to 00:00:00 and stops.
void ZhumoHeadLayer::updateTime(float)
{
    if (m_cooldown) m_cooldown->setString(ZhumoLayer::clockOf(m_coolDown).c_str());
    --m_coolDown;
    if (m_coolDown <= 0) {
        // Lifts the cool-down for the whole page: from here on the summon button and the rows send
        // their commands without asking for payment.
        GameInfo::getInstance()->ZhumoCoolDown = 0;
        if (m_cooldown) m_cooldown->setString("00:00:00");
        m_isCounting = false;
        unschedule(schedule_selector(ZhumoHeadLayer::updateTime));
    }
}

void ZhumoHeadLayer::zhaohuan(marmot::MMObject*)
{
    // The touch start is noted by the page, not by the header, so the tap check is asked of the
    // parent. This needs the header to stay a direct child of the page; under a parent that is no
    // MMPanel the check is skipped.
    auto* page = dynamic_cast<MMPanel*>(getParent());
    if (page && page->isConditionTrue()) return;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    ZhumoData* data = record();
    // Checked before the cool-down, so the player is not asked to pay for clearing it when no
    // summon is left today.
    if (data && data->m_todaySummonRemaining == "0") {
        boxes->setDynamicMsg("今日降妖次数已经用完");
        return;
    }
    const int64_t coolDown = GameInfo::getInstance()->ZhumoCoolDown;
    if (coolDown != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "是否花费%d元宝,清除降妖冷却时间?", ZhumoLayer::clearingPrice(coolDown));
        boxes->setMsg(text, 1, this, true, false);
        return;
    }
    GameManager::shareManager()->sendMessage("SummonGhostLord false");
}

// The header asks just one question, so unlike the rows it needs no case to tell answers apart.
// The price is taken from the shared cool-down at the moment of the OK, and a missing player
// counts as 0 ingots, which ends in the shortage message.
void ZhumoHeadLayer::msgBoxCallBackOK(marmot::MMObject*)
{
    const int price = ZhumoLayer::clearingPrice(GameInfo::getInstance()->ZhumoCoolDown);
    Person* me = PersonManager::shareManager()->getMe();
    const int ingots = me ? std::atoi(me->dollar.c_str()) : 0;
    if (ingots < price) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("元宝不够");
        return;
    }
    GameManager::shareManager()->sendMessage("SummonGhostLord true");
}

// Declining leaves the cool-down running and sends nothing.
void ZhumoHeadLayer::msgBoxCallBackCancel(marmot::MMObject*) {}

void ZhumoHeadLayer::msgBoxCallBackClose(marmot::MMObject*) {}

ZhumoHeadLayerLoader* ZhumoHeadLayerLoader::loader()
{
    auto* made = new ZhumoHeadLayerLoader();
    made->autorelease();
    return made;
}

// Gives the layout reader a ZhumoHeadLayer as the node to fill, so the layout's member and button
// names reach the two resolvers above.
marmot::MMNode* ZhumoHeadLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ZhumoHeadLayer::create();
}
