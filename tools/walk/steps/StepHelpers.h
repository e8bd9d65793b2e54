#pragma once
// What the steps of the later roads share: finding the screen the host
// shows, the newest popup, a row of a list, a tab of the list header or a
// page icon of a hub, and the steps that go home and open a screen from
// there. Header only; every function reads the running client.

#include <functional>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "tools/walk/Walk.h"

namespace walkscreens {

// The host shows a `T` that takes touches: no loading indicator, no battle.
template <typename T>
T* shown(const WalkContext& walk)
{
    if (!walk.settled() || UIMain::isBattleScreenOpen()) return nullptr;
    return dynamic_cast<T*>(walk.panel());
}

// The newest popup of the popup stack, when it is a `T`.
template <typename T>
T* topPopup()
{
    TipManager* tips = Singleton<TipManager>::getInstance();
    marmot::MMArray* children = tips->hasContainer() ? tips->getContainer()->getChildren() : nullptr;
    if (children == nullptr || children->count() == 0) return nullptr;
    return dynamic_cast<T*>(children->objectAtIndex(children->count() - 1));
}

inline bool noPopup()
{
    TipManager* tips = Singleton<TipManager>::getInstance();
    return !tips->hasContainer() || tips->getContainer()->getChildrenCount() == 0;
}

// The first node of type `T` under `root` (depth first), `root` included.
template <typename T>
T* find(marmot::MMNode* root)
{
    if (root == nullptr) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (T* found = find<T>(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return found;
    return nullptr;
}

// The first visible `T` anywhere in the running scene.
template <typename T>
T* onScene()
{
    T* found = find<T>(marmot::MMDirector::sharedDirector()->getRunningScene());
    return found != nullptr && found->isVisible() ? found : nullptr;
}

// The row (a `T`) of a table layer's cell at `index`, when the cell is made.
template <typename T>
T* row(MMTableViewLayer* layer, unsigned int index)
{
    marmot::extension::MMTableView* table = layer ? layer->getTableView() : nullptr;
    marmot::extension::MMTableViewCell* cell = table ? table->cellAtIndex(index) : nullptr;
    return cell ? dynamic_cast<T*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
}

// Whether a table layer shows a row (the cells made are the visible ones).
inline bool hasRow(MMTableViewLayer* layer)
{
    for (unsigned int i = 0; i < 64; ++i)
        if (row<marmot::MMNode>(layer, i) != nullptr) return true;
    return false;
}

// The button tied to `selector` in the row at `index` of a table layer.
inline marmot::MMMenuItem* rowButton(const WalkContext& walk, MMTableViewLayer* layer, unsigned int index,
                                     const char* selector)
{
    auto* node = row<marmot::MMNode>(layer, index);
    auto* owner = dynamic_cast<marmot::extension::MMBSelectorResolver*>(node);
    return owner ? walk.item(node, owner, node, selector) : nullptr;
}

// The button tied to `selector` of a layout-built screen or popup `T`.
template <typename T>
marmot::MMMenuItem* button(const WalkContext& walk, T* screen, const char* selector)
{
    return screen ? walk.item(screen, screen, screen, selector) : nullptr;
}

// The tab button `index` of a panel's list header (the shown tab bar).
inline marmot::MMNode* tab(MMPanel* panel, int index)
{
    ListHeadLayer* head = panel ? panel->getListHead() : nullptr;
    marmot::MMNode* bar = head ? head->getCheckNode() : nullptr;
    auto* menu = find<marmot::MMMenu>(bar);
    return menu ? menu->getChildByTag(index) : nullptr;
}

// A hub of pages (`T`, a panel pager) shown on its page `kind`.
template <typename T>
T* onPage(const WalkContext& walk, int kind)
{
    T* hub = shown<T>(walk);
    return hub != nullptr && hub->getCurrentKind() == kind ? hub : nullptr;
}

// A tap on the title icon of page `kind` of a hub, as a player makes it: an
// icon the title strip shows only in part or not at all is first brought in
// by a swipe of the strip that comes to rest before the button is let go (a
// tap on an icon turns the page and moves the highlight; only a swipe
// scrolls the strip).
void tapPageIcon(const WalkContext& walk, MMScrollPanel* hub, int kind);

// A popup `T` on top of the stack once `ready` (if any) holds for it,
// photographed as `shot`; then `next` with it.
template <typename T>
WalkStep popupStep(const char* shot, const char* description, std::function<bool(T*)> ready,
                   std::function<void(const WalkContext&, T*)> next)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    step.ready = [ready](const WalkContext& walk) {
        T* popup = topPopup<T>();
        return popup != nullptr && walk.settled() && (!ready || ready(popup));
    };
    step.settleFrames = 15;
    step.next = [next](const WalkContext& walk) {
        if (T* popup = topPopup<T>()) next(walk, popup);
    };
    return step;
}

// Whatever the road left open: the popups closed and the home screen asked
// for, as the player's taps on the popups' buttons and the bottom bar's home
// button come to.
WalkStep backHomeStep(const std::string& description);
// On the home screen, a tap on its button tied to `selector`.
WalkStep homeButtonStep(const std::string& description, const char* selector);
// On the home screen, a tap on the bottom bar's button of panel `type`.
WalkStep bottomBarStep(const std::string& description, int type);
// The hub `T` on page `kind`, once `ready` holds for it, photographed as
// `shot`; then a tap on the title icon of page `nextKind` (none when negative).
template <typename T>
WalkStep pageStep(const std::string& shot, const std::string& description, int kind, int nextKind,
                  std::function<bool(T*)> ready = nullptr)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    step.ready = [kind, ready](const WalkContext& walk) {
        T* hub = onPage<T>(walk, kind);
        return hub != nullptr && (!ready || ready(hub));
    };
    step.settleFrames = 15;
    step.next = [kind, nextKind](const WalkContext& walk) {
        if (T* hub = onPage<T>(walk, kind); hub != nullptr && nextKind >= 0) tapPageIcon(walk, hub, nextKind);
    };
    return step;
}

}  // namespace walkscreens
