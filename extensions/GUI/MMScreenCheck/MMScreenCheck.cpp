#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

#include "extensions/GUI/MMControlExtension/MMControl.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/System/TouchGroup.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/base_nodes/MMContentClip.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelAtlas.h"
#include "marmot/label_nodes/MMLabelBMFont.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/particle_nodes/MMParticleSystem.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/touch_dispatcher/MMTargetedTouchHandler.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace marmot {
namespace extension {

namespace {

// Below this opacity a picture hides nothing worth a finding.
const uint8_t kSeenOpacity = 32;
// A picture this opaque between two labels hides the lower one.
const uint8_t kHidingOpacity = 128;
// A pixel counts as changed by what is drawn over it when a colour channel
// moves by more than this (of 255): a fifth of the range, more than a light
// veil or a shadow's edge takes from a picture that still reads as itself.
const int kChanged = 48;
// What lies under a picture still shows through it where it changes the
// picture by more than this.
const int kStillShows = 24;
// A button no longer reads as itself when the pictures over it change this
// share of its centre area.
const float kButtonHidden = 0.5f;
// What a guide points at must show whole: no more than this share of its
// box may be changed by pictures over it.
const float kTargetHidden = 0.25f;
// A text no longer reads when the pictures over it change this share of its
// letters' pixels (a divider through its middle already does).
const float kTextHidden = 0.2f;
// Letters must stand out at least this much (contrast ratio of relative
// luminances) from what is drawn under them, as large text must to be read.
const float kMinContrast = 3.0f;
// The share of a text's pixels whose contrast decides: the letters' cores,
// not their smoothed edges.
const float kContrastPercentile = 0.9f;
// A guide's pointer lies over a control or a text when it draws this many
// of its pixels (window pixels) inside that one's box: more than a corner
// grazing its edge.
const int kPointerOverPixels = 24;
// A text its clip shows less of than this share of its box is scrolled
// away: a sliver at a list's edge is read after a scroll, not as it is.
const float kShownToRead = 0.5f;
// How far (window pixels) from a frame's edge its border is looked for: the
// widest border drawn, with its smoothed inner edge.
const int kBorderReach = 12;
// Letters closer than this (window pixels) to a border read as touching it.
const int kClearance = 4;
// A caption's letters closer than this (window pixels) to its icon's
// pixels touch it: no gap, or one a smoothed edge fills.
const int kCaptionGap = 2;
// An icon is no longer than this on its longer side (points) and not more
// than this many times as long as it is wide, or the other way round.
const float kIconSide = 160;
const float kIconAspect = 2;
// A picture over the whole screen this translucent and this dark dims it.
const uint8_t kVeilOpacity = 250;
const float kVeilLuminance = 0.25f;
// An effect that changes this many pixels of a frame's border band runs
// over it (more than a smoothed edge's glow).
const int kEffectOverPixels = 24;
// A header plate is at least this wide (points): a strip across a frame.
const float kHeaderWidth = 200;
// A border's row stands out as a line when it differs by this much (of 255)
// from the rows beside it.
const int kLineShows = 16;

enum What { kOther, kPicture, kLabel };

struct Entry {
    MMNode* node = nullptr;
    What what = kOther;
    uint8_t opacity = 255;
    MMRect box;         // world box of what it draws, cut to the clip
    MMRect whole;       // the same box before the clip
    int first = 0;      // entries of its subtree: [first, last]
    int last = 0;
    bool clipped = false;
    MMRect clip;        // the clip its ancestors put on it
    MMNode* clipper = nullptr;  // the innermost ancestor that clips it
};

struct Button {
    int entry = 0;
    MMNode* node = nullptr;
    MMRect box;  // hit box in world points, cut to the clip
    MMPoint centre;
};

MMRect worldBox(MMNode* node, const MMRect& local)
{
    return MMRectApplyAffineTransform(local, node->nodeToWorldTransform());
}

MMRect contentBox(MMNode* node)
{
    const MMSize& size = node->getContentSize();
    return worldBox(node, MMRect(0, 0, size.width, size.height));
}

bool empty(const MMRect& r) { return r.size.width <= 0 || r.size.height <= 0; }

MMRect intersection(const MMRect& a, const MMRect& b)
{
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return MMRect(x0, y0, 0, 0);
    return MMRect(x0, y0, x1 - x0, y1 - y0);
}

MMRect unionOf(const MMRect& a, const MMRect& b)
{
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return MMRect(x0, y0, x1 - x0, y1 - y0);
}

bool contains(const MMRect& outer, const MMRect& inner, float slack)
{
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

std::string className(const MMNode* node)
{
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string labelText(MMNode* node)
{
    if (auto* ttf = dynamic_cast<MMLabelTTF*>(node)) return ttf->getShownString();
    if (auto* bm = dynamic_cast<MMLabelBMFont*>(node)) return bm->getString();
    if (auto* atlas = dynamic_cast<MMLabelAtlas*>(node)) return atlas->getString();
    return std::string();
}

bool isLabel(MMNode* node)
{
    return dynamic_cast<MMLabelTTF*>(node) || dynamic_cast<MMLabelBMFont*>(node) ||
           dynamic_cast<MMLabelAtlas*>(node);
}

// The first visible text under a button: its caption, for the report.
std::string captionOf(MMNode* node, int depth = 0)
{
    if (node == nullptr || !node->isVisible() || depth > 6) return std::string();
    if (isLabel(node)) return labelText(node);
    MMArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        const std::string text = captionOf(static_cast<MMNode*>(children->objectAtIndex(i)), depth + 1);
        if (!text.empty()) return text;
    }
    return std::string();
}

std::string shortText(const std::string& text)
{
    // At most 24 characters, whole UTF-8 sequences.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++count > 24) return text.substr(0, i) + "…";
    }
    return text;
}

std::string boxText(const MMRect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

uint8_t opacityOf(MMNode* node)
{
    if (auto* rgba = dynamic_cast<MMRGBAProtocol*>(node)) return rgba->getDisplayedOpacity();
    return 255;
}

// The hit box of a button in world points (the rectangle its own hit test uses).
bool buttonBox(MMNode* node, MMRect& box)
{
    if (auto* item = dynamic_cast<MMMenuItem*>(node)) {
        auto* menu = dynamic_cast<MMMenu*>(item->getParent());
        // A menu that takes no touches shows pictures, not buttons.
        if (!item->isEnabled() || menu == nullptr || !menu->isEnabled() || !menu->isTouchEnabled()) return false;
        box = contentBox(item);
        return true;
    }
    if (auto* control = dynamic_cast<MMControl*>(node)) {
        if (!control->isEnabled() || !control->isTouchEnabled()) return false;
        box = control->getParent() ? MMRectApplyAffineTransform(control->boundingBox(),
                                                                control->getParent()->nodeToWorldTransform())
                                   : control->boundingBox();
        return true;
    }
    if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (!button->isEnabled() || !button->isTouchEnabled()) return false;
        const MMSize& size = button->getSize();
        const MMPoint& anchor = button->getAnchorPoint();
        box = worldBox(button, MMRect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height));
        return true;
    }
    return false;
}

// The world rectangle `node` clips its children to, if it clips them: a
// scroll view's view, a clipping layout, or a clip the game knows.
bool clipOfChildren(MMNode* node, const MMScreenCheckOptions& options, MMRect& clip)
{
    if (auto* scroll = dynamic_cast<MMScrollView*>(node)) {
        if (scroll->isClippingToBounds()) {
            clip = scroll->getViewRect();
            return true;
        }
    } else if (auto* layout = dynamic_cast<ui::Layout*>(node)) {
        if (layout->isClippingEnabled()) {
            clip = layout->getClippingRect();
            return true;
        }
    }
    return options.clipOf && options.clipOf(node, clip);
}

class Collector {
public:
    Collector(const MMScreenCheckOptions& options) : m_options(options) {}

    std::vector<Entry> entries;
    std::vector<Button> buttons;
    // Buttons whose centre their clip does not show now (box and centre whole).
    std::vector<Button> unseen;
    std::map<MMNode*, int> index;

    void collect(MMNode* node, bool clipped, const MMRect& clip, MMNode* clipper = nullptr)
    {
        if (node == nullptr || !node->isVisible()) return;
        const int first = static_cast<int>(entries.size());
        bool childClipped = clipped;
        MMRect childClip = clip;
        MMNode* childClipper = clipper;
        MMRect own;
        if (clipOfChildren(node, m_options, own)) {
            childClip = clipped ? intersection(clip, own) : own;
            childClipped = true;
            childClipper = node;
        }

        const bool label = isLabel(node);
        MMArray* children = label && dynamic_cast<MMLabelBMFont*>(node) ? nullptr : node->getChildren();
        if (children && children->count() > 0) node->sortAllChildren();
        unsigned int i = 0;
        for (; children && i < children->count(); ++i) {
            auto* child = static_cast<MMNode*>(children->objectAtIndex(i));
            if (child->getZOrder() >= 0) break;
            collect(child, childClipped, childClip, childClipper);
        }
        addSelf(node, label, clipped, clip, clipper);
        for (; children && i < children->count(); ++i) {
            collect(static_cast<MMNode*>(children->objectAtIndex(i)), childClipped, childClip, childClipper);
        }
        const int self = index[node];
        entries[self].first = first;
        entries[self].last = static_cast<int>(entries.size()) - 1;
    }

private:
    void addSelf(MMNode* node, bool label, bool clipped, const MMRect& clip, MMNode* clipper)
    {
        Entry entry;
        entry.node = node;
        entry.clipped = clipped;
        entry.clip = clip;
        entry.clipper = clipper;
        entry.opacity = opacityOf(node);
        if (label) {
            auto* ttf = dynamic_cast<MMLabelTTF*>(node);
            const std::string text = labelText(node);
            if (!text.empty() && entry.opacity >= kSeenOpacity) {
                entry.what = kLabel;
                entry.box = ttf ? worldBox(node, ttf->getTextRect()) : contentBox(node);
            }
        } else if (dynamic_cast<MMSprite*>(node)) {
            // A sprite without a texture draws its colour.
            if (entry.opacity >= kSeenOpacity) {
                entry.what = kPicture;
                entry.box = contentBox(node);
            }
        } else if (dynamic_cast<MMLayerColor*>(node)) {
            if (entry.opacity >= kSeenOpacity) {
                entry.what = kPicture;
                entry.box = contentBox(node);
            }
        } else if (MMScreenCheck::shapesBox(node, entry.box)) {
            // Shapes drawn in code (a page's panels and buttons).
            entry.what = kPicture;
        }
        entry.whole = entry.box;
        if (entry.what != kOther && clipped) entry.box = intersection(entry.box, clip);
        if (entry.what != kOther && empty(entry.box)) entry.what = kOther;
        const int self = static_cast<int>(entries.size());
        index[node] = self;
        entries.push_back(entry);

        MMRect hit;
        if (buttonBox(node, hit) || (m_options.tappable && m_options.tappable(node, hit))) {
            Button button;
            button.entry = self;
            button.node = node;
            button.centre = MMPoint(hit.getMidX(), hit.getMidY());
            // A button scrolled out of its list's view is not there for the player.
            if (clipped && !clip.containsPoint(button.centre)) {
                button.box = hit;
                unseen.push_back(button);
                return;
            }
            button.box = clipped ? intersection(hit, clip) : hit;
            if (!empty(button.box)) buttons.push_back(button);
        }
    }

    const MMScreenCheckOptions& m_options;
};

// ---- who a tap reaches

struct Claim {
    MMNode* target = nullptr;  // the item, control or widget hit, else the layer
    MMNode* layer = nullptr;   // the registered delegate
    bool swallows = false;
    bool whole = false;        // a layer that takes the tap for itself, as a popup takes every tap
};

MMMenuItem* menuItemAt(MMMenu* menu, const MMPoint& world)
{
    // The menu's own rule: none of its items where a clip above cuts it away.
    if (!MMContentClip::showsPoint(menu, world)) return nullptr;
    MMArray* children = menu->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* item = dynamic_cast<MMMenuItem*>(children->objectAtIndex(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const MMPoint local = item->convertToNodeSpace(world);
        MMRect r = item->rect();
        r.origin = MMPointZero;
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

bool visibleChain(MMNode* node)
{
    for (MMNode* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// The widget a touch group's own search would pick: the last child first, depth first.
ui::Widget* widgetAt(ui::Widget* root, const MMPoint& world)
{
    if (root == nullptr) return nullptr;
    MMArray* children = root->getChildren();
    for (int i = children ? static_cast<int>(children->count()) - 1 : -1; i >= 0; --i) {
        auto* child = dynamic_cast<ui::Widget*>(children->objectAtIndex(static_cast<unsigned int>(i)));
        if (ui::Widget* hit = widgetAt(child, world)) return hit;
    }
    if (root->isEnabled() && root->isTouchEnabled() && root->hitTest(world) &&
        root->clippingParentAreaContainPoint(world))
        return root;
    return nullptr;
}

// The touch the check asks about, while it asks.
const MMTouch* s_probe = nullptr;

// What one registered handler makes of a tap at `world` (the probe `touch`
// there): the item, control, widget or layer it takes it with, if any.
Claim claimOf(MMTargetedTouchHandler* handler, const MMPoint& world, MMTouch* touch,
              const MMScreenCheckOptions& options)
{
    MMTouchDelegate* delegate = handler->getDelegate();
    Claim claim;
    claim.layer = dynamic_cast<MMNode*>(delegate);
    claim.swallows = handler->isSwallowsTouches();
    if (auto* menu = dynamic_cast<MMMenu*>(delegate)) {
        if (menu->getState() == kMMMenuStateWaiting && menu->isEnabled() && visibleChain(menu))
            claim.target = menuItemAt(menu, world);
    } else if (auto* control = dynamic_cast<MMControl*>(delegate)) {
        if (control->isEnabled() && visibleChain(control) && control->isTouchInside(touch)) claim.target = control;
    } else if (auto* group = dynamic_cast<ui::TouchGroup*>(delegate)) {
        claim.target = widgetAt(group->getRootWidget(), world);
    } else if (MMRect box; claim.layer && options.tappable && options.tappable(claim.layer, box)) {
        // A tap target the game knows: its own box decides.
        if (visibleChain(claim.layer) && box.containsPoint(world)) claim.target = claim.layer;
    } else if (claim.swallows && claim.layer) {
        // Any other layer that swallows is not asked: many act on a
        // touch's start (a dialogue goes on, a battle ends), and the
        // check must leave the screen as it found it. While it shows,
        // the game tells whether it takes the tap; else it takes every
        // tap, as a layer does unless it looks at the touch (a popup's
        // frame, a loading veil). One that lets the touch go on takes it
        // from nobody.
        bool takes = false;
        if (visibleChain(claim.layer) && (!options.takesTap || !options.takesTap(claim.layer, touch, takes)))
            takes = true;
        if (takes) claim.target = claim.layer;
        claim.whole = takes;
    }
    return claim;
}

// Runs `visit` on each registered handler in dispatch order with the probe
// touch at `world`, until it answers false.
void forEachHandler(const MMPoint& world, const std::function<bool(MMTargetedTouchHandler*, MMTouch*)>& visit)
{
    MMDirector* director = MMDirector::sharedDirector();
    MMTouchDispatcher* dispatcher = director->getTouchDispatcher();
    MMArray* handlers = dispatcher ? dispatcher->getTargetedHandlers() : nullptr;
    if (handlers == nullptr) return;
    MMTouch* touch = new MMTouch();
    const MMPoint view = director->convertToUI(world);
    touch->setTouchInfo(0, view.x, view.y);
    s_probe = touch;
    for (unsigned int i = 0; i < handlers->count(); ++i) {
        if (!visit(static_cast<MMTargetedTouchHandler*>(handlers->objectAtIndex(i)), touch)) break;
    }
    s_probe = nullptr;
    touch->release();
}

// The claims a tap at `world` meets, in dispatch order, up to the first that
// swallows it (with `all`, every claim: which layers lie in wait there).
std::vector<Claim> claimsAt(const MMPoint& world, const MMScreenCheckOptions& options, bool all = false)
{
    std::vector<Claim> claims;
    forEachHandler(world, [&](MMTargetedTouchHandler* handler, MMTouch* touch) {
        const Claim claim = claimOf(handler, world, touch, options);
        if (claim.target == nullptr) return true;
        claims.push_back(claim);
        return !claim.swallows || all;
    });
    return claims;
}

// Whether a tap at `world` reaches `table`'s own handler: no handler asked
// before it takes the tap and keeps it.
bool tableTakes(MMTableView* table, const MMPoint& world, const MMScreenCheckOptions& options)
{
    bool reached = false;
    forEachHandler(world, [&](MMTargetedTouchHandler* handler, MMTouch* touch) {
        if (handler->getDelegate() == table) {
            reached = true;
            return false;
        }
        const Claim claim = claimOf(handler, world, touch, options);
        return claim.target == nullptr || !claim.swallows;
    });
    return reached;
}

// ---- pixels

// A frame drawn for the check: RGBA rows bottom-up, as GL reads them.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// A pixel rectangle of the frame: [x0, x1) x [y0, y1).
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int count() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
};

// The largest move of a colour channel between two pixels; the window shows
// no alpha, so neither does this.
int colourChange(const std::uint8_t* a, const std::uint8_t* b)
{
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])));
    return most;
}

// Whether what lies at pixel (x, y) is hidden by the pictures drawn over it:
// they move its colour by more than kChanged (`bare` is the frame without
// them) and it no longer shows through them (`alone` is the frame without
// it), as a veil it shows through would leave it.
bool hiddenAt(const Frame& shown, const Frame& bare, const Frame& alone, int x, int y)
{
    return colourChange(shown.at(x, y), bare.at(x, y)) > kChanged &&
           colourChange(shown.at(x, y), alone.at(x, y)) <= kStillShows;
}

float channelLuminance(std::uint8_t value)
{
    const float c = value / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Relative luminance of an sRGB pixel.
float luminance(const std::uint8_t* p)
{
    return 0.2126f * channelLuminance(p[0]) + 0.7152f * channelLuminance(p[1]) + 0.0722f * channelLuminance(p[2]);
}

float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

// Draws the running scene (and the director's overlay) again with some nodes
// left out and reads the whole frame back.
class Pixels {
public:
    explicit Pixels(MMNode* root)
    {
        MMDirector* director = MMDirector::sharedDirector();
        m_scene = director->getRunningScene();
        m_view = MMEGLView::sharedOpenGLView();
        bool under = false;
        for (MMNode* n = root; n; n = n->getParent()) under = under || n == m_scene;
        m_ready = under && m_view != nullptr && m_view->isOpenGLReady();
    }
    bool ready() const { return m_ready; }

    // The frame with every node drawn (drawn once, kept).
    const Frame* shown()
    {
        if (!m_shownDrawn) {
            m_shownDrawn = true;
            m_shownOk = draw(m_shown);
        }
        return m_shownOk ? &m_shown : nullptr;
    }

    // The frame without `hidden` (and their subtrees); false when it could not be drawn.
    bool without(const std::vector<MMNode*>& hidden, Frame& out)
    {
        std::vector<MMNode*> hid;
        for (MMNode* node : hidden) {
            if (node->isVisible()) {
                node->setVisible(false);
                hid.push_back(node);
            }
        }
        const bool ok = draw(out);
        for (MMNode* node : hid) node->setVisible(true);
        return ok;
    }

    // The pixels of a world rectangle.
    Area area(const MMRect& world) const
    {
        Area a;
        const MMRect& port = m_view->getViewPortRect();
        const float sx = m_view->getScaleX(), sy = m_view->getScaleY();
        const MMSize& frame = m_view->getFrameSize();
        a.x0 = std::max(0, static_cast<int>(std::floor(world.getMinX() * sx + port.origin.x)));
        a.y0 = std::max(0, static_cast<int>(std::floor(world.getMinY() * sy + port.origin.y)));
        a.x1 = std::min(static_cast<int>(frame.width), static_cast<int>(std::ceil(world.getMaxX() * sx + port.origin.x)));
        a.y1 = std::min(static_cast<int>(frame.height), static_cast<int>(std::ceil(world.getMaxY() * sy + port.origin.y)));
        return a;
    }

private:
    bool draw(Frame& out) { return MMScreenCheck::drawFrame(out.rgba, out.width, out.height); }

    MMScene* m_scene = nullptr;
    MMEGLView* m_view = nullptr;
    bool m_ready = false;
    bool m_shownDrawn = false;
    bool m_shownOk = false;
    Frame m_shown;
};

bool inSubtree(const Entry& outer, int index) { return index >= outer.first && index <= outer.last; }

}  // namespace

bool MMScreenCheck::drawFrame(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    MMEGLView* view = MMEGLView::sharedOpenGLView();
    MMScene* scene = MMDirector::sharedDirector()->getRunningScene();
    if (view == nullptr || scene == nullptr || !view->isOpenGLReady()) return false;
    const MMSize& frame = view->getFrameSize();
    width = static_cast<int>(frame.width);
    height = static_cast<int>(frame.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    kmGLPushMatrix();
    scene->visit();
    if (MMNode* overlay = MMDirector::sharedDirector()->getOverlayNode()) overlay->visit();
    kmGLPopMatrix();
    return view->readPixels(0, 0, width, height, rgba);
}

bool MMScreenCheck::isProbe(const MMTouch* touch) { return touch != nullptr && touch == s_probe; }

const char* MMScreenCheck::kindName(MMScreenFinding::Kind kind)
{
    switch (kind) {
    case MMScreenFinding::kLabelsOverlap: return "labels overlap";
    case MMScreenFinding::kButtonCovered: return "button covered";
    case MMScreenFinding::kButtonUnreachable: return "button not reached";
    case MMScreenFinding::kOffScreen: return "outside the design area";
    case MMScreenFinding::kTextTooWide: return "text wider than its room";
    case MMScreenFinding::kLabelCovered: return "text covered";
    case MMScreenFinding::kLowContrast: return "text too faint";
    case MMScreenFinding::kGuideOffTarget: return "guide off its target";
    case MMScreenFinding::kGuidePointerOver: return "guide pointer over another control";
    case MMScreenFinding::kDialogUnderDialog: return "dialog under another screen's dialog";
    case MMScreenFinding::kOutsideFrame: return "outside its frame";
    case MMScreenFinding::kTextCut: return "text cut off";
    case MMScreenFinding::kTextOverBorder: return "text over its frame's border";
    case MMScreenFinding::kVeilsStacked: return "two veils stacked";
    case MMScreenFinding::kBubbleOver: return "bubble over another's figures";
    case MMScreenFinding::kControlOverBorder: return "control over its frame's border";
    case MMScreenFinding::kUnderEffect: return "figure under an effect";
    case MMScreenFinding::kCaptionTouchesIcon: return "caption touching its icon";
    case MMScreenFinding::kLoadingShown: return "loading indicator shows";
    case MMScreenFinding::kPictureCut: return "picture cut by its strip";
    case MMScreenFinding::kEffectOverBorder: return "effect over a border";
    case MMScreenFinding::kBorderThroughHeader: return "border through a header";
    case MMScreenFinding::kControlFlush: return "control flush on its frame's edge";
    case MMScreenFinding::kFigureUncaptioned: return "figure without its caption";
    case MMScreenFinding::kControlOutOfView: return "control out of its view";
    case MMScreenFinding::kPopupUnveiled: return "popup without its veil";
    case MMScreenFinding::kGuideBubbleOver: return "guide bubble over its hole";
    }
    return "?";
}

std::string MMScreenCheck::describe(MMNode* node)
{
    if (node == nullptr) return "(none)";
    std::string out = className(node);
    if (node->getTag() != kMMNodeTagInvalid) out += "#" + std::to_string(node->getTag());
    std::string text = isLabel(node) ? labelText(node) : captionOf(node);
    if (!text.empty()) out += " \"" + shortText(text) + "\"";
    MMRect box;
    if (!buttonBox(node, box)) {
        auto* ttf = dynamic_cast<MMLabelTTF*>(node);
        box = ttf ? worldBox(node, ttf->getTextRect()) : contentBox(node);
    }
    return out + " " + boxText(box);
}

bool MMScreenCheck::shapesBox(MMNode* node, MMRect& world)
{
    auto* shapes = dynamic_cast<MMDrawNode*>(node);
    if (shapes == nullptr || shapes->getBufferCount() == 0) return false;
    const mmV2F_C4B_T2F* points = shapes->getBuffer();
    float x0 = points[0].vertices.x, x1 = x0, y0 = points[0].vertices.y, y1 = y0;
    for (unsigned int i = 1; i < shapes->getBufferCount(); ++i) {
        x0 = std::min(x0, points[i].vertices.x);
        x1 = std::max(x1, points[i].vertices.x);
        y0 = std::min(y0, points[i].vertices.y);
        y1 = std::max(y1, points[i].vertices.y);
    }
    world = worldBox(node, MMRect(x0, y0, x1 - x0, y1 - y0));
    return true;
}

std::string MMScreenCheck::path(MMNode* node)
{
    std::string out;
    for (MMNode* n = node; n; n = n->getParent()) out = className(n) + (out.empty() ? "" : "/") + out;
    return out;
}

namespace {

// The judging of one tree: its entries in draw order, and the frames drawn
// for it on demand.
class Judge {
public:
    Judge(MMNode* root, const MMScreenCheckOptions& options, std::vector<MMScreenFinding>& findings)
        : m_root(root), m_options(options), m_findings(findings), m_collector(options)
    {
        m_collector.collect(root, false, MMRect());
        // The director's overlay is drawn over the whole scene: the player
        // sees it as part of the screen.
        MMNode* overlay = MMDirector::sharedDirector()->getOverlayNode();
        if (overlay != nullptr && root == MMDirector::sharedDirector()->getRunningScene())
            m_collector.collect(overlay, false, MMRect());
    }

    void run()
    {
        labelsOverLabels();
        buttons();
        labels();
        guide();
        textsTooWide();
        dialogsUnderTheOverlay();
        textsOutOfTheirPictures();
        rowsOutOfTheirFrames();
        textsCutByTheirClips();
        textsOverBorders();
        veils();
        bubbles();
        controlsOverBorders();
        figuresUnderEffects();
        captionsTouchingIcons();
        loadingShown();
        picturesCutByTheirStrips();
        effectsOverBorders();
        bordersThroughHeaders();
        figuresWithoutCaptions();
        controlsOutOfTheirViews();
        popupUnveiled();
    }

private:
    const std::vector<Entry>& entries() const { return m_collector.entries; }

    void add(MMScreenFinding::Kind kind, std::vector<MMNode*> nodes, const std::string& detail)
    {
        MMScreenFinding finding;
        finding.kind = kind;
        finding.nodes = nodes;
        finding.text = std::string(MMScreenCheck::kindName(kind)) + ":";
        const bool pair = kind == MMScreenFinding::kLabelsOverlap;
        for (size_t i = 0; i < nodes.size(); ++i) {
            finding.names.push_back(MMScreenCheck::describe(nodes[i]));
            finding.text += (i == 0 ? " " : i == 1 && !pair ? " under " : " and ") + finding.names.back();
            // What lies over the first node: where it comes from.
            if (i > 0 && !pair) finding.text += " of " + tail(MMScreenCheck::path(nodes[i]->getParent()));
        }
        if (!detail.empty()) finding.text += " (" + detail + ")";
        if (!nodes.empty()) finding.text += " at " + MMScreenCheck::path(nodes[0]);
        m_findings.push_back(finding);
    }

    // Whether a finding of `kind` names `node` first.
    bool reported(MMScreenFinding::Kind kind, MMNode* node) const
    {
        for (const MMScreenFinding& finding : m_findings)
            if (finding.kind == kind && !finding.nodes.empty() && finding.nodes[0] == node) return true;
        return false;
    }

    // The frame drawn without any text (drawn once, kept); null without pixels.
    const Frame* textless()
    {
        Pixels* p = pixels();
        if (p == nullptr) return nullptr;
        if (!m_textlessDrawn) {
            m_textlessDrawn = true;
            std::vector<MMNode*> texts;
            for (int i : m_labels) texts.push_back(entries()[i].node);
            m_textlessOk = p->without(texts, m_textless);
        }
        return m_textlessOk ? &m_textless : nullptr;
    }

    Pixels* pixels()
    {
        if (!m_options.probePixels) return nullptr;
        if (!m_pixels) m_pixels.reset(new Pixels(m_root));
        return m_pixels->ready() ? m_pixels.get() : nullptr;
    }

    // Whether a layer that takes a tap at `point` for itself covers the
    // entry there with a picture of its own drawn after it (a popup's dimming
    // or frame, a loading veil, a guide's dimming): what lies under it waits
    // until it goes and is not the player's now. A layer that only blocks
    // taps (a strip's invisible catcher) hides nothing.
    bool waitsUnder(int entry, const MMPoint& point, MMNode* except = nullptr)
    {
        for (const Claim& claim : claimsAt(point, m_options, true)) {
            if (!claim.whole || !claim.swallows || claim.layer == nullptr) continue;
            if (related(claim.layer, except)) continue;
            if (coversWith(claim.layer, entry, point)) return true;
        }
        return false;
    }

    // Whether a layer drawn after the entry takes a tap at `point` for itself
    // (a popup, a loading veil): a button under it waits until it goes.
    bool heldUnder(int entry, const MMPoint& point, MMNode* except = nullptr)
    {
        for (const Claim& claim : claimsAt(point, m_options, true)) {
            if (!claim.whole || !claim.swallows || claim.layer == nullptr) continue;
            if (related(claim.layer, except)) continue;
            if (inOverlay(claim.layer) && !inOverlay(entries()[entry].node)) return true;
            auto found = m_collector.index.find(claim.layer);
            if (found != m_collector.index.end() && entries()[found->second].first > entries()[entry].last) return true;
        }
        return false;
    }

    // Whether one of the two holds the other (`b` null: never).
    static bool related(MMNode* a, MMNode* b)
    {
        if (a == nullptr || b == nullptr) return false;
        for (MMNode* n = a; n; n = n->getParent())
            if (n == b) return true;
        for (MMNode* n = b; n; n = n->getParent())
            if (n == a) return true;
        return false;
    }

    static bool inOverlay(MMNode* node)
    {
        MMNode* overlay = MMDirector::sharedDirector()->getOverlayNode();
        for (MMNode* n = node; n && overlay; n = n->getParent())
            if (n == overlay) return true;
        return false;
    }

    bool coversWith(MMNode* layer, int entry, const MMPoint& point)
    {
        // The director's overlay is a sheet over the whole scene.
        if (inOverlay(layer) && !inOverlay(entries()[entry].node)) return true;
        auto found = m_collector.index.find(layer);
        if (found == m_collector.index.end()) return false;
        const Entry& owner = entries()[found->second];
        for (int j = std::max(owner.first, entries()[entry].last + 1); j <= owner.last; ++j) {
            const Entry& picture = entries()[j];
            if (picture.what == kPicture && picture.box.containsPoint(point)) return true;
        }
        return false;
    }

    // The pictures drawn after entry `self` over `area`, except those inside
    // `own` (its decorations: an icon, a dot) and those of `skip`'s subtree.
    std::vector<int> coversOf(int self, const MMRect& area, const MMRect* own, MMNode* skip)
    {
        std::vector<int> covers;
        const Entry& entry = entries()[self];
        int skipFirst = -1, skipLast = -2;
        if (skip != nullptr) {
            auto found = m_collector.index.find(skip);
            if (found != m_collector.index.end()) {
                skipFirst = entries()[found->second].first;
                skipLast = entries()[found->second].last;
            }
        }
        for (size_t j = static_cast<size_t>(entry.last) + 1; j < entries().size(); ++j) {
            const Entry& picture = entries()[j];
            if (picture.what != kPicture) continue;
            const MMRect both = intersection(picture.box, area);
            if (both.size.width <= 0.5f || both.size.height <= 0.5f) continue;
            if (inSubtree(picture, self)) continue;
            if (static_cast<int>(j) >= skipFirst && static_cast<int>(j) <= skipLast) continue;
            if (own != nullptr && contains(*own, picture.box, m_options.tolerance)) continue;
            covers.push_back(static_cast<int>(j));
        }
        return covers;
    }

    std::vector<MMNode*> nodesOf(const std::vector<int>& list) const
    {
        std::vector<MMNode*> out;
        for (int i : list) out.push_back(entries()[i].node);
        return out;
    }

    // Whether the pictures `covers` hide (hiddenAt) so much of `area` that
    // `self` no longer reads as itself there. Without pixels, any cover hides.
    bool hides(const std::vector<int>& covers, const MMRect& area, float share, MMNode* self)
    {
        if (covers.empty()) return false;
        Pixels* p = pixels();
        if (p == nullptr) return true;
        const Frame* shown = p->shown();
        Frame bare, alone;
        if (shown == nullptr || !p->without(nodesOf(covers), bare) || !p->without({self}, alone)) return true;
        const Area pixelsOf = p->area(area);
        if (pixelsOf.empty()) return false;
        int hidden = 0;
        for (int y = pixelsOf.y0; y < pixelsOf.y1; ++y) {
            for (int x = pixelsOf.x0; x < pixelsOf.x1; ++x) {
                hidden += hiddenAt(*shown, bare, alone, x, y);
            }
        }
        return static_cast<float>(hidden) / static_cast<float>(pixelsOf.count()) >= share;
    }

    // The last three classes of a path ("…/HelpPage/TempleRun/MMNode").
    static std::string tail(const std::string& path)
    {
        size_t cut = path.size();
        for (int i = 0; i < 3 && cut != std::string::npos && cut > 0; ++i) cut = path.rfind('/', cut - 1);
        return cut == std::string::npos || cut == 0 ? path : "…" + path.substr(cut);
    }

    static MMRect centreArea(const MMRect& box)
    {
        const float w = std::max(box.size.width / 3, 2.0f);
        const float h = std::max(box.size.height / 3, 2.0f);
        return MMRect(box.getMidX() - w / 2, box.getMidY() - h / 2, w, h);
    }

    static std::string at(const MMPoint& point)
    {
        char text[64];
        std::snprintf(text, sizeof text, "centre %.0f,%.0f", point.x, point.y);
        return text;
    }

    // ---- texts over texts

    void labelsOverLabels()
    {
        const float tol = m_options.tolerance;
        for (size_t i = 0; i < entries().size(); ++i)
            if (entries()[i].what == kLabel) m_labels.push_back(static_cast<int>(i));
        for (size_t a = 0; a < m_labels.size(); ++a) {
            for (size_t b = a + 1; b < m_labels.size(); ++b) {
                const Entry& lower = entries()[m_labels[a]];
                const Entry& upper = entries()[m_labels[b]];
                const MMRect both = intersection(lower.box, upper.box);
                if (both.size.width <= tol || both.size.height <= tol) continue;
                // The same text a step aside is its shadow.
                if (labelText(lower.node) == labelText(upper.node) &&
                    std::fabs(lower.box.origin.x - upper.box.origin.x) <= 3 &&
                    std::fabs(lower.box.origin.y - upper.box.origin.y) <= 3)
                    continue;
                bool hidden = false;
                for (int j = m_labels[a] + 1; j < m_labels[b] && !hidden; ++j) {
                    hidden = entries()[j].what == kPicture && entries()[j].opacity >= kHidingOpacity &&
                             contains(entries()[j].box, both, 0.5f);
                }
                // Both under a layer that holds the screen (a popup over
                // them both) wait with it: not the player's now.
                if (!hidden && !waitsUnder(m_labels[b], MMPoint(both.getMidX(), both.getMidY())))
                    add(MMScreenFinding::kLabelsOverlap, {lower.node, upper.node}, "");
            }
        }
    }

    // ---- buttons: seen at their centre, reached by a tap there, inside the design area

    void buttons()
    {
        for (const Button& button : m_collector.buttons) {
            std::vector<Claim> claims = claimsAt(button.centre, m_options);
            bool reached = false;
            for (const Claim& claim : claims) reached = reached || claim.target == button.node;
            // Under a popup (or a loading veil) that takes the tap first, a
            // button waits; under another button it is lost.
            const bool waits = !reached && heldUnder(button.entry, button.centre);
            if (!waits) {
                const std::vector<int> covers = coversOf(button.entry, centreArea(button.box), &button.box, nullptr);
                if (hides(covers, centreArea(button.box), kButtonHidden, button.node)) {
                    std::vector<MMNode*> nodes{button.node};
                    for (MMNode* cover : nodesOf(covers)) nodes.push_back(cover);
                    add(MMScreenFinding::kButtonCovered, nodes,
                        at(button.centre) + (reached ? "" : ", where the tap reaches " + reachedText(claims)));
                } else if (!reached) {
                    add(MMScreenFinding::kButtonUnreachable, {button.node},
                        at(button.centre) + ", the tap reaches " + reachedText(claims));
                }
            }
            if (!contains(m_options.designArea, button.box, m_options.tolerance))
                add(MMScreenFinding::kOffScreen, {button.node}, "");
        }
    }

    static std::string reachedText(const std::vector<Claim>& claims)
    {
        if (claims.empty()) return "nothing";
        const Claim& taker = claims.back();
        return MMScreenCheck::describe(taker.target) + " of " + MMScreenCheck::path(taker.layer);
    }

    // ---- texts: hidden by later pictures, or too faint against what is under them

    void labels()
    {
        std::vector<int> judged;
        for (int i : m_labels) {
            const Entry& label = entries()[i];
            if (!hasLetters(labelText(label.node))) continue;
            const MMPoint centre(label.box.getMidX(), label.box.getMidY());
            if (waitsUnder(i, centre)) continue;
            m_seen.push_back(i);
            const std::vector<int> covers = coversOf(i, label.box, nullptr, nullptr);
            if (!covers.empty()) {
                float share = 0;
                if (textHidden(i, covers, share)) {
                    std::vector<MMNode*> nodes{label.node};
                    for (MMNode* cover : nodesOf(covers)) nodes.push_back(cover);
                    char detail[64];
                    std::snprintf(detail, sizeof detail, "%.0f%% of its letters", share * 100);
                    add(MMScreenFinding::kLabelCovered, nodes, detail);
                    continue;
                }
            }
            if (scrolledAway(label)) continue;
            judged.push_back(i);
        }
        contrasts(judged);
        m_judged = judged;
    }

    static bool scrolledAway(const Entry& label)
    {
        const float whole = label.whole.size.width * label.whole.size.height;
        return label.clipped && whole > 0 && label.box.size.width * label.box.size.height < kShownToRead * whole;
    }

    static bool hasLetters(const std::string& text)
    {
        for (char c : text)
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return true;
        return false;
    }

    // Whether `covers` hide enough of the label's letters; `share` the part hidden.
    bool textHidden(int i, const std::vector<int>& covers, float& share)
    {
        share = 1;
        Pixels* p = pixels();
        if (p == nullptr) return true;
        const Frame* shown = p->shown();
        MMNode* label = entries()[i].node;
        std::vector<MMNode*> hidden = nodesOf(covers);
        Frame bare, empty, alone;
        if (shown == nullptr || !p->without(hidden, bare) || !p->without({label}, alone)) return true;
        hidden.push_back(label);
        if (!p->without(hidden, empty)) return true;
        // The letters: where the label changes the picture it is drawn on;
        // those the covers hide are lost.
        const Area area = p->area(entries()[i].box);
        int letters = 0, lost = 0;
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) {
                if (colourChange(bare.at(x, y), empty.at(x, y)) <= kStillShows) continue;
                ++letters;
                lost += hiddenAt(*shown, bare, alone, x, y);
            }
        }
        if (letters == 0) return false;  // shows nothing under the covers either: its contrast tells
        share = static_cast<float>(lost) / static_cast<float>(letters);
        return share >= kTextHidden;
    }

    // How the letters in `area` stand out (`shown`) from the picture drawn
    // without texts (`bare`): the contrast at kContrastPercentile of the
    // pixels the texts change; 1 where they change none.
    static float contrastIn(const Area& area, const Frame& shown, const Frame& bare)
    {
        std::vector<float> ratios;
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) {
                const std::uint8_t* with = shown.at(x, y);
                const std::uint8_t* under = bare.at(x, y);
                if (colourChange(with, under) <= 2) continue;
                ratios.push_back(contrast(luminance(with), luminance(under)));
            }
        }
        if (ratios.empty()) return 1;
        const size_t k = std::min(ratios.size() - 1, static_cast<size_t>(ratios.size() * kContrastPercentile));
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(k), ratios.end());
        return ratios[k];
    }

    // The contrast of every judged text against the picture without texts.
    void contrasts(const std::vector<int>& judged)
    {
        Pixels* p = pixels();
        if (judged.empty() || p == nullptr) return;
        const Frame* shown = p->shown();
        const Frame* withoutTexts = textless();
        if (shown == nullptr || withoutTexts == nullptr) return;
        for (int i : judged) {
            const Area area = p->area(entries()[i].box);
            if (area.empty()) continue;
            const float ratio = contrastIn(area, *shown, *withoutTexts);
            if (ratio < kMinContrast) {
                char detail[64];
                std::snprintf(detail, sizeof detail, "contrast %.2f:1", ratio);
                add(MMScreenFinding::kLowContrast, {entries()[i].node}, detail);
            }
        }
    }

    // ---- the guide's hole on its target

    void guide()
    {
        MMScreenGuide shown;
        if (!m_options.guide || !m_options.guide(shown)) return;
        guidePointer(shown);
        guideHole(shown);
        guideBubble(shown);
        MMNode* button = shown.button;
        char hole[96];
        std::snprintf(hole, sizeof hole, "hole [%.0f,%.0f %.0fx%.0f]", shown.hole.origin.x, shown.hole.origin.y,
                      shown.hole.size.width, shown.hole.size.height);
        auto found = shown.target ? m_collector.index.find(shown.target) : m_collector.index.end();
        if (shown.target == nullptr || !visibleChain(shown.target) || found == m_collector.index.end()) {
            add(MMScreenFinding::kGuideOffTarget, {button},
                std::string(hole) + ", the screen shows nothing the step asks for");
            return;
        }
        const int self = found->second;
        MMRect box;
        if (!buttonBox(shown.target, box) && !(m_options.tappable && m_options.tappable(shown.target, box)))
            box = contentBox(shown.target);
        if (entries()[self].clipped) box = intersection(box, entries()[self].clip);
        const MMPoint centre(box.getMidX(), box.getMidY());
        std::vector<MMNode*> nodes{shown.target};
        if (!shown.hole.containsPoint(centre)) {
            add(MMScreenFinding::kGuideOffTarget, nodes, std::string(hole) + " misses the target's " + at(centre));
            return;
        }
        const std::vector<Claim> claims = claimsAt(centre, m_options);
        bool reached = false;
        for (const Claim& claim : claims) reached = reached || claim.target == button;
        if (!reached) {
            add(MMScreenFinding::kGuideOffTarget, nodes, at(centre) + ", the tap reaches " + reachedText(claims));
            return;
        }
        // The whole of what the guide points at shows: the player is to find
        // it in the hole, not guess it under a bar.
        const std::vector<int> covers = coversOf(self, box, &box, shown.overlay);
        if (hides(covers, box, kTargetHidden, shown.target)) {
            for (MMNode* cover : nodesOf(covers)) nodes.push_back(cover);
            add(MMScreenFinding::kGuideOffTarget, nodes, at(centre) + ", the target is hidden in the hole");
            return;
        }
        if (!contains(m_options.designArea, box, m_options.tolerance))
            add(MMScreenFinding::kGuideOffTarget, nodes, "the target reaches outside the design area");
    }

    // ---- the guide's pointer beside its hole, over nothing else

    bool under(MMNode* node, MMNode* root) const
    {
        for (MMNode* n = node; n && root; n = n->getParent())
            if (n == root) return true;
        return false;
    }

    bool intersects(const MMRect& a, const MMRect& b) const
    {
        const MMRect both = intersection(a, b);
        return both.size.width > m_options.tolerance && both.size.height > m_options.tolerance;
    }

    void guidePointer(const MMScreenGuide& shown)
    {
        MMNode* pointer = shown.pointer;
        auto found = pointer ? m_collector.index.find(pointer) : m_collector.index.end();
        if (found == m_collector.index.end() || entries()[found->second].what != kPicture) return;
        const MMRect drawn = entries()[found->second].box;
        // What else a player could take it to point at: a control or a text
        // of the screen, not the target, not the guide's own, and not one
        // that waits under a popup (beside the guide) which hides it.
        std::vector<std::pair<MMNode*, MMRect>> others;
        for (const Button& button : m_collector.buttons) {
            if (button.node == shown.button || under(button.node, shown.overlay) || under(button.node, shown.target))
                continue;
            if (!intersects(drawn, button.box) || heldUnder(button.entry, button.centre, shown.overlay)) continue;
            others.emplace_back(button.node, button.box);
        }
        for (int i : m_labels) {
            MMNode* label = entries()[i].node;
            const MMRect& box = entries()[i].box;
            if (under(label, shown.overlay) || under(label, shown.target) || !hasLetters(labelText(label))) continue;
            if (!intersects(drawn, box) || waitsUnder(i, MMPoint(box.getMidX(), box.getMidY()), shown.overlay))
                continue;
            others.emplace_back(label, box);
        }
        Pixels* p = pixels();
        const Frame* seen = p != nullptr ? p->shown() : nullptr;
        Frame bare;
        const bool drawnAgain = seen != nullptr && p->without({pointer}, bare);
        for (const auto& other : others) {
            const MMRect both = intersection(drawn, other.second);
            if (both.size.width <= m_options.tolerance || both.size.height <= m_options.tolerance) continue;
            int over = kPointerOverPixels;
            if (drawnAgain) {
                // The pointer's own pixels inside the other's box.
                over = 0;
                const Area area = p->area(both);
                for (int y = area.y0; y < area.y1; ++y)
                    for (int x = area.x0; x < area.x1; ++x) over += colourChange(seen->at(x, y), bare.at(x, y)) > kChanged;
            }
            if (over >= kPointerOverPixels) {
                char detail[96];
                std::snprintf(detail, sizeof detail, "%d of its pixels", over);
                add(MMScreenFinding::kGuidePointerOver, {other.first, pointer}, detail);
            }
        }
    }

    // ---- the guide's hole round its target alone

    // The hole is the round part of the screen the guide leaves lit: another
    // control reaching into it reads as part of what to tap (a button over
    // the target with its lower edge lit). A control round the target (a
    // row whose box holds the hole's middle) is the target's own.
    void guideHole(const MMScreenGuide& shown)
    {
        const MMRect& hole = shown.hole;
        if (hole.size.width <= 0 || hole.size.height <= 0) return;
        const MMPoint middle(hole.getMidX(), hole.getMidY());
        // Round, or drawn oval to its target's height.
        const float rx = hole.size.width / 2;
        const float ry = hole.size.height / 2;
        for (const Button& button : m_collector.buttons) {
            if (button.node == shown.button || under(button.node, shown.overlay) || under(button.node, shown.target) ||
                under(shown.target, button.node) || button.box.containsPoint(middle))
                continue;
            const MMRect both = intersection(hole, button.box);
            if (both.size.width <= m_options.tolerance || both.size.height <= m_options.tolerance) continue;
            if (heldUnder(button.entry, button.centre, shown.overlay)) continue;
            int lit = 0;
            for (float y = std::floor(both.getMinY()) + 0.5f; y < both.getMaxY(); y += 1)
                for (float x = std::floor(both.getMinX()) + 0.5f; x < both.getMaxX(); x += 1)
                    lit += (x - middle.x) * (x - middle.x) / (rx * rx) + (y - middle.y) * (y - middle.y) / (ry * ry) <= 1;
            if (lit >= kPointerOverPixels) {
                char detail[96];
                std::snprintf(detail, sizeof detail, "its hole lights %d points of it", lit);
                add(MMScreenFinding::kGuidePointerOver, {button.node, shown.button}, detail);
            }
        }
    }

    // ---- the guide's speech bubble beside what it lights

    // The bubble speaks of what the hole lights: drawn over the lit ring or
    // over the target, it hides the very thing the player is to find there
    // (the ring's lower edge and a caption under it).
    void guideBubble(const MMScreenGuide& shown)
    {
        MMNode* bubble = shown.bubble;
        auto found = bubble ? m_collector.index.find(bubble) : m_collector.index.end();
        if (found == m_collector.index.end() || !visibleChain(bubble)) return;
        const Entry& self = entries()[found->second];
        bool any = false;
        MMRect drawn;
        for (int j = self.first; j <= self.last; ++j) {
            const Entry& picture = entries()[j];
            if (picture.what != kPicture || picture.opacity < kSeenOpacity || empty(picture.box)) continue;
            drawn = any ? unionOf(drawn, picture.box) : picture.box;
            any = true;
        }
        if (!any) return;
        // The lit ring: the points of the hole's round (or oval) part.
        const MMRect& hole = shown.hole;
        int over = 0;
        if (hole.size.width > 0 && hole.size.height > 0) {
            const MMPoint middle(hole.getMidX(), hole.getMidY());
            const float rx = hole.size.width / 2, ry = hole.size.height / 2;
            const MMRect both = intersection(hole, drawn);
            for (float y = std::floor(both.getMinY()) + 0.5f; y < both.getMaxY(); y += 1)
                for (float x = std::floor(both.getMinX()) + 0.5f; x < both.getMaxX(); x += 1)
                    over += (x - middle.x) * (x - middle.x) / (rx * rx) + (y - middle.y) * (y - middle.y) / (ry * ry) <= 1;
        }
        int onTarget = 0;
        auto target = shown.target ? m_collector.index.find(shown.target) : m_collector.index.end();
        if (target != m_collector.index.end()) {
            const MMRect both = intersection(entries()[target->second].box, drawn);
            if (!empty(both)) onTarget = static_cast<int>(both.size.width * both.size.height);
        }
        if (over < kPointerOverPixels && onTarget < kPointerOverPixels) return;
        char detail[128];
        std::snprintf(detail, sizeof detail, "it covers %d points of the lit hole and %d of the target", over, onTarget);
        std::vector<MMNode*> nodes{bubble};
        if (shown.target != nullptr) nodes.push_back(shown.target);
        add(MMScreenFinding::kGuideBubbleOver, nodes, detail);
    }

    // ---- a dialog of the scene under a window of the director's overlay

    void dialogsUnderTheOverlay()
    {
        if (!m_options.isDialog) return;
        const MMRect& area = m_options.designArea;
        // A window of the overlay dims the whole screen under it (what the
        // overlay shows beside, a floating button, does not).
        MMNode* window = nullptr;
        for (const Entry& entry : entries())
            if (entry.what == kPicture && inOverlay(entry.node) && contains(entry.box, area, 0) &&
                entry.opacity >= kSeenOpacity)
                window = entry.node;
        if (window == nullptr) return;
        for (const Entry& entry : entries()) {
            if (inOverlay(entry.node) || !m_options.isDialog(entry.node)) continue;
            add(MMScreenFinding::kDialogUnderDialog, {entry.node, window}, "two dialogs stack");
        }
    }

    // ---- texts and rows outside their frames

    // A picture as one piece: a nine-slice picture's parts stand for it.
    static bool piece(MMNode* node)
    {
        for (MMNode* n = node ? node->getParent() : nullptr; n != nullptr; n = n->getParent())
            if (dynamic_cast<MMScale9Sprite*>(n) != nullptr) return true;
        return false;
    }
    // The box of what a frame or a row draws (-1 when it draws none), with
    // its subtree's extent in entries.
    bool framePicture(int i, MMRect& box) const
    {
        const Entry& entry = entries()[i];
        if (entry.opacity < kHidingOpacity || piece(entry.node)) return false;
        if (dynamic_cast<MMScale9Sprite*>(entry.node) != nullptr) {
            box = contentBox(entry.node);
            return box.size.width > 0 && box.size.height > 0;
        }
        if (entry.what != kPicture) return false;
        box = entry.whole;
        return true;
    }

    // A text whose middle stands on a picture of its own parent drawn before
    // it, big enough to hold it (a badge, a plate), runs out of it: part of
    // it stands on nothing.
    void textsOutOfTheirPictures()
    {
        const float tol = m_options.tolerance;
        for (int i : m_labels) {
            const Entry& label = entries()[i];
            if (!hasLetters(labelText(label.node)) || label.clipped) continue;
            const MMPoint middle(label.box.getMidX(), label.box.getMidY());
            MMNode* parent = label.node->getParent();
            for (int j = i - 1; j >= 0; --j) {
                MMRect box;
                if (entries()[j].node->getParent() != parent || !framePicture(j, box)) continue;
                if (!box.containsPoint(middle)) continue;
                if (box.size.width >= label.box.size.width && box.size.height >= label.box.size.height &&
                    !contains(box, label.box, tol))
                    add(MMScreenFinding::kOutsideFrame, {label.node, entries()[j].node}, "the text runs out of it");
                break;
            }
        }
    }

    // A list's rows stay inside the frame drawn under the list: a row's
    // picture nearly as wide as the frame or more that reaches past its
    // sides, or into the frame's border (read from the screen drawn
    // without the list), runs out of it. Nor does a row run over the edge
    // of another picture drawn under the list (a footer's border that the
    // list's view reaches over).
    void rowsOutOfTheirFrames()
    {
        const float tol = m_options.tolerance;
        for (size_t s = 0; s < entries().size(); ++s) {
            auto* scroll = dynamic_cast<MMScrollView*>(entries()[s].node);
            if (scroll == nullptr) continue;
            const Entry& list = entries()[s];
            MMRect view = scroll->getViewRect();
            // A list scrolled out of an outer one's view (a hub's other page) is not there.
            if (list.clipped && !intersects(view, list.clip)) continue;
            if (list.clipped) view = intersection(view, list.clip);
            const MMPoint middle(view.getMidX(), view.getMidY());
            int frame = -1;
            MMRect frameBox;
            for (int j = list.first - 1; j >= 0; --j) {
                MMRect box;
                if (!framePicture(j, box)) continue;
                if (!box.containsPoint(middle) || box.size.height < view.size.height / 2) continue;
                if (box.size.width < view.size.width / 2) continue;
                frame = j;
                frameBox = box;
                break;
            }
            struct Row {
                int entry;
                MMRect box;    // its picture
                MMRect shown;  // the part in view
            };
            std::vector<Row> rows;
            for (int j = list.first; j <= list.last; ++j) {
                MMRect row;
                if (!framePicture(j, row) || !intersects(row, view)) continue;
                if (frame >= 0 ? row.size.width < frameBox.size.width * 0.9f : row.size.width < view.size.width * 0.9f)
                    continue;
                rows.push_back({j, row, intersection(row, view)});
            }
            std::vector<int> reported;
            auto report = [&](int row, int under, const char* detail) {
                if (std::find(reported.begin(), reported.end(), row) != reported.end()) return;
                // A row's tap area that the art leaves clear is no picture of it.
                if (!drawsPixels(row)) return;
                reported.push_back(row);
                add(MMScreenFinding::kOutsideFrame, {entries()[row].node, entries()[under].node}, detail);
            };
            if (frame < 0) continue;
            // A picture as wide as the screen is the list's ground: its sides are the screen's.
            const bool ground = frameBox.size.width >= m_options.designArea.size.width - 2 * tol;
            std::vector<std::pair<int, MMRect>> shown;
            for (const Row& row : rows) {
                shown.emplace_back(row.entry, row.shown);
                if (!ground && (row.box.getMinX() < frameBox.getMinX() - tol || row.box.getMaxX() > frameBox.getMaxX() + tol))
                    report(row.entry, frame, "the row runs out of it");
            }
            // A nine-slice frame draws its border along its edges.
            if (dynamic_cast<MMScale9Sprite*>(entries()[frame].node) != nullptr)
                rowsIntoTheBorder(s, frame, frameBox, view, shown, report);
            rowsOverEdges(frame, list, view, shown, report);
        }
    }

    // The rows (`rows`, their parts in view) of the list `s` that reach into
    // the left or right border of its frame.
    void rowsIntoTheBorder(size_t s, int frame, const MMRect& frameBox, const MMRect& view,
                           const std::vector<std::pair<int, MMRect>>& rows,
                           const std::function<void(int, int, const char*)>& report)
    {
        Pixels* p = pixels();
        if (p == nullptr || rows.empty()) return;
        Frame bare;
        if (!p->without({entries()[s].node}, bare)) return;
        const Area frameArea = p->area(frameBox);
        const Area middle = p->area(MMRect(view.getMidX(), view.getMidY(), 1, 1));
        if (middle.empty()) return;
        const std::uint8_t* fill = bare.at(middle.x0, middle.y0);
        for (const auto& row : rows) {
            const Area shown = p->area(row.second);
            if (shown.empty()) continue;
            const int left = frameArea.x0 + borderDepth(bare, frameArea, 0, shown.y0, shown.y1, fill);
            const int right = frameArea.x1 - borderDepth(bare, frameArea, 1, shown.y0, shown.y1, fill);
            if (left > frameArea.x0 && shown.x0 < left - 1) report(row.first, frame, "the row runs over its border");
            else if (right < frameArea.x1 && shown.x1 > right + 1) report(row.first, frame, "the row runs over its border");
        }
    }

    // The rows of a list that run over an edge of a picture drawn under the
    // list, over its frame (`frame`), which the list's view reaches over (the
    // picture lies partly in view).
    void rowsOverEdges(int frame, const Entry& list, const MMRect& view,
                       const std::vector<std::pair<int, MMRect>>& rows,
                       const std::function<void(int, int, const char*)>& report)
    {
        const float tol = m_options.tolerance;
        const int listIndex = m_collector.index[list.node];
        for (int j = list.first - 1; j > frame; --j) {
            MMRect box;
            if (!framePicture(j, box) || inSubtree(entries()[j], listIndex)) continue;
            if (!intersects(box, view) || contains(box, view, tol) || !drawsPixels(j)) continue;
            for (const auto& row : rows) {
                const MMRect& r = row.second;
                const MMRect both = intersection(r, box);
                if (both.size.width <= tol || both.size.height <= tol) continue;
                // An edge of the picture that crosses the row's part in view.
                const bool across = (box.getMinY() > r.getMinY() + tol && box.getMinY() < r.getMaxY() - tol) ||
                                    (box.getMaxY() > r.getMinY() + tol && box.getMaxY() < r.getMaxY() - tol) ||
                                    (box.getMinX() > r.getMinX() + tol && box.getMinX() < r.getMaxX() - tol) ||
                                    (box.getMaxX() > r.getMinX() + tol && box.getMaxX() < r.getMaxX() - tol);
                if (across) report(row.first, j, "the row runs over the edge of a picture under the list");
            }
        }
    }

    // Whether the picture of entry `j` shows on the screen: drawing it out
    // changes some of the pixels of its box (art left clear, or a picture
    // hidden under another, changes none). Without pixels, it shows.
    bool drawsPixels(int j)
    {
        auto known = m_draws.find(j);
        if (known != m_draws.end()) return known->second;
        Pixels* p = pixels();
        const Frame* shown = p ? p->shown() : nullptr;
        Frame without;
        bool draws = true;
        if (shown != nullptr && p->without({entries()[j].node}, without)) {
            const Area area = p->area(entries()[j].box);
            int changed = 0;
            for (int y = area.y0; y < area.y1; ++y)
                for (int x = area.x0; x < area.x1; ++x) changed += colourChange(shown->at(x, y), without.at(x, y)) > 2;
            draws = changed * 100 >= area.count();
        }
        m_draws[j] = draws;
        return draws;
    }

    // ---- texts a clip cuts for good

    // Whether `clipper` scrolls its content along each axis: a list whose
    // content is longer than its view brings a cut text into view by a scroll.
    void scrollAxes(MMNode* clipper, bool& horizontal, bool& vertical) const
    {
        horizontal = vertical = false;
        if (auto* scroll = dynamic_cast<MMScrollView*>(clipper)) {
            const MMSize view = scroll->getViewSize();
            const MMSize content = scroll->getContainer() ? scroll->getContainer()->getContentSize() : view;
            const MMScrollViewDirection direction = scroll->getDirection();
            horizontal = direction != kMMScrollViewDirectionVertical && content.width > view.width + 0.5f;
            vertical = direction != kMMScrollViewDirectionHorizontal && content.height > view.height + 0.5f;
        } else if (auto* widget = dynamic_cast<ui::ScrollView*>(clipper)) {
            const MMSize view = widget->getSize();
            const MMSize content = widget->getInnerContainerSize();
            const ui::SCROLLVIEW_DIR direction = widget->getDirection();
            horizontal = (direction == ui::kScrollDirHorizontal || direction == ui::kScrollDirBoth) &&
                         content.width > view.width + 0.5f;
            vertical = (direction == ui::kScrollDirVertical || direction == ui::kScrollDirBoth) &&
                       content.height > view.height + 0.5f;
        } else if (m_options.scrollsOf) {
            m_options.scrollsOf(clipper, horizontal, vertical);
        }
    }

    // A text its clip cuts where no scroll of the list brings the rest into
    // view: past a vertical list's sides, or in a view that does not scroll.
    void textsCutByTheirClips()
    {
        const float tol = m_options.tolerance;
        for (int i : m_seen) {
            const Entry& label = entries()[i];
            if (!label.clipped || label.clipper == nullptr) continue;
            const MMRect& whole = label.whole;
            const MMRect& clip = label.clip;
            const bool cutX = whole.getMinX() < clip.getMinX() - tol || whole.getMaxX() > clip.getMaxX() + tol;
            const bool cutY = whole.getMinY() < clip.getMinY() - tol || whole.getMaxY() > clip.getMaxY() + tol;
            if (!cutX && !cutY) continue;
            bool horizontal = false, vertical = false;
            scrollAxes(label.clipper, horizontal, vertical);
            if ((cutX && !horizontal) || (cutY && !vertical))
                add(MMScreenFinding::kTextCut, {label.node, label.clipper}, "the clip " + boxText(clip) + " cuts it");
        }
    }

    // ---- texts against or over their frame's border

    // The pixels of a text's letters: where it changes the frame without texts.
    Area inkOf(int i, const Frame& shown, const Frame& bare)
    {
        return changedIn(pixels()->area(entries()[i].box), shown, bare);
    }

    // The box of the pixels of `area` where `shown` differs from `bare`
    // (empty where none does).
    static Area changedIn(const Area& area, const Frame& shown, const Frame& bare)
    {
        Area ink;
        ink.x0 = area.x1;
        ink.y0 = area.y1;
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
                if (colourChange(shown.at(x, y), bare.at(x, y)) <= kStillShows) continue;
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1);
                ink.y1 = std::max(ink.y1, y + 1);
            }
        return ink;
    }

    // How deep (pixels) the border of the picture drawn in `frame` reaches
    // inward from its `side` (0 left, 1 right, 2 bottom, 3 top) of `area`, on
    // the line across it at `along`: the innermost pixel within reach that
    // differs from `fill`, the colour inside it. 0: no border there.
    static int depthAt(const Frame& frame, const Area& area, int side, int along, const std::uint8_t* fill)
    {
        int depth = 0;
        for (int d = 0; d < kBorderReach; ++d) {
            const int x = side == 0 ? area.x0 + d : side == 1 ? area.x1 - 1 - d : along;
            const int y = side == 2 ? area.y0 + d : side == 3 ? area.y1 - 1 - d : along;
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) break;
            if (colourChange(frame.at(x, y), fill) > kStillShows) depth = d + 1;
        }
        return depth;
    }

    // The same along a quarter, the middle and three quarters of the span
    // [from, to): a border runs straight along its side, so lines that find
    // it at depths differing by more than a pixel found something else
    // (what a translucent picture lets show), and there is no border.
    static int borderDepth(const Frame& frame, const Area& area, int side, int from, int to, const std::uint8_t* fill)
    {
        const int span = std::max(1, to - from);
        int least = kBorderReach + 1, most = -1;
        for (int k = 1; k <= 3; ++k) {
            const int depth = depthAt(frame, area, side, from + span * k / 4, fill);
            least = std::min(least, depth);
            most = std::max(most, depth);
        }
        return most - least <= 1 ? most : 0;
    }

    // The room (pixels) between a box of pixels `inner` and the inside of
    // the border of the picture `outer` drawn in `frame`, on its nearest
    // side (`side` set to it): negative when `inner` reaches into the
    // border or past it.
    static int roomInside(const Frame& frame, const Area& outer, const Area& inner, const std::uint8_t* fill, int& side)
    {
        const int room[4] = {
            inner.x0 - (outer.x0 + borderDepth(frame, outer, 0, inner.y0, inner.y1, fill)),
            outer.x1 - borderDepth(frame, outer, 1, inner.y0, inner.y1, fill) - inner.x1,
            inner.y0 - (outer.y0 + borderDepth(frame, outer, 2, inner.x0, inner.x1, fill)),
            outer.y1 - borderDepth(frame, outer, 3, inner.x0, inner.x1, fill) - inner.y1,
        };
        side = static_cast<int>(std::min_element(room, room + 4) - room);
        return room[side];
    }

    // Whether the picture `ground` draws pixels of its own (drawing the
    // frame `bare`, drawn without `others`, without it too changes them)
    // over most of the band of `area` on its `side` beside the pixels `ink`
    // of what stands on it, where its border would be: a picture the art
    // leaves clear (a tap area) has no border.
    bool drawsAt(MMNode* ground, const std::vector<MMNode*>& others, const Frame& bare, const Area& area, int side,
                 const Area& ink)
    {
        Pixels* p = pixels();
        std::vector<MMNode*> hidden{ground};
        hidden.insert(hidden.end(), others.begin(), others.end());
        Frame without;
        if (!p->without(hidden, without)) return false;
        Area band = area;
        if (side == 0) band.x1 = std::min(area.x1, area.x0 + kBorderReach);
        if (side == 1) band.x0 = std::max(area.x0, area.x1 - kBorderReach);
        if (side == 2) band.y1 = std::min(area.y1, area.y0 + kBorderReach);
        if (side == 3) band.y0 = std::max(area.y0, area.y1 - kBorderReach);
        if (side < 2) {
            band.y0 = std::max(band.y0, ink.y0);
            band.y1 = std::min(band.y1, ink.y1);
        } else {
            band.x0 = std::max(band.x0, ink.x0);
            band.x1 = std::min(band.x1, ink.x1);
        }
        band.x0 = std::max(band.x0, 0);
        band.y0 = std::max(band.y0, 0);
        band.x1 = std::min(band.x1, bare.width);
        band.y1 = std::min(band.y1, bare.height);
        if (band.empty()) return false;
        int drawn = 0;
        for (int y = band.y0; y < band.y1; ++y)
            for (int x = band.x0; x < band.x1; ++x) drawn += colourChange(bare.at(x, y), without.at(x, y)) > 2;
        return drawn * 2 >= band.count();
    }

    // What stands at `point` stands on the last picture drawn before entry
    // `before` that holds the point (its box in `box`); -1 when none does.
    int groundAt(int before, const MMPoint& point, MMRect& box) const
    {
        for (int j = before - 1; j >= 0; --j)
            if (framePicture(j, box) && box.containsPoint(point)) return j;
        return -1;
    }

    // A text that stands on a frame (the last picture drawn before it that
    // holds its middle, as large as the text or more) keeps its letters
    // clear of the frame's border: one that touches the border, crosses it
    // or runs past the frame's edge is a finding. A text on a picture
    // smaller than itself (a bar, a badge) or on a translucent colour stands
    // on no frame.
    void textsOverBorders()
    {
        Pixels* p = pixels();
        const Frame* shown = p ? p->shown() : nullptr;
        const Frame* bare = textless();
        if (shown == nullptr || bare == nullptr) return;
        for (int i : m_judged) {
            const Entry& label = entries()[i];
            const MMPoint middle(label.box.getMidX(), label.box.getMidY());
            MMRect box;
            const int ground = groundAt(i, middle, box);
            if (ground < 0 || reported(MMScreenFinding::kOutsideFrame, label.node)) continue;
            if (box.size.width < label.box.size.width || box.size.height < label.box.size.height) continue;
            if (dynamic_cast<MMLayerColor*>(entries()[ground].node) && entries()[ground].opacity < kVeilOpacity) continue;
            const Area ink = inkOf(i, *shown, *bare);
            if (ink.empty()) continue;
            const Area frame = p->area(box);
            const std::uint8_t* fill = bare->at((ink.x0 + ink.x1) / 2, (ink.y0 + ink.y1) / 2);
            int side = 0;
            const int room = roomInside(*bare, frame, ink, fill, side);
            if (room >= kClearance || !drawsAt(entries()[ground].node, nodesOf(m_labels), *bare, frame, side, ink))
                continue;
            char detail[64];
            if (room >= 0)
                std::snprintf(detail, sizeof detail, "%d px from the border", room);
            else
                std::snprintf(detail, sizeof detail, "%d px into or past the border", -room);
            add(MMScreenFinding::kTextOverBorder, {label.node, entries()[ground].node}, detail);
        }
    }

    // ---- controls over their frame's border

    // The room (pixels) between a box of pixels `inner` and the inside of
    // the border of the frame `outer` (`box` in world points) drawn in
    // `frame`, on its nearest side that shows on the screen (`side` set to
    // it): negative when `inner` reaches into the border or past it. A
    // side off the screen shows no border (kBorderReach when none shows).
    int roomInShownSides(const Frame& frame, const Area& outer, const MMRect& box, const Area& inner,
                         const std::uint8_t* fill, int& side) const
    {
        const MMRect& screen = m_options.designArea;
        const float tol = m_options.tolerance;
        const bool shows[4] = {box.getMinX() >= screen.getMinX() - tol, box.getMaxX() <= screen.getMaxX() + tol,
                               box.getMinY() >= screen.getMinY() - tol, box.getMaxY() <= screen.getMaxY() + tol};
        int least = kBorderReach;
        side = -1;
        for (int s = 0; s < 4; ++s) {
            if (!shows[s]) continue;
            const int depth = s < 2 ? borderDepth(frame, outer, s, inner.y0, inner.y1, fill)
                                    : borderDepth(frame, outer, s, inner.x0, inner.x1, fill);
            const int room = s == 0   ? inner.x0 - (outer.x0 + depth)
                             : s == 1 ? outer.x1 - depth - inner.x1
                             : s == 2 ? inner.y0 - (outer.y0 + depth)
                                      : outer.y1 - depth - inner.y1;
            if (side < 0 || room < least) {
                least = room;
                side = s;
            }
        }
        return least;
    }

    // Whether the pixels `inner` reach the outer edge of the frame `outer`
    // (`box` in world points) on a side that shows on the screen, or pass it.
    bool reachesEdge(const MMRect& box, const Area& outer, const Area& inner) const
    {
        const MMRect& screen = m_options.designArea;
        const float tol = m_options.tolerance;
        return (box.getMinX() >= screen.getMinX() - tol && inner.x0 <= outer.x0 + 1) ||
               (box.getMaxX() <= screen.getMaxX() + tol && inner.x1 >= outer.x1 - 1) ||
               (box.getMinY() >= screen.getMinY() - tol && inner.y0 <= outer.y0 + 1) ||
               (box.getMaxY() <= screen.getMaxY() + tol && inner.y1 >= outer.y1 - 1);
    }

    // A control (a tab, a button) that stands inside a frame, the last
    // picture drawn before it that holds its centre and is larger than it
    // by a border's reach on every side (the screen's frame, a panel's),
    // keeps its picture out of the frame's border: one that runs into the
    // border is cut by it or lies half under it. A control that covers the
    // border out to the frame's edge, or pokes out past it, on some side (a
    // close button on a corner) is meant to stand over the frame's edge,
    // and so is one whose centre lies on the border.
    void controlsOverBorders()
    {
        Pixels* p = pixels();
        const Frame* bare = textless();
        if (bare == nullptr) return;
        MMScreenGuide guide;
        const bool guided = m_options.guide && m_options.guide(guide);
        const float reach = kBorderReach + m_options.tolerance;
        for (const Button& button : m_collector.buttons) {
            const Entry& control = entries()[button.entry];
            // The guide's button over its hole is the guide's, not the screen's.
            if (guided && under(button.node, guide.overlay)) continue;
            MMRect box;
            const int ground = groundAt(control.first, button.centre, box);
            if (ground < 0 || box.size.width < button.box.size.width + 2 * reach ||
                box.size.height < button.box.size.height + 2 * reach)
                continue;
            // Only a control within reach of the frame's edges can touch its border.
            if (button.box.getMinX() > box.getMinX() + reach && button.box.getMaxX() < box.getMaxX() - reach &&
                button.box.getMinY() > box.getMinY() + reach && button.box.getMaxY() < box.getMaxY() - reach)
                continue;
            if (heldUnder(button.entry, button.centre)) continue;
            // The control's own pixels, and the frame under it, without texts.
            std::vector<MMNode*> hidden = nodesOf(m_labels);
            hidden.push_back(button.node);
            Frame without;
            if (!p->without(hidden, without)) continue;
            // A tap area the art leaves clear draws nothing the border could cut.
            const Area hit = p->area(button.box);
            const Area ink = changedIn(hit, *bare, without);
            if (ink.count() * 4 < hit.count()) continue;
            const Area frame = p->area(box);
            const Area middle = p->area(MMRect(button.centre.x, button.centre.y, 1, 1));
            if (middle.empty()) continue;
            const std::uint8_t* fill = without.at(middle.x0, middle.y0);
            int side = 0;
            const int room = roomInShownSides(without, frame, box, ink, fill, side);
            int centreSide = 0;
            if (room >= kClearance || roomInShownSides(without, frame, box, middle, fill, centreSide) < 0) continue;
            if (reachesEdge(box, frame, ink)) continue;
            hidden.push_back(entries()[ground].node);
            if (!drawsAt(entries()[ground].node, hidden, without, frame, side, ink)) continue;
            static const char* const kSides[4] = {"left", "right", "bottom", "top"};
            char detail[96];
            if (room >= 0) {
                // Up against the border with less room than a text must keep:
                // it reads as pressed into the row's edge. A frame's side on
                // the screen's edge (the bars', a full-screen popup's) is the
                // screen's own edge, where a control may sit close.
                const MMRect& screen = m_options.designArea;
                const float tol = m_options.tolerance;
                const bool atScreenEdge = side == 0   ? box.getMinX() <= screen.getMinX() + tol
                                          : side == 1 ? box.getMaxX() >= screen.getMaxX() - tol
                                          : side == 2 ? box.getMinY() <= screen.getMinY() + tol
                                                      : box.getMaxY() >= screen.getMaxY() - tol;
                // A row's end: its left or right side (above and below a
                // control, a row's picture often leaves little room by design),
                // of a row that a list shows (a panel's corner button is its own).
                if (atScreenEdge || side > 1 || !entries()[ground].clipped) continue;
                std::snprintf(detail, sizeof detail, "%d px from its %s border", room, kSides[side]);
                add(MMScreenFinding::kControlFlush, {button.node, entries()[ground].node}, detail);
                continue;
            }
            std::snprintf(detail, sizeof detail, "%d px into or past its %s border", -room, kSides[side]);
            add(MMScreenFinding::kControlOverBorder, {button.node, entries()[ground].node}, detail);
        }
    }

    // ---- figures under effects

    // An effect (an armature, particles) draws pictures of its own that the
    // node tree does not hold: the box they take, in world points.
    bool effectBox(int j, MMRect& box) const
    {
        MMNode* node = entries()[j].node;
        if (auto* armature = dynamic_cast<MMArmature*>(node)) {
            box = armature->boundingBox();
            if (node->getParent() != nullptr)
                box = MMRectApplyAffineTransform(box, node->getParent()->nodeToWorldTransform());
        } else if (dynamic_cast<MMParticleSystem*>(node) != nullptr) {
            // Particles fly where they will.
            box = m_options.designArea;
        } else {
            return false;
        }
        if (entries()[j].clipped) box = intersection(box, entries()[j].clip);
        return !empty(box);
    }

    // A text an effect drawn after it (a glow, a ring) hides in part or
    // washes out: of the letters it shows without the effect (where it
    // changes the picture drawn without texts), a fifth or more no longer
    // stand out from what is under them with the effect over them (the
    // effect's own pixels take their place), or the text stands out 3:1
    // without the effect and less with it. The player reads a half figure
    // while the effect plays; the text is not faint of its own, so the
    // finding names the effect instead.
    void figuresUnderEffects()
    {
        Pixels* p = pixels();
        const Frame* shown = p ? p->shown() : nullptr;
        const Frame* bare = textless();
        if (shown == nullptr || bare == nullptr) return;
        for (size_t e = 0; e < entries().size(); ++e) {
            MMRect box;
            if (!effectBox(static_cast<int>(e), box)) continue;
            std::vector<int> under;
            for (int i : m_judged)
                if (i < static_cast<int>(e) && intersects(entries()[i].box, box)) under.push_back(i);
            if (under.empty()) continue;
            MMNode* effect = entries()[e].node;
            std::vector<MMNode*> hidden = nodesOf(m_labels);
            hidden.push_back(effect);
            Frame without, neither;
            if (!p->without({effect}, without) || !p->without(hidden, neither)) continue;
            for (int i : under) {
                const Area area = p->area(entries()[i].box);
                int letters = 0, lost = 0;
                for (int y = area.y0; y < area.y1; ++y)
                    for (int x = area.x0; x < area.x1; ++x) {
                        if (colourChange(without.at(x, y), neither.at(x, y)) <= kStillShows) continue;
                        ++letters;
                        lost += colourChange(shown->at(x, y), bare->at(x, y)) <= kStillShows;
                    }
                if (letters == 0) continue;
                const float withIt = contrastIn(area, *shown, *bare);
                const float withoutIt = contrastIn(area, without, neither);
                const bool washed = withIt < kMinContrast && withoutIt >= kMinContrast;
                if (lost < kTextHidden * static_cast<float>(letters) && !washed) continue;
                MMNode* text = entries()[i].node;
                m_findings.erase(std::remove_if(m_findings.begin(), m_findings.end(),
                                                [text](const MMScreenFinding& finding) {
                                                    return finding.kind == MMScreenFinding::kLowContrast &&
                                                           finding.nodes[0] == text;
                                                }),
                                 m_findings.end());
                char detail[96];
                std::snprintf(detail, sizeof detail, "%.0f%% of its letters lost, contrast %.2f:1, %.2f:1 without it",
                              100.0f * lost / letters, withIt, withoutIt);
                add(MMScreenFinding::kUnderEffect, {text, effect}, detail);
            }
        }
    }

    // ---- captions touching their icons

    // A picture that reads as an icon (an item's, a portrait, a badge): a
    // picture of its own, no larger than kIconSide and not much longer one
    // way than the other (a frame, a bar or a strip is none).
    bool iconPicture(int j, MMRect& box) const
    {
        if (!framePicture(j, box)) return false;
        const float longer = std::max(box.size.width, box.size.height);
        const float shorter = std::min(box.size.width, box.size.height);
        return shorter > 0 && longer <= kIconSide && longer <= shorter * kIconAspect;
    }

    // A caption beside, over or under an icon (an item's name and count,
    // a tier's last line over its award) keeps clear of it: letters closer
    // than kCaptionGap to the icon's drawn pixels, or over them, read as
    // part of the picture. A text that stands on the icon (its middle on
    // it: a count in its corner, a badge) is its own finding's affair.
    void captionsTouchingIcons()
    {
        Pixels* p = pixels();
        const Frame* shown = p ? p->shown() : nullptr;
        const Frame* bare = textless();
        if (shown == nullptr || bare == nullptr) return;
        for (int i : m_judged) {
            const Entry& label = entries()[i];
            const MMPoint middle(label.box.getMidX(), label.box.getMidY());
            const Area ink = inkOf(i, *shown, *bare);
            if (ink.empty()) continue;
            const Area letters = p->area(label.box);
            MMRect groundBox;
            const int ground = groundAt(i, middle, groundBox);
            for (size_t j = 0; j < entries().size(); ++j) {
                MMRect box;
                if (static_cast<int>(j) == i || !iconPicture(static_cast<int>(j), box)) continue;
                if (box.containsPoint(middle) || box.size.height < label.box.size.height) continue;
                const Area icon = p->area(entries()[j].box);
                if (distance(icon, letters) >= kCaptionGap) continue;
                // A text on a plate laid over the icon (a figure on a bar
                // across a portrait) stands on the plate, not beside the icon.
                if (ground > static_cast<int>(j)) continue;
                // The icon's own pixels: drawing the screen without it changes them.
                std::vector<MMNode*> hidden = nodesOf(m_labels);
                hidden.push_back(entries()[j].node);
                Frame without;
                if (!p->without(hidden, without)) continue;
                const Area drawn = changedIn(icon, *bare, without);
                if (drawn.empty()) continue;
                const int gap = distance(drawn, ink);
                if (gap >= kCaptionGap) continue;
                char detail[64];
                if (gap < 0)
                    std::snprintf(detail, sizeof detail, "its letters reach over it");
                else
                    std::snprintf(detail, sizeof detail, "%d px from it", gap);
                add(MMScreenFinding::kCaptionTouchesIcon, {label.node, entries()[j].node}, detail);
                break;
            }
        }
    }

    // The distance (pixels) between two boxes of pixels, along the axis
    // they stand apart on the most; negative when they overlap.
    static int distance(const Area& a, const Area& b)
    {
        const int dx = std::max(a.x0 - b.x1, b.x0 - a.x1);
        const int dy = std::max(a.y0 - b.y1, b.y0 - a.y1);
        return std::max(dx, dy);
    }

    // ---- a loading indicator on the screen

    // The screen as a player sees it is the one he can use: while a loading
    // indicator turns over it, what it holds back is not yet his.
    void loadingShown()
    {
        if (!m_options.isLoading) return;
        for (const Entry& entry : entries())
            if (entry.what == kPicture && m_options.isLoading(entry.node))
                add(MMScreenFinding::kLoadingShown, {entry.node}, "the screen still waits");
    }

    // ---- pictures a strip's ends cut for good

    // The content a clip scrolls: the clipper's child that holds `node`
    // (a scroll view's container), its world box in `box`.
    static bool contentOf(MMNode* clipper, MMNode* node, MMRect& box)
    {
        MMNode* child = node;
        while (child != nullptr && child->getParent() != clipper) child = child->getParent();
        if (child == nullptr || child == node) return false;
        const MMSize& size = child->getContentSize();
        if (size.width <= 0 || size.height <= 0) return false;
        box = contentBox(child);
        return true;
    }

    // A picture in a strip or list that reaches past the ends of the
    // content along the axis it scrolls, or runs along when too short to
    // scroll (a highlight wider than its icon's slot, at the first or the
    // last icon): no scroll brings that part into view, the clip cuts it
    // for good.
    void picturesCutByTheirStrips()
    {
        const float tol = m_options.tolerance;
        for (const Entry& entry : entries()) {
            if (entry.what != kPicture || !entry.clipped || entry.clipper == nullptr) continue;
            // A row already out of its frame has its finding.
            if (reported(MMScreenFinding::kOutsideFrame, entry.node)) continue;
            const MMRect& whole = entry.whole;
            const MMRect& clip = entry.clip;
            MMRect content;
            if (!contentOf(entry.clipper, entry.node, content)) continue;
            bool horizontal = false, vertical = false;
            scrollAxes(entry.clipper, horizontal, vertical);
            // A strip too short to scroll still runs its way: the way a list
            // is set to scroll, else along its longer side.
            bool alongX = horizontal || (!vertical && content.size.width >= content.size.height);
            bool alongY = vertical || (!horizontal && content.size.height > content.size.width);
            if (auto* scroll = dynamic_cast<MMScrollView*>(entry.clipper)) {
                alongX = scroll->getDirection() != kMMScrollViewDirectionVertical;
                alongY = scroll->getDirection() != kMMScrollViewDirectionHorizontal;
            } else if (auto* widget = dynamic_cast<ui::ScrollView*>(entry.clipper)) {
                alongX = widget->getDirection() != ui::kScrollDirVertical;
                alongY = widget->getDirection() != ui::kScrollDirHorizontal;
            }
            // A clip's side on the screen's edge: the screen cuts there, not the strip.
            const MMRect& screen = m_options.designArea;
            const bool pastX = alongX && ((whole.getMinX() < content.getMinX() - tol &&
                                           whole.getMinX() < clip.getMinX() - tol &&
                                           clip.getMinX() > screen.getMinX() + tol) ||
                                          (whole.getMaxX() > content.getMaxX() + tol &&
                                           whole.getMaxX() > clip.getMaxX() + tol &&
                                           clip.getMaxX() < screen.getMaxX() - tol));
            const bool pastY = alongY && ((whole.getMinY() < content.getMinY() - tol &&
                                           whole.getMinY() < clip.getMinY() - tol &&
                                           clip.getMinY() > screen.getMinY() + tol) ||
                                          (whole.getMaxY() > content.getMaxY() + tol &&
                                           whole.getMaxY() > clip.getMaxY() + tol &&
                                           clip.getMaxY() < screen.getMaxY() - tol));
            if (!pastX && !pastY) continue;
            add(MMScreenFinding::kPictureCut, {entry.node, entry.clipper},
                "its content " + boxText(content) + " ends inside it; the clip " + boxText(clip) + " cuts it");
        }
    }

    // ---- effects over borders

    // The pixels of `area` where two frames differ.
    static int changedCount(const Area& area, const Frame& a, const Frame& b)
    {
        int count = 0;
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) count += colourChange(a.at(x, y), b.at(x, y)) > kStillShows;
        return count;
    }

    // The band of `area` along its `side` (0 left, 1 right, 2 bottom, 3
    // top), `depth` pixels deep: where a frame's border lies.
    static Area band(const Area& area, int side, int depth)
    {
        Area b = area;
        if (side == 0) b.x1 = std::min(area.x1, area.x0 + depth);
        if (side == 1) b.x0 = std::max(area.x0, area.x1 - depth);
        if (side == 2) b.y1 = std::min(area.y1, area.y0 + depth);
        if (side == 3) b.y0 = std::max(area.y0, area.y1 - depth);
        return b;
    }

    // An effect played around a control (a glow ring) keeps to its own
    // place: one whose middle lies outside a frame or bar drawn before it
    // (the player bar beside a glowing button) and that changes the pixels
    // of that picture's border band runs over its border.
    void effectsOverBorders()
    {
        Pixels* p = pixels();
        const Frame* shown = p ? p->shown() : nullptr;
        if (shown == nullptr) return;
        for (size_t e = 0; e < entries().size(); ++e) {
            MMRect box;
            if (!effectBox(static_cast<int>(e), box) || dynamic_cast<MMArmature*>(entries()[e].node) == nullptr)
                continue;
            const MMPoint middle(box.getMidX(), box.getMidY());
            // The control it plays round: a ring or glow is a control's (a
            // banner played over a panel's head is a picture of its own).
            const Button* host = nullptr;
            for (const Button& button : m_collector.buttons)
                if (button.box.containsPoint(middle)) host = &button;
            Frame without;
            bool drawn = false;
            for (size_t j = 0; j < e; ++j) {
                MMRect frameBox;
                if (!framePicture(static_cast<int>(j), frameBox) || frameBox.containsPoint(middle)) continue;
                if (!intersects(frameBox, box) || contains(box, frameBox, 0)) continue;
                // A frame or bar: longer than the effect one way at least.
                if (frameBox.size.width <= box.size.width && frameBox.size.height <= box.size.height) continue;
                // A control set over the frame's edge on purpose (a button on
                // a card's lower edge) takes its glow there with it.
                if (host == nullptr || intersects(host->box, frameBox)) continue;
                if (!drawn && !(drawn = p->without({entries()[e].node}, without))) break;
                const Area frame = p->area(frameBox);
                // The side of the frame that faces the effect's middle.
                const int side = middle.x < frameBox.getMinX()   ? 0
                                 : middle.x > frameBox.getMaxX() ? 1
                                 : middle.y < frameBox.getMinY() ? 2
                                                                 : 3;
                const Area border = band(frame, side, kBorderReach);
                const Area under = intersectionOf(border, p->area(box));
                if (under.empty()) continue;
                const int changed = changedCount(under, *shown, without);
                if (changed < kEffectOverPixels) continue;
                // The border must be the frame's own pixels on the screen: a
                // picture the screen covers (a band behind a panel) shows none.
                Frame neither;
                if (!p->without({entries()[e].node, entries()[j].node}, neither)) continue;
                if (changedCount(under, without, neither) * 4 < under.count()) continue;
                char detail[96];
                std::snprintf(detail, sizeof detail, "%d px of its border changed", changed);
                add(MMScreenFinding::kEffectOverBorder, {entries()[e].node, entries()[j].node}, detail);
                break;
            }
        }
    }

    static Area intersectionOf(const Area& a, const Area& b)
    {
        Area r;
        r.x0 = std::max(a.x0, b.x0);
        r.y0 = std::max(a.y0, b.y0);
        r.x1 = std::min(a.x1, b.x1);
        r.y1 = std::min(a.y1, b.y1);
        if (r.x1 < r.x0) r.x1 = r.x0;
        if (r.y1 < r.y0) r.y1 = r.y0;
        return r;
    }

    // ---- borders seen through a header

    // A header plate laid across a frame's edge hides the edge: a
    // translucent one lets the border show through as a line across the
    // header. A frame drawn before the plate whose top or bottom edge runs
    // through the plate's inside (a border's reach from the plate's own
    // edges) shows through where, along most of the edge, the border's row
    // stands out from the rows inside and outside the frame a reach away.
    void bordersThroughHeaders()
    {
        Pixels* p = pixels();
        const Frame* bare = textless();
        if (bare == nullptr) return;
        const float reach = kBorderReach + 4;
        for (size_t h = 0; h < entries().size(); ++h) {
            MMRect header;
            if (!framePicture(static_cast<int>(h), header)) continue;
            // A row of a list lies over what its list's view shows of it.
            if (entries()[h].clipped) header = intersection(header, entries()[h].clip);
            if (empty(header)) continue;
            // A plate, not a veil over the screen nor a small badge.
            if (contains(header, m_options.designArea, m_options.tolerance) || header.size.width < kHeaderWidth) continue;
            for (size_t f = 0; f < h; ++f) {
                MMRect frameBox;
                if (!framePicture(static_cast<int>(f), frameBox) || contains(header, frameBox, 0)) continue;
                if (frameBox.size.width < header.size.width * 0.8f) continue;
                int side = -1;
                if (frameBox.getMaxY() > header.getMinY() + reach && frameBox.getMaxY() < header.getMaxY() - reach &&
                    frameBox.getMinY() < header.getMinY())
                    side = 3;
                else if (frameBox.getMinY() > header.getMinY() + reach && frameBox.getMinY() < header.getMaxY() - reach &&
                         frameBox.getMaxY() > header.getMaxY())
                    side = 2;
                if (side < 0) continue;
                const float x0 = std::max(header.getMinX(), frameBox.getMinX()) + reach;
                const float x1 = std::min(header.getMaxX(), frameBox.getMaxX()) - reach;
                if (x1 - x0 < kHeaderWidth / 2) continue;
                const float edge = side == 3 ? frameBox.getMaxY() : frameBox.getMinY();
                const Area row = p->area(MMRect(x0, edge, x1 - x0, 1));
                if (row.empty()) continue;
                const int inward = side == 3 ? -1 : 1;
                const int onBorder = row.y0 + inward * 2 + (side == 3 ? 0 : -1);
                const int inside = onBorder + inward * kBorderReach;
                const int outside = row.y0 - inward * (kBorderReach + 2);
                if (std::min({onBorder, inside, outside}) < 0 ||
                    std::max({onBorder, inside, outside}) >= bare->height)
                    continue;
                // The plate must lie over the border there: a picture the art
                // leaves clear along it (a bar's open top) is no header.
                std::vector<MMNode*> hidden = nodesOf(m_labels);
                hidden.push_back(entries()[h].node);
                Frame withoutPlate;
                if (!p->without(hidden, withoutPlate)) continue;
                hidden.back() = entries()[f].node;
                Frame withoutFrame;
                if (!p->without(hidden, withoutFrame)) continue;
                // The border's row stands out from the rows beside it more
                // than the same rows do without the frame (what the plate or
                // the pictures on it draw there themselves).
                auto standsOut = [&](const Frame& frame, int x) {
                    const std::uint8_t* line = frame.at(x, onBorder);
                    return std::min(colourChange(line, frame.at(x, inside)), colourChange(line, frame.at(x, outside)));
                };
                int covered = 0, shows = 0;
                for (int x = row.x0; x < row.x1; ++x) {
                    covered += colourChange(bare->at(x, onBorder), withoutPlate.at(x, onBorder)) > kStillShows;
                    shows += standsOut(*bare, x) - standsOut(withoutFrame, x) > kLineShows;
                }
                if (covered * 2 < row.x1 - row.x0 || shows * 2 < row.x1 - row.x0) continue;
                add(MMScreenFinding::kBorderThroughHeader, {entries()[f].node, entries()[h].node},
                    "its edge at y " + std::to_string(static_cast<int>(edge)) + " shows through the header");
                break;
            }
        }
    }

    // ---- figures without their captions

    // Whether a text is a bare rate or bonus: digits with a percent or a
    // sign ("15%", "+30"), nothing that says what it raises. A plain count
    // is judged by its own screen's tests (a level, an amount by its icon).
    static bool bareFigure(const std::string& text)
    {
        bool digit = false, rate = false;
        for (unsigned char c : text) {
            if (std::isdigit(c)) {
                digit = true;
                continue;
            }
            if (c == '%' || c == '+') {
                rate = true;
                continue;
            }
            if (c != '-' && c != '.' && c != ' ') return false;
        }
        return digit && rate;
    }

    // A figure a player reads as what it is has a caption: a text or an
    // icon beside it on its line (left or right, within two letters' room),
    // or a caption over it that spans half of it or more (a column's head),
    // or it stands on a picture of its own size (a badge, a button, a bar).
    void figuresWithoutCaptions()
    {
        for (int i : m_judged) {
            const Entry& figure = entries()[i];
            if (dynamic_cast<MMLabelTTF*>(figure.node) == nullptr || !bareFigure(labelText(figure.node))) continue;
            const MMRect& f = figure.box;
            const float em = f.size.height;
            const MMPoint middle(f.getMidX(), f.getMidY());
            bool captioned = false;
            MMRect ground;
            const int g = groundAt(i, middle, ground);
            if (g >= 0 && (ground.size.width <= kIconSide || ground.size.height <= kIconSide) &&
                ground.size.width < f.size.width * 6)
                captioned = true;
            // On a progress bar: the bar says what it fills.
            for (const Entry& other : entries())
                if (!captioned && dynamic_cast<MMProgressTimer*>(other.node) != nullptr &&
                    contentBox(other.node).containsPoint(middle))
                    captioned = true;
            for (size_t j = 0; j < entries().size() && !captioned; ++j) {
                const Entry& other = entries()[j];
                if (static_cast<int>(j) == i || other.what == kOther) continue;
                const MMRect& o = other.box;
                if (other.what == kLabel) {
                    if (bareFigure(labelText(other.node)) || !hasLetters(labelText(other.node))) continue;
                } else {
                    MMRect icon;
                    if (!iconPicture(static_cast<int>(j), icon) || icon.containsPoint(middle)) continue;
                }
                const float overlapY = std::min(o.getMaxY(), f.getMaxY()) - std::max(o.getMinY(), f.getMinY());
                const float overlapX = std::min(o.getMaxX(), f.getMaxX()) - std::max(o.getMinX(), f.getMinX());
                const float gapX = std::max(o.getMinX() - f.getMaxX(), f.getMinX() - o.getMaxX());
                const float gapY = o.getMinY() - f.getMaxY();
                // Beside it on its line, or heading its line from the left
                // (a table's row: "防御 88 +8", an icon before a bonus).
                if (overlapY >= f.size.height / 2 && (gapX <= 2 * em || o.getMaxX() <= f.getMinX()))
                    captioned = true;
                // Over it, as a column's head.
                if (gapY >= -em / 2 && gapY <= em && overlapX >= f.size.width / 2) captioned = true;
            }
            if (!captioned) add(MMScreenFinding::kFigureUncaptioned, {figure.node}, "no caption beside or over it");
        }
    }

    // ---- veils

    // A picture over the whole screen that lets it show through, darker: a
    // dimming. Two that show one over the other dim the screen twice.
    void veils()
    {
        std::vector<int> shown;
        for (size_t j = 0; j < entries().size(); ++j) {
            const Entry& entry = entries()[j];
            if (entry.what != kPicture || !contains(entry.box, m_options.designArea, m_options.tolerance)) continue;
            // A window of the director's overlay over a dialog has its own finding.
            if (inOverlay(entry.node)) continue;
            // An opaque picture over the whole screen hides every veil under it.
            if (entry.opacity >= kVeilOpacity) {
                shown.clear();
                continue;
            }
            if (isVeil(static_cast<int>(j))) shown.push_back(static_cast<int>(j));
        }
        for (size_t k = 1; k < shown.size(); ++k)
            add(MMScreenFinding::kVeilsStacked, {entries()[shown[k]].node, entries()[shown[k - 1]].node},
                "the screen is dimmed twice");
    }

    // ---- speech bubbles over others

    // A speech bubble lies over no text but its speaker's own (a fighter's
    // name and life figure beside it).
    void bubbles()
    {
        if (!m_options.speakerOf) return;
        for (const Entry& bubble : entries()) {
            MMNode* speaker = m_options.speakerOf(bubble.node);
            if (speaker == nullptr) continue;
            MMRect box;
            bool drawn = false;
            for (int j = bubble.first; j <= bubble.last; ++j) {
                if (entries()[j].what != kPicture) continue;
                const MMRect& piece = entries()[j].box;
                if (drawn) {
                    const float x0 = std::min(box.getMinX(), piece.getMinX()), y0 = std::min(box.getMinY(), piece.getMinY());
                    box = MMRect(x0, y0, std::max(box.getMaxX(), piece.getMaxX()) - x0,
                                 std::max(box.getMaxY(), piece.getMaxY()) - y0);
                } else {
                    box = piece;
                }
                drawn = true;
            }
            if (!drawn) continue;
            for (int i : m_labels) {
                const Entry& text = entries()[i];
                if (i >= bubble.first || under(text.node, speaker) || !hasLetters(labelText(text.node))) continue;
                if (intersects(text.box, box)) add(MMScreenFinding::kBubbleOver, {text.node, bubble.node}, "");
            }
        }
    }

    // ---- controls no scroll brings into view

    // The world box of all that the clip `clipper` can scroll into its view,
    // for a control `node` inside it: what the game says, else its content
    // (the clipper's child that holds the control).
    bool reachOf(MMNode* clipper, MMNode* node, MMRect& reach) const
    {
        if (m_options.reachOf && m_options.reachOf(clipper, reach)) return true;
        return contentOf(clipper, node, reach);
    }

    // A control inside views that clip it (a list, a strip, a page view),
    // whose centre no scroll of them ever shows: past the ends of what a view
    // scrolls along an axis it scrolls; along one it does not, outside the
    // clip, unless the view's content fits the view that way and holds it (a
    // strip scrolled past its end shows its whole content again at a touch).
    // A portrait placed under its page or off its start is such a control: a
    // player neither sees nor taps it. One a scroll brings in (a list's row
    // further down, another page) is there for the player later.
    void controlsOutOfTheirViews()
    {
        const float tol = m_options.tolerance;
        for (const Button& button : m_collector.unseen) {
            const MMPoint& c = button.centre;
            std::string why;
            MMNode* cutter = nullptr;
            for (MMNode* n = button.node->getParent(); n != nullptr && cutter == nullptr; n = n->getParent()) {
                MMRect clip;
                if (!clipOfChildren(n, m_options, clip)) continue;
                bool horizontal = false, vertical = false;
                scrollAxes(n, horizontal, vertical);
                MMRect reach;
                const bool known = reachOf(n, button.node, reach);
                // Along one axis: x (0) or y (1).
                auto out = [&](int axis) {
                    const float v = axis == 0 ? c.x : c.y;
                    const float v0 = axis == 0 ? clip.getMinX() : clip.getMinY();
                    const float v1 = axis == 0 ? clip.getMaxX() : clip.getMaxY();
                    const float r0 = axis == 0 ? reach.getMinX() : reach.getMinY();
                    const float r1 = axis == 0 ? reach.getMaxX() : reach.getMaxY();
                    const bool inReach = known && v >= r0 - tol && v <= r1 + tol;
                    if (axis == 0 ? horizontal : vertical) return known && !inReach;
                    if (v >= v0 - tol && v <= v1 + tol) return false;
                    return !(inReach && r1 - r0 <= v1 - v0 + tol);
                };
                if (!out(0) && !out(1)) continue;
                cutter = n;
                why = "the clip " + boxText(clip) + " never shows its centre " + at(c).substr(7);
                if (known) why += ", its content " + boxText(reach);
            }
            if (cutter != nullptr) add(MMScreenFinding::kControlOutOfView, {button.node, cutter}, why);
        }
    }

    // ---- the topmost popup's veil

    // A picture over the whole screen that lets it show through, darker: a
    // veil (the director's overlay aside, which has its own findings).
    bool isVeil(int j, bool anywhere = false) const
    {
        const Entry& entry = entries()[j];
        if (entry.what != kPicture || inOverlay(entry.node) || entry.opacity >= kVeilOpacity) return false;
        if (!anywhere && !contains(entry.box, m_options.designArea, m_options.tolerance)) return false;
        auto* rgba = dynamic_cast<MMRGBAProtocol*>(entry.node);
        if (rgba == nullptr) return false;
        const mmColor3B& colour = rgba->getDisplayedColor();
        const std::uint8_t rgb[3] = {colour.r, colour.g, colour.b};
        return luminance(rgb) <= kVeilLuminance;
    }

    // The topmost popup stands on a dimmed screen, as every popup does: a
    // veil of its own, or one drawn right under it with nothing drawn between
    // (which would stand out bright around the popup), or a veil drawn over
    // the popup as well (the guide's). A popup whose own opaque picture
    // covers the whole screen hides what is under it and needs none.
    void popupUnveiled()
    {
        if (!m_options.isPopup) return;
        int top = -1;
        for (size_t j = 0; j < entries().size(); ++j)
            if (!inOverlay(entries()[j].node) && m_options.isPopup(entries()[j].node)) top = static_cast<int>(j);
        if (top < 0) return;
        const Entry& popup = entries()[top];
        // The loading indicator's veil comes and goes with each request: it
        // is none of the popup's.
        auto loading = [this](MMNode* node) {
            MMNode* parent = node->getParent();
            MMArray* siblings = parent != nullptr && m_options.isLoading ? parent->getChildren() : nullptr;
            for (unsigned int k = 0; siblings != nullptr && k < siblings->count(); ++k)
                if (m_options.isLoading(static_cast<MMNode*>(siblings->objectAtIndex(k)))) return true;
            return false;
        };
        int veil = -1;
        for (size_t j = 0; j < entries().size(); ++j)
            if (isVeil(static_cast<int>(j)) && !loading(entries()[j].node)) veil = static_cast<int>(j);
        if (veil >= popup.first) return;
        for (int j = popup.first; j <= popup.last; ++j) {
            MMRect box;
            if (framePicture(j, box) && entries()[j].opacity >= kVeilOpacity &&
                contains(box, m_options.designArea, m_options.tolerance))
                return;
        }
        std::vector<MMNode*> bright{popup.node};
        for (int j = veil + 1; veil >= 0 && j < popup.first; ++j)
            if (entries()[j].what == kPicture && !isVeil(j) && !loading(entries()[j].node))
                bright.push_back(entries()[j].node);
        if (veil >= 0 && bright.size() == 1) return;
        // A dimming of its own that misses part of the screen (laid out for
        // another place of the popup).
        int partial = -1;
        for (int j = popup.first; j <= popup.last && partial < 0; ++j)
            if (isVeil(j, true) && entries()[j].box.size.width >= m_options.designArea.size.width / 2) partial = j;
        if (veil < 0 && partial >= 0) {
            add(MMScreenFinding::kPopupUnveiled, {popup.node, entries()[partial].node},
                "its dimming " + boxText(entries()[partial].box) + " leaves part of the screen undimmed");
            return;
        }
        add(MMScreenFinding::kPopupUnveiled, veil < 0 ? bright : std::vector<MMNode*>{popup.node, bright[1]},
            veil < 0 ? "nothing dims the screen under it"
                     : "pictures drawn after the screen's veil stand undimmed under it");
    }

    // ---- texts wider than their room

    void textsTooWide()
    {
        for (const Entry& entry : entries()) {
            auto* ttf = entry.what == kLabel ? dynamic_cast<MMLabelTTF*>(entry.node) : nullptr;
            if (ttf && ttf->overflowsDimensions()) {
                char room[64];
                std::snprintf(room, sizeof room, "room %.0fx%.0f", ttf->getDimensions().width,
                              ttf->getDimensions().height);
                add(MMScreenFinding::kTextTooWide, {entry.node}, room);
            }
        }
    }

    MMNode* m_root;
    const MMScreenCheckOptions& m_options;
    std::vector<MMScreenFinding>& m_findings;
    Collector m_collector;
    std::unique_ptr<Pixels> m_pixels;
    std::vector<int> m_labels;
    std::vector<int> m_seen;    // the texts not waiting under a layer that holds the screen
    std::vector<int> m_judged;  // of those, the texts a player reads now (not covered or scrolled away)
    Frame m_textless;
    std::map<int, bool> m_draws;  // whether an entry's picture shows (drawsPixels)
    bool m_textlessDrawn = false;
    bool m_textlessOk = false;
};

}  // namespace

namespace {

// The points of a grid over `area` (a control's part a player sees), nearest
// `middle` first: where a tap is tried.
std::vector<MMPoint> pointsOf(const MMRect& area, const MMPoint& middle)
{
    std::vector<MMPoint> points;
    if (empty(area)) return points;
    const int columns = 9, rows = 3;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            points.emplace_back(area.getMinX() + area.size.width * (c + 0.5f) / columns,
                                area.getMinY() + area.size.height * (r + 0.5f) / rows);
        }
    }
    std::stable_sort(points.begin(), points.end(), [&middle](const MMPoint& a, const MMPoint& b) {
        return mmpDistance(a, middle) < mmpDistance(b, middle);
    });
    return points;
}

// Whether `node` lies under `ancestor` (or is it).
bool liesUnder(MMNode* node, MMNode* ancestor)
{
    for (MMNode* n = node; n != nullptr; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

}  // namespace

std::string MMScreenCheck::tapRefusal(MMNode* node, const MMPoint& world, const MMScreenCheckOptions& options)
{
    char where[48];
    std::snprintf(where, sizeof where, "%.0f,%.0f", world.x, world.y);
    const std::string at = std::string("the point ") + where;
    if (node == nullptr) return "no control to tap";
    if (!visibleChain(node)) return "it is hidden";
    if (!options.designArea.containsPoint(world))
        return at + " lies outside the window " + boxText(options.designArea);
    for (MMNode* n = node; n != nullptr; n = n->getParent()) {
        MMRect clip;
        if (clipOfChildren(n, options, clip) && !clip.containsPoint(world)) {
            std::string clipper = className(n);
            if (n->getTag() != kMMNodeTagInvalid) clipper += "#" + std::to_string(n->getTag());
            return at + " lies outside the part of " + clipper + " that shows, " + boxText(clip);
        }
    }
    // A button is reached when a tap there reaches it itself; any other node
    // when a layer it lies in takes the tap to handle it by its point (a
    // list's rows, a scroll view, a dialogue that goes on at a tap).
    MMRect box;
    const bool button = buttonBox(node, box) || (options.tappable && options.tappable(node, box));
    bool reached = false;
    MMNode* taker = nullptr;
    forEachHandler(world, [&](MMTargetedTouchHandler* handler, MMTouch* touch) {
        const Claim claim = claimOf(handler, world, touch, options);
        MMTouchDelegate* delegate = handler->getDelegate();
        const bool byPoint = claim.layer != nullptr && dynamic_cast<MMMenu*>(delegate) == nullptr &&
                             dynamic_cast<MMControl*>(delegate) == nullptr &&
                             dynamic_cast<ui::TouchGroup*>(delegate) == nullptr &&
                             (claim.target == nullptr || claim.target == claim.layer);
        if (claim.target == node || (!button && byPoint && liesUnder(node, claim.layer) &&
                                     (claim.target != nullptr || !claim.swallows))) {
            reached = true;
            return false;
        }
        if (claim.target != nullptr && claim.swallows) {
            taker = claim.target;
            return false;
        }
        return true;
    });
    if (reached) return "";
    if (taker != nullptr) return std::string("a tap at ") + where + " goes to " + describe(taker) + " first";
    return std::string("a tap at ") + where + " reaches nothing that takes it";
}

std::vector<MMTapTarget> MMScreenCheck::tapTargets(MMNode* root, const MMScreenCheckOptions& options)
{
    std::vector<MMTapTarget> targets;
    if (root == nullptr || !visibleChain(root)) return targets;
    Collector collector(options);
    collector.collect(root, false, MMRect());
    // The director's overlay lies over the whole scene, as the check sees it.
    MMNode* overlay = MMDirector::sharedDirector()->getOverlayNode();
    if (overlay != nullptr && root == MMDirector::sharedDirector()->getRunningScene())
        collector.collect(overlay, false, MMRect());
    // A player taps inside the window: a button whose middle lies outside it
    // is tapped on the nearest point of its part inside that reaches it.
    for (const Button& button : collector.buttons) {
        const bool centreShown = options.designArea.containsPoint(button.centre);
        const std::vector<MMPoint> points =
            centreShown ? std::vector<MMPoint>{button.centre}
                        : pointsOf(intersection(button.box, options.designArea), button.centre);
        for (const MMPoint& point : points) {
            bool reached = false;
            for (const Claim& claim : claimsAt(point, options)) reached = reached || claim.target == button.node;
            if (!reached) continue;
            MMTapTarget target;
            target.node = button.node;
            target.point = point;
            targets.push_back(target);
            break;
        }
    }
    for (const Entry& entry : collector.entries) {
        auto* table = dynamic_cast<MMTableView*>(entry.node);
        if (table == nullptr || table->getDataSource() == nullptr || !table->isTouchEnabled()) continue;
        MMRect view = table->getViewRect();
        if (entry.clipped) view = intersection(view, entry.clip);
        MMArray* cells = table->getContainer()->getChildren();
        for (unsigned int i = 0; cells != nullptr && i < cells->count(); ++i) {
            auto* cell = dynamic_cast<MMTableViewCell*>(cells->objectAtIndex(i));
            if (cell == nullptr || !cell->isVisible() || cell->getIdx() == MM_INVALID_INDEX) continue;
            const MMSize size = table->getDataSource()->tableCellSizeForIndex(table, cell->getIdx());
            const MMRect shown = intersection(
                intersection(worldBox(cell, MMRect(0, 0, size.width, size.height)), view), options.designArea);
            if (empty(shown)) continue;
            for (const MMPoint& point : pointsOf(shown, MMPoint(shown.getMidX(), shown.getMidY()))) {
                if (!tableTakes(table, point, options)) continue;
                MMTapTarget target;
                target.kind = MMTapTarget::kTableRow;
                target.node = cell;
                target.table = table;
                target.point = point;
                targets.push_back(target);
                break;
            }
        }
    }
    return targets;
}

std::vector<MMScreenFinding> MMScreenCheck::check(MMNode* root, const MMScreenCheckOptions& options)
{
    std::vector<MMScreenFinding> findings;
    if (root == nullptr || !visibleChain(root)) return findings;
    Judge judge(root, options, findings);
    judge.run();
    return findings;
}

}  // namespace extension
}  // namespace marmot
