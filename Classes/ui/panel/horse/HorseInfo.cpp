/*
 * Fills one popup from either a mount the player owns or a mount kind, and passes its button taps
 * to the panel that opened it. The layout loader binds the labels and sprites first, then
 * onNodeLoaded captions the frame, and setData or setDataOfTemplate writes the figures through
 * fill and wires the buttons. The buttons belong to the CommonInfo frame and call back here. The
 * record shown is held until it is replaced or the popup is destroyed.
 */
#include "Classes/ui/panel/horse/HorseInfo.h"

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

typedef CommonInfo::Callback Callback;

}  // namespace

HorseInfo::~HorseInfo()
{
    MM_SAFE_RELEASE(m_pHorseName);
    MM_SAFE_RELEASE(m_pMPValueLabel);
    MM_SAFE_RELEASE(des);
    MM_SAFE_RELEASE(m_pLevelLabel);
    for (marmot::MMLabelTTF*& line : m_lTalentDes) MM_SAFE_RELEASE(line);
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_sIconBg);
    MM_SAFE_RELEASE(m_sIcon);
    // For an owned mount both pointers name the same object, and each holds its own reference, so
    // both are released.
    MM_SAFE_RELEASE(m_pShown);
    MM_SAFE_RELEASE(m_pHorse);
}

HorseInfo* HorseInfo::create()
{
    auto* popup = new HorseInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool HorseInfo::init()
{
    return true;
}

void HorseInfo::onEnter()
{
    marmot::MMLayer::onEnter();
}

void HorseInfo::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // A lower number is served earlier, so the frame's buttons get a touch before the popup's own
    // layer: at -500 for the popup the frame has -501.
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
}

bool HorseInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pHorseName") bindLayoutMember(m_pHorseName, node, member);
    else if (key == "m_pMPValueLabel") bindLayoutMember(m_pMPValueLabel, node, member);
    else if (key == "des") bindLayoutMember(des, node, member);
    else if (key == "m_pLevelLabel") bindLayoutMember(m_pLevelLabel, node, member);
    else if (key.size() == 13 && key.compare(0, 12, "m_lTalentDes") == 0 && key[12] >= '0' && key[12] <= '4')
        bindLayoutMember(m_lTalentDes[key[12] - '0'], node, member);
    else if (key == "m_sQuality") bindLayoutMember(m_sQuality, node, member);
    else if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "m_sIconBg") bindLayoutMember(m_sIconBg, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler HorseInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    // The layout itself resolves no button here; showUIByBtnType connects those of the frame.
    return nullptr;
}

marmot::extension::SEL_CCControlHandler HorseInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void HorseInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(0);
    // All three captions are set once, whatever the button type; showUIByBtnType decides later
    // which set is used.
    m_pInfo->setLabelString(CommonInfo_BtnLeft, "更换坐骑");
    m_pInfo->setLabelString(CommonInfo_BtnRight, "洗练天赋");
    m_pInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
    m_pInfo->setTitle("坐骑信息", true);
    m_pInfo->setSubTitle("", false);
    m_pInfo->showDownBg(true);
}

void HorseInfo::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
    m_parentPanelType = panel ? panel->getPanelType() : 0;
}

void HorseInfo::showUIByBtnType(int type)
{
    if (m_pInfo == nullptr) return;
    // Type 0 uses the left and right buttons, type 1 the middle one, which closes just like the
    // close button. Another type leaves the frame's buttons unchanged.
    if (type == 0) {
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&HorseInfo::callBackCloseAllBtn));
        m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&HorseInfo::callBackLeftBtn));
        m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&HorseInfo::callBackRightBtn));
    } else if (type == 1) {
        m_pInfo->setInfoBtnType(1);
        m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&HorseInfo::callBackCloseAllBtn));
        m_pInfo->setMiddleBtnCallBack(this, static_cast<Callback>(&HorseInfo::callBackCloseAllBtn));
    }
}

void HorseInfo::fill(HorseData* horse, const std::string& level, const std::string& magic)
{
    // The new record is retained before the old one is released, so showing the same record again
    // cannot free it in between.
    if (horse) horse->retain();
    MM_SAFE_RELEASE(m_pShown);
    m_pShown = horse;
    // With null the old record is let go, but the texts and icons stay as last drawn.
    if (horse == nullptr) return;
    if (m_pHorseName) m_pHorseName->setString(horse->name.c_str());
    HorseScreens::showFrame(m_sQuality, UIHelper::getQualityOfHexagonBg(horse->quality));
    if (m_pLevelLabel) m_pLevelLabel->setString(UIHelper::levelText(level).c_str());
    if (des) des->setString(horse->description.c_str());
    if (m_pMPValueLabel) m_pMPValueLabel->setString(("+" + UIHelper::shownFigure(magic)).c_str());
    HorseScreens::showFrame(m_sIcon, HorseScreens::iconFrame(*horse));
    UIHelper::setQualityBgFrame(horse->quality, m_sIconBg, m_sIcon);
}

void HorseInfo::setData(HorseOne* horse)
{
    keepRecord(m_pHorse, horse);
    // fill is called even for null, so that m_pShown is dropped together with m_pHorse; the tests
    // keep the level and magic from being read through a null pointer.
    fill(horse, horse ? horse->level : "", horse ? horse->magic : "");
    if (horse == nullptr) return;
    showUIByBtnType(m_btnType);
    for (int slot = 0; slot < HorseData::kGeniusSlots; ++slot)
        HorseScreens::showTalentLine(m_lTalentDes[slot], slot, horse->geniusIds[slot], horse->geniusMaxNumber);
}

void HorseInfo::setDataOfTemplate(HorseData* horse)
{
    // A kind is not a mount the player owns, so getHorse returns null afterwards and no earlier
    // mount can be passed to the panel.
    MM_SAFE_RELEASE_NULL(m_pHorse);
    fill(horse, "1", horse ? horse->baseMagic : "");
    if (horse == nullptr) return;
    // Passes 1 directly, so a kind gets the closing buttons even if the stored type is 0.
    showUIByBtnType(1);
    for (int slot = 0; slot < HorseData::kGeniusSlots; ++slot)
        HorseScreens::showTalentLine(m_lTalentDes[slot], slot, horse->geniusIds[slot], horse->geniusMaxNumber);
}

void HorseInfo::callBackCloseAllBtn(marmot::MMObject*)
{
    // Removal may drop the last reference and destroy the popup, so no member may be touched after
    // it unless the caller holds a reference.
    removeFromParentAndCleanup(true);
}

void HorseInfo::callBackLeftBtn(marmot::MMObject* sender)
{
    // Held for the call: the panel may switch away and the popup go with it.
    retain();
    if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(0, m_pHorse);
    callBackCloseAllBtn(sender);
    // Must stay last, since this may delete the popup.
    release();
}

void HorseInfo::callBackRightBtn(marmot::MMObject* sender)
{
    retain();
    // The id is stored before the panel is told, so that whatever the panel opens in answer to
    // code 1 can already read it.
    if (m_pHorse) GameInfo::getInstance()->setHorseID(m_pHorse->instanceId);
    if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(1, m_pHorse);
    callBackCloseAllBtn(sender);
    release();
}

HorseInfoLoader* HorseInfoLoader::loader()
{
    auto* made = new HorseInfoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* HorseInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return HorseInfo::create();
}
