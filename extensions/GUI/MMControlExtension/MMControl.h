#pragma once
// Base of the interactive controls: enabled/selected/highlighted flags, a
// state that picks the look, a swallowing targeted touch registration at the
// control's own priority, and per-event lists of target/action pairs.
#include "extensions/GUI/MMControlExtension/MMInvocation.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerRGBA.h"

namespace marmot {
class MMArray;
class MMDictionary;
class MMTouch;

namespace extension {

// Control events: one bit each; bits above the ninth are ignored.
enum {
    MMControlEventTouchDown = 1 << 0,
    MMControlEventTouchDragInside = 1 << 1,
    MMControlEventTouchDragOutside = 1 << 2,
    MMControlEventTouchDragEnter = 1 << 3,
    MMControlEventTouchDragExit = 1 << 4,
    MMControlEventTouchUpInside = 1 << 5,
    MMControlEventTouchUpOutside = 1 << 6,
    MMControlEventTouchCancel = 1 << 7,
    MMControlEventValueChanged = 1 << 8,
};
typedef unsigned int MMControlEvent;
// Number of meaningful event bits.
const int kControlEventTotalNumber = 9;

// Control states.
enum {
    MMControlStateNormal = 1 << 0,
    MMControlStateHighlighted = 1 << 1,
    MMControlStateDisabled = 1 << 2,
};
typedef unsigned int MMControlState;

class MMControl : public MMLayerRGBA {
public:
    MMControl();
    ~MMControl() override;
    static MMControl* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;

    void setOpacityModifyRGB(bool bOpacityModifyRGB) override;
    bool isOpacityModifyRGB() override;

    virtual MMControlState getState() const;
    virtual void setEnabled(bool bEnabled);
    virtual bool isEnabled();
    virtual void setSelected(bool bSelected);
    virtual bool isSelected();
    virtual void setHighlighted(bool bHighlighted);
    virtual bool isHighlighted();
    // Rebuilds the look from the state; nothing in the base.
    virtual void needsLayout();

    // Calls every pair registered for each set bit, lower bits first.
    virtual void sendActionsForControlEvents(MMControlEvent controlEvents);
    // One registration per set bit; no duplicate check.
    virtual void addTargetWithActionForControlEvents(MMObject* target, SEL_CCControlHandler action,
                                                     MMControlEvent controlEvents);
    // Null target matches any target, null action any action; both null empty the list.
    virtual void removeTargetWithActionForControlEvents(MMObject* target, SEL_CCControlHandler action,
                                                        MMControlEvent controlEvents);
    // The touch in the control's own node space.
    virtual MMPoint getTouchLocation(MMTouch* touch);
    // The touch within the bounding box, tested in the parent's space, and
    // not where a clipping ancestor (a list's view) cuts the control away.
    virtual bool isTouchInside(MMTouch* touch);

    bool hasVisibleParents();

protected:
    void addTargetWithActionForControlEvent(MMObject* target, SEL_CCControlHandler action,
                                            MMControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(MMObject* target, SEL_CCControlHandler action,
                                               MMControlEvent controlEvent);
    // The list of one event, created empty on first lookup.
    MMArray* dispatchListforControlEvent(MMControlEvent controlEvent);

    bool m_bIsOpacityModifyRGB;
    MMControlState m_eState;
    bool m_bEnabled;
    bool m_bSelected;
    bool m_bHighlighted;
    MMDictionary* m_pDispatchTable;
};

} // namespace extension
} // namespace marmot
