/*
 * Shows a title and a background chosen by the control's state, and turns touches into control
 * events. Four tables hold the title text, title colour, label node and background sprite per
 * state; a state without an entry borrows the normal state's. The ForState setters fill the tables
 * and add nodes as hidden children. needsLayout moves the current state's entries into the current
 * slots, sizes the background and the button, and shows the two nodes. A touch runs through began,
 * moved, then ended or cancelled, and any change of highlight comes before the event is sent.
 */
#include "extensions/GUI/MMControlExtension/MMControlButton.h"

#include "extensions/GUI/MMControlExtension/MMColor3bObject.h"
#include "extensions/GUI/MMControlExtension/MMControlUtils.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelBMFont.h"
#include "marmot/label_nodes/MMLabelProtocol.h"
#include "marmot/label_nodes/MMLabelTTF.h"

namespace marmot {
namespace extension {

namespace {

template <typename T>
void retainAndStore(T*& slot, T* value)
{
    // Storing the held object again changes nothing. Otherwise the new value is retained before
    // the old one is released, because the old one may be the last thing keeping the new one
    // alive.
    if (slot == value)
        return;
    MM_SAFE_RETAIN(value);
    MM_SAFE_RELEASE(slot);
    slot = value;
}

MMObject* entryForState(MMDictionary* table, MMControlState state)
{
    if (!table)
        return nullptr;
    // A state without its own entry borrows the normal state's. With neither entry, or without a
    // table, the result is null, so null has to be expected from the getters built on this.
    MMObject* entry = table->objectForKey(static_cast<intptr_t>(state));
    if (!entry)
        entry = table->objectForKey(static_cast<intptr_t>(MMControlStateNormal));
    return entry;
}

} // namespace

MMControlButton::MMControlButton()
    : m_currentTitle(nullptr)
    , m_currentTitleColor(mmc3(255, 255, 255))
    , m_doesAdjustBackgroundImage(false)
    , m_titleLabel(nullptr)
    , m_backgroundSprite(nullptr)
    , m_preferredSize(MMSizeZero)
    , m_zoomOnTouchDown(false)
    , m_labelAnchorPoint(MMPointZero)
    , m_isPushed(false)
    , m_bParentInited(false)
    , m_titleDispatchTable(nullptr)
    , m_titleColorDispatchTable(nullptr)
    , m_titleLabelDispatchTable(nullptr)
    , m_backgroundSpriteDispatchTable(nullptr)
    , m_marginV(2)
    , m_marginH(8)
{
}

MMControlButton::~MMControlButton()
{
    MM_SAFE_RELEASE(m_currentTitle);
    MM_SAFE_RELEASE(m_titleLabel);
    MM_SAFE_RELEASE(m_backgroundSprite);
    MM_SAFE_RELEASE(m_titleDispatchTable);
    MM_SAFE_RELEASE(m_titleColorDispatchTable);
    MM_SAFE_RELEASE(m_titleLabelDispatchTable);
    MM_SAFE_RELEASE(m_backgroundSpriteDispatchTable);
}

// ---------------------------------------------------------------- construction

MMControlButton* MMControlButton::create()
{
    MMControlButton* pRet = new MMControlButton();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMControlButton* MMControlButton::create(MMNode* label, MMScale9Sprite* backgroundSprite)
{
    MMControlButton* pRet = new MMControlButton();
    if (pRet->initWithLabelAndBackgroundSprite(label, backgroundSprite)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMControlButton* MMControlButton::create(const std::string& title, const char* fontName, float fontSize)
{
    MMControlButton* pRet = new MMControlButton();
    if (pRet->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMControlButton* MMControlButton::create(MMScale9Sprite* sprite)
{
    MMControlButton* pRet = new MMControlButton();
    if (pRet->initWithBackgroundSprite(sprite)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMControlButton::init()
{
    return initWithLabelAndBackgroundSprite(MMLabelTTF::create("", "Helvetica", 12), MMScale9Sprite::create());
}

bool MMControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const char* fontName,
                                                         float fontSize)
{
    return initWithLabelAndBackgroundSprite(MMLabelTTF::create(title.c_str(), fontName, fontSize),
                                            MMScale9Sprite::create());
}

bool MMControlButton::initWithBackgroundSprite(MMScale9Sprite* sprite)
{
    return initWithLabelAndBackgroundSprite(MMLabelTTF::create("", "Arial", 30), sprite);
}

bool MMControlButton::initWithLabelAndBackgroundSprite(MMNode* label, MMScale9Sprite* backgroundSprite)
{
    // The base init calls this class's overridden setters. On a first init m_bParentInited is
    // still false then, so needsLayout returns at once, and m_zoomOnTouchDown is false too, so no
    // zoom starts.
    if (!MMControl::init())
        return false;
    // Both parts are needed for a layout; a failed label or sprite makes no button.
    if (!label || !backgroundSprite)
        return false;

    m_bParentInited = true;

    MM_SAFE_RELEASE(m_titleDispatchTable);
    MM_SAFE_RELEASE(m_titleColorDispatchTable);
    MM_SAFE_RELEASE(m_titleLabelDispatchTable);
    MM_SAFE_RELEASE(m_backgroundSpriteDispatchTable);
    m_titleDispatchTable = new MMDictionary();
    m_titleColorDispatchTable = new MMDictionary();
    m_titleLabelDispatchTable = new MMDictionary();
    m_backgroundSpriteDispatchTable = new MMDictionary();

    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    // The slot must be null, not just released: setAdjustBackgroundImage below already runs a
    // layout, which compares this slot with the new title and releases what it holds.
    MM_SAFE_RELEASE_NULL(m_currentTitle);

    setAdjustBackgroundImage(true);
    setPreferredSize(MMSizeZero);

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(MMPoint(0.5f, 0.5f));

    // These two fill the slots only. The layout run by setTitleForState below finds the label and
    // sprite tables still empty and clears both slots again; the later ForState calls store the
    // nodes for good. Until then the nodes depend on the hold of their caller or the autorelease
    // pool.
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);

    setColor(mmc3(255, 255, 255));
    setOpacity(255);
    setOpacityModifyRGB(true);

    MMLabelProtocol* labelText = dynamic_cast<MMLabelProtocol*>(label);
    MMRGBAProtocol* labelColor = dynamic_cast<MMRGBAProtocol*>(label);
    const char* text = labelText ? labelText->getString() : nullptr;
    setTitleForState(MMString::create(text ? text : ""), MMControlStateNormal);
    setTitleColorForState(labelColor ? labelColor->getColor() : mmc3(255, 255, 255), MMControlStateNormal);
    setTitleLabelForState(label, MMControlStateNormal);
    setBackgroundSpriteForState(backgroundSprite, MMControlStateNormal);

    setLabelAnchorPoint(MMPoint(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---------------------------------------------------------------- state changes

void MMControlButton::setEnabled(bool enabled)
{
    MMControl::setEnabled(enabled);
    needsLayout();
}

void MMControlButton::setSelected(bool enabled)
{
    MMControl::setSelected(enabled);
    needsLayout();
}

void MMControlButton::setHighlighted(bool enabled)
{
    // Set before the base call, whose needsLayout already reads it to choose the entries.
    m_eState = enabled ? MMControlStateHighlighted : MMControlStateNormal;
    MMControl::setHighlighted(enabled);

    // A quick press and release would otherwise run two zooms at once; the tag finds the one still
    // running, so that only the latest target counts.
    MMAction* action = getActionByTag(kZoomActionTag);
    if (action)
        stopAction(action);

    needsLayout();
    if (m_zoomOnTouchDown) {
        float scaleValue = (isHighlighted() && isEnabled() && !isSelected()) ? 1.1f : 1.0f;
        MMAction* zoomAction = MMScaleTo::create(0.05f, scaleValue);
        zoomAction->setTag(kZoomActionTag);
        runAction(zoomAction);
    }
}

// ---------------------------------------------------------------- simple properties

MMString* MMControlButton::getCurrentTitle() { return m_currentTitle; }
const mmColor3B& MMControlButton::getCurrentTitleColor() { return m_currentTitleColor; }
MMNode* MMControlButton::getTitleLabel() { return m_titleLabel; }
// Swaps the held pointer only: no child is added and no table changes, and the next layout
// overwrites the slot from the state's table. A lasting change goes through setTitleLabelForState.
void MMControlButton::setTitleLabel(MMNode* label) { retainAndStore(m_titleLabel, label); }
MMScale9Sprite* MMControlButton::getBackgroundSprite() { return m_backgroundSprite; }
void MMControlButton::setBackgroundSprite(MMScale9Sprite* sprite) { retainAndStore(m_backgroundSprite, sprite); }
MMDictionary* MMControlButton::getTitleDispatchTable() { return m_titleDispatchTable; }
// The table setters replace the whole table without a layout and without adding or removing
// children. Entries are read back with static_cast, so their types must match what the ForState
// setters store.
void MMControlButton::setTitleDispatchTable(MMDictionary* table) { retainAndStore(m_titleDispatchTable, table); }
MMDictionary* MMControlButton::getTitleColorDispatchTable() { return m_titleColorDispatchTable; }
void MMControlButton::setTitleColorDispatchTable(MMDictionary* table)
{
    retainAndStore(m_titleColorDispatchTable, table);
}
MMDictionary* MMControlButton::getTitleLabelDispatchTable() { return m_titleLabelDispatchTable; }
void MMControlButton::setTitleLabelDispatchTable(MMDictionary* table)
{
    retainAndStore(m_titleLabelDispatchTable, table);
}
MMDictionary* MMControlButton::getBackgroundSpriteDispatchTable() { return m_backgroundSpriteDispatchTable; }
void MMControlButton::setBackgroundSpriteDispatchTable(MMDictionary* table)
{
    retainAndStore(m_backgroundSpriteDispatchTable, table);
}

MMSize MMControlButton::getPreferredSize() { return m_preferredSize; }

void MMControlButton::setPreferredSize(MMSize size)
{
    // Only 0 x 0 means fit to the title. A size of 100 x 0 counts as fixed and goes to the sprites
    // in the table. With 0 x 0 the sprites are not told, so they keep the size given before.
    if (size.width == 0 && size.height == 0) {
        m_doesAdjustBackgroundImage = true;
    } else {
        m_doesAdjustBackgroundImage = false;
        MMDictElement* item = nullptr;
        MMDICT_FOREACH(m_backgroundSpriteDispatchTable, item)
        {
            MMScale9Sprite* sprite = static_cast<MMScale9Sprite*>(item->getObject());
            sprite->setPreferredSize(size);
        }
    }
    m_preferredSize = size;
    needsLayout();
}

void MMControlButton::setAdjustBackgroundImage(bool adjustBackgroundImage)
{
    m_doesAdjustBackgroundImage = adjustBackgroundImage;
    needsLayout();
}

bool MMControlButton::getZoomOnTouchDown() { return m_zoomOnTouchDown; }
void MMControlButton::setZoomOnTouchDown(bool zoomOnTouchDown) { m_zoomOnTouchDown = zoomOnTouchDown; }

MMPoint MMControlButton::getLabelAnchorPoint() { return m_labelAnchorPoint; }

void MMControlButton::setLabelAnchorPoint(MMPoint labelAnchorPoint)
{
    // Touches the current label alone; labels of other states get the anchor when a layout selects
    // them. needsLayout calls this, so a layout must not be started here.
    m_labelAnchorPoint = labelAnchorPoint;
    if (m_titleLabel)
        m_titleLabel->setAnchorPoint(labelAnchorPoint);
}

int MMControlButton::getVerticalMargin() { return m_marginV; }
int MMControlButton::getHorizontalOrigin() { return m_marginH; }

void MMControlButton::setMargins(int marginH, int marginV)
{
    m_marginV = marginV;
    m_marginH = marginH;
    needsLayout();
}

// ---------------------------------------------------------------- per-state content

MMString* MMControlButton::getTitleForState(MMControlState state)
{
    if (!m_titleDispatchTable)
        return MMString::create("");
    return static_cast<MMString*>(entryForState(m_titleDispatchTable, state));
}

void MMControlButton::setTitleForState(MMString* title, MMControlState state)
{
    if (!m_titleDispatchTable)
        return;
    // Removing first lets a null title erase the entry, so that the state borrows the normal title
    // again.
    m_titleDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    if (title)
        m_titleDispatchTable->setObject(title, static_cast<intptr_t>(state));
    // A highlighted button that borrows the normal title is not laid out when the normal title
    // changes; it picks the change up at its next layout.
    if (getState() == state)
        needsLayout();
}

const mmColor3B MMControlButton::getTitleColorForState(MMControlState state)
{
    MMColor3bObject* colorObject = static_cast<MMColor3bObject*>(entryForState(m_titleColorDispatchTable, state));
    return colorObject ? colorObject->value : mmc3(255, 255, 255);
}

void MMControlButton::setTitleColorForState(mmColor3B color, MMControlState state)
{
    if (!m_titleColorDispatchTable)
        return;
    m_titleColorDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    m_titleColorDispatchTable->setObject(MMColor3bObject::create(color), static_cast<intptr_t>(state));
    if (getState() == state)
        needsLayout();
}

MMNode* MMControlButton::getTitleLabelForState(MMControlState state)
{
    return static_cast<MMNode*>(entryForState(m_titleLabelDispatchTable, state));
}

void MMControlButton::setTitleLabelForState(MMNode* titleLabel, MMControlState state)
{
    if (!m_titleLabelDispatchTable)
        return;
    // The same label may be set again: keep it alive while it leaves the table.
    MM_SAFE_RETAIN(titleLabel);
    // Looked up directly, not through getTitleLabelForState: its fallback would return the normal
    // state's label, and setting a first highlighted label would then take that one off the
    // button.
    MMNode* previous = static_cast<MMNode*>(m_titleLabelDispatchTable->objectForKey(static_cast<intptr_t>(state)));
    if (previous) {
        removeChild(previous, true);
        m_titleLabelDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    }
    if (titleLabel) {
        m_titleLabelDispatchTable->setObject(titleLabel, static_cast<intptr_t>(state));
        // Hidden until a layout selects it, since labels of several states are children at once.
        // The anchor set here is provisional too: needsLayout replaces it with m_labelAnchorPoint.
        titleLabel->setVisible(false);
        titleLabel->setAnchorPoint(MMPoint(0.5f, 0.5f));
        addChild(titleLabel, 1);
    }
    MM_SAFE_RELEASE(titleLabel);
    if (getState() == state)
        needsLayout();
}

void MMControlButton::setTitleTTFForState(const char* fntFile, MMControlState state)
{
    // The text may be borrowed from the normal state. The new label starts at size 12 whatever the
    // old one had, so setTitleTTFSizeForState has to follow this call.
    MMString* title = getTitleForState(state);
    setTitleLabelForState(MMLabelTTF::create(title ? title->getCString() : "", fntFile, 12), state);
}

const char* MMControlButton::getTitleTTFForState(MMControlState state)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontName() : "";
}

void MMControlButton::setTitleTTFSizeForState(float size, MMControlState state)
{
    // A state with no label of its own resolves to the normal label, so the size changes for both.
    // No layout runs here; the button's size follows at the next one.
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(getTitleLabelForState(state));
    if (label)
        label->setFontSize(size);
}

float MMControlButton::getTitleTTFSizeForState(MMControlState state)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontSize() : 0;
}

void MMControlButton::setTitleBMFontForState(const char* fntFile, MMControlState state)
{
    MMString* title = getTitleForState(state);
    // A font file that cannot be read gives no label; the state keeps its old one.
    MMLabelBMFont* label = MMLabelBMFont::create(title ? title->getCString() : "", fntFile);
    if (label)
        setTitleLabelForState(label, state);
}

const char* MMControlButton::getTitleBMFontForState(MMControlState state)
{
    MMLabelBMFont* label = dynamic_cast<MMLabelBMFont*>(getTitleLabelForState(state));
    return label ? label->getFntFile() : "";
}

MMScale9Sprite* MMControlButton::getBackgroundSpriteForState(MMControlState state)
{
    return static_cast<MMScale9Sprite*>(entryForState(m_backgroundSpriteDispatchTable, state));
}

void MMControlButton::setBackgroundSpriteForState(MMScale9Sprite* sprite, MMControlState state)
{
    if (!m_backgroundSpriteDispatchTable)
        return;
    MM_SAFE_RETAIN(sprite);
    MMNode* previous =
        static_cast<MMNode*>(m_backgroundSpriteDispatchTable->objectForKey(static_cast<intptr_t>(state)));
    if (previous) {
        removeChild(previous, true);
        m_backgroundSpriteDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    }
    if (sprite) {
        m_backgroundSpriteDispatchTable->setObject(sprite, static_cast<intptr_t>(state));
        sprite->setVisible(false);
        sprite->setAnchorPoint(MMPoint(0.5f, 0.5f));
        addChild(sprite);
        // setPreferredSize only reaches sprites already in the table, so a later one is given the
        // fixed size here; at 0 x 0 it keeps its own.
        if (m_preferredSize.width != 0 || m_preferredSize.height != 0)
            sprite->setPreferredSize(m_preferredSize);
    }
    MM_SAFE_RELEASE(sprite);
    if (getState() == state)
        needsLayout();
}

void MMControlButton::setBackgroundSpriteFrameForState(MMSpriteFrame* spriteFrame, MMControlState state)
{
    MMScale9Sprite* sprite = MMScale9Sprite::createWithSpriteFrame(spriteFrame);
    if (sprite)
        setBackgroundSpriteForState(sprite, state);
}

// ---------------------------------------------------------------- layout

void MMControlButton::needsLayout()
{
    if (!m_bParentInited)
        return;
    // The slots still hold the nodes of the previous layout, perhaps already removed as children.
    // They are hidden before the slots move on, or two labels could show at once.
    if (m_titleLabel)
        m_titleLabel->setVisible(false);
    if (m_backgroundSprite)
        m_backgroundSprite->setVisible(false);
    setLabelAnchorPoint(m_labelAnchorPoint);

    retainAndStore(m_currentTitle, getTitleForState(m_eState));
    m_currentTitleColor = getTitleColorForState(m_eState);

    setTitleLabel(getTitleLabelForState(m_eState));
    if (m_titleLabel)
        m_titleLabel->setAnchorPoint(m_labelAnchorPoint);
    MMLabelProtocol* label = dynamic_cast<MMLabelProtocol*>(m_titleLabel);
    // One label may serve several states: with only a normal label but the titles "Play" and
    // "Stop", the same node is given the other text on each change. This comes before the box is
    // measured, because the text decides its size.
    if (label && m_currentTitle)
        label->setString(m_currentTitle->getCString());
    MMRGBAProtocol* rgbaLabel = dynamic_cast<MMRGBAProtocol*>(m_titleLabel);
    if (rgbaLabel)
        rgbaLabel->setColor(m_currentTitleColor);

    setBackgroundSprite(getBackgroundSpriteForState(m_eState));

    MMSize titleLabelSize;
    if (m_titleLabel)
        titleLabelSize = m_titleLabel->boundingBox().size;

    if (m_backgroundSprite) {
        if (m_doesAdjustBackgroundImage) {
            // A title box of 60 x 20 with the default margins 8 and 2 gives 60 + 16 by 20 + 4, a
            // background of 76 x 24.
            m_backgroundSprite->setContentSize(
                MMSize(titleLabelSize.width + m_marginH * 2, titleLabelSize.height + m_marginV * 2));
        } else {
            // A fixed size is used without margins, and a side of zero or less takes the title's:
            // 100 x 0 over a title of 60 x 20 gives 100 x 20.
            MMSize preferredSize = m_backgroundSprite->getPreferredSize();
            if (preferredSize.width <= 0)
                preferredSize.width = titleLabelSize.width;
            if (preferredSize.height <= 0)
                preferredSize.height = titleLabelSize.height;
            m_backgroundSprite->setContentSize(preferredSize);
        }
    }

    // Both measured from one point, so the size does not depend on where the
    // previous layout (or a newly added node) left them.
    if (m_titleLabel)
        m_titleLabel->setPosition(MMPointZero);
    if (m_backgroundSprite)
        m_backgroundSprite->setPosition(MMPointZero);
    // With both anchors in the middle, boxes 60 and 76 wide span -30 to 30 and -38 to 38, and the
    // union is 76 wide. With the label anchor at x = 0 the title spans 0 to 60, so the union runs
    // from -38 to 60 and the button becomes 98 wide.
    MMRect rectTitle = m_titleLabel ? m_titleLabel->boundingBox() : MMRectZero;
    MMRect rectBackground = m_backgroundSprite ? m_backgroundSprite->boundingBox() : MMRectZero;
    MMRect maxRect = MMControlUtils::MMRectUnion(rectTitle, rectBackground);
    setContentSize(MMSize(maxRect.size.width, maxRect.size.height));

    MMPoint centre(getContentSize().width / 2, getContentSize().height / 2);
    if (m_titleLabel) {
        m_titleLabel->setPosition(centre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(centre);
        m_backgroundSprite->setVisible(true);
    }
}

// ---------------------------------------------------------------- touches

bool MMControlButton::mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent)
{
    (void)pEvent;
    // False leaves the touch to others; true claims it, and only then do the moved, ended and
    // cancelled calls follow. isVisible covers the button itself, hasVisibleParents its ancestors.
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    m_isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(MMControlEventTouchDown);
    return true;
}

void MMControlButton::mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent)
{
    (void)pEvent;
    // A handler or other code may disable or select the button during a press; the highlight is
    // then dropped without an event.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    // The highlight records whether the previous position was inside. A finger that leaves,
    // wanders outside and returns sends DragExit, DragOutside and DragEnter in that order, then
    // DragInside while it stays.
    bool isTouchMoveInside = isTouchInside(pTouch);
    if (isTouchMoveInside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(MMControlEventTouchDragEnter);
    } else if (isTouchMoveInside && isHighlighted()) {
        sendActionsForControlEvents(MMControlEventTouchDragInside);
    } else if (!isTouchMoveInside && isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(MMControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(MMControlEventTouchDragOutside);
    }
}

void MMControlButton::mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent)
{
    (void)pEvent;
    // The state is put back before the event, and sending comes last: a handler may let go of the
    // button, so nothing of it is read afterwards.
    m_isPushed = false;
    setHighlighted(false);
    if (isTouchInside(pTouch))
        sendActionsForControlEvents(MMControlEventTouchUpInside);
    else
        sendActionsForControlEvents(MMControlEventTouchUpOutside);
}

void MMControlButton::mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(MMControlEventTouchCancel);
}

// ---------------------------------------------------------------- colour and opacity

void MMControlButton::setOpacity(uint8_t opacity)
{
    MMControl::setOpacity(opacity);
    MMDictElement* item = nullptr;
    MMDICT_FOREACH(m_backgroundSpriteDispatchTable, item)
    {
        // The sprites of hidden states are set too, so the opacity holds across a state change.
        // Sprites put in the table later are not reached by this loop.
        MMScale9Sprite* sprite = static_cast<MMScale9Sprite*>(item->getObject());
        sprite->setOpacity(opacity);
    }
}

uint8_t MMControlButton::getOpacity() { return _realOpacity; }

void MMControlButton::setColor(const mmColor3B& color)
{
    MMControl::setColor(color);
    MMDictElement* item = nullptr;
    MMDICT_FOREACH(m_backgroundSpriteDispatchTable, item)
    {
        // Tints the backgrounds; the title's colour comes from its own table and is written again
        // at each layout.
        MMScale9Sprite* sprite = static_cast<MMScale9Sprite*>(item->getObject());
        sprite->setColor(color);
    }
}

const mmColor3B& MMControlButton::getColor() { return _realColor; }

} // namespace extension
} // namespace marmot
