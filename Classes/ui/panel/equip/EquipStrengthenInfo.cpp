/*
 * Drives the popup that raises the level of one piece of equipment. The layout reader binds the
 * widgets and resolves the button selectors, then onNodeLoaded sets up the frame and its buttons.
 * setData takes the piece, redraws it and, through setSelectSprite and updateNumbers, works out
 * the step count, cost and resulting stat for the chosen option. callBackStrength checks and sends
 * those stored numbers, so a piece must be set and its numbers computed before the button is
 * pressed. The server's answer arrives as a notification that leads back into setData, which keeps
 * the chosen option.
 */
#include "Classes/ui/panel/equip/EquipStrengthenInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/equip/EquipPanels.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The frame takes its handlers as CommonInfo member pointers, so onNodeLoaded casts this class's
// methods to this type.
typedef CommonInfo::Callback Callback;

// A number node in place of a holder label's children.
void showNumber(marmot::MMLabelTTF* holder, marmot::MMNode* number)
{
    if (holder == nullptr) return;
    // Clearing first keeps a redraw from stacking new digits on the old ones. A null number leaves
    // the holder empty.
    holder->removeAllChildrenWithCleanup(true);
    if (number) holder->addChild(number);
}

// Reads the accumulated cost multiple for a level; the false flag selects the running total, where
// updateNumbers passes true to get the multiple of a single step. A missing text counts as 0.
double costTotal(int level)
{
    marmot::MMString* text = ItemManager::shareManager()->getEquipLvUpCost(std::to_string(level), false);
    return text ? std::atof(text->getCString()) : 0.0;
}

}  // namespace

// Gives up the references to the bound widgets and to the piece retained by setData. The delegate
// is left out because it was never retained.
EquipStrengthenInfo::~EquipStrengthenInfo()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_pMenu1);
    MM_SAFE_RELEASE(m_pIconBtn);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_pQuality);
    MM_SAFE_RELEASE(m_pName);
    MM_SAFE_RELEASE(m_pLevelLabel);
    MM_SAFE_RELEASE(m_pType);
    MM_SAFE_RELEASE(m_pMagicAdd);
    MM_SAFE_RELEASE(m_sTalentStar);
    MM_SAFE_RELEASE(m_lTalentLabel);
    MM_SAFE_RELEASE(m_pType1);
    MM_SAFE_RELEASE(m_pType2);
    MM_SAFE_RELEASE(m_sScaleBg1);
    MM_SAFE_RELEASE(m_sScaleBg2);
    MM_SAFE_RELEASE(m_pValue1);
    MM_SAFE_RELEASE(m_pValue2);
    MM_SAFE_RELEASE(m_pCostBg);
    MM_SAFE_RELEASE(m_pCost);
    MM_SAFE_RELEASE(m_pMenu2);
    MM_SAFE_RELEASE(m_pLeftBtn);
    MM_SAFE_RELEASE(m_pRightBtn);
    MM_SAFE_RELEASE(m_sSelectSprite);
    MM_SAFE_RELEASE(m_pStrengthCount);
    MM_SAFE_RELEASE(m_sTalentBg);
    MM_SAFE_RELEASE(m_pPiece);
}

// Returns an autoreleased popup, so the caller must add it to a parent or retain it to keep it. A
// failed init yields null.
EquipStrengthenInfo* EquipStrengthenInfo::create()
{
    auto* popup = new EquipStrengthenInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Listens for the strengthening result only while the popup is on stage; onExit takes the observer
// off again under the same name.
void EquipStrengthenInfo::onEnter()
{
    TipLayer::onEnter();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(EquipStrengthenInfo::updateQianghua), "UIQianghuaUpdate", nullptr);
}

void EquipStrengthenInfo::onExit()
{
    TipLayer::onExit();
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIQianghuaUpdate");
}

// Lower values get a touch first, so the frame sits one step ahead of the layer and the two menus
// one step ahead of the frame. A priority of -2047 gives -2048 and -2049, the latter being what
// onNodeLoaded sets at first.
void EquipStrengthenInfo::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_pMenu1) m_pMenu1->setTouchPriority(priority - 2);
    if (m_pMenu2) m_pMenu2->setTouchPriority(priority - 2);
}

// Each key must match the member name in the layout exactly. An unknown name, a null name or
// another target returns false and binds nothing.
bool EquipStrengthenInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "m_pMenu1") bindLayoutMember(m_pMenu1, node, member);
    else if (key == "m_pIconBtn") bindLayoutMember(m_pIconBtn, node, member);
    else if (key == "m_pIcon") bindLayoutMember(m_pIcon, node, member);
    else if (key == "m_pQuality") bindLayoutMember(m_pQuality, node, member);
    else if (key == "m_pName") bindLayoutMember(m_pName, node, member);
    else if (key == "m_pLevelLabel") bindLayoutMember(m_pLevelLabel, node, member);
    else if (key == "m_pType") bindLayoutMember(m_pType, node, member);
    else if (key == "m_pMagicAdd") bindLayoutMember(m_pMagicAdd, node, member);
    else if (key == "m_sTalentStar") bindLayoutMember(m_sTalentStar, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if (key == "m_pType1") bindLayoutMember(m_pType1, node, member);
    else if (key == "m_pType2") bindLayoutMember(m_pType2, node, member);
    else if (key == "m_sScaleBg1") bindLayoutMember(m_sScaleBg1, node, member);
    else if (key == "m_sScaleBg2") bindLayoutMember(m_sScaleBg2, node, member);
    else if (key == "m_pValue1") bindLayoutMember(m_pValue1, node, member);
    else if (key == "m_pValue2") bindLayoutMember(m_pValue2, node, member);
    else if (key == "m_pCostBg") bindLayoutMember(m_pCostBg, node, member);
    else if (key == "m_pCost") bindLayoutMember(m_pCost, node, member);
    else if (key == "m_pMenu2") bindLayoutMember(m_pMenu2, node, member);
    else if (key == "m_pLeftBtn") bindLayoutMember(m_pLeftBtn, node, member);
    else if (key == "m_pRightBtn") bindLayoutMember(m_pRightBtn, node, member);
    else if (key == "m_sSelectSprite") bindLayoutMember(m_sSelectSprite, node, member);
    else if (key == "m_pStrengthCount") bindLayoutMember(m_pStrengthCount, node, member);
    else if (key == "m_sTalentBg") bindLayoutMember(m_sTalentBg, node, member);
    else return false;
    return true;
}

// Resolves only the buttons placed directly in the layout. The close and strengthen actions belong
// to the frame and are attached in onNodeLoaded.
marmot::SEL_MenuHandler EquipStrengthenInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                           const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "callBackLeftBtn") == 0) return menu_selector(EquipStrengthenInfo::callBackLeftBtn);
    if (std::strcmp(selector, "callBackRightBtn") == 0) return menu_selector(EquipStrengthenInfo::callBackRightBtn);
    if (std::strcmp(selector, "callBackIconBtn") == 0) return menu_selector(EquipStrengthenInfo::callBackIconBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler EquipStrengthenInfo::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void EquipStrengthenInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The left button and the close button share one handler; only the right button sends a
    // request.
    if (m_pInfo) {
        m_pInfo->setTitle("强化装备", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setInfoUIType(0);
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&EquipStrengthenInfo::callBackClose));
        m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&EquipStrengthenInfo::callBackClose));
        m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&EquipStrengthenInfo::callBackStrength));
        m_pInfo->setLabelString(CommonInfo_BtnLeft, "关闭");
        m_pInfo->setLabelString(CommonInfo_BtnRight, "强化");
    }
    // Anchored at the lower left corner, a plate keeps that corner in place when it is resized, as
    // updateNumbers does with the cost plate.
    for (marmot::extension::MMScale9Sprite* background : {m_sScaleBg1, m_sScaleBg2, m_pCostBg}) {
        if (background) background->setAnchorPoint(marmot::MMPoint(0, 0));
    }
    // These labels serve only as holders: their text is blanked and the digits are added as child
    // nodes.
    for (marmot::MMLabelTTF* holder : {m_pValue1, m_pValue2, m_pCost, m_pMagicAdd}) {
        if (holder) holder->setString(" ");
    }
    if (m_pMenu1) m_pMenu1->setTouchPriority(-2049);
    if (m_pMenu2) m_pMenu2->setTouchPriority(-2049);
}

int EquipStrengthenInfo::severalCount() const
{
    Person* me = ItemScreens::player("EquipStrengthenInfo");
    const int p = me ? strtoi(me->level) : 0;
    const int l = m_pPiece ? strtoi(m_pPiece->level) : 0;
    // Player 50 and piece 30: 40 < 30 is false, so 10 steps. Player 50 and piece 45: 40 < 45, so 5
    // steps. Equal levels give 0, which is raised to 1 below.
    int n = p - 10 < l ? p - l : 10;
    if (n == 0) n = 1;
    // A piece above the player's level: the button is disabled; show one step.
    if (n < 0) n = 1;
    return n;
}

// Shows a piece and takes a reference to it. Null drops the held piece and returns early, leaving
// the widgets and the last numbers as they were, with strengthening not allowed.
void EquipStrengthenInfo::setData(Equipe* piece)
{
    m_levelAllowed = false;
    // Retaining before the release matters when the same piece is passed again: the other order
    // could free it while it is still needed.
    if (piece) piece->retain();
    MM_SAFE_RELEASE(m_pPiece);
    m_pPiece = piece;
    if (piece == nullptr) return;
    if (m_pName) m_pName->setString(piece->name.c_str());
    if (m_pLevelLabel) m_pLevelLabel->setString(UIHelper::levelText(piece->level).c_str());
    ItemScreens::showFrame(m_pQuality, UIHelper::getQualityOfHexagonBg(piece->quality));
    for (marmot::MMSprite* type : {m_pType, m_pType1, m_pType2}) {
        ItemScreens::showFrame(type, UIHelper::getEquipIconByType(strtoi(piece->type)));
    }
    // A piece without a talent shows no plate, also after one that had one.
    if (!UIHelper::showEquipeTalent(piece->talentTypeId, m_lTalentLabel, m_sTalentStar, m_sTalentBg))
        UIHelper::setEquipeTalentShown(false, m_lTalentLabel, m_sTalentStar, m_sTalentBg);

    Person* me = ItemScreens::player("EquipStrengthenInfo");
    const int p = me ? strtoi(me->level) : 0;
    // Strictly below: a piece at level 50 is refused to a player at level 50. Without a player the
    // level counts as 0.
    m_levelAllowed = strtoi(piece->level) < p;
    // Only the look of the button changes here. It still takes taps, and callBackStrength answers
    // them with a message when the level is not allowed.
    if (marmot::MMMenuItemImage* right = m_pInfo ? m_pInfo->getBtnByType(CommonInfo_BtnRight) : nullptr) {
        marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        const char* normal = m_levelAllowed ? "bt_normal_007.png" : "bt_disable_007.png";
        const char* down = m_levelAllowed ? "bt_down_007.png" : "bt_disable_007.png";
        if (marmot::MMSpriteFrame* frame = cache->spriteFrameByName(normal)) right->setNormalSpriteFrame(frame);
        if (marmot::MMSpriteFrame* frame = cache->spriteFrameByName(down)) right->setSelectedSpriteFrame(frame);
    }
    // Needs m_pPiece to be set already, since updateNumbers reads it. Passing m_several keeps the
    // player's choice across a redraw.
    setSelectSprite(m_several);
    if (m_pMagicAdd) {
        m_pMagicAdd->removeAllChildrenWithCleanup(true);
        if (marmot::MMNode* number = UIHelper::getNewNumWithADD(piece->mainStatValue, 1, -5)) m_pMagicAdd->addChild(number);
    }
    ItemScreens::showIcon(m_pIcon, piece->code, "equip001_b.png");
    char caption[32];
    // The caption shows the several-times count even while the single step is selected.
    std::snprintf(caption, sizeof caption, "强化%d次", severalCount());
    if (m_pStrengthCount) m_pStrengthCount->setString(caption);
    showNumber(m_pValue1, UIHelper::getNewNum(piece->mainStatValue, 1, 0, 0, false));
    UIHelper::setQualityBgImage(piece->quality, m_pIconBtn, m_pIcon);
}

// Moves the marker onto the chosen button and recomputes the numbers. It does not store the
// choice; the two button handlers do that.
void EquipStrengthenInfo::setSelectSprite(bool several)
{
    marmot::MMMenuItemImage* under = several ? m_pRightBtn : m_pLeftBtn;
    if (m_sSelectSprite && under) m_sSelectSprite->setPosition(under->getPosition());
    updateNumbers(several);
}

// Computes the step count, cost and resulting stat, draws them, and stores them for
// callBackStrength. Without a piece the stored values stay unchanged.
void EquipStrengthenInfo::updateNumbers(bool several)
{
    if (m_pPiece == nullptr) return;
    const int l = strtoi(m_pPiece->level);
    const int b = strtoi(m_pPiece->baseStrengthenCost);
    const int s = strtoi(m_pPiece->mainStatValue);
    const int n = several ? severalCount() : 1;
    m_times = n;
    int cost = 0;
    int result = 0;
    if (!several) {
        // One step costs the base cost times the multiple for the current level, cut to a whole
        // number: base 100 and multiple 1.5 give 150. A missing multiple makes the cost 0.
        marmot::MMString* multiple = ItemManager::shareManager()->getEquipLvUpCost(m_pPiece->level, true);
        const float m = multiple ? static_cast<float>(std::atof(multiple->getCString())) : 0.0f;
        cost = static_cast<int>(static_cast<float>(b) * m);
        result = s + strtoi(m_pPiece->growth);
    } else {
        // Growth is multiplied as a fraction and cut only afterwards, so a growth of 2.5 over 10
        // steps adds 25.
        result = s + static_cast<int>(std::atof(m_pPiece->growth.c_str()) * n);
        // Below level 1 the accumulated total is 0; past the table the last row.
        const float d = static_cast<float>(costTotal(l + n - 1) - costTotal(l - 1));
        cost = static_cast<int>(d * static_cast<float>(b));
    }
    m_resultValue = result;
    marmot::MMNode* costNumber = UIHelper::getNewNum(std::to_string(cost), 1, 0, 0, false);
    showNumber(m_pCost, costNumber);
    if (m_pCostBg) {
        // The plate follows the digits: a number 41 wide gives a plate 100 wide, and no number
        // gives 59.
        const float width = costNumber ? costNumber->getContentSize().width : 0;
        m_pCostBg->setPreferredSize(marmot::MMSize(width + 52 + 7, 30));
        m_pCostBg->setAnchorPoint(marmot::MMPoint(0, 0));
    }
    showNumber(m_pValue2, UIHelper::getNewNum(std::to_string(result), 1, 0, 0, false));
    m_cost = cost;
}

// Storing the choice in m_several lets the redraw after a successful strengthening keep it.
void EquipStrengthenInfo::callBackLeftBtn(marmot::MMObject*)
{
    m_several = false;
    setSelectSprite(false);
}

void EquipStrengthenInfo::callBackRightBtn(marmot::MMObject*)
{
    m_several = true;
    setSelectSprite(true);
}

void EquipStrengthenInfo::callBackIconBtn(marmot::MMObject*) {}

// Looks the piece up again by its id in the player's current holdings; a missing player also
// counts as gone. m_pPiece must not be null, and after true the caller must stop, since the popup
// has left the scene.
bool EquipStrengthenInfo::pieceGone()
{
    Person* me = ItemScreens::player("EquipStrengthenInfo");
    if (me != nullptr && me->getEquipByID(m_pPiece->instanceId) != nullptr) return false;
    marmot::MMLog("EquipStrengthenInfo: piece %s is no longer held", m_pPiece->instanceId.c_str());
    ItemScreens::toast(WordController::GetInstance()->GetWordByKey("EquipGone"));
    // Closed from inside its own button: it lives to the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    return true;
}

void EquipStrengthenInfo::callBackStrength(marmot::MMObject*)
{
    if (m_pPiece == nullptr) return;
    // A list pushed meanwhile may no longer hold the piece: nothing is sent for it.
    if (pieceGone()) return;
    // The level is checked before the silver, so a piece at the player's level gets the level
    // message even when the silver is short too.
    if (!m_levelAllowed) {
        ItemScreens::toast("强化等级不能超过主角等级");
        return;
    }
    Person* me = ItemScreens::player("EquipStrengthenInfo");
    // Compares against the cost last computed by updateNumbers, which belongs to the option now
    // selected.
    if (me == nullptr || strtoi(me->coin) < m_cost) {
        ItemScreens::toast("银两不足");
        return;
    }
    // For an id of a7 and five steps the message is "LvUpEquip a7 5". Neither the silver nor the
    // piece is changed here; the new state comes with the reply.
    GameManager::shareManager()->sendMessage("LvUpEquip " + m_pPiece->instanceId + " " + std::to_string(m_times),
                                             false);
    // Records the list's scroll position and flags it as set, so the position is not lost when the
    // list is rebuilt. A null delegate or another kind of panel skips this. The delegate is not
    // retained, so it must still exist at this point.
    if (auto* list = dynamic_cast<EquipPanels*>(m_pDelegate)) {
        if (MMTableViewLayer* table = list->getTableViewLayer(); table && table->getTableView()) {
            GameInfo::getInstance()->setChangedOffSet(static_cast<::PanelType>(list->getPanelType()),
                                                      table->getContentOffSet());
            GameInfo::getInstance()->setIsSetChangeOffSet(true);
        }
    }
}

// The success message appears for every such notification, but the popup is redrawn only if the
// object is a piece. setData then recomputes the level limit, the count and the cost for the next
// press.
void EquipStrengthenInfo::updateQianghua(marmot::MMObject* object)
{
    ItemScreens::toast("恭喜英雄，强化成功!");
    if (auto* piece = dynamic_cast<Equipe*>(object)) setData(piece);
}

void EquipStrengthenInfo::callBackClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

EquipStrengthenInfoLoader* EquipStrengthenInfoLoader::loader()
{
    auto* loader = new EquipStrengthenInfoLoader();
    loader->autorelease();
    return loader;
}

// Lets the layout reader build this popup as the node of its layout. The result is null if init
// fails.
marmot::MMNode* EquipStrengthenInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return EquipStrengthenInfo::create();
}
