/*
 * Finds where a pointer picture can stand beside a round hole while hiding as little as possible.
 * obstacles() and texts() both walk a node tree through collect(), which asks boxOf() for the box
 * of each control or text and trims it to the lists it sits in. place() then scores positions
 * round the hole with hitsAt(), which counts sample points of the picture that fall on those boxes
 * or off the screen. Boxes and positions are in world space, and nothing is kept between calls.
 */
#include "Classes/ui/guide/GuidePointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "extensions/GUI/MMControlExtension/MMControl.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelAtlas.h"
#include "marmot/label_nodes/MMLabelBMFont.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"

using marmot::MMPoint;
using marmot::MMRect;

namespace GuidePointer {

namespace {

const float kPi = 3.14159265f;
// Between the hole's edge and the tip.
const float kGap = 2;
// Sides tried: every 22.5 degrees round the hole.
const int kDirections = 16;

// For a turned node the result is the upright box enclosing it, so it may be larger than what is
// drawn.
MMRect worldBox(marmot::MMNode* node, const MMRect& local)
{
    return marmot::MMRectApplyAffineTransform(local, node->nodeToWorldTransform());
}

MMRect contentBox(marmot::MMNode* node)
{
    const marmot::MMSize& size = node->getContentSize();
    return worldBox(node, MMRect(0, 0, size.width, size.height));
}

// An empty or blank label hides nothing when covered, so it is not an obstacle.
bool hasLetters(const std::string& text)
{
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return true;
    return false;
}

// The box a node shows as a control or a text; false for anything else.
bool boxOf(marmot::MMNode* node, MMRect& box)
{
    if (auto* ttf = dynamic_cast<marmot::MMLabelTTF*>(node)) {
        if (!hasLetters(ttf->getShownString())) return false;
        box = worldBox(ttf, ttf->getTextRect());
        return true;
    }
    if (auto* bm = dynamic_cast<marmot::MMLabelBMFont*>(node)) {
        if (!hasLetters(bm->getString())) return false;
        box = contentBox(bm);
        return true;
    }
    if (auto* atlas = dynamic_cast<marmot::MMLabelAtlas*>(node)) {
        if (!hasLetters(atlas->getString())) return false;
        box = contentBox(atlas);
        return true;
    }
    if (auto* item = dynamic_cast<marmot::MMMenuItem*>(node)) {
        // An item counts only while it can be tapped: it must be enabled and sit directly in a
        // menu that is enabled and takes touches.
        auto* menu = dynamic_cast<marmot::MMMenu*>(item->getParent());
        if (!item->isEnabled() || menu == nullptr || !menu->isEnabled() || !menu->isTouchEnabled()) return false;
        box = contentBox(item);
        return true;
    }
    if (auto* control = dynamic_cast<marmot::extension::MMControl*>(node)) {
        if (!control->isEnabled() || !control->isTouchEnabled() || control->getParent() == nullptr) return false;
        // boundingBox() is already in the parent's space, hence the parent's transform and the
        // need for a parent.
        box = marmot::MMRectApplyAffineTransform(control->boundingBox(), control->getParent()->nodeToWorldTransform());
        return true;
    }
    if (auto* button = dynamic_cast<marmot::ui::Button*>(node)) {
        if (!button->isEnabled() || !button->isTouchEnabled()) return false;
        const marmot::MMSize& size = button->getSize();
        const MMPoint& anchor = button->getAnchorPoint();
        // This widget's box is laid round its anchor: a 100 x 40 button anchored in the middle
        // spans -50 to 50 and -20 to 20.
        box = worldBox(button, MMRect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height));
        return true;
    }
    if (auto* sprite = dynamic_cast<extool::MMSpriteEx*>(node)) {
        if (!sprite->getTouchEnable()) return false;
        box = contentBox(sprite);
        return true;
    }
    return false;
}

// Boxes that are apart or merely touch give an empty rectangle, which collect() throws away.
MMRect cut(const MMRect& a, const MMRect& b)
{
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return x1 > x0 && y1 > y0 ? MMRect(x0, y0, x1 - x0, y1 - y0) : MMRect();
}

bool isText(marmot::MMNode* node)
{
    return dynamic_cast<marmot::MMLabelTTF*>(node) != nullptr || dynamic_cast<marmot::MMLabelBMFont*>(node) != nullptr ||
           dynamic_cast<marmot::MMLabelAtlas*>(node) != nullptr;
}

// An invisible or skipped node ends the walk for its whole subtree. A button and the label inside
// it are both recorded, so a point over the two weighs double in hitsAt().
void collect(marmot::MMNode* node, const std::vector<marmot::MMNode*>& skip, bool clipped, const MMRect& clip,
             bool textsOnly, std::vector<MMRect>& out)
{
    if (node == nullptr || !node->isVisible()) return;
    if (std::find(skip.begin(), skip.end(), node) != skip.end()) return;
    MMRect box;
    if ((!textsOnly || isText(node)) && boxOf(node, box)) {
        if (clipped) box = cut(box, clip);
        if (box.size.width > 0 && box.size.height > 0) out.push_back(box);
    }
    // A label's letters are its own; a list shows only what lies in its view.
    if (dynamic_cast<marmot::MMLabelBMFont*>(node) != nullptr) return;
    bool childClipped = clipped;
    MMRect childClip = clip;
    if (auto* scroll = dynamic_cast<marmot::extension::MMScrollView*>(node)) {
        if (scroll->isClippingToBounds()) {
            // Nested lists narrow the view step by step. If their views do not overlap, the clip
            // becomes empty and everything beneath is dropped. The new clip applies to the
            // children only, not to the list node itself.
            childClip = clipped ? cut(clip, scroll->getViewRect()) : scroll->getViewRect();
            childClipped = true;
        }
    }
    marmot::MMArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        collect(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), skip, childClipped, childClip, textsOnly,
                out);
}

// Sample points over the pointer's picture when its centre is at `centre`
// and it is turned by `rotation` (clockwise degrees).
std::vector<MMPoint> samples(const MMPoint& centre, float rotation, const marmot::MMSize& size)
{
    // A grid of 5 by 7 gives 35 points, with the outermost ones on the picture's edges. Turned by
    // 90 degrees, the middle of the top edge moves to the right of the centre and the middle of
    // the bottom edge to its left.
    std::vector<MMPoint> points;
    const float r = rotation * kPi / 180;
    const float c = std::cos(r), s = std::sin(r);
    const int columns = 5, rows = 7;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const float x = (i / float(columns - 1) - 0.5f) * size.width;
            const float y = (j / float(rows - 1) - 0.5f) * size.height;
            // Clockwise turn in a y-up space.
            points.emplace_back(centre.x + x * c + y * s, centre.y - x * s + y * c);
        }
    }
    return points;
}

int hitsAt(const Request& request, const MMPoint& centre, float rotation, const MMPoint& away)
{
    int hits = 0;
    // Both ends of the bob are scored, so a place that is free at rest but covers something when
    // lifted is not taken for free.
    for (const float lift : {0.0f, request.bob}) {
        const MMPoint at(centre.x + away.x * lift, centre.y + away.y * lift);
        for (const MMPoint& p : samples(at, rotation, request.pointer)) {
            if (!request.visible.containsPoint(p)) {
                // A point off the screen costs as much as one lying on four boxes, which pushes
                // the choice towards places that are fully visible.
                hits += 4;
                continue;
            }
            for (const MMRect& box : request.avoid)
                if (box.containsPoint(p)) ++hits;
        }
    }
    return hits;
}

}  // namespace

std::vector<MMRect> obstacles(marmot::MMNode* root, const std::vector<marmot::MMNode*>& skip)
{
    std::vector<MMRect> out;
    collect(root, skip, false, MMRect(), false, out);
    return out;
}

std::vector<MMRect> texts(marmot::MMNode* root, const std::vector<marmot::MMNode*>& skip)
{
    std::vector<MMRect> out;
    collect(root, skip, false, MMRect(), true, out);
    return out;
}

// Returns at the first place without hits; otherwise the one with the fewest, so there is a result
// even when every side is crowded.
Placement place(const Request& request)
{
    Placement best;
    bool found = false;
    const float half = request.pointer.height / 2;
    // The tip at the hole's edge on every side first, then at the target's
    // own edge where that lies inside the hole; each round goes from the
    // preferred side outwards (the one on its right before its left, so
    // ties break the same way).
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < kDirections; ++k) {
            // k = 0, 1, 2, 3, 4 gives steps 0, -1, 1, -2, 2, that is 0, -22.5, 22.5, -45 and 45
            // degrees from the preferred side. The last, k = 15, gives -8, so each of the 16 sides
            // is tried once.
            const int step = (k + 1) / 2 * (k % 2 == 1 ? -1 : 1);
            const float angle = request.preferredAngle + step * 360.0f / kDirections;
            const float a = angle * kPi / 180;
            const MMPoint away(std::cos(a), std::sin(a));
            float tip = request.holeRadius;
            if (pass == 1) {
                // Without a target box there is no second round.
                if (request.target.size.width <= 0 || request.target.size.height <= 0) break;
                const float hw = request.target.size.width / 2, hh = request.target.size.height / 2;
                // The distance from the centre to the target's edge along this direction, taking
                // the target as centred on the hole. For a 100 x 40 target it is 50 sideways, 20
                // straight up and about 28 at 45 degrees. The small limit avoids dividing by
                // almost zero.
                tip = std::min(std::fabs(away.x) > 1e-4f ? hw / std::fabs(away.x) : 1e9f,
                               std::fabs(away.y) > 1e-4f ? hh / std::fabs(away.y) : 1e9f);
                // Here the target reaches the hole's edge or beyond, and the first round has
                // already tried that edge.
                if (tip >= request.holeRadius) continue;
            }
            // The centre lies half a picture behind the tip: radius 60 and a pointer 100 high give
            // 60 + 2 + 50 = 112.
            const float distance = tip + kGap + half;
            const MMPoint centre(request.hole.x + away.x * distance, request.hole.y + away.y * distance);
            // This turns the picture's bottom edge towards the hole. Above the hole (angle 90) it
            // stands unturned; to the right (angle 0) it is turned 90 degrees clockwise, bottom to
            // the left.
            const float rotation = 90 - angle;
            const int hits = hitsAt(request, centre, rotation, away);
            // Only a strictly lower count replaces the best, so on a tie the earlier try wins: the
            // side nearer the preferred one, and the hole's edge before the target's.
            if (!found || hits < best.hits) {
                found = true;
                best.position = centre;
                best.rotation = rotation;
                best.away = away;
                best.hits = hits;
            }
            if (hits == 0) return best;
        }
    }
    return best;
}

}  // namespace GuidePointer
