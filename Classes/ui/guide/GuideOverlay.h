#pragma once

#include <cstdint>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMClippingNode;
class MMLabelTTF;
class MMLayer;
class MMMenu;
class MMMenuItemSprite;
class MMMoveTo;
class MMNode;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

class GuideData;

// The dimmed window with a hole, the tap button over it, the bobbing hand
// and the speech bubble that both guide layers draw. The nodes are children
// of the owning layer; the two clipping nodes' content and stencil nodes are
// retained here until release().
struct GuideOverlay {
    struct Style {
        std::uint8_t dimAlpha = 60;
        int talkZOrder = 0;
        const char* buttonFrame = "bg_xinshou_002.png";
        const char* firstText = "";
        // A button content size other than its frame's (zero: the frame's).
        marmot::MMSize buttonSize;
        bool blinkButton = false;
    };

    static constexpr int kMenuTouchPriority = -46002;
    static constexpr const char* kSheet = "image/ui/guide/NewPlayerGuide.plist";

    // Builds the overlay into `owner`; the button calls `handler` on `owner`.
    void build(marmot::MMLayer* owner, const Style& style, marmot::SEL_MenuHandler handler);
    // Moves button, bubble and hand to `record` and re-aims the hand's bob.
    void show(const GuideData& record);
    // Moves the button without changing the rest of the step.
    void moveButton(marmot::MMPoint button);
    // Keeps the bubble off `ring` (the lit ring round the target, in the
    // owner's space): at its step's place when that is clear of it, else
    // under the ring (no text half under it), else just over
    // it, inside the screen.
    void keepTalkClearOf(const marmot::MMRect& ring);
    // Puts the pointer just outside the hole centred at `hole` (the owner's
    // space; `radius` its radius), turned towards it, on the side where it
    // covers no other control or text of the running scene than `target`;
    // `preferredAngle` (degrees from +x, counter-clockwise) is tried first.
    // Nothing moves while the best place stays the same.
    void pointAtHole(marmot::MMPoint hole, float radius, marmot::MMNode* target, float preferredAngle);
    // Adds a hole sprite of `file` to the stencil.
    void addHole(const char* file, marmot::MMPoint point, float scale, int tag);
    void removeHole(int tag);
    // Gives back the retained nodes (when built).
    void release();
    // The bubble at `at`, or up to a few dozen points lower (not below
    // `floor`, the owner's space), where it covers the screen's texts whole
    // or not at all: the first such place, else `at`.
    marmot::MMPoint lowestUncut(marmot::MMPoint at, float floor) const;

    marmot::MMLabelTTF* m_pLabel = nullptr;
    marmot::MMSprite* m_pHeadSprite = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemSprite* m_pGuideButton = nullptr;
    marmot::MMSprite* m_pHandSprite = nullptr;
    marmot::extension::MMScale9Sprite* m_pTalkBg = nullptr;
    marmot::MMLayer* m_pTalkLayer = nullptr;
    marmot::MMClippingNode* m_pOuterClipper = nullptr;
    marmot::MMNode* m_pContentNode = nullptr;
    marmot::MMNode* m_pHoleStencil = nullptr;
    marmot::MMMoveTo* m_pHandMoveUp = nullptr;   // held by the hand's running action
    marmot::MMMoveTo* m_pHandMoveBack = nullptr;
    marmot::MMNode* m_pOwner = nullptr;  // the layer the overlay was built into
    marmot::MMPoint m_pointerRest;       // where the pointer bobs from
    marmot::MMPoint m_talkRest;          // the bubble's place as its step gives it
    // How far the pointer lifts off the hole's edge and back.
    static constexpr float kPointerBob = 10;
};
