/*
 * Fills the rows of an equipment list and turns their taps into requests to other screens. A
 * loader creates the row, the layout reader then binds nodes and button selectors by name, and
 * setData can be called once that is done. For a worn piece setData also works out whether
 * strengthening is allowed, and the button handler relies on that stored answer. The decompose
 * variant reuses all of this, but keeps its selection in a list owned by the parent panel, so
 * setParentPanel has to come before setData for the tick to show correctly.
 */
#include "Classes/ui/panel/commonLayer/CommonCell.h"

#include <algorithm>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/equip/EquipPanels.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Row requests to the equipment screen.
enum { kDecomposeOne = 2, kUnticked = 3 };

// Tag of the child of m_choiceNode whose visibility is the tick.
const int kTickTag = 1;

void setButtonFrames(marmot::MMMenuItemImage* button, const char* normal, const char* selected)
{
    if (button == nullptr) return;
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    // A frame name the cache does not know leaves the button's present picture in place.
    if (marmot::MMSpriteFrame* frame = cache->spriteFrameByName(normal)) button->setNormalSpriteFrame(frame);
    if (marmot::MMSpriteFrame* frame = cache->spriteFrameByName(selected)) button->setSelectedSpriteFrame(frame);
}

}  // namespace

// ---------------------------------------------------------------- EquipCell

EquipCell::~EquipCell()
{
    marmot::MMLog("EquipCell进入西沟");
    // These releases pair with the references taken when layout nodes are bound and when the piece
    // is kept. A newly bound member needs its own line here. The parent panel is absent because
    // the row holds no reference to it.
    MM_SAFE_RELEASE(pic);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(equipTo);
    MM_SAFE_RELEASE(eclass);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(value);
    MM_SAFE_RELEASE(m_nTypes);
    MM_SAFE_RELEASE(m1);
    MM_SAFE_RELEASE(m_pSubLayer);
    MM_SAFE_RELEASE(m_lTalentLabel);
    MM_SAFE_RELEASE(m_sTalentSprite);
    MM_SAFE_RELEASE(equipToExplain);
    MM_SAFE_RELEASE(m_sTalentBg);
    MM_SAFE_RELEASE(strengthBtn);
    MM_SAFE_RELEASE(m_resolveNode);
    MM_SAFE_RELEASE(m_strengthenNode);
    MM_SAFE_RELEASE(m_pPiece);
}

EquipCell* EquipCell::create()
{
    auto* cell = new EquipCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

void EquipCell::onEnter()
{
    TableCell::onEnter();
}

bool EquipCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // The answer tells the reader whether this row took the node, so a node meant for another
    // target has to be declined.
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "pic") bindLayoutMember(pic, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "equipTo") bindLayoutMember(equipTo, node, member);
    else if (key == "eclass") bindLayoutMember(eclass, node, member);
    else if (key == "lv") bindLayoutMember(lv, node, member);
    else if (key == "value") bindLayoutMember(value, node, member);
    else if (key == "m_nTypes") bindLayoutMember(m_nTypes, node, member);
    else if (key == "m1") bindLayoutMember(m1, node, member);
    else if (key == "m_pSubLayer") bindLayoutMember(m_pSubLayer, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if (key == "m_sTalentSprite") bindLayoutMember(m_sTalentSprite, node, member);
    else if (key == "equipToExplain") bindLayoutMember(equipToExplain, node, member);
    else if (key == "m_sTalentBg") bindLayoutMember(m_sTalentBg, node, member);
    else if (key == "strengthBtn") bindLayoutMember(strengthBtn, node, member);
    else if (key == "resolveNode") bindLayoutMember(m_resolveNode, node, member);
    else if (key == "strengthenNode") bindLayoutMember(m_strengthenNode, node, member);
    else return bindExtra(key, node);
    return true;
}

bool EquipCell::bindExtra(const std::string&, marmot::MMNode*)
{
    // The plain row knows no further names, so an unknown member ends as "not bound" here. A
    // subclass overrides this instead of repeating the chain above.
    return false;
}

marmot::SEL_MenuHandler EquipCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    // The strings are the selector names written in the layout, so renaming a handler there
    // without changing them here leaves its button without an action.
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "qianghua") == 0) return menu_selector(EquipCell::qianghua);
    if (std::strcmp(selector, "callBackLeftBtn") == 0) return menu_selector(EquipCell::callBackLeftBtn);
    if (std::strcmp(selector, "callBackIconBtn") == 0) return menu_selector(EquipCell::callBackIconBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler EquipCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void EquipCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Puts the row in a neutral state until setData runs. The single space clears whatever
    // placeholder text the layout gave the stat label.
    m_bSelectVisible = false;
    m_bSilverEnough = true;
    m_bLevelAllowed = true;
    if (value) value->setString(" ");
}

void EquipCell::checkClick()
{
    marmot::MMLog("EquipCell::checkClick()点击了装备!");
}

void EquipCell::setChecked(marmot::MMMenuItemToggle*) {}

bool EquipCell::getSelectVisible()
{
    return m_bSelectVisible;
}

void EquipCell::setSelectVisible(bool visible)
{
    m_bSelectVisible = visible;
}

void EquipCell::msgBoxCallBackOK(marmot::MMObject*) {}
void EquipCell::msgBoxCallBackCancel(marmot::MMObject*) {}
void EquipCell::msgBoxCallBackClose(marmot::MMObject*) {}
void EquipCell::select() {}

void EquipCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

void EquipCell::setMenuTouchPriority(int priority)
{
    ItemScreens::setMenusPriority(this, priority);
}

void EquipCell::setData(marmot::MMObject* object)
{
    auto* piece = dynamic_cast<Equipe*>(object);
    // The cast also yields null for a null object, so both cases leave the previous piece and its
    // display untouched.
    if (piece == nullptr) return;
    // Icons come from a shared sheet: the row has no texture of its own to drop.
    keepRecord(m_pPiece, piece);
    if (name) name->setString(piece->name.c_str());
    if (lv) lv->setString(UIHelper::levelText(piece->level).c_str());
    if (value) value->setString(("+" + UIHelper::shownFigure(piece->mainStatValue)).c_str());
    ItemScreens::showIcon(pic, piece->code, "equip001_b.png");
    if (m_nTypes) {
        ItemScreens::showFrame(m_nTypes, UIHelper::getEquipTypeName(piece->type));
        m_nTypes->setAnchorPoint(marmot::MMPoint(0, 0));
    }
    ItemScreens::showFrame(eclass, UIHelper::getQualityOfHexagonBg(piece->quality));

    Person* me = ItemScreens::player("EquipCell");
    // A null wearer means nobody wears the piece, the id matches no companion, or there is no
    // player. The three cases are shown alike, as an unworn piece.
    NPC* wearer = me ? me->getNpcByID(piece->equiptorid) : nullptr;
    if (equipTo) {
        equipTo->setString(wearer ? wearer->name.c_str() : "");
        equipTo->setVisible(wearer != nullptr);
    }
    if (equipToExplain) equipToExplain->setVisible(wearer != nullptr);
    // Without a wearer the "equipped by" texts are hidden, and the sub-layer sits 12 units lower
    // than in a worn row.
    if (m_pSubLayer) m_pSubLayer->setPosition(wearer ? marmot::MMPoint(0, 0) : marmot::MMPoint(0, -12));
    // The two groups are set from opposite tests, so exactly one is visible, also when a row is
    // reused for another piece.
    if (m_strengthenNode) m_strengthenNode->setVisible(wearer != nullptr);
    if (m_resolveNode) m_resolveNode->setVisible(wearer == nullptr);
    // For an unworn piece the readiness flags and button frames keep their earlier values, while
    // the strengthen group that uses them is hidden.
    if (wearer) optStrengthenNode();
    // "0" is no talent: nothing to look up, and no plate on the row.
    const bool talented = piece->talentTypeId != "0" &&
                          UIHelper::showEquipeTalent(piece->talentTypeId, m_lTalentLabel, m_sTalentSprite, m_sTalentBg);
    // Also reached when the lookup fails, so a reused row does not keep the talent of the piece it
    // showed before.
    if (!talented) UIHelper::setEquipeTalentShown(false, m_lTalentLabel, m_sTalentSprite, m_sTalentBg);
    UIHelper::setNpcQualityBgImage(piece->quality, m1, pic);
}

void EquipCell::optStrengthenNode()
{
    // The method is public and may be called before any piece has been set.
    if (m_pPiece == nullptr) return;
    Person* me = ItemScreens::player("EquipCell");
    NPC* hero = me ? me->getHeroNPC() : nullptr;
    // Without a hero there is no level to stay below: the step is refused.
    m_bLevelAllowed = hero != nullptr && strtoi(m_pPiece->level) < strtoi(hero->level);
    marmot::MMString* multiple = ItemManager::shareManager()->getEquipLvUpCost(m_pPiece->level, true);
    const float m = multiple ? static_cast<float>(atof(multiple->getCString())) : 0.0f;
    // The product is cut to whole silver: a base cost of 33 with a multiple of 1.5 is 49.5, so 49
    // is asked. Exactly 49 coins are enough, because the test below uses >=. The level test above
    // is strict instead: with a hero of level 10, a level 9 piece may be raised and a level 10
    // piece may not.
    const int cost = static_cast<int>(static_cast<float>(strtoi(m_pPiece->baseStrengthenCost)) * m);
    m_bSilverEnough = me != nullptr && strtoi(me->coin) >= cost;
    // Only the pictures change. The button still reacts to taps in its disabled look, which is how
    // qianghua gets to tell the player the reason.
    if (m_bLevelAllowed && m_bSilverEnough) setButtonFrames(strengthBtn, "bt_normal_001.png", "bt_down_001.png");
    else setButtonFrames(strengthBtn, "bt_disable_001.png", "bt_disable_001.png");
}

void EquipCell::qianghua(marmot::MMObject*)
{
    // The flags tested below date from the last optStrengthenNode call and are not recomputed
    // here, so a row has to be refreshed after the player's coins or the hero's level change. When
    // both conditions fail, only the level message appears.
    if (isConditionTrue() || m_pPiece == nullptr) return;
    if (!m_bLevelAllowed) {
        ItemScreens::toast("强化等级不能高于主角等级");
        return;
    }
    if (!m_bSilverEnough) {
        ItemScreens::toast("银两不足");
        return;
    }
    // The id is stored before the notification goes out, because observers run during the post and
    // can then already read it from GameInfo.
    GameInfo::getInstance()->setQianghuaEquip(m_pPiece->instanceId);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiQiHuaEquip", m_pPiece);
}

void EquipCell::callBackIconBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pPiece == nullptr) return;
    marmot::MMLog("图标按钮callBackIconBtn");
    ItemScreens::openEquipInfo(m_pPiece, 1);
}

void EquipCell::callBackLeftBtn(marmot::MMObject*)
{
    // The panel is needed here, unlike in the icon handler, because the row only passes the
    // request on and decomposes nothing itself.
    if (isConditionTrue() || m_pPiece == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->callbackFromSubUI(kDecomposeOne, m_pPiece);
}

// ---------------------------------------------------------------- EquipDecomposeCell

EquipDecomposeCell::~EquipDecomposeCell()
{
    // Releases only what this class binds. The base destructor runs afterwards and handles the
    // shared members.
    MM_SAFE_RELEASE(m_choiceNode);
}

EquipDecomposeCell* EquipDecomposeCell::create()
{
    auto* cell = new EquipDecomposeCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool EquipDecomposeCell::bindExtra(const std::string& key, marmot::MMNode* node)
{
    // Reached only for names the base row does not recognise, so a name already in its chain could
    // not be rebound here.
    if (key != "choiceNode") return false;
    bindLayoutMember(m_choiceNode, node, "choiceNode");
    return true;
}

marmot::SEL_MenuHandler EquipDecomposeCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                          const char* selector)
{
    // The row's own selector is tried first. The rest go to the base, which keeps the icon button
    // working in this mode.
    if (target == this && selector && std::strcmp(selector, "onChoice") == 0) {
        return menu_selector(EquipDecomposeCell::onChoice);
    }
    return EquipCell::onResolveCCBCCMenuItemSelector(target, selector);
}

std::vector<std::string>* EquipDecomposeCell::decomposeList()
{
    // The result points into the screen's own vector, so changes made through it are seen by the
    // screen and its other rows at once. A missing panel, or one of another type, gives null.
    auto* screen = dynamic_cast<EquipPanels*>(m_pParentPanel);
    return screen ? &screen->getDecomposeList() : nullptr;
}

bool EquipDecomposeCell::isTicked() const
{
    // Reads the picture, not the list, so the answer is only as recent as the last setData or
    // onChoice.
    marmot::MMNode* tick = m_choiceNode ? m_choiceNode->getChildByTag(kTickTag) : nullptr;
    return tick && tick->isVisible();
}

void EquipDecomposeCell::setData(marmot::MMObject* object)
{
    auto* piece = dynamic_cast<Equipe*>(object);
    if (piece == nullptr) return;
    EquipCell::setData(piece);
    // The base call has just shown one of the two groups, so hiding them has to come after it.
    if (m_resolveNode) m_resolveNode->setVisible(false);
    if (m_strengthenNode) m_strengthenNode->setVisible(false);
    if (m_choiceNode == nullptr) return;
    m_choiceNode->setVisible(true);
    std::vector<std::string>* chosen = decomposeList();
    // The tick is derived from the list each time, because a row reused while scrolling would
    // otherwise carry over the mark of another piece. Without a list the row is shown unticked.
    const bool ticked = chosen && std::find(chosen->begin(), chosen->end(), piece->instanceId) != chosen->end();
    if (marmot::MMNode* tick = m_choiceNode->getChildByTag(kTickTag)) tick->setVisible(ticked);
}

void EquipDecomposeCell::onChoice(marmot::MMObject*)
{
    if (isConditionTrue() || m_pPiece == nullptr) return;
    std::vector<std::string>* chosen = decomposeList();
    if (chosen == nullptr) return;
    marmot::MMNode* tick = m_choiceNode ? m_choiceNode->getChildByTag(kTickTag) : nullptr;
    // Being in the list decides the direction of the tap, not the visible tick. With {"7", "9"},
    // tapping piece "7" leaves {"9"}, and tapping it again gives {"9", "7"}: a piece ticked anew
    // goes to the end.
    auto at = std::find(chosen->begin(), chosen->end(), m_pPiece->instanceId);
    if (at != chosen->end()) {
        if (tick) tick->setVisible(false);
        chosen->erase(at);
        // Sent after the erase, so the panel finds the list already without this piece. Ticking
        // sends no such call.
        if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(kUnticked, m_pPiece);
    } else {
        if (tick) tick->setVisible(true);
        chosen->push_back(m_pPiece->instanceId);
    }
}

// ---------------------------------------------------------------- loaders

EquipCellLoader* EquipCellLoader::loader()
{
    auto* loader = new EquipCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* EquipCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // The node comes back autoreleased, or null if its init failed.
    return EquipCell::create();
}

EquipDecomposeCellLoader* EquipDecomposeCellLoader::loader()
{
    auto* loader = new EquipDecomposeCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* EquipDecomposeCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Creating the subclass here is what makes the reader bind "choiceNode" and "onChoice", which
    // the plain row would decline.
    return EquipDecomposeCell::create();
}
