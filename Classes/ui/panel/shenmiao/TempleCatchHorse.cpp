/*
 * Offers a mount for capture at a silver or an ingot price and sends the player's choice as a
 * command. setData loads the mount and derives both prices from its quality; each button then
 * checks price and balance, and either sends at once for a new player or opens a confirm box. The
 * message box case, set by the button, tells msgBoxCallBackOK which offer was confirmed.
 * S_AUTO_TEMPLE_NEXT_HORSE_EVENT selects the event form of the command and makes an unanswered
 * closing report itself too.
 */
#include "Classes/ui/panel/shenmiao/TempleCatchHorse.h"

#include <cstdio>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/HorseData.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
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

namespace {

// Indexed by quality 0 to 5, as is the ingot table below, so both need six entries: quality 3
// costs 640000 silver or 6400 ingots. The prices are text because they go straight into labels and
// questions, and are turned into numbers only to compare balances.
const char* const kSilver[] = {"0", "40000", "160000", "640000", "1280000", "2560000"};
const char* const kIngots[] = {"0", "80", "640", "6400", "12800", "25600"};

MessageBoxManager* boxes()
{
    return Singleton<MessageBoxManager>::getInstance();
}

void send(const char* command)
{
    GameManager::shareManager()->sendMessage(command, false);
}

}  // namespace

TempleCatchHorse::~TempleCatchHorse()
{
    marmot::MMLog("TempleCatchHorse进入析构");
    marmot::MMTextureCache* textures = marmot::MMTextureCache::sharedTextureCache();
    textures->removeTextureForKey("image/ui/common/disable/bg_007.png");
    // The texture is reached through the icon, so this must come before m_sIcon is released.
    if (m_sIcon && m_sIcon->getTexture()) textures->removeTexture(m_sIcon->getTexture());
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pLeftBtn);
    MM_SAFE_RELEASE(m_pRightBtn);
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(m_lTalentLabel);
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(m_lName);
    MM_SAFE_RELEASE(m_lLeftLabel);
    MM_SAFE_RELEASE(m_lRightLabel);
    MM_SAFE_RELEASE(m_horse);
}

TempleCatchHorse* TempleCatchHorse::create()
{
    auto* popup = new TempleCatchHorse();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TempleCatchHorse::init()
{
    setTouchEnabled(true);
    marmot::MMLog("神殿创建TempleCatchHorse");
    return true;
}

void TempleCatchHorse::onExit()
{
    TipLayer::onExit();
    // From here on priced refuses and callBackInfo does nothing, as both test m_horse. Setting it
    // to null also keeps the destructor from releasing the mount twice.
    MM_SAFE_RELEASE_NULL(m_horse);
}

bool TempleCatchHorse::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void TempleCatchHorse::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void TempleCatchHorse::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void TempleCatchHorse::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    // The menu goes one step ahead of the frame, as lower numbers are asked first: with -100 the
    // popup has -100, the frame -101 and the menu -102.
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 2);
}

bool TempleCatchHorse::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pLeftBtn") bindLayoutMember(m_pLeftBtn, node, member);
    else if (key == "m_pRightBtn") bindLayoutMember(m_pRightBtn, node, member);
    else if (key == "m_sIconBG") bindLayoutMember(m_sIconBG, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if (key == "m_sQuality") bindLayoutMember(m_sQuality, node, member);
    else if (key == "m_lName") bindLayoutMember(m_lName, node, member);
    else if (key == "m_lLeftLabel") bindLayoutMember(m_lLeftLabel, node, member);
    else if (key == "m_lRightLabel") bindLayoutMember(m_lRightLabel, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TempleCatchHorse::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string key(name);
    if (key == "callBackLeftBtn") return menu_selector(TempleCatchHorse::callBackLeftBtn);
    if (key == "callBackRightBtn") return menu_selector(TempleCatchHorse::callBackRightBtn);
    if (key == "callBackInfo") return menu_selector(TempleCatchHorse::callBackInfo);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleCatchHorse::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void TempleCatchHorse::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Without the frame there is no title or close button to set up.
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(1);
    m_pInfo->setInfoBtnType(0);
    m_pInfo->setTitle("降伏坐骑", true);
    m_pInfo->setSubTitle("", false);
    // The frame's close button runs callBackExit and not a bare removal, so a pending horse event
    // is still answered.
    m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&TempleCatchHorse::callBackExit));
}

std::string TempleCatchHorse::getPriceOfHorseByType(int kind, const std::string& quality)
{
    // Only a quality written as a number has a price: an empty or garbled
    // one would read as 0, a free capture.
    if (quality.empty() || quality.find_first_not_of("0123456789") != std::string::npos) return std::string();
    // Leading zeros are skipped, so "03" counts as 3 and a text of zeros alone finds no digit and
    // counts as 0.
    const size_t digit = quality.find_first_not_of('0');
    // More than one digit left becomes 6, which the next line turns away, so a long number is
    // never converted and cannot overflow. "03" gives 3 and a price of 640000 silver; "12" gives 6
    // and no price.
    const int index = digit == std::string::npos ? 0 : quality.size() - digit > 1 ? 6 : quality[digit] - '0';
    if (index > 5) return std::string();
    // Kind 0 means silver; any other value means ingots.
    return kind == 0 ? kSilver[index] : kIngots[index];
}

void TempleCatchHorse::setData(long long typeId, int)
{
    m_typeId = typeId;
    // setData may be called again, so the previous mount is let go first.
    MM_SAFE_RELEASE_NULL(m_horse);
    // The result is kept without a retain and released later, so the popup counts on the lookup
    // handing it a reference of its own.
    m_horse = HorseManager::shareManager()->getHorseByType(std::to_string(typeId), HORSE_TYPE_DATA);
    // Prices from an earlier mount may remain here, but priced also tests m_horse, so they cannot
    // be used.
    if (m_horse == nullptr) return;
    if (m_lName) m_lName->setString(m_horse->name.c_str());
    HorseScreens::showFrame(m_sIcon, HorseScreens::iconFrame(*m_horse));
    char talents[64];
    // Gives text such as "2/5": talents held, then the maximum. snprintf cuts anything longer than
    // 63 characters.
    std::snprintf(talents, sizeof talents, "%d/%s", HorseScreens::talentCount(*m_horse),
                  m_horse->geniusMaxNumber.c_str());
    if (m_lTalentLabel) m_lTalentLabel->setString(talents);
    HorseScreens::showFrame(m_sQuality, UIHelper::getQualityOfHexagonBg(m_horse->quality));
    m_silverPrice = getPriceOfHorseByType(0, m_horse->quality);
    m_ingotPrice = getPriceOfHorseByType(1, m_horse->quality);
    // A mount without a price is still shown with name, icon and talents; only the two offers are
    // switched off, and their labels end up empty.
    if (!priced("setData")) {
        if (m_pLeftBtn) m_pLeftBtn->setEnabled(false);
        if (m_pRightBtn) m_pRightBtn->setEnabled(false);
    }
    if (m_lLeftLabel) m_lLeftLabel->setString(m_silverPrice.c_str());
    if (m_lRightLabel) m_lRightLabel->setString(m_ingotPrice.c_str());
    UIHelper::setQualityBgImage(m_horse->quality, m_sIconBG, m_sIcon);
}

bool TempleCatchHorse::priced(const char* action) const
{
    // Testing the silver price is enough: both prices come from the same quality through the same
    // checks, so they are either both empty or both set.
    if (m_horse != nullptr && !m_silverPrice.empty()) return true;
    marmot::MMLog("TempleCatchHorse::%s: mount %s has quality \"%s\", which has no price; no capture offered", action,
                  m_horse ? m_horse->id.c_str() : "?", m_horse ? m_horse->quality.c_str() : "");
    return false;
}

void TempleCatchHorse::callBackLeftBtn(marmot::MMObject*)
{
    if (!priced("callBackLeftBtn")) return;
    Person* me = PersonManager::shareManager()->getMe();
    // The comparison must be numeric, since as text "9000" would rank above "40000". A balance
    // equal to the price is enough.
    if (strtoi(me ? me->coin : "") < strtoi(m_silverPrice)) {
        // The box gets no listener, so its button does not come back to msgBoxCallBackOK; it is
        // only a notice.
        boxes()->setMsg("银两不足。", 0, nullptr, true, false);
        return;
    }
    // A new player gets no confirm box: the command goes out and the popup closes at once.
    if (GameInfo::getInstance()->getIsNew()) {
        send("CaptureDefeatedHorse false");
        callBackExit();
        return;
    }
    const std::string text = "是否花" + m_silverPrice + "银两正常降伏坐骑" + m_horse->name + "?";
    boxes()->setMsg(text.c_str(), 1, this, true, false);
    boxes()->setMsgLabel("抓捕坐骑", "确    定", "取    消");
    // All of this popup's boxes answer through the same msgBoxCallBackOK, so without the case it
    // could not tell silver from ingots or recharge.
    setMessageBoxCase(kCaseSilver);
}

void TempleCatchHorse::callBackRightBtn(marmot::MMObject*)
{
    if (!priced("callBackRightBtn")) return;
    Person* me = PersonManager::shareManager()->getMe();
    if (strtoi(me ? me->dollar : "") < strtoi(m_ingotPrice)) {
        // Unlike the silver notice, this box passes the popup as listener, because its OK leads on
        // to the recharge screen.
        boxes()->setMsg("英雄，你的元宝不足，通过充值可以获得元宝。", 1, this, true, false);
        boxes()->setMsgLabel("元宝不足", "充    值", "取    消");
        setMessageBoxCase(kCaseRecharge);
        return;
    }
    if (GameInfo::getInstance()->getIsNew()) {
        // The argument tells the offers apart: true for ingots, false for silver.
        send("CaptureDefeatedHorse true");
        callBackExit();
        return;
    }
    const std::string text = "是否花" + m_ingotPrice + "元宝全力降伏坐骑" + m_horse->name + "?";
    boxes()->setMsg(text.c_str(), 1, this, true, false);
    boxes()->setMsgLabel("抓捕坐骑", "确    定", "取    消");
    setMessageBoxCase(kCaseIngots);
}

void TempleCatchHorse::msgBoxCallBackOK(marmot::MMObject*)
{
    const int answer = getMessageBoxCase();
    if (answer == kCaseRecharge) {
        // Returns without closing, so the capture offer is still there afterwards.
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIChangeToRecharge");
        return;
    }
    if (answer != kCaseSilver && answer != kCaseIngots) return;
    if (S_AUTO_TEMPLE_NEXT_HORSE_EVENT) {
        send(answer == kCaseSilver ? "CaptureHorseEvent 1" : "CaptureHorseEvent 2");
        // Must be cleared before callBackExit, which would otherwise send "CaptureHorseEvent 0"
        // right after the player's real choice.
        S_AUTO_TEMPLE_NEXT_HORSE_EVENT = false;
    } else {
        send(answer == kCaseSilver ? "CaptureDefeatedHorse false" : "CaptureDefeatedHorse true");
    }
    callBackExit();
}

// Cancelling or closing the box changes nothing, so the popup stays open with both offers.
void TempleCatchHorse::msgBoxCallBackCancel(marmot::MMObject*) {}
void TempleCatchHorse::msgBoxCallBackClose(marmot::MMObject*) {}

void TempleCatchHorse::callBackInfo(marmot::MMObject*)
{
    if (m_horse) UIHelper::showInfoByEntityType(8, m_horse->id, 2);
}

void TempleCatchHorse::callBackExit(marmot::MMObject*)
{
    // Removal may drop the parent's last reference; this one keeps the popup alive until the
    // release at the end.
    retain();
    removeFromParentAndCleanup(true);
    // A flag still set here means that no event answer was sent, so 0 is reported. Clearing it
    // before sending makes sure that this happens once.
    if (S_AUTO_TEMPLE_NEXT_HORSE_EVENT) {
        S_AUTO_TEMPLE_NEXT_HORSE_EVENT = false;
        send("CaptureHorseEvent 0");
    }
    // May destroy the popup, so callers must not touch its members after callBackExit returns.
    release();
}

TempleCatchHorseLoader* TempleCatchHorseLoader::loader()
{
    auto* made = new TempleCatchHorseLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* TempleCatchHorseLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Passes on null when the popup's init fails.
    return TempleCatchHorse::create();
}
