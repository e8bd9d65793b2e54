/*
 * Shows one NPC of a team list with portrait, quality background and up to two perfect match
 * captions, and asks for the NPC's info screen when the icon is tapped. init creates the two
 * arrays that onNodeLoaded and setData use without a null test, so it has to run before them. The
 * layout reader then binds the nodes, onNodeLoaded hides the captions, and setData fills
 * everything in. The NPC kept by setData is what the icon tap later refers to.
 */
#include "Classes/ui/panel/shenmiao/TempleTeamCell.h"

#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/PerfectMatchActiveData.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

TempleTeamCell::~TempleTeamCell()
{
    marmot::MMLog("TempleTeamCell进入析构");
    // Emptied first, so the entries are let go here even if something else still holds the array.
    if (m_entries) m_entries->removeAllObjects();
    MM_SAFE_RELEASE(m_entries);
    MM_SAFE_RELEASE(m_captionNodes);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pIconBg);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(perfectMatchNode1);
    MM_SAFE_RELEASE(perfectMatchNode2);
    MM_SAFE_RELEASE(m_npc);
}

TempleTeamCell* TempleTeamCell::create()
{
    auto* cell = new TempleTeamCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TempleTeamCell::init()
{
    // create returns an autoreleased array; without the retain, it would be gone once the pool is
    // drained.
    m_entries = marmot::MMArray::create();
    m_entries->retain();
    m_captionNodes = marmot::MMArray::create();
    m_captionNodes->retain();
    return true;
}

void TempleTeamCell::onEnter()
{
    TableCell::onEnter();
}

void TempleTeamCell::onExit()
{
    TableCell::onExit();
}

bool TempleTeamCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pIconBg") bindLayoutMember(m_pIconBg, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else if (key == "perfectMatchNode1") bindLayoutMember(perfectMatchNode1, node, member);
    else if (key == "perfectMatchNode2") bindLayoutMember(perfectMatchNode2, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TempleTeamCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target == this && selector && std::string(selector) == "callBackIconBtn")
        return menu_selector(TempleTeamCell::callBackIconBtn);
    return nullptr;
}

void TempleTeamCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // A starting value that applies until setMenuTouchPriority replaces it.
    if (m_pMenu) m_pMenu->setTouchPriority(-562);
    // Cleared so that a repeated load does not list the same nodes twice. The captions stay hidden
    // until setData finds entries for them.
    m_captionNodes->removeAllObjects();
    for (marmot::MMNode* node : {perfectMatchNode1, perfectMatchNode2}) {
        if (node == nullptr) continue;
        node->setVisible(false);
        m_captionNodes->addObject(node);
    }
}

marmot::MMNode* TempleTeamCell::getCaptionNode(int index) const
{
    // Any index other than 0 or 1 gives null, which showPerfectMatchInfo accepts.
    return index == 0 ? perfectMatchNode1 : index == 1 ? perfectMatchNode2 : nullptr;
}

void TempleTeamCell::setData(marmot::MMObject* data)
{
    marmot::MMLog("更新队列的数据");
    // The cast gives null both for null and for an object that is not an NPC. When no NPC is held
    // afterwards, the method stops and the cell keeps its earlier look.
    keepRecord(m_npc, dynamic_cast<NPC*>(data));
    if (m_npc == nullptr) return;

    if (m_sIcon) {
        const std::string portrait = UIHelper::getCodeByType(3, m_npc->code, "image/element/character/renwu/");
        marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        marmot::MMSpriteFrame* frame = frames->spriteFrameByName(portrait.c_str());
        // Falls back to a stock portrait; if that frame is not cached either, the sprite keeps its
        // current picture.
        if (frame == nullptr) frame = frames->spriteFrameByName("friend000_b.png");
        if (frame) m_sIcon->initWithSpriteFrame(frame);
    }
    UIHelper::setQualityBgImage(m_npc->quality, m_pIconBg, m_sIcon);

    // The same array serves each call, so the previous NPC's entries must go before the manager is
    // given it to fill.
    m_entries->removeAllObjects();
    Singleton<TalentManager>::getInstance()->getActivePerfectMatchDataArr(m_entries, m_npc);
    const int k = static_cast<int>(m_entries->count());
    // Runs over both captions and not over the entries: with one entry the second caption gets
    // null and is hidden, and with three the last is not shown.
    for (int j = 0; j < 2; ++j) {
        PerfectMatchActiveData* entry =
            j < k ? dynamic_cast<PerfectMatchActiveData*>(static_cast<marmot::MMObject*>(m_entries->objectAtIndex(j)))
                  : nullptr;
        showPerfectMatchInfo(getCaptionNode(j), entry);
    }
    // A lone caption sits lower, at y = -12; with two or more entries the first moves up to 7 to
    // leave room for the second.
    if (perfectMatchNode1) perfectMatchNode1->setPosition(marmot::MMPoint(19, k == 1 ? -12 : 7));
}

void TempleTeamCell::showPerfectMatchInfo(marmot::MMNode* node, PerfectMatchActiveData* entry)
{
    if (node == nullptr) return;
    node->setVisible(entry != nullptr);
    if (entry == nullptr) return;
    // The caption needs a child with tag 1 that holds two labels tagged 0 and 1. If one is
    // missing, the node stays visible but its texts and positions are not touched.
    marmot::MMNode* box = node->getChildByTag(1);
    if (box == nullptr) return;
    auto* nameLabel = dynamic_cast<marmot::MMLabelTTF*>(box->getChildByTag(0));
    auto* linkLabel = dynamic_cast<marmot::MMLabelTTF*>(box->getChildByTag(1));
    if (nameLabel == nullptr || linkLabel == nullptr) return;
    nameLabel->setString(entry->ownerName.c_str());
    linkLabel->setString(("（" + entry->relationName + "）").c_str());
    // Measured only after both texts are set, because the widths depend on them.
    const float nameWidth = nameLabel->getContentSize().width;
    const int w = static_cast<int>(nameWidth + linkLabel->getContentSize().width + 2);
    nameLabel->setPosition(marmot::MMPoint(0, 0));
    linkLabel->setPosition(marmot::MMPoint(nameWidth + 2, 0));
    box->setContentSize(marmot::MMSize(static_cast<float>(w), 30));
    // Centres the pair on the node. A name 40 wide and a relation 61 wide give w = 40 + 61 + 2 =
    // 103, the relation starts at x = 42, and the box goes to x = -51, since the integer division
    // drops the half.
    box->setPosition(marmot::MMPoint(static_cast<float>(-(w / 2)), -13));
}

void TempleTeamCell::selected(int)
{
    UIHelper::addSelectedIcon(this, marmot::MMPoint(244, 0), true);
}

void TempleTeamCell::setParentPanel(MMPanel* panel)
{
    // No reference is taken, so the cell does not keep the panel alive.
    m_panel = panel;
}

void TempleTeamCell::setMenuTouchPriority(int priority)
{
    // Without a menu the cell's own priority is not changed either. Given -600, the cell gets -601
    // and the menu -600.
    if (m_pMenu == nullptr) return;
    m_touchPriority = priority - 1;
    setTouchPriority(priority - 1);
    m_pMenu->setTouchPriority(priority);
}

void TempleTeamCell::callBackIconBtn(marmot::MMObject*)
{
    marmot::MMLog("callBackIconBtn");
    // Ignores the tap while the inherited condition holds or no NPC has been set.
    if (isConditionTrue() || m_npc == nullptr) return;
    // Type and id must be stored before the notification goes out: it carries no data itself, and
    // observers run during the post.
    PersonManager::shareManager()->setShowNPCInfoType(1);
    PersonManager::shareManager()->setShowNPCInfoID(m_npc->instanceId);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowNPCInfo");
}

TempleTeamCellLoader* TempleTeamCellLoader::loader()
{
    auto* made = new TempleTeamCellLoader();
    made->autorelease();
    return made;
}

// The root has to be this class for the reader to bind the names and the selector handled above.
marmot::MMNode* TempleTeamCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleTeamCell::create();
}
