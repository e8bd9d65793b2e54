/*
 * Shows one magic item in a popup, either an owned one with its current figures or a template with
 * its base figures at level 1. Once the layout is bound, onNodeLoaded gives the shared frame its
 * titles, captions and callbacks; setData or setDataOfTemplate then picks the button set and fills
 * the body and stat rows. The show type and the companion's slot are merely stored by their
 * setters, so the show type has to be set before setData and the slot before the left button is
 * pressed. The buttons close the popup or first switch the main page to another panel through the
 * "uiChangePanel" notification.
 */
#include "Classes/ui/panel/wugongs/MagicInfoPanel.h"

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/wugongs/MagicSelectPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Callback type of the frame; the casts to it below let the frame call this popup's own methods.
typedef CommonInfo::Callback Callback;

}  // namespace

MagicInfoPanel::~MagicInfoPanel()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(middleNode);
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(des);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(m_sIconBg);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(attType);
    for (int i = 0; i < 3; ++i) {
        MM_SAFE_RELEASE(node[i]);
        MM_SAFE_RELEASE(s[i]);
        MM_SAFE_RELEASE(v[i]);
    }
    MM_SAFE_RELEASE(m_pMagic);
}

// The new record is retained before the old one is released, so passing the record already shown
// cannot destroy it in between. Null just lets go of the old one.
void MagicInfoPanel::keep(MagicWeapon* magic)
{
    if (magic) magic->retain();
    MM_SAFE_RELEASE(m_pMagic);
    m_pMagic = magic;
}

MagicInfoPanel* MagicInfoPanel::create()
{
    auto* popup = new MagicInfoPanel();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool MagicInfoPanel::init()
{
    if (!TipLayer::init()) return false;
    m_showType = 0;
    return true;
}

void MagicInfoPanel::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // The frame has its own touch priority and must follow the popup's. It is null until the
    // layout has bound it.
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority, false);
}

marmot::extension::SEL_CCControlHandler MagicInfoPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::SEL_MenuHandler MagicInfoPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

bool MagicInfoPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* bound)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pInfo") bindLayoutMember(m_pInfo, bound, member);
    else if (key == "middleNode") bindLayoutMember(middleNode, bound, member);
    else if (key == "m_sQuality") bindLayoutMember(m_sQuality, bound, member);
    else if (key == "name") bindLayoutMember(name, bound, member);
    else if (key == "des") bindLayoutMember(des, bound, member);
    else if (key == "lv") bindLayoutMember(lv, bound, member);
    else if (key == "m_sIconBg") bindLayoutMember(m_sIconBg, bound, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, bound, member);
    else if (key == "node1") bindLayoutMember(node[0], bound, member);
    else if (key == "node2") bindLayoutMember(node[1], bound, member);
    else if (key == "node3") bindLayoutMember(node[2], bound, member);
    else if (key == "attType") bindLayoutMember(attType, bound, member);
    else if (key == "s1") bindLayoutMember(s[0], bound, member);
    else if (key == "s2") bindLayoutMember(s[1], bound, member);
    else if (key == "s3") bindLayoutMember(s[2], bound, member);
    else if (key == "v1") bindLayoutMember(v[0], bound, member);
    else if (key == "v2") bindLayoutMember(v[1], bound, member);
    else if (key == "v3") bindLayoutMember(v[2], bound, member);
    else return false;
    return true;
}

// Does nothing until the frame is bound. The captions set here are defaults: setData changes the
// left one to suit the show type.
void MagicInfoPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(1);
    m_pInfo->setTitle("法宝信息", true);
    m_pInfo->setSubTitle("", false);
    m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&MagicInfoPanel::callBackClose));
    m_pInfo->setMiddleBtnCallBack(this, static_cast<Callback>(&MagicInfoPanel::callBackClose));
    m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&MagicInfoPanel::callBackLeft));
    m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&MagicInfoPanel::callBackRight));
    m_pInfo->showDownBg(true);
    m_pInfo->setLabelString(CommonInfo_BtnLeft, "关闭");
    m_pInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
    m_pInfo->setLabelString(CommonInfo_BtnRight, "强化");
}

void MagicInfoPanel::setNpcID(const std::string& companionId, int slot)
{
    m_companionId = companionId;
    m_slot = slot;
}

// The level is passed apart from the record because a template is shown at "1" whatever its own
// level field holds.
void MagicInfoPanel::showBody(MagicWeapon* magic, const std::string& level)
{
    if (name) name->setString(magic->name.c_str());
    if (des) des->setString(magic->description.c_str());
    if (lv) lv->setString(UIHelper::levelText(level).c_str());
    ItemScreens::showFrame(m_sQuality, UIHelper::getQualityOfHexagonBg(magic->quality));
    ItemScreens::showFrame(m_sIcon, UIHelper::getCodeByType(1, magic->code, "image/element/character/renwu/"));
    UIHelper::setQualityBgFrame(magic->quality, m_sIconBg, m_sIcon);
    if (attType) attType->setString(UIHelper::getScopeNameOfLabel(magic->affectScope));
}

// Rows are packed from the top: row i takes the i-th stat that magicStats returns, not a fixed
// kind. If it returns two stats, the third row stays hidden.
void MagicInfoPanel::showRows(const std::string& power, int buffType, const std::string& buffValue,
                              const std::string& magicPowerType, const std::string& magicPower)
{
    // Rows left over from the item shown before must go first, as the loop below only turns rows
    // on.
    for (marmot::MMNode* row : node) {
        if (row) row->setVisible(false);
    }
    const std::vector<ItemScreens::MagicStat> stats =
        ItemScreens::magicStats(power, buffType, buffValue, magicPowerType, magicPower);
    for (size_t i = 0; i < stats.size() && i < 3; ++i) {
        if (node[i]) node[i]->setVisible(true);
        // Kind 2 is shown as a bare figure; for the other kinds a figure of 12 becomes "+12%".
        ItemScreens::showFrame(s[i], stats[i].icon);
        if (v[i]) v[i]->setString((stats[i].kind == 2 ? UIHelper::shownFigure(stats[i].value)
                                                  : "+" + UIHelper::shownFigure(stats[i].value) + "%")
                                 .c_str());
    }
}

int MagicInfoPanel::rowsShown() const
{
    int shown = 0;
    for (marmot::MMNode* row : node) shown += row && row->isVisible() ? 1 : 0;
    return shown;
}

// Rows count from 1; a number outside 1 to 3 or an unbound label gives an empty text. A hidden row
// can still return the text it last had.
std::string MagicInfoPanel::rowText(int row) const
{
    return row >= 1 && row <= 3 && v[row - 1] ? v[row - 1]->getString() : "";
}

// Null keeps the popup as it is. A show type other than 0, 1 or 2 leaves the frame's buttons
// unchanged but still fills the body.
void MagicInfoPanel::setData(MagicWeapon* magic)
{
    if (magic == nullptr) return;
    if (m_pInfo) {
        if (m_showType == 0) {
            m_pInfo->setInfoBtnType(1);
        } else if (m_showType == 1) {
            m_pInfo->setInfoBtnType(2);
            m_pInfo->setLabelString(CommonInfo_BtnLeft, "更换法宝");
            m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&MagicInfoPanel::callBackLeft));
        } else if (m_showType == 2) {
            m_pInfo->setInfoBtnType(2);
            // Set again because an earlier call with show type 1 may have changed this caption.
            m_pInfo->setLabelString(CommonInfo_BtnLeft, "关闭");
        }
    }
    keep(magic);
    // callBackRight strengthens by this id, not by the record.
    m_instanceId = magic->instanceId;
    showBody(magic, magic->level);
    showRows(magic->power, magic->buffType, magic->buffValue, magic->magicPowerType, magic->magicpower);
}

// Ignores the show type: a template gets button set 1, the one setData uses for show type 0.
void MagicInfoPanel::setDataOfTemplate(MagicWeapon* magic)
{
    if (magic == nullptr) return;
    if (m_pInfo) m_pInfo->setInfoBtnType(1);
    keep(magic);
    // A template has no instance to strengthen.
    m_instanceId.clear();
    showBody(magic, "1");
    // The template copy carries the kind's main base stat as its buff.
    showRows(magic->basePower, magic->buffType, magic->buffValue, magic->magicPowerType, magic->baseMagicPower);
}

// Removal can drop the last reference to the popup, so a caller that still needs it afterwards
// must hold its own.
void MagicInfoPanel::callBackClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

// Show type 1 opens the choice list for the stored companion and slot; type 2 just closes; type 0
// does nothing here.
void MagicInfoPanel::callBackLeft(marmot::MMObject*)
{
    if (m_showType == 1) {
        // The panel change and the close can both take the popup off its parent. This reference
        // keeps m_companionId and m_slot valid until the release at the end.
        retain();
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_MagicChoice));
        // The current panel is asked for after the post, when the choice list is expected to be in
        // place. If the page shows something else, the cast gives null and the slot is not handed
        // on.
        auto* host = dynamic_cast<HelpPage*>(Singleton<TipManager>::getInstance()->getHelpPage());
        if (auto* choice = dynamic_cast<MagicSelectPanel*>(host ? host->getCurPanel() : nullptr)) {
            choice->setNpcID(m_companionId, m_slot);
        }
        callBackClose();
        release();
    } else if (m_showType == 2) {
        callBackClose();
    }
}

void MagicInfoPanel::callBackRight(marmot::MMObject*)
{
    // Empty for a template, and before setData has run: there is no owned item to strengthen.
    if (m_instanceId.empty()) return;
    retain();
    // Must come before the notification, since MagicNewLvUpPanel reads the id from GameInfo as it
    // enters.
    GameInfo::getInstance()->setQianghuaMagic(m_instanceId);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(PanelType_MagicLevelUp));
    callBackClose();
    release();
}

MagicInfoPanelLoader* MagicInfoPanelLoader::loader()
{
    auto* loader = new MagicInfoPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* MagicInfoPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return MagicInfoPanel::create();
}
