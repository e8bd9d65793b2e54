/*
 * Implements the base UI widget: a node that keeps child widgets apart from plain nodes, works out
 * its size and position from its parent, and turns touches into press states and listener calls.
 * Layout runs down the tree, as updateSizeAndPosition sets m_size and onSizeChanged then does the
 * same for the child widgets. Touch reports run up it through checkChildInfo. State, colour and
 * flip setters store a value and then call hooks that are empty here, for derived widgets to fill.
 * Initialisation has to come before children are added, since it makes the arrays that hold them.
 */
#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace marmot {
namespace ui {

Widget::Widget()
    : m_enabled(true),
      m_bright(true),
      m_touchEnabled(false),
      m_focus(false),
      m_brightStyle(kBrightStyleNone),
      m_touchStartPos(MMPointZero),
      m_touchMovePos(MMPointZero),
      m_touchEndPos(MMPointZero),
      m_touchEventListener(nullptr),
      m_touchEventSelector(nullptr),
      m_name("default"),
      m_widgetType(kWidgetTypePlain),
      m_actionTag(0),
      m_size(MMSizeZero),
      m_customSize(MMSizeZero),
      m_ignoreSize(false),
      m_affectByClipping(false),
      m_sizeType(kSizeAbsolute),
      m_sizePercent(MMPointZero),
      m_positionType(kPositionAbsolute),
      m_positionPercent(MMPointZero),
      m_reorderWidgetChildDirty(true),
      m_hitted(false),
      m_widgetChildren(nullptr),
      m_layoutParameterDictionary(nullptr),
      m_nodes(nullptr),
      m_color(mmWHITE),
      m_opacity(255),
      m_flippedX(false),
      m_flippedY(false),
      m_scriptObjectDict(nullptr)
{
}

// The listener is just cleared, as setTouchEventListener took no reference to it. The containers
// are tested for null because they do not exist when initialisation failed early.
Widget::~Widget()
{
    m_touchEventListener = nullptr;
    m_touchEventSelector = nullptr;
    if (m_widgetChildren) m_widgetChildren->removeAllObjects();
    MM_SAFE_RELEASE(m_widgetChildren);
    if (m_layoutParameterDictionary) m_layoutParameterDictionary->removeAllObjects();
    MM_SAFE_RELEASE(m_layoutParameterDictionary);
    if (m_nodes) m_nodes->removeAllObjects();
    MM_SAFE_RELEASE(m_nodes);
    MM_SAFE_RELEASE(m_scriptObjectDict);
}

// The caller gets an autoreleased widget and must retain it or add it to a parent to keep it. A
// failed init gives null.
Widget* Widget::create()
{
    Widget* widget = new Widget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

// The containers come first because initRenderer and the state hooks may add nodes. setBright
// follows initRenderer so that the hook it calls finds the renderers in place. Each container is
// created autoreleased, so the retain is what keeps it until the destructor.
bool Widget::initWidgetBase()
{
    if (!MMNodeRGBA::init()) return false;
    m_widgetChildren = MMArray::create();
    m_widgetChildren->retain();
    m_layoutParameterDictionary = MMDictionary::create();
    m_layoutParameterDictionary->retain();
    m_nodes = MMArray::create();
    m_nodes->retain();
    initRenderer();
    setBright(true);
    return true;
}

// Switching m_ignoreSize on runs onSizeChanged, which walks the child array, so the base
// initialisation has to succeed first.
bool Widget::init()
{
    if (!initWidgetBase()) return false;
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(MMPoint(0.5f, 0.5f));
    return true;
}

// ------------------------------------------------------------------ tree

void Widget::addChild(MMNode* child) { addChild(child, child->getZOrder(), child->getTag()); }

void Widget::addChild(MMNode* child, int zOrder) { addChild(child, zOrder, child->getTag()); }

// Sorts children by type: a Widget goes into m_widgetChildren, anything else into m_nodes through
// addNode. Both kinds are also children of the underlying MMNode.
void Widget::addChild(MMNode* child, int zOrder, int tag)
{
    if (!child) return;
    if (!dynamic_cast<Widget*>(child)) {
        addNode(child, zOrder, tag);
        return;
    }
    MMNode::addChild(child, zOrder, tag);
    // Only Widgets get into this array here, and the static casts to Widget in the loops over it
    // rely on that.
    m_widgetChildren->addObject(child);
}

// Searches child widgets only and gives the first match in array order, which sorting can change
// when tags repeat. A plain node is found with getNodeByTag instead.
MMNode* Widget::getChildByTag(int tag)
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object)
    {
        MMNode* child = static_cast<MMNode*>(object);
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

MMArray* Widget::getChildren() { return m_widgetChildren; }

unsigned int Widget::getChildrenCount() const { return m_widgetChildren ? m_widgetChildren->count() : 0; }

// Compares the text of the names and looks at direct children only. A null name gives null, and
// with duplicate names the first one in the array wins.
Widget* Widget::getChildByName(const char* name)
{
    if (!name) return nullptr;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object)
    {
        Widget* child = static_cast<Widget*>(object);
        if (child->m_name == name) return child;
    }
    return nullptr;
}

void Widget::removeFromParent() { removeFromParentAndCleanup(true); }

void Widget::removeFromParentAndCleanup(bool cleanup) { MMNode::removeFromParentAndCleanup(cleanup); }

void Widget::removeChild(MMNode* child) { removeChild(child, true); }

// Picks the list by the same type test as addChild, so a child leaves the array it was put into.
void Widget::removeChild(MMNode* child, bool cleanup)
{
    if (!child) return;
    if (!dynamic_cast<Widget*>(child)) {
        // A plain node given to addChild went into the nodes array.
        MMNode::removeChild(child, cleanup);
        m_nodes->removeObject(child);
        return;
    }
    // The array's reference keeps the child alive until it is out of both lists.
    MMNode::removeChild(child, cleanup);
    m_widgetChildren->removeObject(child);
}

void Widget::removeChildByTag(int tag, bool cleanup)
{
    MMNode* child = getChildByTag(tag);
    if (child) removeChild(child, cleanup);
}

void Widget::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Takes out the child widgets only; plain nodes stay until removeAllNodes.
void Widget::removeAllChildrenWithCleanup(bool cleanup)
{
    // A copy: the node removal may release the last reference but one.
    MMArray* children = MMArray::createWithArray(m_widgetChildren);
    MMObject* object = nullptr;
    MMARRAY_FOREACH(children, object) { MMNode::removeChild(static_cast<MMNode*>(object), cleanup); }
    m_widgetChildren->removeAllObjects();
}

void Widget::addNode(MMNode* node) { addNode(node, node->getZOrder(), node->getTag()); }

void Widget::addNode(MMNode* node, int zOrder) { addNode(node, zOrder, node->getTag()); }

// Puts the node straight into m_nodes without a type test, so a Widget passed here is not found by
// getChildByTag, resized by onSizeChanged or copied by clone.
void Widget::addNode(MMNode* node, int zOrder, int tag)
{
    if (!node) return;
    MMNode::addChild(node, zOrder, tag);
    m_nodes->addObject(node);
}

MMNode* Widget::getNodeByTag(int tag)
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_nodes, object)
    {
        MMNode* node = static_cast<MMNode*>(object);
        if (node->getTag() == tag) return node;
    }
    return nullptr;
}

MMArray* Widget::getNodes() { return m_nodes; }

void Widget::removeNode(MMNode* node)
{
    if (!node) return;
    MMNode::removeChild(node, true);
    m_nodes->removeObject(node);
}

void Widget::removeNodeByTag(int tag)
{
    MMNode* node = getNodeByTag(tag);
    if (node) removeNode(node);
}

// Walks a copy of the array, so the loop does not depend on m_nodes while the nodes are being
// removed. Child widgets are left alone.
void Widget::removeAllNodes()
{
    MMArray* nodes = MMArray::createWithArray(m_nodes);
    MMObject* object = nullptr;
    MMARRAY_FOREACH(nodes, object) { MMNode::removeChild(static_cast<MMNode*>(object), true); }
    m_nodes->removeAllObjects();
}

// An insertion sort by z order, then by order of arrival. Three children given as (z, arrival) =
// (2,1), (0,3), (0,2) end up as (0,2), (0,3), (2,1). It moves the pointers inside the array's
// storage, so each object stays in it exactly once and no reference count changes.
void Widget::sortWidgetChildren()
{
    int length = static_cast<int>(m_widgetChildren->count());
    MMObject** items = m_widgetChildren->data->items;
    for (int i = 1; i < length; ++i) {
        MMNode* item = static_cast<MMNode*>(items[i]);
        int j = i - 1;
        while (j >= 0) {
            MMNode* other = static_cast<MMNode*>(items[j]);
            bool before = item->getZOrder() < other->getZOrder()
                          || (item->getZOrder() == other->getZOrder()
                              && item->getOrderOfArrival() < other->getOrderOfArrival());
            if (!before) break;
            items[j + 1] = items[j];
            --j;
        }
        items[j + 1] = item;
    }
}

void Widget::sortAllChildren()
{
    // Read before the base class sorts, so the decision below does not depend on what that sort
    // leaves in the flag.
    m_reorderWidgetChildDirty = m_bReorderChildDirty;
    MMNode::sortAllChildren();
    if (m_reorderWidgetChildDirty) {
        sortWidgetChildren();
        m_reorderWidgetChildDirty = false;
    }
}

// Layout is settled before the base class enters. Percentages set while the widget was not running
// were only stored, and this is where they are applied to the parent's size.
void Widget::onEnter()
{
    updateSizeAndPosition();
    MMNodeRGBA::onEnter();
}

void Widget::onExit()
{
    unscheduleUpdate();
    MMNodeRGBA::onExit();
}

// A disabled widget skips the whole visit, so neither it nor anything below it is drawn.
void Widget::visit()
{
    if (!m_enabled) return;
    MMNodeRGBA::visit();
}

// Gives null both without a parent and when the parent is a plain node, so callers that need any
// parent must also ask getParent.
Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(getParent()); }

// ------------------------------------------------------------------ colour

uint8_t Widget::getOpacity() { return m_opacity; }

// Stores the value and leaves its use to updateTextureOpacity, which is empty here; a derived
// widget passes it on to its renderers. setColor works the same way.
void Widget::setOpacity(uint8_t opacity)
{
    m_opacity = opacity;
    updateTextureOpacity();
}

const mmColor3B& Widget::getColor() { return m_color; }

void Widget::setColor(const mmColor3B& color)
{
    m_color = color;
    updateTextureColor();
}

MMNode* Widget::makeRenderer(bool scale9)
{
    if (scale9) return extension::MMScale9Sprite::create();
    return MMSprite::create();
}

// Initialises the existing renderer again instead of making a new one, so it keeps its place in
// the tree. The scale9 flag must match the one given to makeRenderer, because the static cast
// depends on it. A null renderer or file name, or another texture type, changes nothing.
void Widget::loadTextureInto(MMNode* renderer, bool scale9, const char* fileName, TextureResType texType)
{
    if (!renderer || !fileName) return;
    if (scale9) {
        extension::MMScale9Sprite* sprite = static_cast<extension::MMScale9Sprite*>(renderer);
        switch (texType) {
        case kTextureLocalFile: sprite->initWithFile(fileName); break;
        case kTextureSpriteFrame: sprite->initWithSpriteFrameName(fileName); break;
        default: break;
        }
    } else {
        MMSprite* sprite = static_cast<MMSprite*>(renderer);
        switch (texType) {
        case kTextureLocalFile: sprite->initWithFile(fileName); break;
        case kTextureSpriteFrame: sprite->initWithSpriteFrameName(fileName); break;
        default: break;
        }
    }
}

// Scales each axis on its own, so proportions may change: a 50x20 texture filling 100x60 gets
// scales 2 and 3. An empty texture would mean a division by zero, so it gets scale 1 and the
// result is false.
bool Widget::scaleToFill(MMNode* renderer, const MMSize& textureSize, const MMSize& size)
{
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        renderer->setScale(1.0f);
        return false;
    }
    renderer->setScaleX(size.width / textureSize.width);
    renderer->setScaleY(size.height / textureSize.height);
    return true;
}

// The cast gives null for a null renderer as well as for one without colour support, and both are
// skipped.
void Widget::updateColorToRenderer(MMNode* renderer)
{
    if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(renderer)) rgba->setColor(m_color);
}

void Widget::updateOpacityToRenderer(MMNode* renderer)
{
    if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(renderer)) rgba->setOpacity(m_opacity);
}

void Widget::updateRGBAToRenderer(MMNode* renderer)
{
    updateColorToRenderer(renderer);
    updateOpacityToRenderer(renderer);
}

void Widget::setFlipX(bool flipX)
{
    m_flippedX = flipX;
    updateFlippedX();
}

void Widget::setFlipY(bool flipY)
{
    m_flippedY = flipY;
    updateFlippedY();
}

void Widget::initRenderer() {}
void Widget::onPressStateChangedToNormal() {}
void Widget::onPressStateChangedToPressed() {}
void Widget::onPressStateChangedToDisabled() {}
void Widget::updateTextureColor() {}
void Widget::updateTextureOpacity() {}
void Widget::updateTextureRGBA() {}
void Widget::updateFlippedX() {}
void Widget::updateFlippedY() {}

MMNode* Widget::getVirtualRenderer() { return this; }

std::string Widget::getDescription() const { return "Widget"; }

// Retains the new dictionary before releasing the old one, so passing the dictionary already held
// cannot destroy it. Null just drops the old one.
void Widget::setScriptObjectDict(MMDictionary* dict)
{
    MM_SAFE_RETAIN(dict);
    MM_SAFE_RELEASE(m_scriptObjectDict);
    m_scriptObjectDict = dict;
}

void Widget::updateAnchorPoint()
{
    MMPoint anchor = getAnchorPoint();
    setAnchorPoint(anchor);
}

// A null name is stored as an empty string, since a std::string cannot be assigned from null.
void Widget::setName(const char* name) { m_name = name ? name : ""; }

// ------------------------------------------------------------------ states

void Widget::setEnabled(bool enabled)
{
    // The value goes down the whole widget subtree and overwrites each child's own flag. Enabling
    // a parent therefore also enables children that had been disabled separately.
    m_enabled = enabled;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object) { static_cast<Widget*>(object)->setEnabled(enabled); }
}

void Widget::setBright(bool bright)
{
    m_bright = bright;
    if (m_bright) {
        // Clearing the style first makes sure that setBrightStyle sees a change and calls the
        // normal-state hook, even if the style was already normal.
        m_brightStyle = kBrightStyleNone;
        setBrightStyle(kBrightStyleNormal);
    } else {
        onPressStateChangedToDisabled();
    }
}

// The hook runs only when the style changes, so repeated touch moves inside the widget do not redo
// the press visuals.
void Widget::setBrightStyle(BrightStyle style)
{
    if (m_brightStyle == style) return;
    m_brightStyle = style;
    switch (m_brightStyle) {
    case kBrightStyleNormal: onPressStateChangedToNormal(); break;
    case kBrightStyleHighlight: onPressStateChangedToPressed(); break;
    default: break;
    }
}

// Focus shows as the highlighted style on a bright widget. One that is not bright keeps its
// disabled look, whatever the focus.
void Widget::setFocused(bool focus)
{
    if (focus == m_focus) return;
    m_focus = focus;
    if (m_bright) {
        setBrightStyle(m_focus ? kBrightStyleHighlight : kBrightStyleNormal);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }

// ------------------------------------------------------------------ size and position

MMSize Widget::parentSizeForPercent()
{
    if (Widget* parent = getWidgetParent()) return parent->getSize();
    if (MMNode* parent = getParent()) return parent->getContentSize();
    return MMSizeZero;
}

const MMSize& Widget::getContentSize() const { return m_size; }

// The requested size always goes into m_customSize, even while m_ignoreSize keeps m_size at the
// content size, so that ignoreContentAdaptWithSize(false) can bring it back later.
void Widget::setSize(const MMSize& size)
{
    m_customSize = size;
    if (m_ignoreSize) {
        MMSize content = getContentSize();
        m_size = content;
    } else {
        m_size = size;
    }
    // Keeps the percentage in step with the new size: 50x50 in a 200x100 parent gives (0.25, 0.5).
    // A parent side of zero gives 0 instead of a division by zero. Before the widget runs,
    // updateSizeAndPosition does this work.
    if (m_bRunning) {
        MMSize parentSize = parentSizeForPercent();
        float spx = parentSize.width > 0 ? m_customSize.width / parentSize.width : 0;
        float spy = parentSize.height > 0 ? m_customSize.height / parentSize.height : 0;
        m_sizePercent = MMPoint(spx, spy);
    }
    onSizeChanged();
}

// While not running, only the percentage changes and the earlier custom size stays in use. The
// percentage is applied on entering if the size type is percent; with an absolute size type it is
// worked out afresh from the custom size.
void Widget::setSizePercent(const MMPoint& percent)
{
    m_sizePercent = percent;
    MMSize custom = m_customSize;
    if (m_bRunning) {
        MMSize parentSize = parentSizeForPercent();
        custom = MMSize(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    if (m_ignoreSize) {
        MMSize content = getContentSize();
        m_size = content;
    } else {
        m_size = custom;
    }
    m_customSize = custom;
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    if (m_ignoreSize == ignore) return;
    m_ignoreSize = ignore;
    if (m_ignoreSize) {
        MMSize content = getContentSize();
        m_size = content;
    } else {
        m_size = m_customSize;
    }
    onSizeChanged();
}

// Each child's updateSizeAndPosition ends up here again, so one change of size travels down
// through all levels of child widgets.
void Widget::onSizeChanged()
{
    // The widget's own children, also for containers that hand getChildren to
    // an inner panel.
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object) { static_cast<Widget*>(object)->updateSizeAndPosition(); }
}

// Takes the parent's layout size when it is a widget and the content size when it is a plain node.
// Without a parent the size is zero, which makes percent sizes and percent positions zero too.
void Widget::updateSizeAndPosition()
{
    MMSize parentSize = MMSizeZero;
    if (Widget* parent = getWidgetParent()) {
        parentSize = parent->getLayoutSize();
    } else if (MMNode* parent = getParent()) {
        parentSize = parent->getContentSize();
    }
    updateSizeAndPosition(parentSize);
}

void Widget::updateSizeAndPosition(const MMSize& parentSize)
{
    switch (m_sizeType) {
    // An absolute size is the source and the percentage follows from it; the percent case below
    // goes the other way. In a 200x100 parent, a percentage of (0.5, 0.25) gives a size of 100x25.
    case kSizeAbsolute: {
        if (m_ignoreSize) {
            MMSize content = getContentSize();
            m_size = content;
        } else {
            m_size = m_customSize;
        }
        float spx = parentSize.width > 0 ? m_customSize.width / parentSize.width : 0;
        float spy = parentSize.height > 0 ? m_customSize.height / parentSize.height : 0;
        m_sizePercent = MMPoint(spx, spy);
        break;
    }
    case kSizePercent: {
        MMSize computed(parentSize.width * m_sizePercent.x, parentSize.height * m_sizePercent.y);
        if (m_ignoreSize) {
            MMSize content = getContentSize();
            m_size = content;
        } else {
            m_size = computed;
        }
        m_customSize = computed;
        break;
    }
    default: break;
    }
    // Children are laid out after m_size is final, because they read it through this widget.
    onSizeChanged();

    MMPoint position = getPosition();
    // Follows the same split as the size: an absolute position yields the percentage, a percent
    // position yields the coordinates. A parent without area gives a zero percentage.
    switch (m_positionType) {
    case kPositionAbsolute:
        if (parentSize.width <= 0 || parentSize.height <= 0) {
            m_positionPercent = MMPointZero;
        } else {
            m_positionPercent = MMPoint(position.x / parentSize.width, position.y / parentSize.height);
        }
        break;
    case kPositionPercent:
        position = MMPoint(parentSize.width * m_positionPercent.x, parentSize.height * m_positionPercent.y);
        break;
    default: break;
    }
    setPosition(position);
}

// Updates the stored percentage only while running inside a widget parent. A position of (50, 50)
// in a 200x100 parent is kept as (0.25, 0.5); a parent with no width or height gives zero.
void Widget::setPosition(const MMPoint& pos)
{
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            MMSize parentSize = parent->getSize();
            if (parentSize.width > 0 && parentSize.height > 0) {
                m_positionPercent = MMPoint(pos.x / parentSize.width, pos.y / parentSize.height);
            } else {
                m_positionPercent = MMPointZero;
            }
        }
    }
    MMNodeRGBA::setPosition(pos);
}

// When not running, or when the parent is no widget, the percentage is just stored;
// updateSizeAndPosition uses it if the position type is percent.
void Widget::setPositionPercent(const MMPoint& percent)
{
    m_positionPercent = percent;
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            MMSize parentSize = parent->getSize();
            setPosition(MMPoint(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

// The four edges come from the position, anchor and m_size, without scale or rotation. At x = 100
// with anchor 0.5 and width 40, left is 80 and right is 120.
float Widget::getLeftInParent() { return getPosition().x - getAnchorPoint().x * m_size.width; }

float Widget::getBottomInParent() { return getPosition().y - getAnchorPoint().y * m_size.height; }

float Widget::getRightInParent() { return getLeftInParent() + m_size.width; }

float Widget::getTopInParent() { return getBottomInParent() + m_size.height; }

// ------------------------------------------------------------------ touch

bool Widget::hitTest(const MMPoint& worldPoint)
{
    MMPoint p = convertToNodeSpace(worldPoint);
    const MMPoint& anchor = getAnchorPoint();
    float left = -m_size.width * anchor.x;
    float bottom = -m_size.height * anchor.y;
    return p.x >= left && p.x <= left + m_size.width && p.y >= bottom && p.y <= bottom + m_size.height;
}

// Finds the nearest ancestor Layout that clips and tests the point against it, then repeats the
// question from that layout. The point must therefore lie inside every clipping ancestor. With
// none of them the answer is true.
bool Widget::clippingParentAreaContainPoint(const MMPoint& worldPoint)
{
    m_affectByClipping = false;
    Widget* parent = getWidgetParent();
    Layout* clippingParent = nullptr;
    while (parent) {
        Layout* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            m_affectByClipping = true;
            clippingParent = layout;
            break;
        }
        parent = parent->getWidgetParent();
    }
    if (!m_affectByClipping) return true;
    if (!clippingParent->hitTest(worldPoint)) return false;
    return clippingParent->clippingParentAreaContainPoint(worldPoint);
}

bool Widget::onTouchBegan(MMTouch* touch, MMEvent* event)
{
    // Reset for each touch, so a disabled or untouchable widget cannot claim it on the result of
    // an earlier one.
    m_hitted = false;
    if (m_enabled && m_touchEnabled) {
        m_touchStartPos = touch->getLocation();
        m_hitted = hitTest(m_touchStartPos) && clippingParentAreaContainPoint(m_touchStartPos);
    }
    if (!m_hitted) return false;
    setFocused(true);
    // The parent hears of the touch before the widget's own listener does; moves and ends keep the
    // same order.
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(0, this, m_touchStartPos);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(MMTouch* touch, MMEvent* event)
{
    m_touchMovePos = touch->getLocation();
    // Dragging out of the widget drops the highlight and dragging back restores it. The focus left
    // by the last move decides how the touch ends.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(1, this, m_touchMovePos);
    moveEvent();
}

void Widget::onTouchEnded(MMTouch* touch, MMEvent* event)
{
    m_touchEndPos = touch->getLocation();
    // Saved before the focus is cleared, because it tells a release inside the widget from one
    // outside. The first sends the ended event, the second the cancelled one.
    bool focus = m_focus;
    setFocused(false);
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(2, this, m_touchEndPos);
    if (focus) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

// Sends the cancelled event whatever the focus was, and does not report to the parent.
void Widget::onTouchCancelled(MMTouch* touch, MMEvent* event)
{
    setFocused(false);
    cancelUpEvent();
}

// Passes the report up to the topmost widget and does nothing else with it. The state is 0 for
// began, 1 for moved and 2 for ended.
void Widget::checkChildInfo(int handleState, Widget* sender, const MMPoint& touchPoint)
{
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(handleState, sender, touchPoint);
}

// Takes no reference to the target, so the target must outlive the widget or be cleared with null
// first. Events are sent only when both target and selector are set.
void Widget::setTouchEventListener(MMObject* target, SEL_TouchEvent selector)
{
    m_touchEventListener = target;
    m_touchEventSelector = selector;
}

void Widget::pushDownEvent()
{
    if (m_touchEventListener && m_touchEventSelector)
        ::marmot::callSelector(m_touchEventListener, m_touchEventSelector, this, kTouchEventBegan);
}

void Widget::moveEvent()
{
    if (m_touchEventListener && m_touchEventSelector)
        ::marmot::callSelector(m_touchEventListener, m_touchEventSelector, this, kTouchEventMoved);
}

void Widget::releaseUpEvent()
{
    if (m_touchEventListener && m_touchEventSelector)
        ::marmot::callSelector(m_touchEventListener, m_touchEventSelector, this, kTouchEventEnded);
}

void Widget::cancelUpEvent()
{
    if (m_touchEventListener && m_touchEventSelector)
        ::marmot::callSelector(m_touchEventListener, m_touchEventSelector, this, kTouchEventCanceled);
}

// ------------------------------------------------------------------ layout parameters

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter) return;
    // The layout type is the key, so a widget can hold parameters of different types side by side,
    // one for each.
    m_layoutParameterDictionary->setObject(parameter, static_cast<intptr_t>(parameter->getLayoutType()));
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameterType type)
{
    return static_cast<LayoutParameter*>(m_layoutParameterDictionary->objectForKey(static_cast<intptr_t>(type)));
}

// ------------------------------------------------------------------ cloning

Widget* Widget::clone()
{
    Widget* widget = createCloneInstance();
    widget->copyProperties(this);
    widget->copyClonedWidgetChildren(this);
    return widget;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copySpecialProperties(Widget* model) {}

// Clones recursively through each child's own clone. Only what getChildren returns is copied;
// plain nodes are not.
void Widget::copyClonedWidgetChildren(Widget* model)
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(model->getChildren(), object) { addChild(static_cast<Widget*>(object)->clone()); }
}

void Widget::copyProperties(Widget* widget)
{
    setEnabled(widget->isEnabled());
    setVisible(widget->isVisible());
    // The clone starts in the normal or disabled look. Focus is not copied, so a model that is
    // being pressed does not give a highlighted clone.
    setBright(widget->isBright());
    setTouchEnabled(widget->isTouchEnabled());
    // Must be set before the clone is added to a parent, as addChild with one argument reads the z
    // order and tag from the child.
    m_nZOrder = widget->getZOrder();
    setTag(widget->getTag());
    setName(widget->getName());
    setActionTag(widget->getActionTag());
    // Written as fields because the setters would work m_size out again and run onSizeChanged at
    // each step. The single call at the end covers them all.
    m_ignoreSize = widget->m_ignoreSize;
    m_size = widget->m_size;
    m_customSize = widget->m_customSize;
    copySpecialProperties(widget);
    m_sizeType = widget->getSizeType();
    m_sizePercent = widget->m_sizePercent;
    m_positionType = widget->m_positionType;
    m_positionPercent = widget->m_positionPercent;
    // A fresh clone has no parent, so setPosition leaves the percentage copied just above as it
    // is.
    setPosition(widget->getPosition());
    setAnchorPoint(widget->getAnchorPoint());
    setScaleX(widget->getScaleX());
    setScaleY(widget->getScaleY());
    setRotation(widget->getRotation());
    setRotationX(widget->getRotationX());
    setRotationY(widget->getRotationY());
    setFlipX(widget->isFlipX());
    setFlipY(widget->isFlipY());
    setColor(widget->getColor());
    setOpacity(widget->getOpacity());
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(widget->m_layoutParameterDictionary, element)
    {
        // Each parameter is cloned, so later changes to the copy's layout do not reach the model.
        setLayoutParameter(static_cast<LayoutParameter*>(element->getObject())->clone());
    }
    onSizeChanged();
}

} // namespace ui
} // namespace marmot
