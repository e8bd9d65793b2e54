/*
 * Shows one piece of equipment in a popup, either as the player owns it or as a template with its
 * base figures. Once the layout is bound, onNodeLoaded dresses the shared CommonInfo frame and
 * routes its buttons to close, huanzhuang and qianghua. The opener then sets the show type, and
 * for a lineup slot the slot and companion, before calling setData, which picks the buttons and
 * works out whether strengthening is allowed. The popup holds a reference to the record shown,
 * because the buttons act on it later.
 */
#include "Classes/ui/panel/equip/EquipInfoPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/equip/EquipChoicePanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The handlers are members of EquipInfoPanel, while CommonInfo takes pointers to its own callback
// type, hence the static_cast at each registration.
typedef CommonInfo::Callback Callback;

}  // namespace

EquipInfoPanel::~EquipInfoPanel()
{
    marmot::MMLog("EquipInfoPanel进入析构");
    // The releases pair with the names bound in onAssignCCBMemberVariable, plus the record taken
    // by keep; a new bound member needs both.
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(middleNode);
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(aType);
    MM_SAFE_RELEASE(value);
    MM_SAFE_RELEASE(des);
    MM_SAFE_RELEASE(m_sTalentBg);
    MM_SAFE_RELEASE(m_lTalentLabel);
    MM_SAFE_RELEASE(m_sTalentSprite);
    MM_SAFE_RELEASE(m_sIconBg);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(m_pPiece);
}

void EquipInfoPanel::keep(Equipe* piece)
{
    // Retain comes before release so that passing the record already shown cannot free it. If the
    // popup holds the sole reference, the count goes 1, 2, 1; in the other order it would reach 0
    // first.
    if (piece) piece->retain();
    MM_SAFE_RELEASE(m_pPiece);
    m_pPiece = piece;
}

EquipInfoPanel* EquipInfoPanel::create()
{
    auto* popup = new EquipInfoPanel();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool EquipInfoPanel::init()
{
    if (!TipLayer::init()) return false;
    m_showType = 0;
    return true;
}

void EquipInfoPanel::onEnter()
{
    TipLayer::onEnter();
}

void EquipInfoPanel::onExit()
{
    TipLayer::onExit();
}

void EquipInfoPanel::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // The frame's buttons need the new priority as well, or they would no longer match the popup
    // around them. Before the layout is bound there is no frame to pass it to.
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority, false);
}

marmot::extension::SEL_CCControlHandler EquipInfoPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    // No control or menu selectors are resolved by name here; the buttons belong to the frame and
    // are connected in onNodeLoaded.
    return nullptr;
}

marmot::SEL_MenuHandler EquipInfoPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

bool EquipInfoPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // False tells the layout reader that the name was not taken, either because the target is
    // another object or because the name is not in the chain.
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "middleNode") bindLayoutMember(middleNode, node, member);
    else if (key == "m_sQuality") bindLayoutMember(m_sQuality, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "lv") bindLayoutMember(lv, node, member);
    else if (key == "aType") bindLayoutMember(aType, node, member);
    else if (key == "value") bindLayoutMember(value, node, member);
    else if (key == "des") bindLayoutMember(des, node, member);
    else if (key == "m_sTalentBg") bindLayoutMember(m_sTalentBg, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if (key == "m_sTalentSprite") bindLayoutMember(m_sTalentSprite, node, member);
    else if (key == "m_sIconBg") bindLayoutMember(m_sIconBg, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else return false;
    return true;
}

void EquipInfoPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The nodes are already bound at this point; a layout without the frame leaves nothing to set
    // up.
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(1);
    m_pInfo->setTitle("装备信息", true);
    m_pInfo->setSubTitle("", false);
    // The frame's close button and its middle button both lead to close. The left and right ones
    // matter when setData chooses the two-action button set.
    m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&EquipInfoPanel::close));
    m_pInfo->setMiddleBtnCallBack(this, static_cast<Callback>(&EquipInfoPanel::close));
    m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&EquipInfoPanel::huanzhuang));
    m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&EquipInfoPanel::qianghua));
    m_pInfo->showDownBg(true);
    m_pInfo->setLabelString(CommonInfo_BtnLeft, "更换装备");
    m_pInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
    m_pInfo->setLabelString(CommonInfo_BtnRight, "强化");
}

void EquipInfoPanel::setEquipType(int slotType, const std::string& companionId)
{
    // Merely remembered: huanzhuang hands both values to the choice list, so they must be set
    // before the change button is used.
    m_slotType = slotType;
    m_companionId = companionId;
}

void EquipInfoPanel::showCommon(Equipe* piece)
{
    // Takes a piece that is not null; setData and setDataOfTemplate both test for that before
    // calling.
    ItemScreens::showFrame(m_sQuality, UIHelper::getQualityOfHexagonBg(piece->quality));
    ItemScreens::showFrame(m_sIcon, UIHelper::getCodeByType(1, piece->code, "image/element/character/renwu/"));
    UIHelper::setQualityBgFrame(piece->quality, m_sIconBg, m_sIcon);
}

void EquipInfoPanel::setData(Equipe* piece)
{
    if (piece == nullptr) return;
    // The reference is taken before the labels are filled, so the caller may drop its own once
    // this method returns.
    keep(piece);
    if (name) name->setString(piece->name.c_str());
    if (des) des->setString(piece->description.c_str());
    if (lv) lv->setString(UIHelper::levelText(piece->level).c_str());
    if (value) value->setString(("+" + UIHelper::shownFigure(piece->mainStatValue)).c_str());
    showCommon(piece);
    if (m_pInfo) {
        // The show type is read here and not again, so calling setShowType afterwards does not
        // change the buttons until the next setData.
        if (m_showType == 1) {
            m_pInfo->setInfoBtnType(1);
        } else {
            m_pInfo->setInfoBtnType(2);
            Person* me = ItemScreens::player("EquipInfoPanel");
            // The player must be strictly above the piece: at player level 12 a level 11 piece can
            // be strengthened and a level 12 one cannot. Levels are strings and are compared as
            // numbers, since as text "9" would rank above "10".
            m_canStrengthen = me && strtoi(me->level) > strtoi(piece->level);
            if (marmot::MMMenuItemImage* right = m_pInfo->getBtnByType(CommonInfo_BtnRight)) {
                marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
                // The disabled picture serves both states, so the button does not react visibly to
                // a press. It still delivers the tap, and qianghua does the refusing.
                const char* normal = m_canStrengthen ? "bt_normal_007.png" : "bt_disable_007.png";
                const char* down = m_canStrengthen ? "bt_down_007.png" : "bt_disable_007.png";
                // A frame missing from the cache leaves the button with the picture it had.
                if (marmot::MMSpriteFrame* frame = cache->spriteFrameByName(normal)) right->setNormalSpriteFrame(frame);
                if (marmot::MMSpriteFrame* frame = cache->spriteFrameByName(down)) right->setSelectedSpriteFrame(frame);
            }
        }
    }
    ItemScreens::showFrame(aType, UIHelper::getEquipTypeName(piece->type));
    UIHelper::showEquipeTalent(piece->talentTypeId, m_lTalentLabel, m_sTalentSprite, m_sTalentBg);
}

void EquipInfoPanel::setDataOfTemplate(Equipe* piece)
{
    // For a piece described by its type rather than owned: level 1 is written as fixed text and
    // the figure comes from the base stats instead of mainStatValue.
    if (piece == nullptr) return;
    keep(piece);
    if (name) name->setString(piece->name.c_str());
    if (des) des->setString(piece->description.c_str());
    if (lv) lv->setString("Lv.1");
    // The first base stat above zero wins, in the order attack, defence, hp, magic. With attack
    // "0", defence "35" and hp "120" the figure is 35. If none is positive, the attack value set
    // here remains.
    std::string stat = piece->baseAttack;
    for (const std::string* candidate : {&piece->baseAttack, &piece->baseDefense, &piece->baseHp, &piece->baseMagic}) {
        if (strtoi(*candidate) > 0) {
            stat = *candidate;
            break;
        }
    }
    if (value) value->setString(("+" + UIHelper::shownFigure(stat)).c_str());
    showCommon(piece);
    // Whatever the show type says, a template gets the button set without change and strengthen.
    if (m_pInfo) m_pInfo->setInfoBtnType(1);
    ItemScreens::showFrame(aType, UIHelper::getEquipTypeName(piece->type));
    UIHelper::showEquipeTalent(piece->talentTypeId, m_lTalentLabel, m_sTalentSprite, m_sTalentBg);
}

void EquipInfoPanel::qianghua(marmot::MMObject*)
{
    // Checked at the tap because the greyed button still calls in. A piece without an instanceId
    // is turned away too, as there is no owned piece to strengthen.
    if (!m_canStrengthen || m_pPiece == nullptr || m_pPiece->instanceId.empty()) {
        ItemScreens::toast("装备等级不能超过主角等级");
        return;
    }
    // Must come before close: removing the popup can destroy it and drop its reference to the
    // piece.
    ItemScreens::openEquipStrengthen(m_pPiece, nullptr);
    close();
}

void EquipInfoPanel::huanzhuang(marmot::MMObject*)
{
    // Changing the panel may take this popup out of the scene. The extra reference keeps the
    // object and its members alive until the release at the end.
    retain();
    // The switch has to be finished when this returns, because the next lines ask the help page
    // for its current panel and expect the new choice list there.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(PanelType_EquipChoice));
    auto* host = dynamic_cast<HelpPage*>(Singleton<TipManager>::getInstance()->getHelpPage());
    // If there is no help page, or its current panel is something else, the list is not filled,
    // but the popup still closes.
    if (auto* choice = dynamic_cast<EquipChoicePanel*>(host ? host->getCurPanel() : nullptr)) {
        choice->setEquipType(m_slotType, m_companionId);
    }
    close();
    release();
}

void EquipInfoPanel::close(marmot::MMObject*)
{
    // This can drop the last reference to the popup, so a caller that touches members afterwards
    // must hold its own, as huanzhuang does.
    removeFromParentAndCleanup(true);
}

EquipInfoPanelLoader* EquipInfoPanelLoader::loader()
{
    auto* loader = new EquipInfoPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* EquipInfoPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return EquipInfoPanel::create();
}
