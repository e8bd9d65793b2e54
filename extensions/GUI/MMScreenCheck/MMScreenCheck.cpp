#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <typeinfo>

#include "extensions/GUI/MMControlExtension/MMControl.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/System/TouchGroup.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/label_nodes/MMLabelAtlas.h"
#include "marmot/label_nodes/MMLabelBMFont.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSprite.h"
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

enum What { kOther, kPicture, kLabel };

struct Entry {
    MMNode* node = nullptr;
    What what = kOther;
    uint8_t opacity = 255;
    MMRect box;         // world box of what it draws, cut to the clip
    int first = 0;      // entries of its subtree: [first, last]
    int last = 0;
    bool clipped = false;
    MMRect clip;        // the clip its ancestors put on it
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

class Collector {
public:
    Collector(const MMScreenCheckOptions& options) : m_options(options) {}

    std::vector<Entry> entries;
    std::vector<Button> buttons;
    std::map<MMNode*, int> index;

    void collect(MMNode* node, bool clipped, const MMRect& clip)
    {
        if (node == nullptr || !node->isVisible()) return;
        const int first = static_cast<int>(entries.size());
        bool childClipped = clipped;
        MMRect childClip = clip;
        MMRect own;
        bool clips = false;
        if (auto* scroll = dynamic_cast<MMScrollView*>(node)) {
            if (scroll->isClippingToBounds()) {
                own = scroll->getViewRect();
                clips = true;
            }
        } else if (auto* layout = dynamic_cast<ui::Layout*>(node)) {
            if (layout->isClippingEnabled()) {
                own = layout->getClippingRect();
                clips = true;
            }
        }
        if (!clips && m_options.clipOf) clips = m_options.clipOf(node, own);
        if (clips) {
            childClip = clipped ? intersection(clip, own) : own;
            childClipped = true;
        }

        const bool label = isLabel(node);
        MMArray* children = label && dynamic_cast<MMLabelBMFont*>(node) ? nullptr : node->getChildren();
        if (children && children->count() > 0) node->sortAllChildren();
        unsigned int i = 0;
        for (; children && i < children->count(); ++i) {
            auto* child = static_cast<MMNode*>(children->objectAtIndex(i));
            if (child->getZOrder() >= 0) break;
            collect(child, childClipped, childClip);
        }
        addSelf(node, label, clipped, clip);
        for (; children && i < children->count(); ++i) {
            collect(static_cast<MMNode*>(children->objectAtIndex(i)), childClipped, childClip);
        }
        const int self = index[node];
        entries[self].first = first;
        entries[self].last = static_cast<int>(entries.size()) - 1;
    }

private:
    void addSelf(MMNode* node, bool label, bool clipped, const MMRect& clip)
    {
        Entry entry;
        entry.node = node;
        entry.clipped = clipped;
        entry.clip = clip;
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
        }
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
            if (clipped && !clip.containsPoint(button.centre)) return;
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
};

MMMenuItem* menuItemAt(MMMenu* menu, const MMPoint& world)
{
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

// The claims a tap at `world` meets, in dispatch order, up to the first that swallows it.
std::vector<Claim> claimsAt(const MMPoint& world, const MMScreenCheckOptions& options)
{
    std::vector<Claim> claims;
    MMDirector* director = MMDirector::sharedDirector();
    MMTouchDispatcher* dispatcher = director->getTouchDispatcher();
    MMArray* registered = dispatcher ? dispatcher->getTargetedHandlers() : nullptr;
    if (registered == nullptr) return claims;
    MMArray* handlers = registered;
    MMTouch* touch = new MMTouch();
    const MMPoint view = director->convertToUI(world);
    touch->setTouchInfo(0, view.x, view.y);
    s_probe = touch;
    for (unsigned int i = 0; i < handlers->count(); ++i) {
        auto* handler = static_cast<MMTargetedTouchHandler*>(handlers->objectAtIndex(i));
        MMTouchDelegate* delegate = handler->getDelegate();
        Claim claim;
        claim.layer = dynamic_cast<MMNode*>(delegate);
        claim.swallows = handler->isSwallowsTouches();
        if (auto* menu = dynamic_cast<MMMenu*>(delegate)) {
            if (menu->getState() == kMMMenuStateWaiting && menu->isEnabled() && visibleChain(menu))
                claim.target = menuItemAt(menu, world);
        } else if (auto* control = dynamic_cast<MMControl*>(delegate)) {
            if (control->isEnabled() && visibleChain(control) && control->isTouchInside(touch))
                claim.target = control;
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
        }
        if (claim.target == nullptr) continue;
        claims.push_back(claim);
        if (claim.swallows) break;
    }
    s_probe = nullptr;
    touch->release();
    return claims;
}

// ---- pixels

class Pixels {
public:
    explicit Pixels(MMNode* root) : m_root(root)
    {
        MMDirector* director = MMDirector::sharedDirector();
        m_scene = director->getRunningScene();
        m_view = MMEGLView::sharedOpenGLView();
        bool under = false;
        for (MMNode* n = root; n; n = n->getParent()) under = under || n == m_scene;
        m_ready = under && m_view != nullptr && m_view->isOpenGLReady();
    }
    bool ready() const { return m_ready; }

    // Whether `nodes` (a button and its decorations) add anything to the
    // picture inside `area` (world points).
    bool shows(const std::vector<MMNode*>& nodes, const MMRect& area)
    {
        int x, y, w, h;
        if (!pixelArea(area, x, y, w, h)) return true;
        std::vector<std::uint8_t> with, without;
        if (!draw(x, y, w, h, with)) return true;
        for (MMNode* node : nodes) node->setVisible(false);
        const bool ok = draw(x, y, w, h, without);
        for (MMNode* node : nodes) node->setVisible(true);
        if (!ok || with.size() != without.size()) return true;
        for (size_t i = 0; i < with.size(); ++i) {
            if (std::abs(static_cast<int>(with[i]) - static_cast<int>(without[i])) > 8) return true;
        }
        return false;
    }

private:
    bool pixelArea(const MMRect& area, int& x, int& y, int& w, int& h) const
    {
        const MMRect& port = m_view->getViewPortRect();
        const float sx = m_view->getScaleX(), sy = m_view->getScaleY();
        const float x0 = area.getMinX() * sx + port.origin.x, x1 = area.getMaxX() * sx + port.origin.x;
        const float y0 = area.getMinY() * sy + port.origin.y, y1 = area.getMaxY() * sy + port.origin.y;
        const MMSize& frame = m_view->getFrameSize();
        x = std::max(0, static_cast<int>(std::floor(x0)));
        y = std::max(0, static_cast<int>(std::floor(y0)));
        w = std::min(static_cast<int>(frame.width), static_cast<int>(std::ceil(x1))) - x;
        h = std::min(static_cast<int>(frame.height), static_cast<int>(std::ceil(y1))) - y;
        return w > 0 && h > 0;
    }

    bool draw(int x, int y, int w, int h, std::vector<std::uint8_t>& out)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kmGLPushMatrix();
        m_scene->visit();
        kmGLPopMatrix();
        return m_view->readPixels(x, y, w, h, out);
    }

    MMNode* m_root;
    MMScene* m_scene = nullptr;
    MMEGLView* m_view = nullptr;
    bool m_ready = false;
};

bool inSubtree(const Entry& outer, int index) { return index >= outer.first && index <= outer.last; }

}  // namespace

bool MMScreenCheck::isProbe(const MMTouch* touch) { return touch != nullptr && touch == s_probe; }

const char* MMScreenCheck::kindName(MMScreenFinding::Kind kind)
{
    switch (kind) {
    case MMScreenFinding::kLabelsOverlap: return "labels overlap";
    case MMScreenFinding::kButtonCovered: return "button covered";
    case MMScreenFinding::kButtonUnreachable: return "button not reached";
    case MMScreenFinding::kOffScreen: return "outside the design area";
    case MMScreenFinding::kTextTooWide: return "text wider than its room";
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

std::string MMScreenCheck::path(MMNode* node)
{
    std::string out;
    for (MMNode* n = node; n; n = n->getParent()) out = className(n) + (out.empty() ? "" : "/") + out;
    return out;
}

std::vector<MMScreenFinding> MMScreenCheck::check(MMNode* root, const MMScreenCheckOptions& options)
{
    std::vector<MMScreenFinding> findings;
    if (root == nullptr || !visibleChain(root)) return findings;
    Collector collector(options);
    collector.collect(root, false, MMRect());
    const std::vector<Entry>& entries = collector.entries;
    const float tol = options.tolerance;

    auto add = [&](MMScreenFinding::Kind kind, std::vector<MMNode*> nodes, const std::string& detail) {
        MMScreenFinding finding;
        finding.kind = kind;
        finding.nodes = nodes;
        finding.text = std::string(kindName(kind)) + ":";
        for (size_t i = 0; i < nodes.size(); ++i) {
            finding.names.push_back(describe(nodes[i]));
            finding.text += (i == 0 ? " " : i == 1 && kind != MMScreenFinding::kLabelsOverlap ? " under " : " and ") +
                            finding.names.back();
        }
        if (!detail.empty()) finding.text += " (" + detail + ")";
        if (!nodes.empty()) finding.text += " at " + path(nodes[0]);
        findings.push_back(finding);
    };

    // Texts over texts.
    std::vector<int> labels;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].what == kLabel) labels.push_back(static_cast<int>(i));
    }
    for (size_t a = 0; a < labels.size(); ++a) {
        for (size_t b = a + 1; b < labels.size(); ++b) {
            const Entry& lower = entries[labels[a]];
            const Entry& upper = entries[labels[b]];
            const MMRect both = intersection(lower.box, upper.box);
            if (both.size.width <= tol || both.size.height <= tol) continue;
            // The same text a step aside is its shadow.
            if (labelText(lower.node) == labelText(upper.node) &&
                std::fabs(lower.box.origin.x - upper.box.origin.x) <= 3 &&
                std::fabs(lower.box.origin.y - upper.box.origin.y) <= 3)
                continue;
            bool hidden = false;
            for (int j = labels[a] + 1; j < labels[b] && !hidden; ++j) {
                hidden = entries[j].what == kPicture && entries[j].opacity >= kHidingOpacity &&
                         contains(entries[j].box, both, 0.5f);
            }
            if (!hidden) add(MMScreenFinding::kLabelsOverlap, {lower.node, upper.node}, "");
        }
    }

    // Buttons: seen at their centre, reached by a tap there, inside the design area.
    std::unique_ptr<Pixels> pixels;
    for (const Button& button : collector.buttons) {
        const Entry& self = entries[button.entry];
        std::vector<MMNode*> covers;
        std::vector<MMNode*> shown{button.node};
        for (size_t j = static_cast<size_t>(self.last) + 1; j < entries.size(); ++j) {
            const Entry& picture = entries[j];
            if (picture.what != kPicture || !picture.box.containsPoint(button.centre)) continue;
            if (inSubtree(picture, button.entry)) continue;
            // A picture inside the button's own box is its decoration (an
            // icon, a dot): the player sees it as the button.
            if (contains(button.box, picture.box, tol)) {
                shown.push_back(picture.node);
                continue;
            }
            covers.push_back(picture.node);
        }
        bool covered = false;
        if (!covers.empty()) {
            covered = true;
            if (options.probePixels) {
                if (!pixels) pixels.reset(new Pixels(root));
                if (pixels->ready()) {
                    const float w = std::max(button.box.size.width / 3, 2.0f);
                    const float h = std::max(button.box.size.height / 3, 2.0f);
                    covered = !pixels->shows(shown,
                                             MMRect(button.centre.x - w / 2, button.centre.y - h / 2, w, h));
                }
            }
        }
        const std::vector<Claim> claims = claimsAt(button.centre, options);
        bool reached = false;
        for (const Claim& claim : claims) reached = reached || claim.target == button.node;
        char at[64];
        std::snprintf(at, sizeof at, "centre %.0f,%.0f", button.centre.x, button.centre.y);
        if (covered && reached) {
            std::vector<MMNode*> nodes{button.node};
            nodes.insert(nodes.end(), covers.begin(), covers.end());
            add(MMScreenFinding::kButtonCovered, nodes, at);
        } else if (!covered && !reached) {
            // Beneath a layer drawn over it that takes every tap (a popup) is
            // where a button waits; any other taker is a fault.
            const Claim* taker = claims.empty() ? nullptr : &claims.back();
            bool above = false;
            if (taker && taker->swallows && taker->layer) {
                auto found = collector.index.find(taker->layer);
                if (found != collector.index.end()) {
                    const Entry& layer = entries[found->second];
                    above = layer.first > self.last;
                } else {
                    // The director's overlay is drawn over the whole scene.
                    MMNode* overlay = MMDirector::sharedDirector()->getOverlayNode();
                    for (MMNode* n = taker->layer; n && overlay && !above; n = n->getParent()) above = n == overlay;
                }
            }
            if (!above) {
                std::vector<MMNode*> nodes{button.node};
                std::string detail = std::string(at) + ", the tap reaches " +
                                     (taker ? describe(taker->target) + " of " + path(taker->layer) : "nothing");
                add(MMScreenFinding::kButtonUnreachable, nodes, detail);
            }
        }
        if (!contains(options.designArea, button.box, tol)) add(MMScreenFinding::kOffScreen, {button.node}, "");
    }

    // Texts wider than their room.
    for (const Entry& entry : entries) {
        auto* ttf = entry.what == kLabel ? dynamic_cast<MMLabelTTF*>(entry.node) : nullptr;
        if (ttf && ttf->overflowsDimensions()) {
            char room[64];
            std::snprintf(room, sizeof room, "room %.0fx%.0f", ttf->getDimensions().width,
                          ttf->getDimensions().height);
            add(MMScreenFinding::kTextTooWide, {entry.node}, room);
        }
    }
    return findings;
}

}  // namespace extension
}  // namespace marmot
