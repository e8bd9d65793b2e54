/*
 * Fills a popup with the current player's figures and keeps a clock running on it. The layout
 * reader binds the nodes by name, and onNodeLoaded then sets up the frame's buttons. onEnter
 * starts listening for "UIUpdateChangeName" and fills the labels through refreshData, which the
 * same notification runs again after a rename. The one-second schedule redraws only the clock, so
 * the regenerating figures stay as they were at the last refresh. Pressing settings closes this
 * popup before opening the next one.
 */
#include "Classes/ui/panel/homePage/BaseInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Settings/SystemSetting.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Keeping the function inside this accessor builds it on first use, so a source installed during
// static initialisation still finds it ready. It is shared by all popups and outlives each of
// them.
std::function<std::string(int)>& believerSource()
{
    static std::function<std::string(int)> source;
    return source;
}

std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// The format must hold exactly one floating-point conversion. Text beyond the 160-byte buffer is
// cut off, and the size counts bytes, not characters.
std::string hours(const char* format, double value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void BaseInfo::setBelieverRequirementSource(std::function<std::string(int templeLevel)> source)
{
    believerSource() = std::move(source);
}

BaseInfo::~BaseInfo()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_menu);
    MM_SAFE_RELEASE(m_teamTTF);
    MM_SAFE_RELEASE(m_levelTTF);
    MM_SAFE_RELEASE(m_expTTF);
    MM_SAFE_RELEASE(m_vipTTF);
    MM_SAFE_RELEASE(m_meritTTF);
    MM_SAFE_RELEASE(m_staminaTTF);
    MM_SAFE_RELEASE(m_magicTTF);
    MM_SAFE_RELEASE(m_energyTTF);
    MM_SAFE_RELEASE(m_nameTTF);
    MM_SAFE_RELEASE(m_timeTTF);
    MM_SAFE_RELEASE(m_staminaDes);
    MM_SAFE_RELEASE(m_magicDes);
    MM_SAFE_RELEASE(m_energyDes);
    MM_SAFE_RELEASE(idTTF);
    MM_SAFE_RELEASE(believerTTF);
    MM_SAFE_RELEASE(m_pIconBG);
    MM_SAFE_RELEASE(m_pIcon);
}

BaseInfo* BaseInfo::create()
{
    auto* popup = new BaseInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool BaseInfo::init()
{
    setTouchEnabled(true);
    // Ticks once a second. The first tick comes after the interval, which is why onEnter also
    // calls updateTime to avoid showing the layout's text until then.
    schedule(schedule_selector(BaseInfo::update), 1.0f);
    return true;
}

void BaseInfo::update(float dt)
{
    updateTime();
}

bool BaseInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    const std::string n = name;
    struct Label {
        const char* name;
        marmot::MMLabelTTF** member;
    };
    // Pairs each layout name with the address of this object's member, so one loop can bind any of
    // the labels. A new label needs a row here, a row in label() and a release in the destructor.
    const Label labels[] = {{"teamTTF", &m_teamTTF},       {"levelTTF", &m_levelTTF},     {"expTTF", &m_expTTF},
                            {"vipTTF", &m_vipTTF},         {"meritTTF", &m_meritTTF},     {"staminaTTF", &m_staminaTTF},
                            {"magicTTF", &m_magicTTF},     {"energyTTF", &m_energyTTF},   {"nameTTF", &m_nameTTF},
                            {"timeTTF", &m_timeTTF},       {"staminaDes", &m_staminaDes}, {"magicDes", &m_magicDes},
                            {"energyDes", &m_energyDes},   {"idTTF", &idTTF},             {"believerTTF", &believerTTF}};
    for (const Label& l : labels) {
        if (n == l.name) {
            bindLayoutMember(*l.member, node, l.name);
            return true;
        }
    }
    if (n == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (n == "menu") bindLayoutMember(m_menu, node, name);
    else if (n == "m_pIconBG") bindLayoutMember(m_pIconBG, node, name);
    else if (n == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else return false;
    return true;
}

marmot::MMLabelTTF* BaseInfo::label(const std::string& n) const
{
    // The table is rebuilt on each call and so shows the present bindings. Null means either an
    // unknown name or a label the layout has not bound.
    const std::pair<const char*, marmot::MMLabelTTF*> labels[] = {
        {"teamTTF", m_teamTTF},     {"levelTTF", m_levelTTF},     {"expTTF", m_expTTF},       {"vipTTF", m_vipTTF},
        {"meritTTF", m_meritTTF},   {"staminaTTF", m_staminaTTF}, {"magicTTF", m_magicTTF},   {"energyTTF", m_energyTTF},
        {"nameTTF", m_nameTTF},     {"timeTTF", m_timeTTF},       {"staminaDes", m_staminaDes}, {"magicDes", m_magicDes},
        {"energyDes", m_energyDes}, {"idTTF", idTTF},             {"believerTTF", believerTTF}};
    for (const auto& l : labels)
        if (n == l.first) return l.second;
    return nullptr;
}

marmot::SEL_MenuHandler BaseInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::strcmp(name, "onTurnName") == 0) return menu_selector(BaseInfo::onTurnName);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler BaseInfo::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                               const char* name)
{
    return nullptr;
}

void BaseInfo::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pInfo) {
        m_pInfo->setInfoUIType(5);
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setTitle("基础信息", true);
        m_pInfo->setSubTitle("", false);
        // The left button depends on how the player signed in: a channel login gets sign-out, any
        // other login gets close. Closing stays possible in both cases through the frame's own
        // close button, set below.
        if (GameInfo::getInstance()->IsChannelLogin) {
            m_pInfo->setLabelString(CommonInfo_BtnLeft, "注  销");
            m_pInfo->setBtnCallBack(CommonInfo_BtnLeft, this, menu_selector(BaseInfo::onLogout));
        } else {
            m_pInfo->setLabelString(CommonInfo_BtnLeft, UIHelper::word("Close"));
            m_pInfo->setBtnCallBack(CommonInfo_BtnLeft, this, menu_selector(BaseInfo::onClose));
        }
        m_pInfo->setLabelString(CommonInfo_BtnRight, "系统设置");
        m_pInfo->setBtnCallBack(CommonInfo_BtnRight, this, menu_selector(BaseInfo::onSystemSet));
        m_pInfo->setBtnCallBack(CommonInfo_BtnClose, this, menu_selector(BaseInfo::onClose));
        m_pInfo->showDownBg(true);
        m_pInfo->setInfoName("BaseInfo");
    }
    // The VIP level is drawn as a picture child of this label, so the label's own text is blanked
    // to keep it from showing behind the number.
    if (m_vipTTF) m_vipTTF->setString(" ");
}

void BaseInfo::onEnter()
{
    // refreshData takes an object argument so that it can serve as this observer's selector; it
    // does not read it. onExit removes the observer under the same name, and the two must stay
    // paired so that no notification reaches a closed popup.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(BaseInfo::refreshData), "UIUpdateChangeName", nullptr);
    // The layer's entry only: the embedded frame takes the touches.
    marmot::MMLayer::onEnter();
    if (m_menu) m_menu->setTouchPriority(-2048);
    updateTime();
    refreshData();
}

void BaseInfo::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateChangeName");
    marmot::MMLayer::onExit();
}

void BaseInfo::setTipLayerTouchPriority(int p)
{
    setTouchPriority(p);
    // The frame and the menu are placed relative to the layer, and a lower number is asked first.
    // With p = -2000 the frame gets -2001 and the menu -2003, so the menu answers before the frame
    // and the frame before the layer. This replaces the menu priority that onEnter set.
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(p - 1, false);
    if (m_menu) m_menu->setTouchPriority(p - 3);
}

void BaseInfo::showLabelFont(marmot::MMLabelTTF* label, const std::string& value, int style, const std::string& max,
                             bool picture)
{
    MMAssert(label != nullptr, "pLabel != NULL");
    if (!label) return;
    // A maximum that reads as 0, including text that is not a number, means there is no maximum.
    // With value "45" and max "60" the label reads "45/60"; with max "0" it reads "45".
    const bool withMax = std::atoi(max.c_str()) != 0;
    if (picture) {
        // The old picture goes first, otherwise each refresh would stack another number on the
        // label.
        label->removeAllChildrenWithCleanup(true);
        marmot::MMNode* number = withMax ? UIHelper::getNewNumWithD(value, max, style, 0, false)
                                         : UIHelper::getShownNum(value, style, 0, 0);
        if (number) label->addChild(number);
        return;
    }
    const std::string shown = UIHelper::shownFigure(value);
    label->setString(withMax ? (shown + "/" + UIHelper::shownFigure(max)).c_str() : shown.c_str());
}

void BaseInfo::refreshData(marmot::MMObject* object)
{
    Person* person = PersonManager::shareManager()->getMe();
    // Without a player the labels keep what they showed before.
    if (!person) return;
    if (NPC* hero = person->getHeroNPC()) {
        const std::string frame = UIHelper::getCodeByType(3, hero->code, "image/element/character/renwu/");
        if (m_pIcon) {
            // A frame missing from the cache leaves the former portrait in place rather than
            // clearing it.
            if (marmot::MMSpriteFrame* f =
                    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
                m_pIcon->setDisplayFrame(f);
        }
        UIHelper::setQualityBgFrame(hero->quality, m_pIconBG, m_pIcon);
    }
    if (m_nameTTF) m_nameTTF->setString(person->name.c_str());
    if (idTTF) idTTF->setString(person->id.c_str());
    if (believerTTF) {
        // The requirement is asked for the next temple level: at level "4" the source is called
        // with 5. Until a source is installed the requirement is an empty string, and the label is
        // still written.
        const std::string needed =
            believerSource() ? believerSource()(std::atoi(person->templeLevel.c_str()) + 1) : std::string();
        believerTTF->setString(
            (UIHelper::shownFigure(person->believerNumber) + "/" + UIHelper::shownFigure(needed)).c_str());
    }
    if (m_vipTTF) {
        // A max of "0" asks for a single number instead of a pair. Here the style 3 matters; in
        // the text calls below the style argument is not read.
        showLabelFont(m_vipTTF, person->vip, 3, "0", true);
        m_vipTTF->setScale(0.85f);
    }
    if (m_levelTTF) m_levelTTF->setString(UIHelper::levelText(person->level).c_str());
    if (m_expTTF) showLabelFont(m_expTTF, person->exp, 4, person->nextLevelExp, false);
    if (m_teamTTF) {
        // As the lineup's head strip counts: a place holding a companion is open.
        const int members = static_cast<int>(person->getEquipNpcList(false, 1)->count());
        // Taking the larger figure keeps the count from exceeding its limit: if the level opens 4
        // places but 5 companions are placed, the label reads 5/5, not 5/4.
        const int open = std::max(UIHelper::getUpNumByLv(std::atoi(person->level.c_str())), members);
        showLabelFont(m_teamTTF, std::to_string(members), 4, std::to_string(open), false);
    }
    if (m_meritTTF) showLabelFont(m_meritTTF, person->merit, 4, "0", false);

    // The waits count from the shown figures: a negative pool is empty.
    const long long stamina = UIHelper::shownFigure(std::atoll(person->stamina.c_str()));
    if (m_staminaTTF) showLabelFont(m_staminaTTF, person->stamina, 4, "60", false);
    // One point takes 3 minutes, so a shown stamina of 50 lacks 10 points, or 30 minutes, which
    // gives 0.5 hours. The cast comes before the division; in integers 30 / 60 would be 0 and the
    // popup would claim to be full. At 60 or above the result is zero or negative and the full
    // text is shown.
    const double staminaHours = static_cast<double>((60 - stamina) * 3) / 60;
    if (m_staminaDes) {
        m_staminaDes->setString(staminaHours <= 0
                                    ? "您的体力已满"
                                    : hours("3分钟恢复1点体力，还有%.1f小时恢复满", staminaHours).c_str());
    }
    // These points take 30 minutes each, so halving the missing count gives hours: at 27 of 30, 3
    // are missing and the wait is 1.5 hours. The third pool below uses the same rule.
    const long long qiMissing = 30 - UIHelper::shownFigure(std::atoll(person->qi.c_str()));
    if (m_magicTTF) showLabelFont(m_magicTTF, person->qi, 4, "30", false);
    if (m_magicDes) {
        m_magicDes->setString(qiMissing <= 0 ? "您的精力已满"
                                             : hours("30分钟恢复1点精力，还有%.1f小时恢复满", qiMissing / 2.0).c_str());
    }
    const long long godMissing = 30 - UIHelper::shownFigure(std::atoll(person->godStamina.c_str()));
    if (m_energyTTF) showLabelFont(m_energyTTF, person->godStamina, 4, "30", false);
    if (m_energyDes) {
        m_energyDes->setString(godMissing <= 0
                                   ? "您的魔力已满"
                                   : hours("30分钟恢复1点魔力，还有%.1f小时恢复满", godMissing / 2.0).c_str());
    }
}

void BaseInfo::updateTime()
{
    // The time comes from UIHelper::getTime and is turned into the device's time zone. twoDigits
    // pads each part, so five past nine and seven seconds reads "09:05:07".
    const std::time_t now = static_cast<std::time_t>(UIHelper::getTime());
    std::tm local{};
    localtime_r(&now, &local);
    if (m_timeTTF)
        m_timeTTF->setString(
            (twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min) + ":" + twoDigits(local.tm_sec)).c_str());
}

void BaseInfo::onTurnName(marmot::MMObject* sender)
{
    // The rename dialog is not built here: the request goes out as a notification, and this popup
    // stays open to be refreshed when the new name arrives.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowChangeNameInfo");
}

void BaseInfo::onClose(marmot::MMObject* sender)
{
    // Leaving the parent may drop the last reference and destroy this object, so a caller that
    // goes on using it must hold its own, as onSystemSet does.
    removeFromParentAndCleanup(true);
}

void BaseInfo::onLogout(marmot::MMObject* sender)
{
    GameChannelManager::getInstance()->logout();
}

void BaseInfo::onSystemSet(marmot::MMObject* sender)
{
    // Keep this popup alive until the handler returns.
    retain();
    // The popup closes before the settings are loaded, so it is gone even if the load gives no
    // SystemSetting and nothing takes its place.
    onClose(nullptr);
    auto* settings = dynamic_cast<SystemSetting*>(UIHelper::getCCBLayer(
        "mmb/", "SystemSetting", SystemSettingLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (settings) {
        settings->setPosition(SmartRes::sharedRes()->getCenter());
        // The tip manager puts the settings on screen; the position must be set on the layer
        // itself, which is centred just before.
        Singleton<TipManager>::getInstance()->addTip(settings);
    }
    release();
}

BaseInfoLoader* BaseInfoLoader::loader()
{
    auto* loader = new BaseInfoLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* BaseInfoLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return BaseInfo::create();
}

// The settings popup's loader is implemented here beside onSystemSet, which passes it to the
// layout reader.
SystemSettingLoader* SystemSettingLoader::loader()
{
    auto* loader = new SystemSettingLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* SystemSettingLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return SystemSetting::create();
}
