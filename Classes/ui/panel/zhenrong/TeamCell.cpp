/*
 * Fills and drives one list row that shows either a companion or a mount. The layout reader binds
 * the named nodes and tap handlers, onNodeLoaded sets the starting state, and setData then fills
 * the row and may do so again with other data. setData keeps the record in m_npc or m_horse and
 * sets m_kind, which the portrait tap reads to choose what to open. The row holds no selection of
 * its own: a tap passes its index to TeamPanel, and the mark is drawn from the flag on the NPC.
 */
#include "Classes/ui/panel/zhenrong/TeamCell.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

const char* const kPortraitFolder = "image/element/character/renwu/";

// Keeps the sprite's present picture when the layout bound no such sprite or the cache doesn't
// know the frame, so callers need no checks of their own.
void showFrame(marmot::MMSprite* sprite, const std::string& frame)
{
    if (!sprite) return;
    if (marmot::MMSpriteFrame* f =
            marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
        sprite->setDisplayFrame(f);
}

// The portrait frame of an art code, or the fallback when the sheet lacks it.
void showPortrait(marmot::MMSprite* head, int kind, const std::string& code, const char* fallback)
{
    const std::string frame = UIHelper::getCodeByType(kind, code, kPortraitFolder);
    // The cache is asked first because showFrame ignores an unknown name, which would leave the
    // portrait of the row's previous record in place.
    const bool cached =
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()) != nullptr;
    showFrame(head, cached ? frame : fallback);
}

}  // namespace

TeamCell::~TeamCell()
{
    // The texture is reached through the portrait, so this has to come before m_head is released.
    if (m_head && m_head->getTexture())
        marmot::MMTextureCache::sharedTextureCache()->removeTexture(m_head->getTexture());
    MM_SAFE_RELEASE(m_name);
    MM_SAFE_RELEASE(m_lv);
    MM_SAFE_RELEASE(m_head);
    MM_SAFE_RELEASE(m_nClass);
    MM_SAFE_RELEASE(m_bp);
    MM_SAFE_RELEASE(m_inPos);
    MM_SAFE_RELEASE(m_headBG);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_grade);
    MM_SAFE_RELEASE(m_pBattlePowerExplain);
    MM_SAFE_RELEASE(m_selectIcon);
    MM_SAFE_RELEASE(m_npc);
    MM_SAFE_RELEASE(m_horse);
}

TeamCell* TeamCell::create()
{
    auto* cell = new TeamCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TeamCell::init()
{
    // The same value TeamPanel gives its table after a reload, and one less than the -562 of the
    // row's own menu.
    m_touchPriority = -563;
    m_kind = kCompanion;
    return true;
}

bool TeamCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // A name without a branch below returns false and stays unbound. A new layout node needs a
    // branch here, a member and a release in the destructor.
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "name") bindLayoutMember(m_name, node, name);
    else if (n == "lv") bindLayoutMember(m_lv, node, name);
    else if (n == "head") bindLayoutMember(m_head, node, name);
    else if (n == "nClass") bindLayoutMember(m_nClass, node, name);
    else if (n == "bp") bindLayoutMember(m_bp, node, name);
    else if (n == "inPos") bindLayoutMember(m_inPos, node, name);
    else if (n == "headBG") bindLayoutMember(m_headBG, node, name);
    else if (n == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (n == "grade") bindLayoutMember(m_grade, node, name);
    else if (n == "m_pBattlePowerExplain") bindLayoutMember(m_pBattlePowerExplain, node, name);
    else if (n == "selectIcon") bindLayoutMember(m_selectIcon, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TeamCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || !name) return nullptr;
    if (std::strcmp(name, "callBackIconBtn") == 0) return menu_selector(TeamCell::callBackIconBtn);
    if (std::strcmp(name, "callBackSelect") == 0) return menu_selector(TeamCell::callBackSelect);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TeamCell::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                               const char* name)
{
    return nullptr;
}

void TeamCell::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pMenu) m_pMenu->setTouchPriority(-562);
    if (m_inPos) m_inPos->setVisible(false);
    // Blank text, because the label serves as the parent of the figure pictures that setData adds.
    if (m_bp) m_bp->setString(" ");
}

void TeamCell::setData(marmot::MMObject* data)
{
    // The cast gives null for data of another class. Both casts run on each call, so a row that
    // turns from companion to mount drops its companion, and at most one of m_npc and m_horse is
    // set at the end.
    keepRecord(m_npc, dynamic_cast<NPC*>(data));
    if (m_npc) {
        m_kind = kCompanion;
        UIHelper::setNameAndGrade(m_name, m_grade, m_npc->name, m_npc->potential);
        if (m_lv) m_lv->setString(UIHelper::levelText(m_npc->level).c_str());
        showFrame(m_nClass, UIHelper::getQualityOfHexagonBg(m_npc->quality));
        if (m_bp) {
            // Undoes the hiding done by the mount branch if this row showed a mount before.
            m_bp->setVisible(true);
            // The figures are child nodes: without this, the previous companion's number would
            // stay under the new one.
            m_bp->removeAllChildrenWithCleanup(true);
            UIHelper::getNewNumForNode(m_bp, m_npc->sortValue, 2, true);
        }
        if (m_pBattlePowerExplain) m_pBattlePowerExplain->setVisible(true);
        showPortrait(m_head, 3, m_npc->code, "friend000_b.png");
        Person* me = PersonManager::shareManager()->getMe();
        if (m_inPos) m_inPos->setVisible(me != nullptr && me->isInLineup(m_npc));
        UIHelper::setNpcQualityBgFrame(m_npc->quality, m_headBG, m_head);
    }
    keepRecord(m_horse, dynamic_cast<HorseOne*>(data));
    if (m_horse) {
        m_kind = kMount;
        if (m_name) m_name->setString(m_horse->name.c_str());
        // The row may have shown a companion before, so the parts that a mount doesn't use are
        // switched off here.
        if (m_grade) m_grade->setVisible(false);
        showFrame(m_nClass, UIHelper::getQualityIcon(m_horse->quality));
        if (m_pBattlePowerExplain) m_pBattlePowerExplain->setVisible(false);
        if (m_bp) m_bp->setVisible(false);
        if (m_inPos) m_inPos->setVisible(false);
        showPortrait(m_head, 1, m_horse->code, "pet005_b.png");
    }
    // Only companions carry a selected flag: a mount row shows no mark.
    if (m_selectIcon) m_selectIcon->setVisible(m_npc && m_npc->getSelected());
}

void TeamCell::selected(int index)
{
    UIHelper::addSelectedIcon(this, marmot::MMPoint(244, 0), true);
}

// The info type and the instance id are stored in PersonManager before the notification goes out,
// since the notification carries neither. A mount goes to the panel directly, and under a parent
// that isn't a TeamPanel its tap does nothing.
void TeamCell::callBackIconBtn(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    if (m_kind == kCompanion && m_npc) {
        PersonManager::shareManager()->setShowNPCInfoType(1);
        PersonManager::shareManager()->setShowNPCInfoID(m_npc->instanceId);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowNPCInfo");
    } else if (m_kind == kMount && m_horse) {
        if (auto* panel = dynamic_cast<TeamPanel*>(m_parentPanel)) panel->showHorseInfo(m_horse);
    }
}

// selectOne looks the companion up by this index in the bench list, so the rows must stand in the
// same order as that list.
void TeamCell::callBackSelect(marmot::MMObject* sender)
{
    if (isConditionTrue() || !m_parentPanel) return;
    if (auto* panel = dynamic_cast<TeamPanel*>(m_parentPanel)) panel->selectOne(m_index);
}

TeamCellLoader* TeamCellLoader::loader()
{
    auto* loader = new TeamCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TeamCellLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return TeamCell::create();
}
