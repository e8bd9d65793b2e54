/*
 * Fills one row for a fusion recipe and turns its two buttons into requests to other screens. The
 * layout reader creates the cell through the loader, then binds nodes and button handlers by name.
 * setData then does all the counting and drawing in one pass, so a change in the player's
 * companions shows only after another setData. The buttons rely on the recipe and target type that
 * setData stored, and pass them on through shared singletons, not as arguments.
 */
#include "Classes/ui/panel/xianyou/XianyouFitCell.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

// Gives back the references held on the bound nodes and the recipe. The parent panel is left out
// because the cell holds no reference to it.
XianyouFitCell::~XianyouFitCell()
{
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pNameLabel);
    MM_SAFE_RELEASE(m_pFitExplainLabel);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_pIconBG);
    MM_SAFE_RELEASE(m_pFitCount);
    MM_SAFE_RELEASE(btnFont);
    MM_SAFE_RELEASE(m_sQuality);
    marmot::MMLog("XianyouFitCell进入析构");
    MM_SAFE_RELEASE(m_pRecipe);
}

// The returned cell is autoreleased, so a caller that wants to keep it must retain it or add it to
// a parent. A failed init deletes it directly, before it has entered the pool.
XianyouFitCell* XianyouFitCell::create()
{
    auto* cell = new XianyouFitCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool XianyouFitCell::init()
{
    return true;
}

// The strings must match the names in the layout exactly. A name that is not listed returns false,
// which tells the reader that the cell did not take the node.
bool XianyouFitCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pNameLabel") bindLayoutMember(m_pNameLabel, node, name);
    else if (member == "m_pFitExplainLabel") bindLayoutMember(m_pFitExplainLabel, node, name);
    else if (member == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (member == "m_pIconBG") bindLayoutMember(m_pIconBG, node, name);
    else if (member == "m_pFitCount") bindLayoutMember(m_pFitCount, node, name);
    else if (member == "btnFont") bindLayoutMember(btnFont, node, name);
    else if (member == "m_sQuality") bindLayoutMember(m_sQuality, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler XianyouFitCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtnFit") == 0) return menu_selector(XianyouFitCell::callBackBtnFit);
    if (std::strcmp(name, "callBackIconBtn") == 0) return menu_selector(XianyouFitCell::callBackIconBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouFitCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void XianyouFitCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// An object of another type leaves the cell as it was. Nodes are tested for null before use, so a
// layout lacking one of them still works, but a node bound after this call stays unfilled until
// the next.
void XianyouFitCell::setData(marmot::MMObject* object)
{
    auto* recipe = dynamic_cast<CombineBuddaData*>(object);
    if (recipe == nullptr) return;
    // Clearing both counts first means that a failed template lookup below cannot leave the owned
    // count of an earlier recipe behind.
    setCurrentCount(0);
    setCombineCount(0);
    keepRecord(m_pRecipe, recipe);
    int combine = 0;
    // Entries that do not parse to a positive number are empty slots. Requirements "101", "101",
    // "205" and "0" give 3, as a repeated type counts once per slot.
    for (const std::string& requirement : recipe->requirement)
        if (strtoi(requirement) > 0) ++combine;
    setCombineCount(combine);

    PersonManager* people = PersonManager::shareManager();
    Character* target = people->getCharacterByType(recipe->targetId);
    if (target == nullptr) {
        marmot::MMLog("XianyouFitCell: no companion template %s", recipe->targetId.c_str());
        return;
    }
    m_sTargetType = target->typeId;
    if (m_pNameLabel) m_pNameLabel->setString(target->name.c_str());
    if (m_sQuality) {
        const std::string hexagon = UIHelper::getQualityOfHexagonBg(target->quality);
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(hexagon.c_str()))
            m_sQuality->setDisplayFrame(frame);
    }
    companionviews::showHeadFrame(m_pIcon, target->code);
    UIHelper::setQualityBgFrame(target->quality, m_pIconBG, m_pIcon);

    int current = 0;
    Person* me = companionviews::player("XianyouFitCell");
    marmot::MMArray* owned = me ? me->getNpcList() : nullptr;
    // Without a player the list is null, the loop is skipped and the count stays 0.
    for (unsigned int i = 0; owned && i < owned->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(owned->objectAtIndex(i));
        if (npc == nullptr) continue;
        for (const std::string& requirement : recipe->requirement) {
            if (strtoi(requirement) > 0 && npc->typeId == requirement) {
                ++current;
                // One companion may count only once. If "101" is required twice, a single owned
                // "101" would otherwise add 2. With two of "101" and no "205" against the three
                // slots "101", "101", "205", the result is 2 and the cell is not ready.
                break;
            }
        }
    }
    setCurrentCount(current);
    const bool ready = getCombineCount() == getCurrentCount();
    if (m_pFitExplainLabel) m_pFitExplainLabel->setString(ready ? "可合成" : "合成");
    if (m_pFitCount) {
        // Visibility is set both ways because the same cell can be given another recipe after a
        // ready one hid the label.
        m_pFitCount->setVisible(!ready);
        if (!ready)
            m_pFitCount->setString((UIHelper::shownFigure(std::to_string(getCurrentCount())) + "/" +
                                  UIHelper::shownFigure(std::to_string(getCombineCount())))
                                     .c_str());
    }
}

void XianyouFitCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

void XianyouFitCell::setMenuTouchPriority(int priority)
{
    // The menu gets a value one lower than the one passed in, for example -129 for -128.
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

void XianyouFitCell::callBackBtnFit(marmot::MMObject*)
{
    if (isConditionTrue() || m_pRecipe == nullptr) return;
    // The target type is stored before the panel is told, so that whatever the panel opens in
    // response can already read it. Code 1 marks a fusion request, and the stored value is then a
    // type id, not the id of an owned companion.
    GameInfo::getInstance()->setNPCID(m_sTargetType);
    if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(1, nullptr);
}

void XianyouFitCell::callBackIconBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pRecipe == nullptr) return;
    // Type 2 goes with a type id, since the target need not be owned. Both values must be in place
    // before the event is posted.
    PersonManager::shareManager()->setShowNPCInfoType(2);
    PersonManager::shareManager()->setShowNPCInfoID(m_sTargetType);
    companionviews::post("UIShowNPCInfo");
}

XianyouFitCellLoader* XianyouFitCellLoader::loader()
{
    auto* loader = new XianyouFitCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* XianyouFitCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return XianyouFitCell::create();
}
