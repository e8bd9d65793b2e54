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
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/jingjichang/PKMeCell.h"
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

// Frames a tap is given before its effect is read: the popups' entry, a
// reply of the world (waited for while a loading indicator holds the touches).
const unsigned int kLeastWait = 12;
const unsigned int kMostWait = 150;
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

// A control that may do nothing, with the reason its screen's design gives.
// `screen` is part of the screenshot's name ("" any screen); `control` part
// of the control's description in the results, and `when` (when given) tells
// whether the control is the one meant, asked before the tap; or `effect`
// part of what the tap did show (a detail asked for that opened nothing).
struct Exception {
    const char* screen;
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
// no detail (its currency-like items); the bundle's item table gives some of
// these ids to pills that award lists show.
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

const std::vector<Exception> kExceptions = {
    {"", "/MMTableViewLayer/MMTableView",
     "a list row takes no tap of its own: the cell factory hands a tap on a row to the row's onClicked, on which "
     "only the six-path ranking's rows act; the row's own buttons act"},
    {"", "tab_selected.png", "the list header's selected tab: pressing the selected tab does nothing; its look marks it"},
    {"", "MMScrollView/MMLayer/MMSpriteEx ic_00",
     "the bottom bar's button of the panel shown, highlighted: the panel host keeps a panel of the type it shows",
     currentBottomButton},
    {"", "ScrollViewOfAdventrue/MMLayer/MMSpriteEx",
     "the hub's title icon of the page shown, highlighted: jumping to the page shown changes nothing",
     currentPageIcon},
    {"lineup", "MMScrollView/MMLayer/MMSpriteEx bg_025.png",
     "the lineup strip's highlighted head: it shows its member, whom the screen shows already"},
    {"formation", "TeamPanel/MMSpriteDrag",
     "a formation head is dragged onto another to swap their places; its tap selector is never fired"},
    {"campaign", "row 0 of TaskPanel/TaskMenuTable", "the scene shown: choosing the selected scene does nothing"},
    {"campaign", "TaskPanel/TaskMenuTable",
     "a locked scene's button, drawn greyed with a dim caption: taps on locked scenes are ignored"},
    {"player-lineup", "PlayerInfo/MMMenu/MMMenuItemImage bg_054.png",
     "another player's empty slot: the popup only shows, and only an occupied slot opens a detail"},
    {"player-lineup", "MMScrollView/MMLayer/MMSpriteEx bg_020.png @143,",
     "the member strip's first head, of the member shown: it shows its member, whom the popup shows already"},
    {"collection-companion", "MMLayer/MMMenu/MMMenuItemImage btn_transparent.png",
     "the page's info menu is bound without behaviour (the page has no buttons of its own); its item draws nothing"},
    {"", "HeroCreatePanel/MMMenu/MMMenuItemImage btn_hero_man.png",
     "the hero selected from the start (the man): choosing the selected hero does nothing"},
    {"mail-composer", "SendMailPanel/KeTextFieldTTF",
     "the message field opens the keyboard when the composer opens and again on a tap inside it: it is open "
     "already, so a tap keeps the player typing"},
    {"sweep-result", "TaskAttackInfo/TaskAwardTable",
     "the sweep results' rows list each run's awards; the list does nothing on a tap"},
    {"", "MMMenu/MMMenuItemImage bt_next_001.png",
     "a list page's next-page arrow only raises the page index (the table always shows the whole list) and tells "
     "\"没有下一页了\" past the last page"},
    {"vip-shop", "VIPShopCell/MMMenu/MMMenuItemImage btn_transparent.png",
     "the row's transparent item tagged 1: the award icon's handler does nothing for it; it draws nothing"},
    {"top-up", "RechargeCell/MMMenu/MMMenuItemImage",
     "a top-up goods row's icon: its selector does nothing (the top-up is bought on the row's price button)"},
    {"top-up", "MMNode/MMMenu/MMMenuItemImage btn_transparent.png @140,620",
     "the top-up award strip's fixed award of kind 105 (the first top-up doubled) opens nothing"},
    {"arena", "PKMeCell/MMMenu/MMMenuItemImage btn_transparent.png",
     "the portrait of the player's own row or of a stand-in opponent: the player popup opens for real other "
     "players only",
     ownOrStandInArenaRow},
    {"temple", "TempleRun/MMMenu/MMMenuItemImage",
     "the figure of the current temple task: an image menu item the screen binds without a handler; the "
     "manifest button under it opens the task",
     templeFigure},
    {"trials-debate", "PVPFightCell/MMMenu/MMMenuItemImage",
     "a debate position's portrait frame: its handler only writes a log line and asks the page whether to "
     "ignore the tap; the row's own button attacks",
     debatePortrait},
    {"trials-ranked-event", "\"决赛\"",
     "the bracket's final-view button while the final view shows: the page shows the final view whenever the "
     "knock-out has reached the last four, the only time the button shows; it redraws the view shown (after a "
     "group tab it switches back)",
     finalViewShown},
    {"", "",
     "an award icon of a kind without a detail popup (silver, ingots and the other player values): only "
     "companions, magic items, equipment, items and mounts have one",
     nullptr, detailOfNoKind},
    {"", "",
     "an icon of an item whose id lies in 40001 to 40005: the design opens no item detail for these ids (its "
     "currency-like items), and the bundle's table gives some of them to pills that award lists show",
     nullptr, detailOfReservedItem},
};

// The reason a control may do nothing, asked before its tap ("" none).
std::string excuseOf(const std::string& screen, const std::string& control, MMNode* node)
{
    for (const Exception& exception : kExceptions) {
        if (exception.effect != nullptr || *exception.control == '\0') continue;
        if (screen.find(exception.screen) == std::string::npos || control.find(exception.control) == std::string::npos)
            continue;
        if (exception.when == nullptr || (node != nullptr && exception.when(node))) return exception.reason;
    }
    return "";
}

// The reason a tap's effect may show nothing ("" none).
std::string excuseOfEffect(const std::string& screen, const std::string& effect)
{
    for (const Exception& exception : kExceptions) {
        if (exception.effect == nullptr || screen.find(exception.screen) == std::string::npos) continue;
        if (exception.effect(effect)) return exception.reason;
    }
    return "";
}

}  // namespace

struct TapSweep::Target {
    std::string key;
    std::string description;
    marmot::MMPoint point;
    MMNode* node = nullptr;  // borrowed, for the frame it was found in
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

// Scrolls the table of a row's key ("…/MMTableView|row3…") to show that row
// in the middle of its view; false when the key names no row of a table the
// screen has.
bool showRowOf(const std::string& key)
{
    const size_t mark = key.find("|row");
    if (mark == std::string::npos) return false;
    std::string path = key.substr(0, mark);
    // A button's key begins with its row's cell: the table is two up.
    const std::string cellTail = "/MMTableViewCell";
    if (path.size() > cellTail.size() && path.compare(path.size() - cellTail.size(), cellTail.size(), cellTail) == 0) {
        path = path.substr(0, path.rfind('/'));
        path = path.substr(0, path.rfind('/'));
    }
    marmot::extension::MMTableView* table = tableAt(scene(), path);
    if (table == nullptr || table->getDataSource() == nullptr) return false;
    const unsigned int row = static_cast<unsigned int>(std::strtoul(key.c_str() + mark + 4, nullptr, 10));
    const marmot::MMPoint at = table->_offsetFromIndex(row);
    const marmot::MMSize cell = table->getDataSource()->tableCellSizeForIndex(table, row);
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

}  // namespace

TapSweep::TapSweep(const std::vector<WalkStep>& steps, Settings settings)
    : m_steps(steps), m_settings(std::move(settings))
{
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].shot.empty()) continue;
        if (m_steps[i].shot == m_settings.first) m_firstStep = i;
        if (m_steps[i].shot == m_settings.last) m_lastStep = i;
    }
    if (m_firstStep != kNone && m_lastStep != kNone && m_lastStep < m_firstStep) m_lastStep = kNone;
    if (!m_settings.results.empty()) m_out.open(m_settings.results, std::ios::app);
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

void TapSweep::begin(size_t index)
{
    m_sweptAny = true;
    m_step = index;
    m_keys.clear();
    m_descriptions.clear();
    m_current = m_steps[index].shot == m_settings.resumeShot ? m_settings.resumeIndex : 0;
    m_replays = 0;
    m_frames = 0;
    m_baselinePixels.clear();
    m_phase = Phase::Baseline;
}

std::vector<TapSweep::Target> TapSweep::targetsNow(bool describe) const
{
    std::vector<Target> out;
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
            char at[48];
            std::snprintf(at, sizeof at, "@%.0f,%.0f", centre.x, centre.y);
            target.key = "DQ|" + path + "|" + at;
            if (describe) {
                const std::string text = oneLine(firstText(area));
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
            target.key = table + "|row" + std::to_string(cell->getIdx());
            if (describe) {
                const std::string text = oneLine(firstText(cell));
                target.description = "row " + std::to_string(cell->getIdx()) + " of " + tailOf(table, 3) +
                                     (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
        } else {
            const std::string path = MMScreenCheck::path(found.node);
            // A row's button by its row and its place in the row, so it is
            // found again in a list that scrolled.
            marmot::MMPoint place = found.point;
            std::string within = path;
            if (marmot::extension::MMTableViewCell* cell = cellOf(found.node)) {
                place = cell->convertToNodeSpace(found.point);
                const std::string cellPath = MMScreenCheck::path(cell);
                within = cellPath + "|row" + std::to_string(cell->getIdx()) + path.substr(cellPath.size());
            }
            char where[48];
            std::snprintf(where, sizeof where, "|%d,%d", static_cast<int>(std::lround(place.x / 8)),
                          static_cast<int>(std::lround(place.y / 8)));
            target.key = within + where;
            if (describe) {
                const std::string text = oneLine(firstText(found.node));
                const std::string picture = pictureOf(found.node);
                target.description = tailOf(path, 3) + (picture.empty() ? "" : " " + picture) +
                                     (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
        }
        out.push_back(target);
    }
    return out;
}

size_t TapSweep::worldLines() const
{
    std::ifstream in(m_settings.worldLog);
    size_t count = 0;
    std::string line;
    while (std::getline(in, line)) ++count;
    return count;
}

std::vector<std::string> TapSweep::worldLinesFrom(size_t from) const
{
    std::ifstream in(m_settings.worldLog);
    std::vector<std::string> out;
    std::string line;
    for (size_t i = 0; std::getline(in, line); ++i) {
        if (i < from) continue;
        // "connection 1: -1 GetFriends": the command, without the sequence.
        const size_t colon = line.find(": ");
        if (line.rfind("connection ", 0) != 0 || colon == std::string::npos) continue;
        std::string command = line.substr(colon + 2);
        const size_t space = command.find(' ');
        if (space != std::string::npos) command = command.substr(space + 1);
        out.push_back(command);
    }
    return out;
}

void TapSweep::record(const std::string& control, const std::string& effect)
{
    const std::string& screen = m_steps[m_step].shot;
    std::string verdict = "ok";
    std::string reason;
    if (effect.rfind("(shared", 0) == 0) {
        verdict = "shared";
    } else if (effect.rfind("(gone", 0) == 0) {
        // What the world made of an earlier tap took the control away (a
        // fight spent the energy a list of fights needs): not this tap's fault.
        verdict = "gone";
    } else if (effect.rfind("nothing", 0) == 0) {
        reason = m_excuse.empty() ? excuseOfEffect(screen, effect) : m_excuse;
        verdict = reason.empty() ? "finding" : "exception";
    }
    if (verdict == "finding") ++m_findings;
    char line[2048];
    std::snprintf(line, sizeof line, "%s\t%s\t%u\t%s\t%s\t%s\t%s", m_settings.road.c_str(), screen.c_str(), m_current,
                  control.c_str(), effect.c_str(), verdict.c_str(), reason.c_str());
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
    if (m_frames % kAmbientGap == 0) {
        std::vector<std::uint8_t> pixels;
        capture(pixels, &m_width);
        m_baselinePixels.push_back(std::move(pixels));
    }
    ++m_frames;
    if (m_baselinePixels.size() < kAmbientCaptures) return;
    m_ambient = ambientOf(m_baselinePixels, m_width);
    m_baseline.reset(new State(walk, 0));
    if (m_keys.empty()) {
        for (const Target& target : targetsNow(true)) {
            m_keys.push_back(target.key);
            m_descriptions.push_back(target.description);
        }
        std::printf("sweep: %s: %zu controls\n", m_steps[m_step].shot.c_str(), m_keys.size());
    }
    m_phase = Phase::Tap;
}

TapSweep::Status TapSweep::tapFrame(const WalkContext& walk)
{
    while (m_current < m_keys.size()) {
        for (const Target& target : targetsNow(false)) {
            if (target.key != m_keys[m_current]) continue;
            // The top and bottom bars are one process-wide pair: their
            // buttons are tapped on the first screen that shows them.
            if (onBar(target.node)) {
                auto swept = m_barSwept.find(target.key);
                if (swept != m_barSwept.end() && swept->second != m_steps[m_step].shot) {
                    record(m_descriptions[m_current], "(shared: the bar's button, tapped on " + swept->second + ")");
                    ++m_current;
                    return Status::Running;
                }
                m_barSwept[target.key] = m_steps[m_step].shot;
            }
            m_before.reset(new State(walk, worldLines()));
            // The picture the tap changes: the screen as the road brought it
            // may have moved on since (a random name drawn again).
            if (!capture(m_beforePixels)) m_beforePixels.clear();
            m_excuse = excuseOf(m_steps[m_step].shot, m_descriptions[m_current], target.node);
            m_asked.clear();
            walk.tap(target.point);
            m_scrolled = false;
            m_frames = 0;
            m_phase = Phase::Wait;
            return Status::Running;
        }
        // A row the list scrolled away from (it opens where its data says):
        // scrolled into view, looked for again next frame.
        if (!m_scrolled && showRowOf(m_keys[m_current])) {
            m_scrolled = true;
            return Status::Running;
        }
        m_scrolled = false;
        record(m_descriptions[m_current], "(gone: not on the screen when it came back)");
        photograph(m_steps[m_step].shot + "-" + std::to_string(m_current) + "-missing");
        ++m_current;
    }
    m_phase = Phase::Done;
    return Status::Done;
}

bool TapSweep::realTimeOf(unsigned int frames) const
{
    return std::chrono::steady_clock::now() - m_since >= std::chrono::milliseconds(frames * 1000 / 30);
}

void TapSweep::waitFrame(const WalkContext& walk)
{
    if (++m_frames == 1) m_since = std::chrono::steady_clock::now();
    if (!((m_frames >= kLeastWait && walk.settled()) || (m_frames >= kMostWait && realTimeOf(kMostWait)))) return;
    State after(walk, 0);
    std::vector<std::string> effects = after.changesSince(*m_before);
    for (const std::string& command : worldLinesFrom(m_before->worldLines)) effects.push_back("sent " + command);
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
    record(m_descriptions[m_current], effect.empty() ? "nothing" : effect);
    ++m_current;
    m_frames = 0;
    m_phase = Phase::Undo;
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
    if (m_frames == 0 && m_current >= m_keys.size() && !replayable()) {
        // The screen's last control, where no road leads back: what it
        // opened may be the road's next screen (a guide step's task
        // dialogue), so nothing is closed; the next step is waited for.
        m_phase = Phase::LeadOn;
        return Status::Running;
    }
    if (m_frames == 0) closeAbove();
    if (++m_frames < 6) return Status::Running;
    State now(walk, 0);
    std::vector<std::uint8_t> pixels;
    capture(pixels);
    if (!now.sameScreenAs(*m_baseline) || !walk.settled() ||
        changedShare(m_baselinePixels[0], pixels, m_ambient) >= kPictureBack) {
        // A battle the tap started ends back on the screen; a battle screen
        // itself is not brought back by fighting on, nor anything else.
        if (m_baseline->battle || !m_battled) return cannotUndo(walk);
        m_frames = 0;
        m_phase = Phase::Settle;
        return Status::Running;
    }
    if (m_current >= m_keys.size()) {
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
    if (!UIMain::isBattleScreenOpen() && walk.settled() && samePanel && childrenOf(popupContainer()).size() ==
                                                                             m_baseline->popups.size()) {
        m_frames = 0;
        m_baselinePixels.clear();
        m_phase = Phase::Baseline;
        return Status::Running;
    }
    if (m_frames < 600 && (UIMain::isBattleScreenOpen() || !walk.settled())) return Status::Running;
    return cannotUndo(walk);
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
    if (m_frames > next.maxFrames && realTimeOf(next.maxFrames))
        return restart("its last control did not lead to \"" + (next.shot.empty() ? next.description : next.shot) + "\"");
    return Status::Running;
}

TapSweep::Status TapSweep::cannotUndo(const WalkContext& walk)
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
        m_phase = Phase::Unwind;
        return Status::Running;
    }
    // No way back in this walk: a fresh walk goes on with the next control.
    return restart("no step before it starts from the home screen");
}

TapSweep::Status TapSweep::restart(const std::string& why)
{
    m_restartShot = m_steps[m_step].shot;
    m_restartIndex = m_current;
    std::printf("sweep: %s does not come back in this walk (%s); a fresh walk goes on at control %u\n",
                m_restartShot.c_str(), why.c_str(), m_current);
    photograph(m_restartShot + "-" + std::to_string(m_current));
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
    if (m_frames > 1200) {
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
    if (!walk.settled()) return Status::Running;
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
        } else if (m_frames > step.maxFrames && realTimeOf(step.maxFrames)) {
            // The road does not bring the screen back in this walk (a first
            // visit's award, a task done): a fresh walk goes on from here.
            return restart("\"" + (step.shot.empty() ? step.description : step.shot) + "\" did not come again");
        }
        return Status::Running;
    }
    if (m_frames <= step.settleFrames) return Status::Running;
    if (m_replayStep == m_step) {
        // The screen is back: the next control from here.
        m_frames = 0;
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
