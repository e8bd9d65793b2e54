#ifndef CLASSES_FRAMEWORK_UICONTROL_MMSPRITEDRAG_H
#define CLASSES_FRAMEWORK_UICONTROL_MMSPRITEDRAG_H

#include "Classes/framework/uiControl/MMSpriteEx.h"

namespace extool {

// A touch sprite the player drags with the finger and drops onto a sibling
// drag sprite: when the other covers more than 30 % of it, the two exchange
// places, tags and order among their parent's children; otherwise the dragged
// one slides back. Touches are declined while a slide runs (0.3 s by
// default). It reports no taps.
class MMSpriteDrag : public MMSpriteEx {
public:
    MMSpriteDrag() = default;
    ~MMSpriteDrag() override = default;

    // Autoreleased; null when init fails.
    static MMSpriteDrag* create();
    bool init() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchCancelled(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // Slides to `position`; touches are declined until aniOver.
    void moveToPosition(marmot::MMPoint position);
    void aniOver();
    // The share of `a` that `b` covers (0 when a has no area).
    static float TowRectIntersection(marmot::MMRect& a, marmot::MMRect& b);

    bool isAnimating() const { return m_animating; }
    bool isDragging() const { return m_dragging; }
    const marmot::MMPoint& getStartPosition() const { return m_startPosition; }
    void setMoveDuration(float seconds) { m_moveDuration = seconds; }

private:
    // The sprite's rectangle with its position as the lower left corner.
    marmot::MMRect dropRect();

    float m_moveDuration = 0.2f;
    bool m_animating = false;
    bool m_dragging = false;
    marmot::MMPoint m_startPosition;
    marmot::MMPoint m_startLocation;  // view coordinates, y down
    int m_startZOrder = 0;
    unsigned int m_startIndex = 0;
};

}  // namespace extool

#endif
