#pragma once
// The base of every widget: a colour-carrying node with a size of its own that
// may follow its parent's (percent), a position that may follow it too, press
// looks (normal, highlight, disabled), a hit test and the touch sequence a
// touch group feeds it, a list of widget children beside the plain nodes and
// the renderers subclasses add, layout parameters, flipping and cloning.
//
// Widgets never register with the touch dispatcher: a TouchGroup hit-tests the
// tree and feeds the widget it picked. Each touch step is reported up the
// widget parents (checkChildInfo) so that scrolling containers can take a
// child's drag over.
//
// Children added with addChild are owned by the node tree and listed in the
// widget-children array too; addNode is for plain engine nodes (sprites,
// particles). Renderers are added by subclasses to the node itself, below the
// widget children (negative z-order), and are listed in neither array.
#include <string>

#include "extensions/MarmotStudio/GUI/Layouts/LayoutParameter.h"
#include "marmot/base_nodes/MMNodeRGBA.h"

namespace marmot {

class MMArray;
class MMDictionary;
class MMEvent;
class MMTouch;

namespace ui {

enum BrightStyle {
    kBrightStyleNone = -1,
    kBrightStyleNormal = 0,
    kBrightStyleHighlight = 1,
};

enum SizeType {
    kSizeAbsolute = 0,
    kSizePercent = 1,
};

enum PositionType {
    kPositionAbsolute = 0,
    kPositionPercent = 1,
};

// How an image name is resolved: a file through the search paths, or a frame
// name of the shared sprite-frame cache.
enum TextureResType {
    kTextureLocalFile = 0,
    kTextureSpriteFrame = 1,
};

enum TouchEventType {
    kTouchEventBegan = 0,
    kTouchEventMoved = 1,
    kTouchEventEnded = 2,
    kTouchEventCanceled = 3,
};

enum WidgetType {
    kWidgetTypePlain = 0,
    kWidgetTypeContainer = 1,
};

// Touch events: called on the target with (the widget, the event type).
typedef void (MMObject::*SEL_TouchEvent)(MMObject*, TouchEventType);
#define toucheventselector(_SELECTOR) (::marmot::ui::SEL_TouchEvent)(&_SELECTOR)

class Widget : public MMNodeRGBA {
public:
    Widget();
    ~Widget() override;

    // New, initialised, autoreleased; null when init fails.
    static Widget* create();
    bool init() override;

    // ---- node overrides
    using MMNode::setPosition;
    void setPosition(const MMPoint& pos) override;
    // The widget's size (the node content size of a plain widget stays zero, so
    // its node-space origin is its anchor point).
    const MMSize& getContentSize() const override;
    // Widgets go into the widget-children array; any other node is kept as a
    // plain node (addNode), since the size and touch code treat every widget
    // child as a widget.
    void addChild(MMNode* child) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    // First widget child with the tag, in array order.
    MMNode* getChildByTag(int tag) override;
    // The widget children (not the renderers or plain nodes); borrowed.
    MMArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    void removeFromParent() override;
    void removeFromParentAndCleanup(bool cleanup) override;
    void removeChild(MMNode* child) override;
    void removeChild(MMNode* child, bool cleanup) override;
    void removeChildByTag(int tag, bool cleanup) override;
    using MMNode::removeChildByTag;
    // Every widget child; plain nodes and renderers stay.
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void onEnter() override;
    void onExit() override;
    // A disabled widget draws nothing, children included.
    void visit() override;
    uint8_t getOpacity() override;
    void setOpacity(uint8_t opacity) override;
    const mmColor3B& getColor() override;
    void setColor(const mmColor3B& color) override;

    // ---- states
    // The whole widget subtree follows.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return m_brightStyle; }
    void setFocused(bool focus);
    bool isFocused() const { return m_focus; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }

    // ---- identity
    void setName(const char* name);
    const char* getName() const { return m_name.c_str(); }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    int getWidgetType() const { return m_widgetType; }
    // First widget child with exactly that name; direct children only.
    virtual Widget* getChildByName(const char* name);
    // The parent when it is a widget, else null.
    Widget* getWidgetParent();

    // ---- plain nodes
    virtual void addNode(MMNode* node);
    virtual void addNode(MMNode* node, int zOrder);
    virtual void addNode(MMNode* node, int zOrder, int tag);
    virtual MMNode* getNodeByTag(int tag);
    // Borrowed.
    virtual MMArray* getNodes();
    virtual void removeNode(MMNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();

    // ---- flipping
    virtual void setFlipX(bool flipX);
    virtual bool isFlipX() { return m_flippedX; }
    virtual void setFlipY(bool flipY);
    virtual bool isFlipY() { return m_flippedY; }

    // ---- size and position
    virtual void setSize(const MMSize& size);
    virtual void setSizePercent(const MMPoint& percent);
    const MMSize& getSize() const { return m_size; }
    const MMSize& getCustomSize() const { return m_customSize; }
    // The size children measure percent values against.
    virtual const MMSize& getLayoutSize() { return m_size; }
    void setSizeType(SizeType type) { m_sizeType = type; }
    SizeType getSizeType() const { return m_sizeType; }
    const MMPoint& getSizePercent() const { return m_sizePercent; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    void setPositionPercent(const MMPoint& percent);
    const MMPoint& getPositionPercent() const { return m_positionPercent; }
    // true: the size is the renderer's content size; the custom size is only kept.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    void updateSizeAndPosition();
    void updateSizeAndPosition(const MMSize& parentSize);
    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();

    // ---- touch
    // World point inside the widget's rectangle, edges included.
    virtual bool hitTest(const MMPoint& worldPoint);
    // Every clipping layout up the widget parents contains the point.
    bool clippingParentAreaContainPoint(const MMPoint& worldPoint);
    bool isAffectByClipping() const { return m_affectByClipping; }
    bool isHitted() const { return m_hitted; }
    virtual bool onTouchBegan(MMTouch* touch, MMEvent* event);
    virtual void onTouchMoved(MMTouch* touch, MMEvent* event);
    virtual void onTouchEnded(MMTouch* touch, MMEvent* event);
    virtual void onTouchCancelled(MMTouch* touch, MMEvent* event);
    // handleState 0 began, 1 moved, 2 ended, 3 cancelled; climbs to the root.
    virtual void checkChildInfo(int handleState, Widget* sender, const MMPoint& touchPoint);
    const MMPoint& getTouchStartPos() const { return m_touchStartPos; }
    const MMPoint& getTouchMovePos() const { return m_touchMovePos; }
    const MMPoint& getTouchEndPos() const { return m_touchEndPos; }
    // The target is not retained: clear it (null) before it goes.
    void setTouchEventListener(MMObject* target, SEL_TouchEvent selector);

    // ---- layout parameters
    // Retained under its type, replacing one of the same type; null is ignored.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(LayoutParameterType type);

    // ---- cloning
    // A new autoreleased widget of the same class with this one's properties
    // and clones of its widget children (not its plain nodes or listeners).
    Widget* clone();

    virtual MMNode* getVirtualRenderer();
    virtual std::string getDescription() const;
    virtual MMDictionary* getScriptObjectDict() const { return m_scriptObjectDict; }
    virtual void setScriptObjectDict(MMDictionary* dict);

    // The renderer takes the current anchor point again.
    void updateAnchorPoint();

protected:
    // Node init, the three containers, initRenderer and the normal look:
    // the part of init that every widget shares.
    bool initWidgetBase();

    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();
    virtual void updateTextureColor();
    virtual void updateTextureOpacity();
    virtual void updateTextureRGBA();
    virtual void updateFlippedX();
    virtual void updateFlippedY();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);

    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();

    // A new autoreleased renderer: a nine-slice sprite or a plain sprite.
    static MMNode* makeRenderer(bool scale9);
    // (Re)loads a renderer made by makeRenderer from an image file or a frame
    // of the shared sprite-frame cache; another type loads nothing, and a load
    // that fails leaves the renderer as it was.
    static void loadTextureInto(MMNode* renderer, bool scale9, const char* fileName, TextureResType texType);
    // Scales the renderer so that a texture of textureSize fills size; an
    // empty texture gets scale 1 instead (and false).
    static bool scaleToFill(MMNode* renderer, const MMSize& textureSize, const MMSize& size);

    void updateColorToRenderer(MMNode* renderer);
    void updateOpacityToRenderer(MMNode* renderer);
    void updateRGBAToRenderer(MMNode* renderer);

    // The size percent values are measured against: the widget parent's size,
    // else the parent node's content size.
    MMSize parentSizeForPercent();
    void sortWidgetChildren();

    bool m_enabled;
    bool m_bright;
    bool m_touchEnabled;
    bool m_focus;
    BrightStyle m_brightStyle;
    MMPoint m_touchStartPos;
    MMPoint m_touchMovePos;
    MMPoint m_touchEndPos;
    MMObject* m_touchEventListener;
    SEL_TouchEvent m_touchEventSelector;
    std::string m_name;
    int m_widgetType;
    int m_actionTag;
    MMSize m_size;
    MMSize m_customSize;
    bool m_ignoreSize;
    bool m_affectByClipping;
    SizeType m_sizeType;
    MMPoint m_sizePercent;
    PositionType m_positionType;
    MMPoint m_positionPercent;
    bool m_reorderWidgetChildDirty;
    bool m_hitted;
    MMArray* m_widgetChildren;
    MMDictionary* m_layoutParameterDictionary;
    MMArray* m_nodes;
    mmColor3B m_color;
    uint8_t m_opacity;
    bool m_flippedX;
    bool m_flippedY;
    MMDictionary* m_scriptObjectDict;
};

} // namespace ui
} // namespace marmot
