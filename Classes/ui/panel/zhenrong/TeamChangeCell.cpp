/*
 * Shows one lineup companion as a card that TeamPanel places inside a draggable head. After the
 * layout is bound, onNodeLoaded hides the swap button and the selection frame, and setData fills
 * in the companion and keeps it in m_npc. TeamPanel later asks the cards for their instance ids,
 * in the order of the heads' tags, to build the new lineup. A tap on the swap button is passed to
 * the parent as the card's tag.
 */
#include "Classes/ui/panel/zhenrong/TeamChangeCell.h"

#include <cstring>
#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/NPC.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

// A missing sprite or an unknown frame name changes nothing, so the picture shown before stays.
void showFrame(marmot::MMSprite* sprite, const std::string& frame)
{
    if (!sprite) return;
    if (marmot::MMSpriteFrame* f =
            marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
        sprite->setDisplayFrame(f);
}

}  // namespace

TeamChangeCell::~TeamChangeCell()
{
    // Needs m_head, so it runs before the releases below.
    if (m_head && m_head->getTexture())
        marmot::MMTextureCache::sharedTextureCache()->removeTexture(m_head->getTexture());
    MM_SAFE_RELEASE(m_name);
    MM_SAFE_RELEASE(m_head);
    MM_SAFE_RELEASE(m_nClass);
    MM_SAFE_RELEASE(m_lv);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_l1);
    MM_SAFE_RELEASE(m_headBG);
    MM_SAFE_RELEASE(m_grade);
    MM_SAFE_RELEASE(m_bp);
    MM_SAFE_RELEASE(m_sSelectSprite);
    MM_SAFE_RELEASE(m_npc);
}

TeamChangeCell* TeamChangeCell::create()
{
    auto* cell = new TeamChangeCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TeamChangeCell::init()
{
    return true;
}

bool TeamChangeCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Refuses nodes meant for another owner as well as names without a branch. A name added to the
    // layout needs its own branch here and a release in the destructor.
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "name") bindLayoutMember(m_name, node, name);
    else if (n == "head") bindLayoutMember(m_head, node, name);
    else if (n == "nClass") bindLayoutMember(m_nClass, node, name);
    else if (n == "lv") bindLayoutMember(m_lv, node, name);
    else if (n == "m1") bindLayoutMember(m_m1, node, name);
    else if (n == "l1") bindLayoutMember(m_l1, node, name);
    else if (n == "headBG") bindLayoutMember(m_headBG, node, name);
    else if (n == "grade") bindLayoutMember(m_grade, node, name);
    else if (n == "bp") bindLayoutMember(m_bp, node, name);
    else if (n == "m_sSelectSprite") bindLayoutMember(m_sSelectSprite, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TeamChangeCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::strcmp(name, "huan") == 0) return menu_selector(TeamChangeCell::huan);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TeamChangeCell::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                     const char* name)
{
    return nullptr;
}

void TeamChangeCell::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    // The card starts as plain display: the button and the frame appear when the owner calls
    // setShow or setSelect.
    setShow(false);
    if (m_m1) m_m1->setTouchPriority(-612);
    setSelect(false);
    // Blank text, since the label's visible content is the figure pictures added as its children
    // in setData.
    if (m_bp) m_bp->setString(" ");
}

void TeamChangeCell::setData(marmot::MMObject* data)
{
    // Done before the new frame is set, because afterwards getTexture would return the new
    // portrait's texture instead of the old one.
    if (m_head && m_head->getTexture())
        marmot::MMTextureCache::sharedTextureCache()->removeTexture(m_head->getTexture());
    auto* npc = dynamic_cast<NPC*>(data);
    // Null or an object of another class ends here, so m_npc and the texts still describe the
    // companion shown before.
    if (!npc) return;
    keepRecord(m_npc, npc);
    // Has to come before the grade is placed, because the position below is measured from the
    // width of the new name.
    UIHelper::setNameAndGrade(m_name, m_grade, npc->name, npc->potential);
    // The name is centred under the portrait: the rank mark starts just
    // after its last letter, not a whole name's width further on.
    if (m_name && m_grade) {
        // The anchor tells which part of the width lies left of the position. With x 100, width 80
        // and anchor 0.5, the right edge is 100 + 80 * 0.5 = 140 and the grade goes to 142. With
        // anchor 0 the whole width counts, and with anchor 1 none of it.
        const float nameRight =
            m_name->getPositionX() + m_name->getContentSize().width * (1 - m_name->getAnchorPoint().x);
        m_grade->setPosition(marmot::MMPoint(nameRight + 2, m_name->getPositionY()));
    }
    showFrame(m_nClass, UIHelper::getQualityOfHexagonBg(npc->quality));
    if (m_lv) m_lv->setString(UIHelper::levelText(npc->level).c_str());
    const std::string frame = UIHelper::getCodeByType(3, npc->code, "image/element/character/renwu/");
    // Checked here because showFrame skips unknown names and would leave the former companion's
    // face on the card.
    const bool cached =
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()) != nullptr;
    showFrame(m_head, cached ? frame : "friend000_b.png");
    if (m_bp) {
        // Clears the figures of an earlier call, which would otherwise show through the new
        // number.
        m_bp->removeAllChildrenWithCleanup(true);
        UIHelper::getNewNumForNode(m_bp, npc->sortValue, 2, true);
    }
    UIHelper::setNpcQualityBgFrame(npc->quality, m_headBG, m_head);
}

void TeamChangeCell::setShow(bool show)
{
    if (m_m1) m_m1->setVisible(show);
    if (m_l1) m_l1->setVisible(show);
}

void TeamChangeCell::setSelect(bool select)
{
    if (m_sSelectSprite) m_sSelectSprite->setVisible(select);
}

void TeamChangeCell::disappearAll()
{
    setShow(false);
    setSelect(false);
}

// TeamPanel::makeSureChange writes this value into the RearrangeNpc command, so it must stay a
// single word without spaces.
std::string TeamChangeCell::getNpcData() const
{
    return m_npc ? m_npc->instanceId : std::string();
}

// Only a direct parent that is an MMPanel is told. Under any other parent the tap has no effect.
// The tag is the only thing that tells the receiver which card was tapped, so the owner has to set
// it.
void TeamChangeCell::huan(marmot::MMObject* sender)
{
    auto* parent = dynamic_cast<MMPanel*>(getParent());
    if (!parent) return;
    parent->callbackFromSubUI(0, marmot::MMString::createWithFormat("%d", getTag()));
}

TeamChangeCellLoader* TeamChangeCellLoader::loader()
{
    auto* loader = new TeamChangeCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TeamChangeCellLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return TeamChangeCell::create();
}
