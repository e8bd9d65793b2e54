/*
 * Shows one owned companion with its portrait, quality, level and a pair of evolution figures, and
 * forwards taps on its two buttons. The layout reader builds the cell through the loader and binds
 * its nodes, after which setData copies the companion's values into them. The companion itself
 * stays referenced, because both buttons read its instance id at the moment of the tap. That id
 * travels through GameInfo or PersonManager, so it is written before the panel or the event is
 * triggered.
 */
#include "Classes/ui/panel/xianyou/XianyouHuashenCell.h"

#include <cstring>
#include <functional>
#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

// Releases the bound nodes and the companion. The parent panel is not released, as setParentPanel
// takes no reference to it.
XianyouHuashenCell::~XianyouHuashenCell()
{
    MM_SAFE_RELEASE(m_pNameLabel);
    MM_SAFE_RELEASE(m_lHuashenLv);
    MM_SAFE_RELEASE(m_pBtnFt);
    MM_SAFE_RELEASE(m_pIconBG);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_pLvLabel);
    MM_SAFE_RELEASE(m_sQuality);
    marmot::MMLog("XianyouHuashenCell进入析构");
    MM_SAFE_RELEASE(m_pNpc);
}

XianyouHuashenCell* XianyouHuashenCell::create()
{
    auto* cell = new XianyouHuashenCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool XianyouHuashenCell::init()
{
    return true;
}

// Only nodes offered for this cell are accepted, and the comparison is by exact layout name. The
// pointers stay null for names the layout does not offer, which is why setData tests them.
bool XianyouHuashenCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pNameLabel") bindLayoutMember(m_pNameLabel, node, name);
    else if (member == "m_lHuashenLv") bindLayoutMember(m_lHuashenLv, node, name);
    else if (member == "m_pBtnFt") bindLayoutMember(m_pBtnFt, node, name);
    else if (member == "m_pIconBG") bindLayoutMember(m_pIconBG, node, name);
    else if (member == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (member == "m_pLvLabel") bindLayoutMember(m_pLvLabel, node, name);
    else if (member == "m_sQuality") bindLayoutMember(m_sQuality, node, name);
    // Other names the layout offers are accepted without effect.
    return true;
}

marmot::SEL_MenuHandler XianyouHuashenCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(XianyouHuashenCell::callBackBtn);
    if (std::strcmp(name, "callBackIconBtn") == 0) return menu_selector(XianyouHuashenCell::callBackIconBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouHuashenCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void XianyouHuashenCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// Anything that is not an NPC is ignored and the earlier companion stays shown. Texts and pictures
// are a snapshot, so a later change to the companion needs another call.
void XianyouHuashenCell::setData(marmot::MMObject* object)
{
    auto* npc = dynamic_cast<NPC*>(object);
    if (npc == nullptr) return;
    keepRecord(m_pNpc, npc);
    companionviews::showHeadFrame(m_pIcon, npc->code);
    UIHelper::setNpcQualityBgFrame(npc->quality, m_pIconBG, m_pIcon);
    if (m_pNameLabel) m_pNameLabel->setString(npc->name.c_str());
    if (m_sQuality) {
        const std::string hexagon = UIHelper::getQualityOfHexagonBg(npc->quality);
        // If the frame cache has no picture of that name, the sprite keeps the frame it had.
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(hexagon.c_str()))
            m_sQuality->setDisplayFrame(frame);
    }
    // Both figures go into one label with a slash between them, evolvelevel first and
    // evoluationLevel second.
    if (m_lHuashenLv)
        m_lHuashenLv->setString(
            (UIHelper::shownFigure(npc->evolvelevel) + "/" + UIHelper::shownFigure(npc->evoluationLevel)).c_str());
    if (m_pLvLabel) m_pLvLabel->setString(UIHelper::levelText(npc->level).c_str());
}

void XianyouHuashenCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

// No menu is bound as a member here, so the whole node tree under the cell is searched. Call it
// once the layout is loaded, since menus added later keep their own priority.
void XianyouHuashenCell::setMenuTouchPriority(int priority)
{
    // A std::function is used because the lambda has to call itself by name. Capturing by
    // reference is fine as it runs only within this call.
    std::function<void(marmot::MMNode*)> walk = [&](marmot::MMNode* node) {
        // A node without children may return a null array, which ends that branch of the search.
        auto* children = node->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            // Each menu found gets one less than the given value, so -128 becomes -129. The search
            // does not go down into a menu, only into other nodes.
            if (auto* menu = dynamic_cast<marmot::MMMenu*>(child)) menu->setTouchPriority(priority - 1);
            else walk(child);
        }
    };
    walk(this);
}

void XianyouHuashenCell::callBackBtn(marmot::MMObject*)
{
    // The panel is tested before GameInfo is written, so a tap on a cell without a panel leaves
    // the shared id untouched.
    if (isConditionTrue() || m_pNpc == nullptr || m_pParentPanel == nullptr) return;
    // This is the id of one owned companion, while the fusion cell stores a type id in the same
    // place. The code passed to the panel, 0 here and 1 there, tells the two apart.
    GameInfo::getInstance()->setNPCID(m_pNpc->instanceId);
    m_pParentPanel->callbackFromSubUI(0, nullptr);
}

void XianyouHuashenCell::callBackIconBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pNpc == nullptr) return;
    // Type 1 goes with an instance id, so that the detail concerns this very companion and not its
    // type. Type and id are set first because the event itself is posted with nothing but its
    // name.
    PersonManager::shareManager()->setShowNPCInfoType(1);
    PersonManager::shareManager()->setShowNPCInfoID(m_pNpc->instanceId);
    companionviews::post("UIShowNPCInfo");
}

XianyouHuashenCellLoader* XianyouHuashenCellLoader::loader()
{
    auto* loader = new XianyouHuashenCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* XianyouHuashenCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return XianyouHuashenCell::create();
}
