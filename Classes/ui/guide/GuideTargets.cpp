/*
 * Turns a guide step number into the live node the player has to tap, or null when that node is
 * not on show. find() picks a lookup for the step; the lookup starts from the running scene, the
 * host's current panel or the newest popup and walks down to a button, often by matching the
 * handler a menu item calls. The result must then pass shows(), so a hidden control counts as
 * absent. Nothing is cached between calls: a result reflects the node tree at that moment, and the
 * pointer is borrowed from it.
 */
#include "Classes/ui/guide/GuideTargets.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/panel/Cards/CardInfo.h"
#include "Classes/ui/panel/character/HuashenPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/shenmiao/TempleCatchHorse.h"
#include "Classes/ui/panel/task/TaskCell.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/table/TaskLevelTable.h"
#include "Classes/ui/panel/xianyou/XianyouHuashenCell.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// A node's own flag says nothing about its ancestors, so the walk goes up to the root: a button
// flagged visible inside a hidden panel gives false. Null skips the loop and gives false too,
// which lets find() pass a failed lookup straight in.
bool shows(marmot::MMNode* node)
{
    for (marmot::MMNode* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

// The first node of type T under `root`, depth first.
template <typename T>
T* findUnder(marmot::MMNode* root)
{
    // A null root is accepted, so callers can hand over a popup or scene that may be missing.
    // Visibility is not tested here: a hidden match still ends the search, and shows() rejects it
    // later.
    if (root == nullptr) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (T* found = findUnder<T>(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return found;
    return nullptr;
}

// The visible menu item under `root` that calls `selector` of `target`.
marmot::MMMenuItem* itemCalling(marmot::MMNode* root, marmot::MMObject* target, marmot::SEL_MenuHandler selector)
{
    // A hidden node cuts off its whole subtree, so the search spends no time on buttons the player
    // cannot see. A null selector is refused because it could match an item that has no handler.
    if (root == nullptr || !root->isVisible() || selector == nullptr) return nullptr;
    auto* item = dynamic_cast<marmot::MMMenuItem*>(root);
    // Both halves must match: the same handler on another instance of the class has a different
    // target and is passed over.
    if (item != nullptr && item->getTarget() == target && item->getSelector() == selector) return item;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (marmot::MMMenuItem* inner = itemCalling(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), target,
                                                    selector))
            return inner;
    return nullptr;
}

// The main screen is looked up by tag and then checked by type. While a scene without it runs,
// this gives null and the lookups that go through the host find nothing.
HelpPage* host()
{
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    auto* main = scene != nullptr ? dynamic_cast<UIMain*>(scene->getChildByTag(UIMain::kSceneTag)) : nullptr;
    return main != nullptr ? main->getHelpPage() : nullptr;
}

// The cast doubles as the test of which screen is open: with a panel of another type current the
// result is null, so the step has no target until its own screen is up.
template <typename T>
T* shownPanel()
{
    HelpPage* page = host();
    return page != nullptr ? dynamic_cast<T*>(page->getCurPanel()) : nullptr;
}

// The newest popup of the popup stack.
marmot::MMNode* newestPopup()
{
    TipManager* tips = Singleton<TipManager>::getInstance();
    marmot::MMArray* popups = tips->hasContainer() ? tips->getContainer()->getChildren() : nullptr;
    if (popups == nullptr || popups->count() == 0) return nullptr;
    return static_cast<marmot::MMNode*>(popups->objectAtIndex(popups->count() - 1));
}

// The temple's award popups (and the mount's after a capture) close by the
// middle button of their shared frame, "确定".
marmot::MMNode* popupConfirm()
{
    auto* frame = findUnder<CommonInfo>(newestPopup());
    return frame != nullptr ? frame->getBtnByType(CommonInfo_BtnMiddle) : nullptr;
}

// The newest popup must itself be the TempleCatchHorse; nothing is searched below it. Another
// popup opened on top makes this null until it is gone.
marmot::MMNode* captureNormally()
{
    auto* capture = dynamic_cast<TempleCatchHorse*>(newestPopup());
    return capture != nullptr
               ? itemCalling(capture, capture, menu_selector(TempleCatchHorse::callBackLeftBtn))
               : nullptr;
}

// Searches the whole running scene instead of asking the host, so it does not need a UIMain in
// that scene.
marmot::MMNode* settlementConfirm()
{
    auto* settlement = findUnder<FightSettlementLayer>(marmot::MMDirector::sharedDirector()->getRunningScene());
    return settlement != nullptr
               ? itemCalling(settlement, settlement, menu_selector(FightSettlementLayer::onClose))
               : nullptr;
}

marmot::MMNode* homeCompanions()
{
    MainInterface* home = shownPanel<MainInterface>();
    return home != nullptr ? itemCalling(home, home, menu_selector(MainInterface::onDisciple)) : nullptr;
}

// The evolve tab's row of the companion the guide evolves: the player's
// first one that is not the hero.
marmot::MMNode* evolveRow()
{
    auto* screen = shownPanel<XianyouPanel>();
    MMTableViewLayer* list = screen != nullptr ? screen->getTableView() : nullptr;
    marmot::extension::MMTableView* table = list != nullptr ? list->getTableView() : nullptr;
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* companions = me != nullptr ? me->getNpcList() : nullptr;
    NPC* evolving = nullptr;
    // The loop ends at the first match through its own condition: for a list of hero, A, B it
    // stops with A. With no companion besides the hero, the step has no target.
    for (unsigned int i = 0; companions != nullptr && i < companions->count() && evolving == nullptr; ++i) {
        auto* npc = dynamic_cast<NPC*>(companions->objectAtIndex(i));
        if (npc != nullptr && !npc->ismain) evolving = npc;
    }
    if (table == nullptr || evolving == nullptr) return nullptr;
    // An index without a cell is skipped, not taken as the end of the list, so indexes 0 to 63 are
    // tried wherever the list is scrolled. Rows are matched by their NPC pointer, so the table's
    // order need not follow the player's list.
    for (unsigned int i = 0; i < 64; ++i) {
        marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
        auto* row = cell != nullptr ? dynamic_cast<XianyouHuashenCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag))
                                    : nullptr;
        if (row != nullptr && row->getNpc() == evolving)
            return itemCalling(row, row, menu_selector(XianyouHuashenCell::callBackBtn));
    }
    return nullptr;
}

marmot::MMNode* evolveButton()
{
    HuashenPanel* screen = shownPanel<HuashenPanel>();
    return screen != nullptr ? screen->getHuashenButton() : nullptr;
}

// The new form's card, which the host shows over everything.
marmot::MMNode* cardContinue()
{
    HelpPage* page = host();
    auto* card = page != nullptr ? dynamic_cast<CardInfo*>(page->getChildByTag(HelpPage::kCardTag)) : nullptr;
    return card != nullptr ? itemCalling(card, card, menu_selector(CardInfo::callBackContinue)) : nullptr;
}

// A current panel of whatever MMPanel type will do here, unlike the lookups that need one
// particular screen.
marmot::MMNode* bottomCampaign()
{
    return shownPanel<MMPanel>() != nullptr ? BottomMenu::getInstance()->getButton(2) : nullptr;
}

// The attack button of the campaign's first level row.
marmot::MMNode* firstLevelAttack()
{
    auto* campaign = shownPanel<TaskPanel>();
    TaskLevelTable* levels = campaign != nullptr ? campaign->getLevelTable() : nullptr;
    marmot::extension::MMTableView* table = levels != nullptr ? levels->getTableView() : nullptr;
    // Any link from here down may be missing, for instance before the table has its cells, so null
    // is carried along the chain to the end.
    marmot::extension::MMTableViewCell* cell = table != nullptr ? table->cellAtIndex(0) : nullptr;
    auto* row = cell != nullptr ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
    marmot::MMNode* menu = row != nullptr && row->getBtnNode() != nullptr ? row->getBtnNode()->getChildByTag(0) : nullptr;
    marmot::MMArray* buttons = menu != nullptr ? menu->getChildren() : nullptr;
    return buttons != nullptr && buttons->count() > 0 ? static_cast<marmot::MMNode*>(buttons->objectAtIndex(0)) : nullptr;
}

}  // namespace

namespace GuideTargets {

marmot::MMNode* find(int step)
{
    marmot::MMNode* target = nullptr;
    // Steps may share a control: 8, 9 and 10 give the same button, and the caller tells them apart
    // by number. A step outside 0 to 13 gives null.
    switch (step) {
    case 0:
    case 1:
    case 3:
    case 5: target = popupConfirm(); break;
    case 2: target = settlementConfirm(); break;
    case 4: target = captureNormally(); break;
    case 6: target = homeCompanions(); break;
    case 7: target = evolveRow(); break;
    case 8:
    case 9:
    case 10: target = evolveButton(); break;
    case 11: target = cardContinue(); break;
    case 12: target = bottomCampaign(); break;
    case 13: target = firstLevelAttack(); break;
    default: break;
    }
    // Needed for lookups that do not check visibility themselves, such as popupConfirm() and
    // evolveButton().
    return shows(target) ? target : nullptr;
}

}  // namespace GuideTargets
