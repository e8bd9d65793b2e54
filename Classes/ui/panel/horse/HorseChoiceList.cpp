/*
 * Keeps a table of mounts in step with one chosen mount until the player confirms or cancels.
 * setIDs starts it: it stores the companion and the ridden mount, and setData then fetches the
 * mounts and builds the table on first use. A tapped row reports its index to callbackFromSubUI,
 * which rewrites the selected flags on the mounts, keeps the chosen id and redraws in place.
 * Because the choice is held as an id and not as a row number, it outlives a refill or a reversal,
 * and makeSureChange looks it up again before sending.
 */
#include "Classes/ui/panel/horse/HorseChoiceList.h"

#include "Classes/framework/PanelType.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

marmot::MMMenuItemImage* button(marmot::MMObject* target, marmot::SEL_MenuHandler selector, float x, float y)
{
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMMenuItemImage* item = marmot::MMMenuItemImage::create();
    item->setNormalSpriteFrame(frames->spriteFrameByName("bt_normal_020.png"));
    item->setSelectedSpriteFrame(frames->spriteFrameByName("bt_down_020.png"));
    item->setTarget(target, selector);
    item->setPosition(marmot::MMPoint(x, y));
    // Only the width is squeezed, to 0.65. The text is a separate label from caption, not a child
    // of the item, so its letters keep their shape.
    item->setScaleX(0.65f);
    return item;
}

marmot::MMLabelTTF* caption(const char* text, float x, float y)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text, "Helvetica-Bold", 26);
    label->setColor(marmot::mmColor3B{255, 255, 255});
    label->setPosition(marmot::MMPoint(x, y));
    return label;
}

}  // namespace

HorseChoiceList::~HorseChoiceList()
{
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/touming.png");
}

HorseChoiceList* HorseChoiceList::create()
{
    auto* panel = new HorseChoiceList();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool HorseChoiceList::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_HorseChoice);
    setTouchEnabled(true);
    setTakesAllTouches(true);
    m_currentId.clear();
    m_index = -1;
    if (ListHeadLayer* head = getListHead()) head->setOneNodeInfo("更换坐骑");
    const float g = AutoLayer::shared()->getGlobalOffset();
    marmot::MMMenu* menu = marmot::MMMenu::create();
    menu->addChild(button(this, menu_selector(HorseChoiceList::makeSureChange), 140, -422 + g));
    menu->addChild(button(this, menu_selector(HorseChoiceList::cancelChange), -140, -422 + g));
    addChild(menu);
    addChild(caption("确定", 140, -419 + g));
    addChild(caption("取消", -140, -419 + g));
    // A new menu stands at the middle of the window. At zero its items share the panel's
    // coordinates with the captions, so the text at y -419 + g sits 3 above the centre of its
    // button at -422 + g.
    menu->setPosition(marmot::MMPoint(0, 0));
    // Served before the list (-129).
    menu->setTouchPriority(-712);
    return true;
}

void HorseChoiceList::onEnter()
{
    MMPanel::onEnter();
    BottomMenu::getInstance()->setVisible(false);
    // The notification centre does not retain its observers, so onExit has to undo this
    // registration.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(HorseChoiceList::updateList), "UIUpdateHorseList", nullptr);
}

void HorseChoiceList::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateHorseList");
    BottomMenu::getInstance()->setVisible(true);
    MMPanel::onExit();
}

void HorseChoiceList::updateList(marmot::MMObject*)
{
    if (m_pTableView == nullptr) return;
    // Choice and scroll offset are both read before setData, which reloads the table and moves it
    // to its initial offset.
    const std::string chosen = m_hasSelection ? m_selectedId : std::string();
    const bool shown = m_pTableView->getTableView() != nullptr;
    const marmot::MMPoint offset = shown ? m_pTableView->getContentOffSet() : marmot::MMPoint();
    setData();
    m_hasSelection = false;
    m_selectedId.clear();
    // Finds the chosen mount by id, as its row may have moved: one that stood at index 3 and now
    // stands at 2 is selected again through callbackFromSubUI(2). If it is not found,
    // m_hasSelection stays false and confirming acts like cancelling.
    for (unsigned int i = 0; m_pList && !chosen.empty() && i < m_pList->count(); ++i) {
        if (static_cast<HorseOne*>(m_pList->objectAtIndex(i))->instanceId != chosen) continue;
        callbackFromSubUI(static_cast<int>(i), nullptr);
        break;
    }
    if (shown) m_pTableView->setContentOffSet(offset);
}

void HorseChoiceList::callbackFromChild(int, marmot::MMObject*) {}

void HorseChoiceList::setIDs(const std::string& companionId, const std::string& currentMountId)
{
    m_companionId = companionId;
    m_currentId = currentMountId;
    setData();
}

void HorseChoiceList::setData()
{
    Person* me = HorseScreens::player("HorseChoiceList");
    // Without a player the table is not created, which is why the other methods test m_pTableView
    // before using it.
    if (me == nullptr) return;
    m_pList = me->getChoiceHorseList(m_currentId);
    for (unsigned int i = 0; i < m_pList->count(); ++i) {
        auto* horse = static_cast<HorseOne*>(m_pList->objectAtIndex(i));
        // The mounts belong to the player model and may carry a flag and an index from an earlier
        // showing, so both are reset before the rows are drawn.
        horse->setSelected(false);
        horse->setSelectIndex(static_cast<int>(i));
    }
    if (m_pTableView == nullptr) {
        m_pTableView = MMTableViewLayer::create();
        addChild(m_pTableView);
        m_pTableView->setTouchPriority(-129);
        // The view is 640 by 740 and placed at minus half of each, which centres it on the panel's
        // origin. With rows 150 high, nearly five fit at once (740 / 150 is about 4.9).
        m_pTableView->setTablePar(marmot::MMSize(640, 740), marmot::MMPoint(-320, -370), marmot::MMSize(640, 150),
                                  CellType_HorseChoiceCell, false);
    }
    m_pTableView->reload(m_pList, CellType_HorseChoiceCell, true);
    m_pTableView->setInitContenOffSetMax(false);
}

void HorseChoiceList::reloadKeepingOffset()
{
    GameInfo* info = GameInfo::getInstance();
    // The offset goes through GameInfo under this panel's type and must be stored before the
    // reload. The flag is read again afterwards, so the list returns to its initial offset if the
    // reload has cleared it.
    info->setChangedOffSet(PanelType_HorseChoice, m_pTableView->getContentOffSet());
    info->setIsSetChangeOffSet(true);
    m_pTableView->reload(m_pList, CellType_HorseChoiceCell, true);
    if (info->getIsSetChangeOffSet()) {
        m_pTableView->setContentOffSet(info->getChangedOffSet(PanelType_HorseChoice));
    } else {
        m_pTableView->setInitContenOffSetMax(false);
    }
}

void HorseChoiceList::callbackFromSubUI(int index, marmot::MMObject*)
{
    if (m_pList == nullptr || m_pTableView == nullptr) return;
    m_hasSelection = true;
    for (unsigned int i = 0; i < m_pList->count(); ++i) {
        auto* horse = static_cast<HorseOne*>(m_pList->objectAtIndex(i));
        // Index 1 of three rows gives the flags false, true, false, so a new choice also takes the
        // highlight off the previous one.
        horse->setSelected(static_cast<int>(i) == index);
        if (static_cast<int>(i) == index) m_selectedId = horse->instanceId;
    }
    reloadKeepingOffset();
}

void HorseChoiceList::sortCallBack(marmot::MMNode*, void*)
{
    if (m_pList == nullptr || m_pTableView == nullptr) return;
    // This reverses the model's own array in place. The selected flags travel with the mounts, but
    // the indexes must be renumbered: of three mounts the one at 0 moves to 2, and its row has to
    // report 2.
    m_pList->reverseObjects();
    for (unsigned int i = 0; i < m_pList->count(); ++i)
        static_cast<HorseOne*>(m_pList->objectAtIndex(i))->setSelectIndex(static_cast<int>(i));
    reloadKeepingOffset();
}

void HorseChoiceList::makeSureChange(marmot::MMObject*)
{
    if (!m_hasSelection || m_pList == nullptr || m_pList->count() == 0) {
        cancelChange();
        return;
    }
    HorseOne* horse = HorseScreens::ownedMount(m_selectedId, "HorseChoiceList");
    if (horse == nullptr) return;
    // The panel stays open after sending; nothing here closes it or changes the list.
    GameManager::shareManager()->sendMessage("EquipHorse " + m_companionId + " " + horse->instanceId);
}

void HorseChoiceList::cancelChange(marmot::MMObject*)
{
    // Only a HelpPage as direct parent can take the player back; under another parent the call
    // does nothing.
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) host->backToPanel(nullptr);
}
