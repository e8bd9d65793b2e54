#include "tools/walk/Sweep.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <typeinfo>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/Socket.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/jingjichang/PKMeCell.h"
#include "Classes/ui/panel/liudao/LiudaoRankCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "Classes/ui/xianwang/xianwangfight.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"
#include "publisher-account/DaloroUI/DQViewNode.h"
#include "tools/screencheck/ScreenCheck.h"

using marmot::MMNode;
using marmot::extension::MMScreenCheck;
using marmot::extension::MMTapTarget;

namespace {

// What a tap set going is waited for (TapSweep::Settling): at least these
// frames (the engine's own animations, a popup's entry, run by frames),
// then the screen's parts the same over these frames once the world's
// answers are in; bounded by this real time, which only a fault reaches.
const unsigned int kLeastWait = 12;
const unsigned int kStillFrames = 8;
const std::chrono::seconds kMostWait(30);
// Frames between the captures that show what moves by itself, over more
// than a slow pulse's round (the home screen's rings; shorter, a ring's
// far size passed for a tap's change).
const unsigned int kAmbientGap = 8;
const unsigned int kAmbientCaptures = 13;
// A pixel changed: a colour channel moved by more than this (of 255).
const int kPixelChanged = 16;
// A tap changed the picture: this many pixels changed, outside what moves
// by itself (a toggled eye's stroke, a check mark; less is a stray pixel).
const int kPictureChanged = 24;
// The screen is back as it was: fewer pixels than this share differ.
const float kPictureBack = 0.002f;
// How often one screen may be brought back by playing the road again.
const unsigned int kMostReplays = 400;

void retainAll(const std::vector<MMNode*>& nodes)
{
    for (MMNode* node : nodes) node->retain();
}

void releaseAll(std::vector<MMNode*>& nodes)
{
    for (MMNode* node : nodes) node->release();
    nodes.clear();
}

std::vector<MMNode*> childrenOf(MMNode* node)
{
    std::vector<MMNode*> out;
    marmot::MMArray* children = node ? node->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        out.push_back(static_cast<MMNode*>(children->objectAtIndex(i)));
    return out;
}

bool contains(const std::vector<MMNode*>& nodes, MMNode* node)
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// The class of a node, as the screen check names it (the path's last part).
std::string classOf(MMNode* node)
{
    const std::string path = MMScreenCheck::path(node);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The class of an object, without its namespaces.
std::string typeName(const marmot::MMObject* object)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*object).name();
    const size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// The last `parts` parts of a path.
std::string tailOf(const std::string& path, int parts)
{
    size_t cut = path.size();
    for (int i = 0; i < parts && cut != std::string::npos && cut > 0; ++i) cut = path.rfind('/', cut - 1);
    return cut == std::string::npos || cut == 0 ? path : path.substr(cut + 1);
}

// The first visible text under a node.
std::string firstText(MMNode* node, int depth = 0)
{
    if (node == nullptr || !node->isVisible() || depth > 8) return "";
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) {
        const std::string text = label->getString();
        if (text.find_first_not_of(" \n") != std::string::npos) return text;
    }
    for (MMNode* child : childrenOf(node)) {
        const std::string text = firstText(child, depth + 1);
        if (!text.empty()) return text;
    }
    return "";
}

// The name of the picture a control shows (its normal image's frame), ""
// when it is not a cached frame.
std::string pictureOf(MMNode* node)
{
    if (auto* item = dynamic_cast<marmot::MMMenuItemSprite*>(node)) node = item->getNormalImage();
    auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
    return sprite ? marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->nameOf(sprite->displayFrame()) : "";
}

std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

marmot::MMScene* scene()
{
    return marmot::MMDirector::sharedDirector()->getRunningScene();
}

std::vector<MMNode*> messageBoxes()
{
    std::vector<MMNode*> out;
    for (MMNode* child : childrenOf(scene()))
        if (child->getTag() == MessageBoxManager::kPanelTag) out.push_back(child);
    return out;
}

MMNode* popupContainer()
{
    TipManager* tips = Singleton<TipManager>::getInstance();
    return tips->hasContainer() ? tips->getContainer() : nullptr;
}

bool toastShown()
{
    MMToast* toast = Singleton<MMToast>::getInstance();
    return toast->getParent() != nullptr && toast->isVisible();
}

// The page a panel pager shows (-1 for another panel).
int pageOf(MMPanel* panel)
{
    auto* pager = dynamic_cast<MMScrollPanel*>(panel);
    return pager ? pager->getCurrentKind() : -1;
}

// The bottom bar's button of the panel shown (the bar highlights it).
bool currentBottomButton(MMNode* control)
{
    return control->getTag() == BottomMenu::getInstance()->getCurrentIndex();
}

// A hub's title icon of the page shown (a highlight lies behind it).
bool currentPageIcon(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent())
        if (auto* pager = dynamic_cast<MMScrollPanel*>(n)) return control->getTag() == pager->getCurrentKind();
    return false;
}

// A control that may do nothing, or be gone when the sweep comes back for
// it, with the reason its screen's design gives. `screens` are the
// screenshots it holds for (a control of what a tap opened counts on the
// screen of that tap); `control` part of the control's description in the
// results, and `when` (when given) tells whether the control is the one
// meant, asked before the tap; or `effect` part of what the tap did show (a
// detail asked for that opened nothing). The controls that may be gone
// stand in a list of their own.
struct Exception {
    std::vector<std::string> screens;
    const char* control;
    const char* reason;
    bool (*when)(MMNode* control) = nullptr;
    bool (*effect)(const std::string& effect) = nullptr;
};

// The kind and id of a detail asked for that opened nothing ("nothing
// (detail of 7:40001 asked)"); false for another effect.
bool askedDetail(const std::string& effect, int& kind, long& id)
{
    const char* mark = "(detail of ";
    const size_t at = effect.find(mark);
    if (at == std::string::npos) return false;
    kind = std::atoi(effect.c_str() + at + std::strlen(mark));
    const size_t colon = effect.find(':', at);
    id = colon == std::string::npos ? 0 : std::atol(effect.c_str() + colon + 1);
    return true;
}

// An award icon of a kind without a detail popup: silver, ingots and the
// other player values (only companions, magic items, equipment, items and
// mounts have one).
bool detailOfNoKind(const std::string& effect)
{
    int kind = 0;
    long id = 0;
    return askedDetail(effect, kind, id) && kind != 2 && kind != 3 && kind != 5 && kind != 7 && kind != 8 &&
           kind != 10;
}

// An icon of an item whose id lies in 40001 to 40005, which the design gives
// no detail: the currencies kept as items (silver, ingots, merit, arena
// points).
bool detailOfReservedItem(const std::string& effect)
{
    int kind = 0;
    long id = 0;
    return askedDetail(effect, kind, id) && kind == 7 && id >= 40001 && id <= 40005;
}

// The arena row of the player himself, or of a stand-in that is no player.
bool ownOrStandInArenaRow(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent()) {
        if (auto* row = dynamic_cast<PKMeCell*>(n)) {
            ArenaData* data = row->getData();
            return data != nullptr && (data->m_isMe || !data->m_real);
        }
    }
    return false;
}

// A debate position row's portrait frame (the row's item whose selector is
// the row's "callBackIconBtn").
bool debatePortrait(MMNode* control)
{
    auto* item = dynamic_cast<marmot::MMMenuItem*>(control);
    for (MMNode* n = control; item != nullptr && n != nullptr; n = n->getParent()) {
        if (auto* row = dynamic_cast<PVPFightCell*>(n))
            return item->getSelector() == row->onResolveCCBCCMenuItemSelector(row, "callBackIconBtn");
    }
    return false;
}

// The temple's figure of the current task (its "man").
bool templeFigure(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent())
        if (auto* temple = dynamic_cast<TempleRun*>(n)) return control == temple->getMan();
    return false;
}

// The bracket page's final-view button while the final view shows (the
// trophy stands in the final view only).
bool finalViewShown(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent()) {
        if (auto* bracket = dynamic_cast<xianwangfight*>(n))
            return control == bracket->finalButton() && bracket->trophy() != nullptr && bracket->trophy()->isVisible();
    }
    return false;
}

// A list row whose row class takes no tap of its own (every one but the
// six-path ranking's, whose rows open the player's popup).
bool rowWithoutOwnTap(MMNode* control)
{
    auto* cell = dynamic_cast<marmot::extension::MMTableViewCell*>(control);
    MMNode* row = cell ? cell->getChildByTag(MMTableViewLayer::kRowTag) : nullptr;
    return dynamic_cast<LiudaoRankCell*>(row) == nullptr;
}

const std::vector<Exception> kExceptions = {
    {{"06-server-list", "17-bag", "18-chat", "21-friends", "22-mail", "31-vip-shop", "32-trials-demon-lords",
      "33-trials-alchemy", "36-companions", "39-companion-spirit-stones", "40-companion-evolution",
      "41-companion-fusion", "42-companion-release", "43-equipment", "45-magic-items", "47-mounts", "49-top-up",
      "50-vip-privileges", "55-gift-code-award", "58-shop-sale", "59-shop-items", "60-shop-gift-packs", "61-arena",
      "62-arena-exchange", "63-arena-awards", "65-events-collection-goals", "66-events-accumulated-top-up",
      "67-events-treasure-exchange", "68-events-accumulated-spending", "73-adventure-level-awards",
      "74-adventure-newcomer-awards", "76-trials-debate", "p12-ten-challenges"},
     "/MMTableViewLayer/MMTableView",
     "a list row takes no tap of its own: the cell factory hands a tap on a row to the row's onClicked, which "
     "does nothing but in the six-path ranking's rows; the row's own buttons act",
     rowWithoutOwnTap},
    {{"18-chat", "21-friends", "22-mail", "34-shop-draws", "36-companions", "39-companion-spirit-stones",
      "40-companion-evolution", "41-companion-fusion", "43-equipment", "45-magic-items", "58-shop-sale",
      "59-shop-items", "60-shop-gift-packs", "61-arena", "62-arena-exchange", "63-arena-awards"},
     "tab_selected.png", "the list header's selected tab: pressing the selected tab does nothing; its look marks it"},
    {{"11-home", "34-shop-draws", "61-arena", "71-adventure-peach", "80-goal-detail"},
     "MMScrollView/MMLayer/MMSpriteEx ic_00",
     "the bottom bar's button of the panel shown, highlighted: the panel host keeps a panel of the type it shows",
     currentBottomButton},
    {{"30-month-card", "31-vip-shop", "32-trials-demon-lords", "33-trials-alchemy", "64-events-top-up-awards",
      "67-events-treasure-exchange", "69-events-treasure-bowl", "71-adventure-peach", "72-adventure-worship",
      "73-adventure-level-awards", "74-adventure-newcomer-awards", "75-trials-tower"},
     "ScrollViewOfAdventrue/MMLayer/MMSpriteEx",
     "the hub's title icon of the page shown, highlighted: jumping to the page shown changes nothing",
     currentPageIcon},
    {{"12-lineup"}, "MMScrollView/MMLayer/MMSpriteEx bg_025.png",
     "the lineup strip's highlighted head: it shows its member, whom the screen shows already"},
    {{"13-formation"}, "TeamPanel/MMSpriteDrag",
     "a formation head is dragged onto another to swap their places; its tap selector is never fired"},
    {{"14-campaign"}, "row 0 of TaskPanel/TaskMenuTable", "the scene shown: choosing the selected scene does nothing"},
    {{"14-campaign"}, "TaskPanel/TaskMenuTable",
     "a locked scene's button, drawn greyed with a dim caption: taps on locked scenes are ignored"},
    {{"p06-player-lineup"}, "PlayerInfo/MMMenu/MMMenuItemImage bg_054.png",
     "another player's empty slot: the popup only shows, and only an occupied slot opens a detail"},
    {{"p06-player-lineup"}, "MMScrollView/MMLayer/MMSpriteEx bg_020.png @143,",
     "the member strip's first head, of the member shown: it shows its member, whom the popup shows already"},
    {{"p09-collection-companion"}, "MMLayer/MMMenu/MMMenuItemImage btn_transparent.png",
     "the page's info menu is bound without behaviour (the page has no buttons of its own); its item draws nothing"},
    {{"08-connect", "09-hero-creation"}, "HeroCreatePanel/MMMenu/MMMenuItemImage btn_hero_man.png",
     "the hero selected from the start (the man): choosing the selected hero does nothing"},
    {{"20-mail-composer"}, "SendMailPanel/KeTextFieldTTF",
     "the message field holds the keyboard from the composer's opening: a click on it keeps the player typing"},
    {{"54-gift-code"}, "CDKeyPanel/MMEditBox",
     "the code field holds the keyboard from the road's typing: a click on it keeps the player typing"},
    {{"p11-sweep-result"}, "TaskAttackInfo/TaskAwardTable",
     "the sweep results' rows list each run's awards; the list does nothing on a tap"},
    {{"31-vip-shop", "65-events-collection-goals", "73-adventure-level-awards", "74-adventure-newcomer-awards"},
     "MMMenu/MMMenuItemImage bt_next_001.png",
     "a list page's next-page arrow only raises the page index (the table always shows the whole list) and tells "
     "\"没有下一页了\" past the last page"},
    {{"31-vip-shop"}, "VIPShopCell/MMMenu/MMMenuItemImage btn_transparent.png",
     "the row's transparent item tagged 1: the award icon's handler does nothing for it; it draws nothing"},
    {{"49-top-up"}, "RechargeCell/MMMenu/MMMenuItemImage",
     "a top-up goods row's icon: its one selector, onIconClick, does nothing; the goods list shows the goods and "
     "sells nothing itself (the game's server credits a top-up, \"DataTopUp\")"},
    {{"49-top-up"}, "MMNode/MMMenu/MMMenuItemImage btn_transparent.png @140,620",
     "the top-up award strip's fixed award of kind 105 (the first top-up doubled) opens nothing"},
    {{"61-arena"}, "PKMeCell/MMMenu/MMMenuItemImage btn_transparent.png",
     "the portrait of the player's own row or of a stand-in opponent: the player popup opens for real other "
     "players only",
     ownOrStandInArenaRow},
    {{"23-temple"}, "TempleRun/MMMenu/MMMenuItemImage",
     "the figure of the current temple task: an image menu item the screen binds without a handler; the "
     "manifest button under it opens the task",
     templeFigure},
    {{"76-trials-debate"}, "PVPFightCell/MMMenu/MMMenuItemImage",
     "a debate position's portrait frame: its handler only writes a log line and asks the page whether to "
     "ignore the tap; the row's own button attacks",
     debatePortrait},
    {{"77-trials-ranked-event"}, "\"决赛\"",
     "the bracket's final-view button while the final view shows: the page shows the final view whenever the "
     "knock-out has reached the last four, the only time the button shows; it redraws the view shown (after a "
     "group tab it switches back)",
     finalViewShown},
    {{"57-goals", "62-arena-exchange", "63-arena-awards", "64-events-top-up-awards", "65-events-collection-goals",
      "72-adventure-worship", "p11-sweep-result"},
     "",
     "an award icon of a kind without a detail popup (silver, ingots and the other player values): only "
     "companions, magic items, equipment, items and mounts have one",
     nullptr, detailOfNoKind},
    {{"30-month-card", "49-top-up", "63-arena-awards", "64-events-top-up-awards", "65-events-collection-goals",
      "67-events-treasure-exchange", "80-goal-detail", "p11-sweep-result"},
     "",
     "an icon of an item whose id lies in 40001 to 40005: the design opens no item detail for these ids, the "
     "currencies kept as items (silver, ingots, merit, arena points)",
     nullptr, detailOfReservedItem},
};

// Controls the sweep's own earlier taps took away (what it took, sold or
// spent is gone from the world), each with what took it.
const std::vector<Exception> kGone = {
    {{"73-adventure-level-awards"}, "VipLingPanel/MMTableViewLayer/MMTableView",
     "a level award the sweep's own 领取 took: the list shows only the awards not yet taken"},
    {{"75-trials-tower"}, "bt_liudao_start.png @320,285 > ",
     "the six-path tower's start offers the placement of the inherited buff once: the first buff chosen "
     "(\"ChooseBuff\") starts the run and spends it, so the start leads to the run from then on"},
    {{"42-companion-release"}, "XianyouSalvationPanel/MMMenu/MMMenuItemImage btn_common_normal.png @440,185",
     "the release button of a choice the sweep's own release (\"ReleaseSoul\") released: its soul stones or its "
     "companion are gone, so choosing them brings out no release button"},
    {{"32-trials-demon-lords"}, "ZhumoHeadLayer/MMMenu/MMMenuItemImage bt_zhumo_001.png @520,650 > MessageBox",
     "the summon asks with a box only while the summon's cool-down runs, which the page counts down by the "
     "game's clock (the world gives 125 s after a fight or a summon): frames run on while the sweep waits for "
     "the world's answers, so on a loaded machine the cool-down may be over when the sweep comes back, and the "
     "summon goes out without a box"},
    {{"p12-ten-challenges"}, "PKMELian/MMMenu/MMMenuItemImage btn_common_normal.png @440,180 > MessageBox",
     "the ten challenges' 再战 asks with a box only while the hero has energy; each replay of this popup's road "
     "fights ten challenges (\"OneAttackArena\") and spends it, so the box does not come again"},
};

bool holdsFor(const Exception& exception, const std::string& screen)
{
    return std::find(exception.screens.begin(), exception.screens.end(), screen) != exception.screens.end();
}

// The reason a control may do nothing, asked before its tap ("" none).
std::string excuseOf(const std::string& screen, const std::string& control, MMNode* node)
{
    for (const Exception& exception : kExceptions) {
        if (exception.effect != nullptr || *exception.control == '\0') continue;
        if (!holdsFor(exception, screen) || control.find(exception.control) == std::string::npos) continue;
        if (exception.when == nullptr || (node != nullptr && exception.when(node))) return exception.reason;
    }
    return "";
}

// The reason a tap's effect may show nothing ("" none).
std::string excuseOfEffect(const std::string& screen, const std::string& effect)
{
    for (const Exception& exception : kExceptions) {
        if (exception.effect == nullptr || !holdsFor(exception, screen)) continue;
        if (exception.effect(effect)) return exception.reason;
    }
    return "";
}

// The reason a control may be gone when the sweep comes back for it ("" none).
std::string excuseOfGone(const std::string& screen, const std::string& control)
{
    for (const Exception& exception : kGone) {
        if (!holdsFor(exception, screen)) continue;
        if (control.find(exception.control) != std::string::npos) return exception.reason;
    }
    return "";
}

}  // namespace

struct TapSweep::Target {
    std::string key;
    std::string description;
    marmot::MMPoint point;
    MMNode* node = nullptr;  // borrowed, for the frame it was found in
    std::string table;       // a list's row or a control in one: the list's path ...
    int row = -1;            // ... and the row's number there
    std::string alternative;  // its key by the row's number, not its text
};

// What the screen is made of, as far as a tap's effect goes: the panel and
// its page, the popups, boxes and toast above it, the layers of the main
// scene and of the screens under it, an open battle, and how far the world's
// log had come. Holds its nodes (so a node is never mistaken for a later one
// at the same address).
struct TapSweep::State {
    MMPanel* panel = nullptr;
    int page = -1;
    std::vector<MMNode*> popups;
    std::vector<MMNode*> boxes;
    std::vector<MMNode*> layers;
    bool battle = false;
    bool keyboard = false;
    std::string toast;
    size_t worldLines = 0;
    std::vector<DQBaseVC*> pages;  // the publisher's pages over the game

    State(const WalkContext& walk, size_t lines) : worldLines(lines)
    {
        panel = walk.panel();
        if (panel) panel->retain();
        page = pageOf(panel);
        popups = childrenOf(popupContainer());
        boxes = messageBoxes();
        battle = UIMain::isBattleScreenOpen();
        keyboard = marmot::MMEGLView::sharedOpenGLView()->isKeyboardShown();
        if (toastShown()) toast = Singleton<MMToast>::getInstance()->getText();
        // The scene's own layers, the main layer's, those of the screens on
        // it (login, hero creation, the panel host, a battle), the shown
        // panel's and the director's overlay's.
        MMNode* overlay = marmot::MMDirector::sharedDirector()->getOverlayNode();
        MMNode* container = popupContainer();
        for (MMNode* child : childrenOf(scene())) {
            if (child == Singleton<MMToast>::getInstance() || child->getTag() == MessageBoxManager::kPanelTag) continue;
            layers.push_back(child);
        }
        UIMain* main = walk.main();
        for (MMNode* screen : childrenOf(main)) {
            layers.push_back(screen);
            for (MMNode* child : childrenOf(screen)) {
                if (child == panel || child == container) continue;
                layers.push_back(child);
            }
        }
        for (MMNode* child : childrenOf(panel)) layers.push_back(child);
        for (MMNode* child : childrenOf(overlay)) layers.push_back(child);
        retainAll(popups);
        retainAll(boxes);
        retainAll(layers);
        pages = DQOverlay::shared().pages();
        for (DQBaseVC* page : pages) page->retain();
    }
    ~State()
    {
        for (DQBaseVC* page : pages) page->release();
        if (panel) panel->release();
        releaseAll(popups);
        releaseAll(boxes);
        releaseAll(layers);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // What changed from `before` to this state, one phrase each.
    std::vector<std::string> changesSince(const State& before) const
    {
        std::vector<std::string> out;
        if (panel != before.panel) {
            out.push_back("panel " + (panel ? classOf(panel) : std::string("(none)")));
        } else if (page != before.page) {
            out.push_back("page " + std::to_string(page));
        }
        for (MMNode* popup : popups)
            if (!contains(before.popups, popup)) out.push_back("popup " + classOf(popup));
        for (MMNode* popup : before.popups)
            if (!contains(popups, popup)) out.push_back("closed " + classOf(popup));
        for (MMNode* box : boxes)
            if (!contains(before.boxes, box)) out.push_back("box \"" + oneLine(firstText(box)) + "\"");
        for (MMNode* box : before.boxes)
            if (!contains(boxes, box)) out.push_back("closed the box");
        for (DQBaseVC* page : pages)
            if (std::find(before.pages.begin(), before.pages.end(), page) == before.pages.end())
                out.push_back("publisher page " + typeName(page));
        for (DQBaseVC* page : before.pages)
            if (std::find(pages.begin(), pages.end(), page) == pages.end())
                out.push_back("closed publisher page " + typeName(page));
        if (battle && !before.battle) out.push_back("battle");
        if (keyboard && !before.keyboard) out.push_back("keyboard");
        if (!toast.empty() && toast != before.toast) out.push_back("toast \"" + oneLine(toast) + "\"");
        if (panel == before.panel) {
            // Only the first node of what came or went (a battle's layer, not its parts).
            for (MMNode* layer : layers)
                if (!contains(before.layers, layer) && !(contains(layers, layer->getParent()) &&
                                                         !contains(before.layers, layer->getParent())))
                    out.push_back("layer " + classOf(layer));
            for (MMNode* layer : before.layers)
                if (!contains(layers, layer) && !(contains(before.layers, layer->getParent()) &&
                                                  !contains(layers, layer->getParent())))
                    out.push_back("closed " + classOf(layer));
        }
        return out;
    }

    // The screen's parts as one text: two states with the same text show
    // the same parts (a part's address stands for it while the state holds it).
    std::string signature() const
    {
        std::string out;
        char part[48];
        auto add = [&](const void* node) {
            std::snprintf(part, sizeof part, "%p,", node);
            out += part;
        };
        add(panel);
        out += std::to_string(page) + "|";
        for (MMNode* node : popups) add(node);
        out += "|";
        for (MMNode* node : boxes) add(node);
        out += "|";
        for (MMNode* node : layers) add(node);
        out += "|";
        for (DQBaseVC* node : pages) add(node);
        out += battle ? "|battle" : "|";
        out += keyboard ? "|keyboard|" : "||";
        return out + toast;
    }

    // Whether this state is `other` again, as far as the screen's parts go.
    bool sameScreenAs(const State& other) const
    {
        return panel == other.panel && page == other.page && battle == other.battle && popups == other.popups &&
               boxes == other.boxes && layers == other.layers && pages == other.pages;
    }
};

namespace {

// The screen as the window shows it now; its width in pixels in `width`.
bool capture(std::vector<std::uint8_t>& rgba, int* width = nullptr)
{
    int w = 0;
    int h = 0;
    const bool ok = MMScreenCheck::drawFrame(rgba, w, h);
    if (width) *width = w;
    return ok;
}

}  // namespace

float changedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                   const std::vector<std::uint8_t>& ambient)
{
    if (a.empty() || a.size() != b.size()) return 1;
    const size_t pixels = a.size() / 4;
    size_t changed = 0;
    for (size_t p = 0; p < pixels; ++p) {
        if (!ambient.empty() && ambient[p]) continue;
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(a[p * 4 + c]) - static_cast<int>(b[p * 4 + c])) > kPixelChanged) {
                ++changed;
                break;
            }
        }
    }
    return static_cast<float>(changed) / static_cast<float>(pixels);
}

namespace {

// The pixels that differ between any of the frames and the first, widened
// by a few pixels (a glow's edge, a caret).
std::vector<std::uint8_t> ambientOf(const std::vector<std::vector<std::uint8_t>>& frames, int width)
{
    if (frames.empty() || width <= 0) return {};
    const size_t pixels = frames[0].size() / 4;
    const int height = static_cast<int>(pixels / static_cast<size_t>(width));
    std::vector<std::uint8_t> moved(pixels, 0);
    for (size_t f = 1; f < frames.size(); ++f) {
        if (frames[f].size() != frames[0].size()) continue;
        for (size_t p = 0; p < pixels; ++p) {
            for (size_t c = 0; c < 3 && !moved[p]; ++c) {
                if (std::abs(static_cast<int>(frames[0][p * 4 + c]) - static_cast<int>(frames[f][p * 4 + c])) >
                    kPixelChanged)
                    moved[p] = 1;
            }
        }
    }
    const int reach = 3;
    std::vector<std::uint8_t> wide(pixels, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!moved[static_cast<size_t>(y) * width + x]) continue;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height) wide[static_cast<size_t>(ny) * width + nx] = 1;
                }
            }
        }
    }
    return wide;
}

// One move of an open battle toward its end: its skip button, then its
// settlement's close.
void fightOn(const WalkContext& walk)
{
    static const WalkStep battle = battleStep("", "");
    static const WalkStep settlement = settlementStep("", "", "onClose");
    if (battle.ready(walk))
        battle.next(walk);
    else if (settlement.ready(walk))
        settlement.next(walk);
}

// Whether a node is a part of the top or the bottom bar.
bool onBar(MMNode* node)
{
    for (MMNode* n = node; n != nullptr; n = n->getParent())
        if (dynamic_cast<TopMenu*>(n) != nullptr || dynamic_cast<BottomMenu*>(n) != nullptr) return true;
    return false;
}

// The table row a node lies in, or null.
marmot::extension::MMTableViewCell* cellOf(MMNode* node)
{
    for (MMNode* n = node; n != nullptr; n = n->getParent())
        if (auto* cell = dynamic_cast<marmot::extension::MMTableViewCell*>(n)) return cell;
    return nullptr;
}

// The table view whose path from the scene is `path`, or null.
marmot::extension::MMTableView* tableAt(MMNode* root, const std::string& path)
{
    if (root == nullptr) return nullptr;
    if (auto* table = dynamic_cast<marmot::extension::MMTableView*>(root))
        if (MMScreenCheck::path(table) == path) return table;
    for (MMNode* child : childrenOf(root))
        if (auto* found = tableAt(child, path)) return found;
    return nullptr;
}

// Scrolls the table whose path from the scene is `path` to show its row
// `row` in the middle of its view; false when the screen has no such table.
bool showRow(const std::string& path, int row)
{
    marmot::extension::MMTableView* table = tableAt(scene(), path);
    if (row < 0 || table == nullptr || table->getDataSource() == nullptr) return false;
    const unsigned int index = static_cast<unsigned int>(row);
    if (index >= table->getDataSource()->numberOfCellsInTableView(table)) return false;
    const marmot::MMPoint at = table->_offsetFromIndex(index);
    const marmot::MMSize cell = table->getDataSource()->tableCellSizeForIndex(table, index);
    const marmot::MMSize view = table->getViewSize();
    const marmot::MMPoint least = table->minContainerOffset();
    const marmot::MMPoint most = table->maxContainerOffset();
    marmot::MMPoint offset = table->getContentOffset();
    if (table->getDirection() == marmot::extension::kMMScrollViewDirectionHorizontal)
        offset.x = std::max(least.x, std::min(most.x, (view.width - cell.width) / 2 - at.x));
    else
        offset.y = std::max(least.y, std::min(most.y, (view.height - cell.height) / 2 - at.y));
    table->setContentOffset(offset, false);
    return true;
}

// What a list's row is: its first text (a name, a level), which stays with
// the row when the list sorts itself again or loses a row before it.
std::string rowIdentity(marmot::extension::MMTableViewCell* cell)
{
    return "row \"" + oneLine(firstText(cell)) + "\"";
}

}  // namespace

namespace {

// Whether `node` lies under `ancestor` (or is it).
bool descends(MMNode* node, MMNode* ancestor)
{
    for (MMNode* n = node; n != nullptr; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// Whether a list's row shows under a node.
bool holdsListRow(MMNode* node, int depth = 0)
{
    if (node == nullptr || !node->isVisible() || depth > 24) return false;
    if (dynamic_cast<marmot::extension::MMTableViewCell*>(node) != nullptr) return true;
    for (MMNode* child : childrenOf(node))
        if (holdsListRow(child, depth + 1)) return true;
    return false;
}

// The screenshot steps of the guest and the popups roads: a list that one of
// them shows is that road's screen, not one behind a button. (The channel
// road's own steps make the publisher's window when they look for it: they
// are asked on that road only, with the road swept.)
const std::vector<WalkStep>& photographedSteps()
{
    static const std::vector<WalkStep> steps = [] {
        std::vector<WalkStep> out;
        for (const std::vector<WalkStep>& road : {walkSteps(), popupWalkSteps()})
            for (const WalkStep& step : road)
                if (!step.shot.empty() && step.ready) out.push_back(step);
        return out;
    }();
    return steps;
}

// Which screenshot steps see their screen now: those above, then the road's.
std::vector<bool> photographedNow(const WalkContext& walk, const std::vector<WalkStep>& road)
{
    std::vector<bool> out;
    for (const WalkStep& step : photographedSteps()) out.push_back(step.ready(walk));
    for (const WalkStep& step : road) out.push_back(!step.shot.empty() && step.ready && step.ready(walk));
    return out;
}

// The real time a window takes for `frames` frames: a step's own bound.
std::chrono::milliseconds framesTime(unsigned int frames)
{
    return std::chrono::milliseconds(frames * 1000 / 30);
}

}  // namespace

// The world's log ------------------------------------------------------------

void TapSweep::WorldLog::poll()
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return;
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    if (size < m_offset) {
        // A new world (a fresh walk's): read from its start.
        m_offset = 0;
        m_partial.clear();
    }
    if (size == m_offset) return;
    in.seekg(static_cast<std::streamoff>(m_offset));
    std::string text(static_cast<size_t>(size - m_offset), '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    m_offset += text.size();
    text = m_partial + text;
    size_t from = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        // "connection 1: -1 GetFriends": a command heard, without its sequence.
        const size_t colon = line.find(": ");
        if (line.rfind("connection ", 0) == 0 && colon != std::string::npos) {
            std::string command = line.substr(colon + 2);
            const size_t space = command.find(' ');
            if (space != std::string::npos) command = command.substr(space + 1);
            m_commands.push_back(command);
            continue;
        }
        // "answered: port 40112, commands 7, frames 12".
        int port = 0;
        unsigned long long commands = 0;
        unsigned long long frames = 0;
        if (std::sscanf(line.c_str(), "answered: port %d, commands %llu, frames %llu", &port, &commands, &frames) == 3)
            m_answered[port] = {commands, frames};
    }
    m_partial = text.substr(from);
}

std::vector<std::string> TapSweep::WorldLog::commandsFrom(size_t from) const
{
    if (from >= m_commands.size()) return {};
    return std::vector<std::string>(m_commands.begin() + static_cast<std::ptrdiff_t>(from), m_commands.end());
}

bool TapSweep::WorldLog::answered(int port, std::uint64_t& commands, std::uint64_t& frames) const
{
    const auto found = m_answered.find(port);
    if (found == m_answered.end()) return false;
    commands = found->second.first;
    frames = found->second.second;
    return true;
}

namespace {

// Nothing the client asked for is on its way: no loading indicator, every
// command it wrote to the world answered and every frame the world wrote
// read and handled, no HTTP request open.
bool answersIn(const WalkContext& walk, TapSweep::WorldLog& world)
{
    if (!walk.settled()) return false;
    if (MessageHandler::shareMessageHandler()->pendingCount() > 0) return false;
    if (marmot::extension::MMHttpClient::getInstance()->pendingRequests() > 0) return false;
    const Socket::Traffic wire = Socket::trafficForTests();
    if (wire.attempts > 0) return false;
    if (wire.localPort == 0 || !wire.reading) return true;
    world.poll();
    std::uint64_t commands = 0;
    std::uint64_t frames = 0;
    if (!world.answered(wire.localPort, commands, frames)) return wire.framesWritten == 0;
    return commands >= wire.framesWritten && wire.framesRead >= frames;
}

}  // namespace

void TapSweep::Settling::start(unsigned int leastFrames)
{
    m_least = leastFrames;
    m_frames = 0;
    m_still = 0;
    m_last.clear();
    m_timedOut = false;
    m_since = std::chrono::steady_clock::now();
}

bool TapSweep::Settling::frame(const WalkContext& walk, WorldLog& world)
{
    ++m_frames;
    if (std::chrono::steady_clock::now() - m_since > kMostWait) {
        m_timedOut = true;
        return true;
    }
    if (!answersIn(walk, world)) {
        m_still = 0;
        m_last.clear();
        return false;
    }
    const std::string now = State(walk, 0).signature();
    if (now == m_last) {
        ++m_still;
    } else {
        m_still = 0;
        m_last = now;
    }
    return m_frames >= m_least && m_still >= kStillFrames;
}

double TapSweep::Settling::seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_since).count();
}

// The sweep -----------------------------------------------------------------

TapSweep::TapSweep(const std::vector<WalkStep>& steps, Settings settings)
    : m_steps(steps), m_settings(std::move(settings)), m_world(m_settings.worldLog)
{
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].shot.empty()) continue;
        if (m_steps[i].shot == m_settings.first) m_firstStep = i;
        if (m_steps[i].shot == m_settings.last) m_lastStep = i;
    }
    if (m_firstStep != kNone && m_lastStep != kNone && m_lastStep < m_firstStep) m_lastStep = kNone;
    if (!m_settings.results.empty()) {
        // A fresh walk of the stretch knows the bar buttons an earlier walk
        // tapped from the lines it wrote (a bar button's line reads the same
        // on every screen).
        std::ifstream earlier(m_settings.results);
        std::string line;
        while (std::getline(earlier, line)) {
            std::vector<std::string> fields;
            for (size_t start = 0;;) {
                const size_t tab = line.find('\t', start);
                fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos) break;
                start = tab + 1;
            }
            if (fields.size() < 6 || fields[2].find('.') != std::string::npos || fields[5] == "shared") continue;
            m_barSwept.emplace(fields[3], fields[1]);
        }
        m_out.open(m_settings.results, std::ios::app);
    }
    UIHelper::setEntityInfoWatcher([this](int kind, const std::string& id) {
        m_asked.push_back(std::to_string(kind) + ":" + id);
    });
}

TapSweep::~TapSweep()
{
    UIHelper::setEntityInfoWatcher(nullptr);
}

bool TapSweep::sweeps(size_t index) const
{
    if (!valid() || index < m_firstStep || index > m_lastStep || m_steps[index].shot.empty()) return false;
    // A fresh walk that goes on after a restart leaves the screens before it.
    if (!m_settings.resumeShot.empty()) {
        for (size_t i = m_firstStep; i < index; ++i)
            if (m_steps[i].shot == m_settings.resumeShot) return true;
        return m_steps[index].shot == m_settings.resumeShot;
    }
    return true;
}

std::string TapSweep::resumeAfterStuck(size_t index) const
{
    if (!m_sweptAny) return "";
    for (size_t i = index; i <= m_lastStep && i < m_steps.size(); ++i) {
        if (m_steps[i].shot.empty() || !sweeps(i)) continue;
        return m_steps[i].shot == m_settings.resumeShot ? "" : m_steps[i].shot;
    }
    return "";
}

std::string TapSweep::restartIndex() const
{
    return m_restartIndex;
}

void TapSweep::begin(size_t index)
{
    m_sweptAny = true;
    m_step = index;
    m_keys.clear();
    m_descriptions.clear();
    const bool resumed = m_steps[index].shot == m_settings.resumeShot;
    m_current = resumed ? m_settings.resumeIndex : 0;
    m_pending.clear();
    m_resumeFollows.clear();
    if (resumed) {
        // Past "N.M" the screen's own controls are done: the follows go on.
        if (m_settings.resumeChild >= 0) {
            m_resumeFollows.push_back({m_settings.resumeIndex, static_cast<unsigned int>(m_settings.resumeChild)});
            m_current = static_cast<unsigned int>(-1);
        }
        for (unsigned int opener : m_settings.resumeFollows) m_resumeFollows.push_back({opener, 0});
    }
    m_follow = Follow();
    m_replays = 0;
    m_frames = 0;
    m_settled = false;
    m_baselinePixels.clear();
    m_settling.start(0);
    m_phase = Phase::Baseline;
}

std::vector<TapSweep::Target> TapSweep::targetsNow(bool describe) const
{
    std::vector<Target> out;
    // A control is known by what it is: its place in the tree (its row's
    // number in a list) and its rank among the controls there, not by where
    // it stands (a button that moves is found again) nor by its picture (a
    // sheet let go of leaves a picture without its name; a button's state
    // changes its picture).
    std::map<std::string, int> alike;
    auto rank = [&alike](const std::string& identity) { return identity + "#" + std::to_string(alike[identity]++); };
    // The publisher's pages over the game: their own tap areas, through the
    // overlay that takes every tap while one shows (before any control of
    // the game's). A point reaches the first area that holds it, in the
    // order the page asks them.
    auto* overlay = dynamic_cast<DQOverlayNode*>(DQOverlay::shared().root());
    if (DQViewNode* page = overlay ? overlay->tapNode() : nullptr) {
        std::vector<std::pair<MMNode*, bool>> areas;
        page->tapAreas(areas);
        for (const auto& entry : areas) {
            MMNode* area = entry.first;
            if (entry.second) continue;  // a view that takes blank taps
            const marmot::MMSize size = area->getContentSize();
            const marmot::MMPoint centre = area->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
            MMNode* first = nullptr;
            for (const auto& other : areas) {
                const marmot::MMPoint local = other.first->convertToNodeSpace(centre);
                const marmot::MMSize room = other.first->getContentSize();
                if (local.x >= 0 && local.y >= 0 && local.x <= room.width && local.y <= room.height) {
                    first = other.first;
                    break;
                }
            }
            if (first != area) continue;
            Target target;
            target.point = centre;
            target.node = area;
            const std::string path = MMScreenCheck::path(area);
            const std::string text = oneLine(firstText(area));
            target.key = rank("DQ|" + path + "|" + text);
            if (describe) {
                char at[48];
                std::snprintf(at, sizeof at, "@%.0f,%.0f", centre.x, centre.y);
                target.description = tailOf(path, 3) + (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
            out.push_back(target);
        }
    }
    for (const MMTapTarget& found : screencheck::tapTargets()) {
        Target target;
        target.point = found.point;
        target.node = found.node;
        char at[48];
        std::snprintf(at, sizeof at, "@%.0f,%.0f", found.point.x, found.point.y);
        if (found.kind == MMTapTarget::kTableRow) {
            auto* cell = static_cast<marmot::extension::MMTableViewCell*>(found.node);
            const std::string table = MMScreenCheck::path(found.table);
            target.key = rank(table + "|" + rowIdentity(cell));
            target.alternative = rank(table + "|row " + std::to_string(cell->getIdx()));
            target.table = table;
            target.row = static_cast<int>(cell->getIdx());
            if (describe) {
                const std::string text = oneLine(firstText(cell));
                target.description = "row " + std::to_string(cell->getIdx()) + " of " + tailOf(table, 3) +
                                     (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
        } else {
            const std::string path = MMScreenCheck::path(found.node);
            const std::string picture = pictureOf(found.node);
            // A row's button by its row and its place in the row, so it is
            // found again in a list that scrolled.
            std::string within = path;
            std::string byNumber;
            if (marmot::extension::MMTableViewCell* cell = cellOf(found.node)) {
                const std::string cellPath = MMScreenCheck::path(cell);
                within = cellPath + "|" + rowIdentity(cell) + path.substr(cellPath.size());
                byNumber = cellPath + "|row " + std::to_string(cell->getIdx()) + path.substr(cellPath.size());
                // The table is two up from the cell.
                MMNode* table = cell->getParent() ? cell->getParent()->getParent() : nullptr;
                target.table = table ? MMScreenCheck::path(table) : std::string();
                target.row = static_cast<int>(cell->getIdx());
            }
            target.key = rank(within);
            if (!byNumber.empty()) target.alternative = rank(byNumber);
            if (describe) {
                const std::string text = oneLine(firstText(found.node));
                target.description = tailOf(path, 3) + (picture.empty() ? "" : " " + picture) +
                                     (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
        }
        out.push_back(target);
    }
    return out;
}

bool TapSweep::findTarget(const std::string& key, Target& found, bool& gone)
{
    gone = false;
    const std::vector<Target> now = targetsNow(false);
    for (const Target& target : now) {
        if (target.key != key) continue;
        found = target;
        m_scrolled = false;
        return true;
    }
    // A list's row whose first text changed (a count, an award taken) is
    // the row of the same number.
    const auto alternative = m_alternativeOf.find(key);
    for (const Target& target : now) {
        if (alternative == m_alternativeOf.end() || target.alternative != alternative->second) continue;
        found = target;
        m_scrolled = false;
        return true;
    }
    // A row the list scrolled away from (it opens where its data says):
    // scrolled to where the row stood, looked for again next frame.
    const auto where = m_rowOf.find(key);
    if (!m_scrolled && where != m_rowOf.end() && showRow(where->second.first, where->second.second)) {
        m_scrolled = true;
        return false;
    }
    m_scrolled = false;
    gone = true;
    return false;
}

void TapSweep::record(const std::string& control, const std::string& effect)
{
    const std::string& screen = m_steps[m_step].shot;
    const std::string named = m_follow.active ? m_follow.openerDescription + " > " + control : control;
    std::string verdict = "ok";
    std::string reason;
    if (effect.rfind("(shared", 0) == 0) {
        verdict = "shared";
    } else if (effect.rfind("(gone", 0) == 0) {
        // A control no longer there when the sweep came back for it.
        reason = excuseOfGone(screen, named);
        verdict = reason.empty() ? "finding" : "gone";
    } else if (effect.rfind("nothing", 0) == 0) {
        reason = m_excuse.empty() ? excuseOfEffect(screen, effect) : m_excuse;
        verdict = reason.empty() ? "finding" : "exception";
    }
    if (verdict == "finding") ++m_findings;
    const std::string number =
        m_follow.active ? std::to_string(m_follow.opener) + "." + std::to_string(m_follow.next) : std::to_string(m_current);
    char line[4096];
    std::snprintf(line, sizeof line, "%s\t%s\t%s\t%s\t%s\t%s\t%s", m_settings.road.c_str(), screen.c_str(),
                  number.c_str(), named.c_str(), effect.c_str(), verdict.c_str(), reason.c_str());
    std::printf("sweep: %s\n", line);
    if (m_out) m_out << line << "\n" << std::flush;
}

TapSweep::Status TapSweep::frame(const WalkContext& walk)
{
    switch (m_phase) {
    case Phase::Baseline: baselineFrame(walk); return Status::Running;
    case Phase::Tap: return tapFrame(walk);
    case Phase::Wait: waitFrame(walk); return Status::Running;
    case Phase::Undo: return undoFrame(walk);
    case Phase::Reopen: return reopenFrame(walk);
    case Phase::Settle: return settleFrame(walk);
    case Phase::LeadOn: return leadOnFrame(walk);
    case Phase::Unwind: return unwindFrame(walk);
    case Phase::Replay: return replayFrame(walk);
    case Phase::Done: return Status::Done;
    }
    return Status::Done;
}

void TapSweep::baselineFrame(const WalkContext& walk)
{
    // The screen settles first (the hero creation that a slow world brings
    // while the sweep looks would pass for what moves by itself).
    if (!m_settled) {
        if (!m_settling.frame(walk, m_world)) return;
        m_settled = true;
        m_frames = 0;
        m_baselinePixels.clear();
        m_baselineSignature = State(walk, 0).signature();
    }
    if (m_frames % kAmbientGap == 0) {
        if (!answersIn(walk, m_world) || State(walk, 0).signature() != m_baselineSignature) {
            // Something came meanwhile: the screen settles again.
            m_settled = false;
            m_settling.start(0);
            return;
        }
        std::vector<std::uint8_t> pixels;
        capture(pixels, &m_width);
        m_baselinePixels.push_back(std::move(pixels));
    }
    ++m_frames;
    if (m_baselinePixels.size() < kAmbientCaptures) return;
    m_ambient = ambientOf(m_baselinePixels, m_width);
    m_baseline.reset(new State(walk, 0));
    m_photographedAtBaseline = photographedNow(walk, m_steps);
    if (m_keys.empty()) {
        for (const Target& target : targetsNow(true)) {
            m_keys.push_back(target.key);
            m_descriptions.push_back(target.description);
            if (target.row >= 0) m_rowOf[target.key] = {target.table, target.row};
            if (!target.alternative.empty()) m_alternativeOf[target.key] = target.alternative;
        }
        std::printf("sweep: %s: %zu controls\n", m_steps[m_step].shot.c_str(), m_keys.size());
    }
    m_phase = m_follow.active ? Phase::Reopen : Phase::Tap;
    m_frames = 0;
}

TapSweep::Status TapSweep::tapFrame(const WalkContext& walk)
{
    const bool child = m_follow.active;
    if (!child && !m_resumeFollows.empty()) {
        // A fresh walk that goes on with what controls of the screen opened:
        // each is tapped again to open it, not read again.
        for (const std::pair<unsigned int, unsigned int>& resumed : m_resumeFollows) {
            if (resumed.first >= m_keys.size()) continue;
            Follow follow;
            follow.active = true;
            follow.opener = resumed.first;
            follow.openerKey = m_keys[resumed.first];
            follow.openerDescription = m_descriptions[resumed.first];
            follow.next = resumed.second;
            m_pending.push_back(follow);
        }
        m_resumeFollows.clear();
    }
    if (!child && m_current >= m_keys.size()) {
        if (!m_pending.empty()) {
            m_follow = m_pending.front();
            m_pending.erase(m_pending.begin());
            m_follow.reopened = false;
            m_frames = 0;
            m_phase = Phase::Reopen;
            return Status::Running;
        }
        m_phase = Phase::Done;
        return Status::Done;
    }
    if (child && m_follow.next >= m_follow.keys.size()) {
        m_follow = Follow();
        m_frames = 0;
        m_phase = Phase::Undo;
        return Status::Running;
    }
    const std::string& key = child ? m_follow.keys[m_follow.next] : m_keys[m_current];
    const std::string& description = child ? m_follow.descriptions[m_follow.next] : m_descriptions[m_current];
    Target target;
    bool gone = false;
    if (!findTarget(key, target, gone)) {
        if (!gone) return Status::Running;
        record(description, "(gone: not on the screen when the sweep came back for it)");
        photograph(m_steps[m_step].shot + "-" + (child ? std::to_string(m_follow.opener) + "." : std::string()) +
                   std::to_string(child ? m_follow.next : m_current) + "-missing");
        if (child)
            ++m_follow.next;
        else
            ++m_current;
        return Status::Running;
    }
    // The top and bottom bars are one process-wide pair: their buttons are
    // tapped on the first screen that shows them. They are known by what
    // they show and where, as the tree above them differs from screen to
    // screen.
    if (!child && onBar(target.node)) {
        auto swept = m_barSwept.find(description);
        if (swept != m_barSwept.end() && swept->second != m_steps[m_step].shot) {
            record(description, "(shared: the bar's button, tapped on " + swept->second + ")");
            ++m_current;
            return Status::Running;
        }
        m_barSwept[description] = m_steps[m_step].shot;
    }
    m_world.poll();
    m_before.reset(new State(walk, m_world.commands()));
    // The picture the tap changes: the screen as the road brought it may
    // have moved on since (a random name drawn again).
    if (!capture(m_beforePixels)) m_beforePixels.clear();
    m_excuse = excuseOf(m_steps[m_step].shot, description, target.node);
    m_asked.clear();
    walk.tap(target.point);
    m_frames = 0;
    m_settling.start(kLeastWait);
    m_phase = Phase::Wait;
    return Status::Running;
}

void TapSweep::waitFrame(const WalkContext& walk)
{
    if (!m_settling.frame(walk, m_world)) return;
    if (m_settling.timedOut())
        std::printf("sweep: %s: the screen did not settle within %.0f s of a tap; read as it stands\n",
                    m_steps[m_step].shot.c_str(), m_settling.seconds());
    State after(walk, 0);
    std::vector<std::string> effects = after.changesSince(*m_before);
    m_world.poll();
    for (const std::string& command : m_world.commandsFrom(m_before->worldLines)) effects.push_back("sent " + command);
    if (effects.empty() && !m_asked.empty()) {
        // A detail asked for that opened nothing.
        effects.push_back("nothing (detail of " + m_asked.front() + " asked)");
    } else if (effects.empty()) {
        std::vector<std::uint8_t> pixels;
        capture(pixels);
        const float changed = std::max(changedShare(m_baselinePixels[0], pixels, m_ambient),
                                       m_beforePixels.empty() ? 0.0f : changedShare(m_beforePixels, pixels, m_ambient));
        if (changed * static_cast<float>(pixels.size() / 4) >= kPictureChanged) {
            char text[64];
            std::snprintf(text, sizeof text, "picture changed (%.2f%%)", changed * 100);
            effects.push_back(text);
        }
    }
    std::string effect;
    for (const std::string& one : effects) effect += (effect.empty() ? "" : "; ") + one;
    m_battled = after.battle && !m_before->battle;
    if (m_follow.active) {
        record(m_follow.descriptions[m_follow.next], effect.empty() ? "nothing" : effect);
        ++m_follow.next;
        m_follow.reopened = false;
        m_frames = 0;
        m_phase = Phase::Undo;
        return;
    }
    record(m_descriptions[m_current], effect.empty() ? "nothing" : effect);
    ++m_current;
    m_frames = 0;
    // What the tap opened is answered, or swept, once the screen's own
    // controls are done (a yes that spends something then takes nothing
    // from the screen's other controls).
    if (!m_battled && startFollow(walk, *m_before, after)) {
        m_pending.push_back(m_follow);
        m_follow = Follow();
    }
    m_phase = Phase::Undo;
}

bool TapSweep::startFollow(const WalkContext& walk, const State& before, const State& after)
{
    Follow follow;
    follow.opener = m_current - 1;
    follow.openerKey = m_keys[follow.opener];
    follow.openerDescription = m_descriptions[follow.opener];
    for (MMNode* box : after.boxes)
        if (!contains(before.boxes, box)) follow.box = true;
    if (!follow.box) {
        // Not another screen of a road (the login screen the server list
        // goes back to, the hero creation a sign-in opens): that road sweeps it.
        const std::vector<bool> now = photographedNow(walk, m_steps);
        for (size_t i = 0; i < now.size() && i < m_photographedAtBaseline.size(); ++i)
            if (now[i] && !m_photographedAtBaseline[i]) return false;
        // What the tap opened: a panel, the newest popup, else the first of
        // the layers that came.
        MMNode* opened = after.panel != before.panel ? after.panel : nullptr;
        for (MMNode* popup : after.popups)
            if (!contains(before.popups, popup)) opened = popup;
        for (MMNode* layer : after.layers) {
            MMNode* parent = layer->getParent();
            const bool parentCame = contains(after.layers, parent) && !contains(before.layers, parent);
            if (opened == nullptr && !contains(before.layers, layer) && !parentCame) opened = layer;
        }
        if (opened == nullptr) {
            // Buttons the tap brought out on the screen itself, nothing
            // having come or gone (another member chosen shows that
            // member's buttons); the screen is still the road's (not the
            // login screen that a server chosen goes back to).
            const WalkStep& step = m_steps[m_step];
            if (after.page != before.page || after.popups != before.popups || after.layers != before.layers ||
                after.battle || !step.ready || !step.ready(walk))
                return false;
            follow.inPlace = true;
        } else {
            // A list behind a button: a panel, popup or layer that came with
            // a list's rows.
            if (!holdsListRow(opened)) return false;
            follow.opened = classOf(opened);
            if (m_listsFollowed.count(follow.opened) != 0) return false;
            m_listsFollowed.insert(follow.opened);
        }
    }
    m_follow = follow;
    m_follow.active = true;
    followedControls(before, after);
    if (m_follow.keys.empty()) {
        m_follow = Follow();
        return false;
    }
    std::printf("sweep: %s: %s opened %s with %zu controls\n", m_steps[m_step].shot.c_str(),
                m_follow.openerDescription.c_str(),
                m_follow.box ? "a box" : m_follow.inPlace ? "new controls on the screen" : m_follow.opened.c_str(),
                m_follow.keys.size());
    return true;
}

void TapSweep::followedControls(const State& before, const State& after)
{
    std::set<std::string> known(m_keys.begin(), m_keys.end());
    m_follow.keys.clear();
    m_follow.descriptions.clear();
    for (const Target& target : targetsNow(true)) {
        if (m_follow.box) {
            // The box's own buttons.
            bool inBox = false;
            for (MMNode* box : after.boxes)
                if (!contains(before.boxes, box) && descends(target.node, box)) inBox = true;
            if (!inBox) continue;
        } else if (m_follow.inPlace) {
            // The buttons it brought out, not a list's rows.
            if (known.count(target.key) != 0 || onBar(target.node) || cellOf(target.node) != nullptr) continue;
        } else {
            // What came with the list; its first row stands for the others.
            if (known.count(target.key) != 0 || onBar(target.node)) continue;
            marmot::extension::MMTableViewCell* cell = cellOf(target.node);
            if (cell != nullptr && cell->getIdx() != 0) continue;
        }
        // A box's buttons are answered from the last (its cancel) to the
        // first (its yes): a yes that spends what the box asks about would
        // leave nothing to ask about again.
        const auto at = m_follow.box ? m_follow.keys.begin() : m_follow.keys.end();
        m_follow.descriptions.insert(m_follow.descriptions.begin() + (at - m_follow.keys.begin()), target.description);
        m_follow.keys.insert(at, target.key);
        if (target.row >= 0) m_rowOf[target.key] = {target.table, target.row};
        if (!target.alternative.empty()) m_alternativeOf[target.key] = target.alternative;
    }
}

bool TapSweep::followedShows(const State& now) const
{
    if (m_follow.box) return now.boxes.size() > m_baseline->boxes.size();
    if (m_follow.inPlace) {
        for (const Target& target : targetsNow(false))
            if (std::find(m_follow.keys.begin(), m_follow.keys.end(), target.key) != m_follow.keys.end()) return true;
        return false;
    }
    if (now.panel != nullptr && classOf(now.panel) == m_follow.opened) return true;
    for (MMNode* popup : now.popups)
        if (classOf(popup) == m_follow.opened) return true;
    for (MMNode* layer : now.layers)
        if (classOf(layer) == m_follow.opened) return true;
    return false;
}

TapSweep::Status TapSweep::reopenFrame(const WalkContext& walk)
{
    // The screen is back: the follow's opener is tapped again, and its box
    // or list waited for, for the next of its controls.
    if (!m_follow.reopened) {
        Target target;
        bool gone = false;
        if (!findTarget(m_follow.openerKey, target, gone)) {
            if (!gone) return Status::Running;
            if (m_follow.keys.empty()) record("(what it opens)", "(gone: its opener was not on the screen when the sweep came back)");
            for (; m_follow.next < m_follow.keys.size(); ++m_follow.next)
                record(m_follow.descriptions[m_follow.next],
                       "(gone: its opener was not on the screen when the sweep came back)");
            m_follow = Follow();
            m_phase = Phase::Tap;
            return Status::Running;
        }
        m_world.poll();
        m_before.reset(new State(walk, m_world.commands()));
        walk.tap(target.point);
        m_follow.reopened = true;
        m_settling.start(kLeastWait);
        return Status::Running;
    }
    if (!m_settling.frame(walk, m_world)) return Status::Running;
    State now(walk, 0);
    if (m_follow.keys.empty() && m_follow.opened.empty() && !m_follow.box && !m_follow.inPlace) {
        // A fresh walk's follow: what the opener opens is learnt again.
        for (MMNode* box : now.boxes)
            if (!contains(m_before->boxes, box)) m_follow.box = true;
        if (!m_follow.box) {
            MMNode* opened = now.panel != m_before->panel ? now.panel : nullptr;
            for (MMNode* popup : now.popups)
                if (!contains(m_before->popups, popup)) opened = popup;
            if (opened != nullptr)
                m_follow.opened = classOf(opened);
            else
                m_follow.inPlace = true;
        }
        followedControls(*m_before, now);
    }
    if (!followedShows(now) || m_follow.next >= m_follow.keys.size()) {
        if (m_follow.keys.empty()) record("(what it opens)", "(gone: its opener did not open it again)");
        for (; m_follow.next < m_follow.keys.size(); ++m_follow.next)
            record(m_follow.descriptions[m_follow.next], "(gone: its opener did not open it again)");
        m_follow = Follow();
        m_frames = 0;
        m_phase = Phase::Undo;
        return Status::Running;
    }
    m_phase = Phase::Tap;
    return Status::Running;
}

void TapSweep::closeAbove()
{
    for (MMNode* popup : childrenOf(popupContainer())) {
        if (contains(m_baseline->popups, popup)) continue;
        // The top-up popup's own close clears the flag that reopens it in
        // the shop and the events hub.
        if (popup->getTag() == AllInfoLayer::kRechargeTag) GameInfo::getInstance()->setRechargeOpen(false);
        popup->removeFromParentAndCleanup(true);
    }
    for (MMNode* box : messageBoxes())
        if (!contains(m_baseline->boxes, box)) box->removeFromParentAndCleanup(true);
    if (toastShown()) Singleton<MMToast>::getInstance()->complete();
    if (!m_baseline->keyboard) marmot::MMEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    for (DQBaseVC* page : std::vector<DQBaseVC*>(DQOverlay::shared().pages()))
        if (std::find(m_baseline->pages.begin(), m_baseline->pages.end(), page) == m_baseline->pages.end() &&
            DQOverlay::shared().isPresented(page))
            DQOverlay::shared().dismiss(page);
    // A popup a screen holds itself (a friend's details over the friends);
    // not a screen of the main layer's own (a battle).
    WalkContext walk;
    State now(walk, 0);
    for (MMNode* layer : now.layers) {
        MMNode* parent = layer->getParent();
        if (contains(m_baseline->layers, layer) || dynamic_cast<TipLayer*>(layer) == nullptr || parent == nullptr ||
            parent == walk.main())
            continue;
        layer->removeFromParentAndCleanup(true);
    }
}

bool TapSweep::replayable() const
{
    for (size_t i = 0; i <= m_step; ++i)
        if (m_steps[i].startsAtHome) return true;
    return false;
}

TapSweep::Status TapSweep::undoFrame(const WalkContext& walk)
{
    const bool followOn = m_follow.active && m_follow.next < m_follow.keys.size();
    if (m_frames == 0 && !followOn && m_pending.empty() && m_current >= m_keys.size() && !replayable()) {
        // The screen's last control, where no road leads back: what it
        // opened may be the road's next screen (a guide step's task
        // dialogue), so nothing is closed; the next step is waited for.
        m_phase = Phase::LeadOn;
        return Status::Running;
    }
    if (m_frames == 0) {
        closeAbove();
        m_settling.start(6);
    }
    ++m_frames;
    if (!m_settling.frame(walk, m_world)) return Status::Running;
    State now(walk, 0);
    std::vector<std::uint8_t> pixels;
    capture(pixels);
    if (!now.sameScreenAs(*m_baseline) || !walk.settled() ||
        changedShare(m_baselinePixels[0], pixels, m_ambient) >= kPictureBack) {
        // A battle the tap started ends back on the screen; a battle screen
        // itself is not brought back by fighting on, nor anything else.
        if (m_baseline->battle || !m_battled) return cannotUndo();
        m_frames = 0;
        m_since = std::chrono::steady_clock::now();
        m_phase = Phase::Settle;
        return Status::Running;
    }
    m_frames = 0;
    if (followOn) {
        m_follow.reopened = false;
        m_phase = Phase::Reopen;
        return Status::Running;
    }
    m_follow = Follow();
    if (m_current >= m_keys.size() && m_pending.empty()) {
        m_phase = Phase::Done;
        return Status::Done;
    }
    m_phase = Phase::Tap;
    return Status::Running;
}

TapSweep::Status TapSweep::settleFrame(const WalkContext& walk)
{
    // The battle the tap started is fought to its end (skipped, its
    // settlement closed), which brings its screen back: the same panel on the
    // same page is the screen again, with what the world made of the battle.
    ++m_frames;
    if (m_frames % 10 == 0) {
        if (UIMain::isBattleScreenOpen()) {
            fightOn(walk);
            return Status::Running;
        }
        closeAbove();
    }
    if (m_frames < 20) return Status::Running;
    MMPanel* panel = walk.panel();
    const bool samePanel = panel != nullptr && m_baseline->panel != nullptr &&
                           classOf(panel) == classOf(m_baseline->panel) && pageOf(panel) == m_baseline->page &&
                           (panel != m_baseline->panel || State(walk, 0).layers == m_baseline->layers);
    if (!UIMain::isBattleScreenOpen() && answersIn(walk, m_world) && samePanel &&
        childrenOf(popupContainer()).size() == m_baseline->popups.size()) {
        m_frames = 0;
        m_settled = false;
        m_settling.start(0);
        m_baselinePixels.clear();
        m_phase = Phase::Baseline;
        return Status::Running;
    }
    if (std::chrono::steady_clock::now() - m_since < kMostWait &&
        (UIMain::isBattleScreenOpen() || !answersIn(walk, m_world)))
        return Status::Running;
    return cannotUndo();
}

TapSweep::Status TapSweep::leadOnFrame(const WalkContext& walk)
{
    // The next step's own wait (it may tap its way there, as the guide's
    // steps do through the temple's turns); without it a fresh walk goes on
    // after this screen.
    if (++m_frames == 1) m_since = std::chrono::steady_clock::now();
    if (m_step + 1 >= m_steps.size()) return restart("the road ends here");
    const WalkStep& next = m_steps[m_step + 1];
    if (next.ready && next.ready(walk)) return Status::LeadOn;
    if (m_frames > next.maxFrames && std::chrono::steady_clock::now() - m_since > framesTime(next.maxFrames))
        return restart("its last control did not lead to \"" + (next.shot.empty() ? next.description : next.shot) + "\"");
    return Status::Running;
}

TapSweep::Status TapSweep::cannotUndo()
{
    // The last step before this one that starts from the home screen.
    size_t from = kNone;
    for (size_t i = 0; i <= m_step; ++i)
        if (m_steps[i].startsAtHome) from = i;
    if (from != kNone && m_replays < kMostReplays) {
        ++m_replays;
        m_replayStep = from;
        m_replayReady = false;
        m_frames = 0;
        m_since = std::chrono::steady_clock::now();
        m_phase = Phase::Unwind;
        return Status::Running;
    }
    // No way back in this walk: a fresh walk goes on with the next control.
    return restart("no step before it starts from the home screen");
}

TapSweep::Status TapSweep::restart(const std::string& why)
{
    m_restartShot = m_steps[m_step].shot;
    // "N", or "N.M" inside what control N opened, then "+A" for each control
    // whose box or list waits to be followed.
    const bool followOn = m_follow.active && (m_follow.next < m_follow.keys.size() || m_follow.keys.empty());
    m_restartIndex = followOn ? std::to_string(m_follow.opener) + "." + std::to_string(m_follow.next)
                              : std::to_string(std::min<size_t>(m_current, m_keys.size()));
    for (const Follow& pending : m_pending) m_restartIndex += "+" + std::to_string(pending.opener);
    std::printf("sweep: %s does not come back in this walk (%s); a fresh walk goes on at control %s\n",
                m_restartShot.c_str(), why.c_str(), m_restartIndex.c_str());
    photograph(m_restartShot + "-" + m_restartIndex);
    return Status::Restart;
}

void TapSweep::photograph(const std::string& name) const
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    if (m_settings.shots.empty() || !capture(pixels, &width) || width <= 0) return;
    marmot::MMScreenshot::writePNG(m_settings.shots + "/sweep-" + name + ".png", pixels, width,
                                   static_cast<int>(pixels.size() / 4 / width));
}

TapSweep::Status TapSweep::unwindFrame(const WalkContext& walk)
{
    ++m_frames;
    if (std::chrono::steady_clock::now() - m_since > kMostWait) {
        std::fprintf(stderr, "sweep: %s: the home screen did not come back\n", m_steps[m_step].shot.c_str());
        return Status::Failed;
    }
    if (UIMain::isBattleScreenOpen()) {
        if (m_frames % 10 == 0) fightOn(walk);
        return Status::Running;
    }
    if (m_frames % 10 != 1) return Status::Running;
    while (!messageBoxes().empty()) Singleton<MessageBoxManager>::getInstance()->removeMsg();
    Singleton<TipManager>::getInstance()->removeAllTips();
    GameInfo::getInstance()->setRechargeOpen(false);
    if (toastShown()) Singleton<MMToast>::getInstance()->complete();
    GameInfo::getInstance()->setTempleTaskActionRunning(false);
    // The screens open as on the road's first visit: on their first tab
    // and page, without a remembered list position (as the bottom bar's
    // buttons open them).
    GameInfo::getInstance()->initAllSubIndex();
    GameInfo::getInstance()->setIsSetChangeOffSet(false);
    if (!answersIn(walk, m_world)) return Status::Running;
    if (dynamic_cast<MainInterface*>(walk.panel()) == nullptr) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
        return Status::Running;
    }
    m_frames = 0;
    m_phase = Phase::Replay;
    return Status::Running;
}

TapSweep::Status TapSweep::replayFrame(const WalkContext& walk)
{
    const WalkStep& step = m_steps[m_replayStep];
    ++m_frames;
    if (m_frames == 1) m_since = std::chrono::steady_clock::now();
    if (!m_replayReady) {
        const auto& ready = m_replayStep != m_step && step.againReady ? step.againReady : step.ready;
        if (ready && ready(walk)) {
            m_replayReady = true;
            m_frames = 0;
        } else if (m_frames > step.maxFrames && std::chrono::steady_clock::now() - m_since > framesTime(step.maxFrames)) {
            // The road does not bring the screen back in this walk (a first
            // visit's award, a task done): a fresh walk goes on from here.
            return restart("\"" + (step.shot.empty() ? step.description : step.shot) + "\" did not come again");
        }
        return Status::Running;
    }
    if (m_frames <= step.settleFrames) return Status::Running;
    if (m_replayStep == m_step) {
        // The screen is back: the next control from here (its baseline
        // waits for the screen to settle).
        m_frames = 0;
        m_settled = false;
        m_settling.start(0);
        m_baselinePixels.clear();
        m_phase = Phase::Baseline;
        return Status::Running;
    }
    if (step.next) step.next(walk);
    ++m_replayStep;
    m_replayReady = false;
    m_frames = 0;
    return Status::Running;
}
