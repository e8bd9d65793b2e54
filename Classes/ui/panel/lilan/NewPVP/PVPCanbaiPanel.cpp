/*
 * Shows a player to worship, with portrait, name and level, and counts down to the opening of the
 * debate. setData() copies the manager's status into the view and starts a once-a-second tick that
 * lowers the end time inside the kept status until it reaches zero, then asks the server for a new
 * status. The worship button only sends a request; its look changes when the
 * "UIUpdateAdmireLundao" notification arrives or setData() runs again. The layout reader has to
 * bind the member nodes before any of this is visible, and the display methods skip nodes that
 * were not bound.
 */
#include "Classes/ui/panel/lilan/NewPVP/PVPCanbaiPanel.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
const char* const kPortraitFolder = "image/element/character/renwu/";
// The champion's card at most as tall as a companion's portrait: the
// stand-in picture of an unknown champion, taller, reached under the hub's
// icon strip.
const float kCardHeight = 360;

// Shrinks the picture in proportion and never enlarges it: a 480 high card gets scale 360 / 480 =
// 0.75, one of 360 or less gets 1.0. The scale is set in both cases, because the same sprite is
// reused and may still carry the scale of a taller picture.
void fitCard(marmot::MMSprite* card)
{
    if (card == nullptr) return;
    const float height = card->getContentSize().height;
    card->setScale(height > kCardHeight ? kCardHeight / height : 1.0f);
}

// Pads to two digits for the countdown: 7 gives "07", 12 gives "12". It is meant for clock parts,
// which are not negative.
std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, value > 9 ? "%d" : "0%d", value);
    return text;
}

// Looks the frame up first, so a name absent from the cache gives null and the caller can keep the
// picture it has.
marmot::MMSprite* frameSprite(const char* frame)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame)
               ? marmot::MMSprite::createWithSpriteFrameName(frame)
               : nullptr;
}

// Takes the sprite's texture out of the shared cache, so large portraits do not pile up there as
// champions change. It reads the sprite, so it has to run before the sprite is released or given
// another picture.
void dropTextureOf(marmot::MMSprite* sprite)
{
    if (sprite && sprite->getTexture()) marmot::MMTextureCache::sharedTextureCache()->removeTexture(sprite->getTexture());
}

}  // namespace

PVPCanbaiPanel::~PVPCanbaiPanel()
{
    marmot::MMLog("PVPCanbaiPanel进入西沟");
    MM_SAFE_RELEASE_NULL(m_status);
    // Must come before the release of m_sIconSprite below, since the texture is reached through
    // that sprite.
    dropTextureOf(m_sIconSprite);
    if (m_counting) unschedule(schedule_selector(PVPCanbaiPanel::updateTime));
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pIconBtn);
    MM_SAFE_RELEASE(m_pAdmireBtn);
    MM_SAFE_RELEASE(m_sIconSprite);
    MM_SAFE_RELEASE(m_lHourLabel);
    MM_SAFE_RELEASE(nameNode);
    MM_SAFE_RELEASE(m_sBtnFont);
    MM_SAFE_RELEASE(m_status);
}

PVPCanbaiPanel* PVPCanbaiPanel::create()
{
    auto* page = new PVPCanbaiPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool PVPCanbaiPanel::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_PVPCanbai);
    // onEnter() reads this priority when it registers for touches, so it has to be set before the
    // page enters the scene.
    setPanelTouchPriority(kPagePriority);
    m_counting = false;
    MM_SAFE_RELEASE_NULL(m_status);
    // Loads the sheet into the frame cache before showAdmireBtn() looks up frames by name.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/risk/NewPVPRes.plist");
    return true;
}

// Matches the layout's variable names to the fields. False means the name is not one of this
// page's, or belongs to another target. The destructor releases each field bound here, so a new
// one needs a line in both places.
bool PVPCanbaiPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pIconBtn") bindLayoutMember(m_pIconBtn, node, name);
    else if (member == "m_pAdmireBtn") bindLayoutMember(m_pAdmireBtn, node, name);
    else if (member == "m_sIconSprite") bindLayoutMember(m_sIconSprite, node, name);
    else if (member == "m_lHourLabel") bindLayoutMember(m_lHourLabel, node, name);
    else if (member == "nameNode") bindLayoutMember(nameNode, node, name);
    else if (member == "m_sBtnFont") bindLayoutMember(m_sBtnFont, node, name);
    else return false;
    return true;
}

// Maps the layout's selector names to handlers; an unknown name or another target gives null.
marmot::SEL_MenuHandler PVPCanbaiPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "callBackIconBtn") return menu_selector(PVPCanbaiPanel::callBackIconBtn);
    if (selector == "callBackCanbaiBtn") return menu_selector(PVPCanbaiPanel::callBackCanbaiBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PVPCanbaiPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void PVPCanbaiPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The layout's own picture stays until a champion with a portrait comes.
    fitCard(m_sIconSprite);
    // Puts 00小时00分00秒 in the label in place of the layout's own text until the first tick.
    showCurrentTimeLabel(0);
}

void PVPCanbaiPanel::onEnter()
{
    // A page of the trials pager: not a panel of the registry.
    marmot::MMLayer::onEnter();
    // Registered without swallowing touches, so the pager and the buttons can still receive them.
    // onExit() undoes this and the observer below, which keeps the page from being registered
    // twice when it is entered again.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PVPCanbaiPanel::updateAdmireLundao), "UIUpdateAdmireLundao", nullptr);
    // Comes last, so the page is refreshed from the manager's current status each time it enters,
    // not only when a new status is received.
    setData();
}

void PVPCanbaiPanel::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateAdmireLundao");
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

// Returning true claims the touch, so its later phases are delivered to this page as well.
bool PVPCanbaiPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void PVPCanbaiPanel::msgBoxCallBackOK(marmot::MMObject*) {}

void PVPCanbaiPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void PVPCanbaiPanel::msgBoxCallBackClose(marmot::MMObject*) {}

// The old texture has to be dropped before initWithFile(), while the sprite still points to it.
// The scale is worked out again afterwards because the new picture may have another height.
void PVPCanbaiPanel::showPortrait(const std::string& file)
{
    if (m_sIconSprite == nullptr) return;
    dropTextureOf(m_sIconSprite);
    m_sIconSprite->initWithFile(file.c_str());
    fitCard(m_sIconSprite);
}

// Expects the manager to hold a status that carries a player record. The page keeps that status
// for the ticks, the button and the notification. The time label is not touched here: it changes
// with the first tick, one second later, and stays as it is when no time remains.
void PVPCanbaiPanel::setData()
{
    keepRecord(m_status, Singleton<LundaoManager>::getInstance()->getLundaoStatusData());
    OtherPlayerData* target = m_status->getOtherPlayerData();
    showNameNode(target->getName(), std::to_string(target->getLevel()));
    char type[24];
    std::snprintf(type, sizeof type, "%" PRId64, target->getActorTypeId());
    // The copy belongs to this method and is released once its code has been used. When the type
    // is unknown, the picture already shown stays.
    if (Character* kind = PersonManager::shareManager()->copyNpcByType(type, 0)) {
        const std::string file = UIHelper::getCodeByType(0, kind->code, kPortraitFolder);
        // A champion whose portrait file does not exist gets the "friend000" picture instead.
        showPortrait(UIHelper::isFileExist(file) ? file : UIHelper::getCodeByType(0, "friend000", kPortraitFolder));
        kind->release();
    }
    showAdmireBtn(m_status->getCanAdmire());
    if (m_status->getEndTime() > 0) {
        // Scheduling again only changes the interval: one countdown runs.
        schedule(schedule_selector(PVPCanbaiPanel::updateTime), 1.0f);
        m_counting = true;
    }
}

// Shows the remaining time, then lowers it. From 3, the ticks show 3, 2 and 1; the tick that shows
// 1 stores 0, so it goes straight on to show zero, stop the schedule and ask for the new status.
// Stopping before asking means one request for each countdown.
void PVPCanbaiPanel::updateTime(float)
{
    if (m_status == nullptr) return;
    const int64_t t = m_status->getEndTime();
    showCurrentTimeLabel(static_cast<long>(t));
    m_status->setEndTime(t - 1);
    if (m_status->getEndTime() > 0) return;
    showCurrentTimeLabel(0);
    unschedule(schedule_selector(PVPCanbaiPanel::updateTime));
    m_counting = false;
    GameManager::shareManager()->sendMessage("GetLundaoStatus", false);
}

// Treats the seconds as a time since the epoch and splits it in UTC, so the device's time zone
// adds no hours: 3725 gives 01小时02分05秒. It suits durations shorter than a day. Negative values are
// shown as zero.
void PVPCanbaiPanel::showCurrentTimeLabel(long seconds)
{
    if (m_lHourLabel == nullptr) return;
    const std::time_t at = static_cast<std::time_t>(seconds < 0 ? 0 : seconds);
    std::tm parts{};
    gmtime_r(&at, &parts);
    char text[128];
    std::snprintf(text, sizeof text, "论道活动：%s小时%s分%s秒开启", twoDigits(parts.tm_hour).c_str(),
                  twoDigits(parts.tm_min).c_str(), twoDigits(parts.tm_sec).c_str());
    m_lHourLabel->setString(text);
}

// Expects the name label under tag 0 and the level label under tag 1; if either is missing,
// nothing changes. The name is set first because its measured width is the x position of the
// level. The node's width is the sum cut to a whole number: 80.5 + 40.3 gives 120.
void PVPCanbaiPanel::showNameNode(std::string name, std::string level)
{
    if (nameNode == nullptr) return;
    auto* nameLabel = dynamic_cast<marmot::MMLabelTTF*>(nameNode->getChildByTag(0));
    auto* levelLabel = dynamic_cast<marmot::MMLabelTTF*>(nameNode->getChildByTag(1));
    if (nameLabel == nullptr || levelLabel == nullptr) return;
    nameLabel->setString(name.c_str());
    nameLabel->setPosition(marmot::MMPoint(0, 23));
    levelLabel->setString((" " + UIHelper::levelText(level)).c_str());
    levelLabel->setPosition(marmot::MMPoint(nameLabel->getContentSize().width, 23));
    const float width = nameLabel->getContentSize().width + levelLabel->getContentSize().width;
    nameNode->setContentSize(marmot::MMSize(static_cast<float>(static_cast<int>(width)), 46));
}

// When worship is used up, the normal and pressed pictures are the same disabled frame, but the
// button itself is not switched off, so a tap still reaches callBackCanbaiBtn() and gets its
// message. Each state needs its own sprite. A frame that is missing leaves the current picture or
// caption in place.
void PVPCanbaiPanel::showAdmireBtn(bool canAdmire)
{
    if (m_pAdmireBtn) {
        marmot::MMSprite* normal = frameSprite(canAdmire ? "bt_normal_023.png" : "bt_disable_023.png");
        marmot::MMSprite* selected = frameSprite(canAdmire ? "bt_down_023.png" : "bt_disable_023.png");
        if (normal) m_pAdmireBtn->setNormalImage(normal);
        if (selected) m_pAdmireBtn->setSelectedImage(selected);
    }
    const char* caption = canAdmire ? "ft_shenbei_007.png" : "ft_shenbei_006.png";
    if (m_sBtnFont && marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(caption))
        m_sBtnFont->initWithSpriteFrameName(caption);
}

// Redraws the button from the status kept by setData(); before the first setData() there is none
// and nothing happens.
void PVPCanbaiPanel::updateAdmireLundao(marmot::MMObject*)
{
    if (m_status) showAdmireBtn(m_status->getCanAdmire());
}

// Reads the permission from the manager at the moment of the tap rather than from the page's kept
// status. Nothing is marked as used here: the button changes only after the notification.
void PVPCanbaiPanel::callBackCanbaiBtn(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    LundaoStatusData* status = Singleton<LundaoManager>::getInstance()->getLundaoStatusData();
    if (status->getCanAdmire()) GameManager::shareManager()->sendMessage("AdmireLundao", false);
    else Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("今日已经膜拜过，请明日再来。");
}

void PVPCanbaiPanel::callBackIconBtn(marmot::MMObject*) {}

PVPCanbaiPanelLoader* PVPCanbaiPanelLoader::loader()
{
    auto* made = new PVPCanbaiPanelLoader();
    made->autorelease();
    return made;
}

// Lets the layout reader build this class for the page's root node; the result is null when init()
// fails.
marmot::MMNode* PVPCanbaiPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PVPCanbaiPanel::create();
}
