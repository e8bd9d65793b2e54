// How the tap sweep reads the screen: its node tree, what it is made of
// before and after a tap, its pictures and the road's screens that show.

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "tools/walk/SweepParts.h"

using marmot::extension::MMScreenCheck;

namespace sweep {

namespace {

// A pixel changed: a colour channel moved by more than this (of 255).
const int kPixelChanged = 16;

// Takes one reference for each entry, so a kept pointer stays valid after the screen drops the
// node. Entries must not be null, and each call needs one releaseAll on the same list.
void retainAll(const std::vector<MMNode*>& nodes)
{
    for (MMNode* node : nodes) node->retain();
}

// Gives back what retainAll took. The list is emptied as well, so a second call on it releases
// nothing.
void releaseAll(std::vector<MMNode*>& nodes)
{
    for (MMNode* node : nodes) node->release();
    nodes.clear();
}

}  // namespace

// Copies the child array into a list of its own, in the array's order. Nothing is retained: the
// pointers are borrowed, and State takes its own references. A null node gives an empty list, so
// callers pass a missing panel, popup container or screen straight in.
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
    // Compares addresses only, which tells two nodes apart just as long as both are held.
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

bool descends(MMNode* node, MMNode* ancestor)
{
    // The walk starts at the node itself, so a node descends from itself. A null node or a null
    // ancestor gives false.
    for (MMNode* n = node; n != nullptr; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

std::string classOf(MMNode* node)
{
    // A path "A/B/C" gives "C"; a path without a slash comes back whole.
    const std::string path = MMScreenCheck::path(node);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string typeName(const marmot::MMObject* object)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it has to go back through free. As typeid
    // reads the object itself, the name is that of its real class, not of the pointer's type; the
    // object must not be null.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*object).name();
    // "a::b::C" becomes "C". When demangling failed, the raw name is searched the same way.
    const size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string tailOf(const std::string& path, int parts)
{
    size_t cut = path.size();
    // Each turn moves the cut one slash to the left. For "a/b/c" and 2 parts it goes from 5 to 3
    // to 1, and the text after it is "b/c". When slashes run out the whole path is returned.
    // `parts` must be at least 1.
    for (int i = 0; i < parts && cut != std::string::npos && cut > 0; ++i) cut = path.rfind('/', cut - 1);
    return cut == std::string::npos || cut == 0 ? path : path.substr(cut + 1);
}

std::string firstText(MMNode* node, int depth)
{
    // An invisible node hides all that is under it, and the search stops more than 8 levels below
    // the node first asked about.
    if (node == nullptr || !node->isVisible() || depth > 8) return "";
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) {
        const std::string text = label->getString();
        // A label of nothing but spaces and line breaks does not count as text; the search goes on
        // with its children and then its siblings.
        if (text.find_first_not_of(" \n") != std::string::npos) return text;
    }
    for (MMNode* child : childrenOf(node)) {
        const std::string text = firstText(child, depth + 1);
        if (!text.empty()) return text;
    }
    return "";
}

std::string pictureOf(MMNode* node)
{
    // A menu item is replaced by its normal image, which is the sprite to name. If that image is
    // null or no sprite, the cast below gives null and the result is "".
    if (auto* item = dynamic_cast<marmot::MMMenuItemSprite*>(node)) node = item->getNormalImage();
    auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
    return sprite ? marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->nameOf(sprite->displayFrame()) : "";
}

std::string oneLine(std::string text)
{
    // The results are written one line per tap with tabs between the fields (writeLine), so a
    // break or tab within a game text would split a record.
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
    // Only direct children of the scene are looked at, told by the manager's tag. State leaves the
    // same tag out of its layers, so the two tests must stay alike.
    for (MMNode* child : childrenOf(scene()))
        if (child->getTag() == MessageBoxManager::kPanelTag) out.push_back(child);
    return out;
}

MMNode* popupContainer()
{
    TipManager* tips = Singleton<TipManager>::getInstance();
    // Null when there is no container; childrenOf turns that into an empty popup list.
    return tips->hasContainer() ? tips->getContainer() : nullptr;
}

bool toastShown()
{
    MMToast* toast = Singleton<MMToast>::getInstance();
    return toast->getParent() != nullptr && toast->isVisible();
}

int pageOf(MMPanel* panel)
{
    // Casting a null panel gives null too, so no panel also reads as -1.
    auto* pager = dynamic_cast<MMScrollPanel*>(panel);
    return pager ? pager->getCurrentKind() : -1;
}

bool onBar(MMNode* node)
{
    for (MMNode* n = node; n != nullptr; n = n->getParent())
        if (dynamic_cast<TopMenu*>(n) != nullptr || dynamic_cast<BottomMenu*>(n) != nullptr) return true;
    return false;
}

marmot::extension::MMTableViewCell* cellOf(MMNode* node)
{
    // The nearest row upwards wins, so a control in a row nested within another belongs to the
    // inner one.
    for (MMNode* n = node; n != nullptr; n = n->getParent())
        if (auto* cell = dynamic_cast<marmot::extension::MMTableViewCell*>(n)) return cell;
    return nullptr;
}

bool holdsListRow(MMNode* node, int depth)
{
    // Rows in a hidden part do not count, and the depth bound ends the descent below 24 levels.
    if (node == nullptr || !node->isVisible() || depth > 24) return false;
    if (dynamic_cast<marmot::extension::MMTableViewCell*>(node) != nullptr) return true;
    for (MMNode* child : childrenOf(node))
        if (holdsListRow(child, depth + 1)) return true;
    return false;
}

bool capture(std::vector<std::uint8_t>& rgba, int* width)
{
    int w = 0;
    int h = 0;
    const bool ok = MMScreenCheck::drawFrame(rgba, w, h);
    // The width is handed out even when drawing failed, so callers go by the returned flag.
    if (width) *width = w;
    return ok;
}

// The result has one byte per pixel, row by row, 1 where the picture moves by itself. changedShare
// skips those pixels and takes an empty result as no mask at all.
std::vector<std::uint8_t> ambientOf(const std::vector<std::vector<std::uint8_t>>& frames, int width)
{
    if (frames.empty() || width <= 0) return {};
    const size_t pixels = frames[0].size() / 4;
    const int height = static_cast<int>(pixels / static_cast<size_t>(width));
    std::vector<std::uint8_t> moved(pixels, 0);
    for (size_t f = 1; f < frames.size(); ++f) {
        // A frame of another size cannot be compared pixel by pixel and would be read past its
        // end.
        if (frames[f].size() != frames[0].size()) continue;
        for (size_t p = 0; p < pixels; ++p) {
            // Only red, green and blue are compared, not alpha. A channel going from 100 to 116 is
            // still the same, to 117 it has moved.
            for (size_t c = 0; c < 3 && !moved[p]; ++c) {
                if (std::abs(static_cast<int>(frames[0][p * 4 + c]) - static_cast<int>(frames[f][p * 4 + c])) >
                    kPixelChanged)
                    moved[p] = 1;
            }
        }
    }
    // One moved pixel marks a square of 7 by 7, or 4 by 4 in a corner of the picture.
    const int reach = 3;
    // The widening writes to a second mask; done in place, freshly marked pixels would be widened
    // again and the mark would spread.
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

namespace {

// The screenshot steps of the guest and the popups roads. (The channel
// road's own steps make the publisher's window when they look for it: they
// are asked on that road only, with the road swept.)
const std::vector<WalkStep>& photographedSteps()
{
    // Built on the first call and kept. Steps without a screenshot name or a ready test are
    // dropped here, which is why photographedNow may call ready on these without asking.
    static const std::vector<WalkStep> steps = [] {
        std::vector<WalkStep> out;
        for (const std::vector<WalkStep>& road : {walkSteps(), popupWalkSteps()})
            for (const WalkStep& step : road)
                if (!step.shot.empty() && step.ready) out.push_back(step);
        return out;
    }();
    return steps;
}

}  // namespace

std::vector<bool> photographedNow(const WalkContext& walk, const std::vector<WalkStep>& road)
{
    std::vector<bool> out;
    for (const WalkStep& step : photographedSteps()) out.push_back(step.ready(walk));
    // A road step without a screenshot or test still adds a false, so each step keeps its
    // position. startFollow compares two of these lists index by index.
    for (const WalkStep& step : road) out.push_back(!step.shot.empty() && step.ready && step.ready(walk));
    return out;
}

}  // namespace sweep

float changedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                   const std::vector<std::uint8_t>& ambient)
{
    // Pictures that cannot be compared count as wholly changed.
    if (a.empty() || a.size() != b.size()) return 1;
    const size_t pixels = a.size() / 4;
    size_t changed = 0;
    for (size_t p = 0; p < pixels; ++p) {
        // A masked pixel is not counted as changed but stays in the total. waitFrame multiplies
        // the share by that total to get pixels back: 30 changed of 1000 give 0.03, then 30 again,
        // which passes its bound of 24.
        if (!ambient.empty() && ambient[p]) continue;
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(a[p * 4 + c]) - static_cast<int>(b[p * 4 + c])) > sweep::kPixelChanged) {
                ++changed;
                break;
            }
        }
    }
    return static_cast<float>(changed) / static_cast<float>(pixels);
}

// What the screen is made of ---------------------------------------------------

using namespace sweep;

// `lines` marks where the world's log stood; waitFrame reads the commands sent from there on. A
// state taken after a tap needs no mark and passes 0.
TapSweep::State::State(const WalkContext& walk, size_t lines) : worldLines(lines)
{
    panel = walk.panel();
    if (panel) panel->retain();
    page = pageOf(panel);
    popups = childrenOf(popupContainer());
    boxes = messageBoxes();
    battle = UIMain::isBattleScreenOpen();
    keyboard = marmot::MMEGLView::sharedOpenGLView()->isKeyboardShown();
    // Stays empty when no toast shows, which changesSince reads as none.
    if (toastShown()) toast = Singleton<MMToast>::getInstance()->getText();
    // The scene's own layers, the main layer's, those of the screens on
    // it (login, hero creation, the panel host, a battle), the shown
    // panel's and the director's overlay's.
    MMNode* overlay = marmot::MMDirector::sharedDirector()->getOverlayNode();
    MMNode* container = popupContainer();
    for (MMNode* child : childrenOf(scene())) {
        // The toast and the boxes have fields of their own; as layers too, they would be reported
        // twice.
        if (child == Singleton<MMToast>::getInstance() || child->getTag() == MessageBoxManager::kPanelTag) continue;
        layers.push_back(child);
    }
    UIMain* main = walk.main();
    for (MMNode* screen : childrenOf(main)) {
        // Both a screen and its children are listed, so a screen that comes brings several
        // entries; changesSince cuts them down to the topmost.
        layers.push_back(screen);
        for (MMNode* child : childrenOf(screen)) {
            // The panel and the popup container are tracked on their own, the panel's children
            // being added below.
            if (child == panel || child == container) continue;
            layers.push_back(child);
        }
    }
    for (MMNode* child : childrenOf(panel)) layers.push_back(child);
    for (MMNode* child : childrenOf(overlay)) layers.push_back(child);
    // The references are taken once the lists are complete, one for each entry, to match the
    // destructor's releases.
    retainAll(popups);
    retainAll(boxes);
    retainAll(layers);
    pages = DQOverlay::shared().pages();
    // This `page` is a publisher page and hides the member of that name, the panel's page number.
    for (DQBaseVC* page : pages) page->retain();
}

// Releases exactly what the constructor retained, so the lists and the panel must not be changed
// in between. Copying is deleted, as a copy would release the same nodes again.
TapSweep::State::~State()
{
    for (DQBaseVC* page : pages) page->release();
    if (panel) panel->release();
    releaseAll(popups);
    releaseAll(boxes);
    releaseAll(layers);
}

// Parts are compared by address. A popup replaced by another of its class therefore gives both a
// "popup" and a "closed" phrase. An empty result sends waitFrame on to the commands sent and then
// to the picture.
std::vector<std::string> TapSweep::State::changesSince(const State& before) const
{
    std::vector<std::string> out;
    if (panel != before.panel) {
        out.push_back("panel " + (panel ? classOf(panel) : std::string("(none)")));
    } else if (page != before.page) {
        // The page number is compared only within the same panel; another panel counts its pages
        // for itself.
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
    // Only the start of a battle or the coming of the keyboard gets a phrase; their end gets none
    // here.
    if (battle && !before.battle) out.push_back("battle");
    if (keyboard && !before.keyboard) out.push_back("keyboard");
    // The same text shown again is no change, nor is a toast that went away.
    if (!toast.empty() && toast != before.toast) out.push_back("toast \"" + oneLine(toast) + "\"");
    // With another panel the panel's children differ as well, and the phrase about the panel
    // already stands for them.
    if (panel == before.panel) {
        // Only the first node of what came or went (a battle's layer, not its parts).
        for (MMNode* layer : layers)
            if (!contains(before.layers, layer) &&
                !(contains(layers, layer->getParent()) && !contains(before.layers, layer->getParent())))
                out.push_back("layer " + classOf(layer));
        // The same test with the two states swapped. The nodes that went are still held by
        // `before`, so their class and parent can be read.
        for (MMNode* layer : before.layers)
            if (!contains(layers, layer) &&
                !(contains(before.layers, layer->getParent()) && !contains(layers, layer->getParent())))
                out.push_back("closed " + classOf(layer));
    }
    return out;
}

std::string TapSweep::State::signature() const
{
    std::string out;
    char part[48];
    auto add = [&](const void* node) {
        std::snprintf(part, sizeof part, "%p,", node);
        out += part;
    };
    add(panel);
    // The bars keep the lists apart: a node that moved from one list to the next gives another
    // text.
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
    // The toast comes last, as its free text could hold a separator itself.
    return out + toast;
}

bool TapSweep::State::sameScreenAs(const State& other) const
{
    // The lists must match in order too, so children in another order make another screen. The
    // toast and the keyboard are left out here, though signature() includes them: either may
    // differ on a screen that counts as the same.
    return panel == other.panel && page == other.page && battle == other.battle && popups == other.popups &&
           boxes == other.boxes && layers == other.layers && pages == other.pages;
}
