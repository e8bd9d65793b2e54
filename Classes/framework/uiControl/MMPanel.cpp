/*
 * Supplies what panels share: a list header at the top, three kinds of bottom button bar, and a
 * filter that tells a tap from a scroll. init builds the header; onEnter and onExit connect and
 * disconnect the panel's touches and listeners. The bars are built on request, and their buttons
 * all report to callBackBottonButton. Three hooks, shared by all panels, let outside code follow
 * panels on stage and supply the top menu's height and the button colours.
 */
#include "Classes/framework/uiControl/MMPanel.h"

#include <string>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/ScrollViewBase.h"
#include "Classes/framework/uiControl/TapFilter.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMLabelTTF;
using marmot::MMMenu;
using marmot::MMMenuItemImage;
using marmot::MMNode;
using marmot::MMPoint;

namespace {

// Any of the three may be empty: then no one is told of panels, the menu height counts as 0 and a
// default ButtonStyle is used.
MMPanel::StageListener s_stageListener;
MMPanel::TopMenuHeightSource s_topMenuHeight;
MMPanel::ButtonStyleSource s_buttonStyle;

const marmot::mmColor3B kWhite = {255, 255, 255};
// Caption colour of the brown buttons in the one edition that draws them darker.
const marmot::mmColor3B kEditionCaption = {132, 50, 21};
// The configuration key naming that edition's store id (none when unset).
const char* const kEditionKey = "brownCaptionAppleid";

// 138 points above the bottom edge: the bar's buttons (72 points high) stand
// clear of the bottom menu's body, which reaches 96 points up.
const float kBarButtonY = -342;
// Three points above the buttons' centre line; only the single bar of initBottom uses it.
const float kSingleCaptionY = -339;
// A scroll of this many whole points or more between touch start and check is no tap.
const int kMoveLimit = 10;

MMPanel::ButtonStyle buttonStyle()
{
    // Asked anew for each bar, so a changed style shows on the next bar built, not on one already
    // standing.
    return s_buttonStyle ? s_buttonStyle() : MMPanel::ButtonStyle();
}

bool isCaptionEdition()
{
    const std::string edition = ConfigTXT().readString(kEditionKey);
    // An empty setting never matches, even if the store id is empty too.
    return !edition.empty() && edition == _getAppleID();
}

// Where the container of the scroll view that carries a panel stands.
MMPoint contentOffsetOf(marmot::MMLayer* view)
{
    // The two scroll view classes are tried in turn. Any other layer counts as standing at (0, 0),
    // so it never seems to have scrolled.
    if (auto* engineView = dynamic_cast<marmot::extension::MMScrollView*>(view)) return engineView->getContentOffset();
    if (auto* gameView = dynamic_cast<extool::ScrollViewBase*>(view)) return gameView->getContentOffset();
    return MMPoint(0, 0);
}

// Makes a button from frames that must already be in the frame cache. A missing frame is logged
// and the button is still returned, without that image. A null pressed means the button has no
// pressed image by design.
MMMenuItemImage* barButton(const char* normal, const char* pressed, MMPanel* target)
{
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    MMMenuItemImage* item = MMMenuItemImage::create();
    // Every bar button calls the same method, so the caller must give each a tag to tell them
    // apart.
    item->setTarget(target, menu_selector(MMPanel::callBackBottonButton));
    if (marmot::MMSpriteFrame* frame = frames->spriteFrameByName(normal))
        item->setNormalSpriteFrame(frame);
    else
        marmot::MMLog("MMPanel: no frame %s for a bottom button", normal);
    if (pressed) {
        if (marmot::MMSpriteFrame* frame = frames->spriteFrameByName(pressed))
            item->setSelectedSpriteFrame(frame);
        else
            marmot::MMLog("MMPanel: no frame %s for a bottom button", pressed);
    }
    return item;
}

MMLabelTTF* caption(const char* text, const char* font, float size)
{
    // A null text, such as a word that was not found, becomes an empty caption.
    MMLabelTTF* label = MMLabelTTF::create(text ? text : "", font, size);
    label->setColor(kWhite);
    label->disableStroke();
    return label;
}

// A caption at the centre of a button, drawn above its images.
MMLabelTTF* captionOn(MMMenuItemImage* button, const char* text, float size)
{
    MMLabelTTF* label = caption(text, "Helvetica-Bold", size);
    // The size comes from the button's image, so the frame must be set before the caption is
    // placed. As a child, the caption also takes on the button's scale.
    const marmot::MMSize& s = button->getContentSize();
    label->setPosition(MMPoint(s.width / 2, s.height / 2));
    button->addChild(label, 10);
    return label;
}

}  // namespace

MMPanel::~MMPanel() = default;

bool MMPanel::init()
{
    // These two are reset here, so a panel that wants other values must set them after init; the
    // priority must be in place before onEnter, which reads it.
    m_takesAllTouches = false;
    m_panelTouchPriority = 0;
    setTouchEnabled(true);
    // A repeated init does not add a second header. A header that could not be made does not fail
    // init.
    if (!m_listHead) initTop();
    return true;
}

// The stage listener is told after the base class has entered and before the panel takes touches
// or adds its own listeners.
void MMPanel::onEnter()
{
    marmot::MMLayer::onEnter();
    if (s_stageListener) s_stageListener(this, true);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_panelTouchPriority, true);
    addListener();
}

// Undoes onEnter step by step. The touch registration must go with each exit, since the next
// onEnter registers the panel again.
void MMPanel::onExit()
{
    marmot::MMLayer::onExit();
    if (s_stageListener) s_stageListener(this, false);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    removeListener();
}

bool MMPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    // The flag alone decides; where the touch lies plays no part.
    return m_takesAllTouches;
}

void MMPanel::keyBackClicked()
{
    marmot::MMLayer::keyBackClicked();
}

void MMPanel::keyMenuClicked()
{
    marmot::MMLayer::keyMenuClicked();
}

int MMPanel::getPanelType()
{
    return m_panelType;
}

void MMPanel::setPanelType(int type)
{
    m_panelType = type;
}

int MMPanel::getSubUICount()
{
    return m_subUICount;
}

void MMPanel::setSubUICount(int count)
{
    m_subUICount = count;
}

int MMPanel::getMessageBoxCase()
{
    return m_messageBoxCase;
}

void MMPanel::setMessageBoxCase(int messageBoxCase)
{
    m_messageBoxCase = messageBoxCase;
}

ScrollPanelType MMPanel::getScrollPanelType()
{
    return m_scrollPanelType;
}

void MMPanel::setScrollPanelType(ScrollPanelType type)
{
    m_scrollPanelType = type;
}

void MMPanel::callbackFromChild(int tag, marmot::MMObject* data) {}

void MMPanel::callbackFromSubUI(int code, marmot::MMObject* data) {}

void MMPanel::setData(marmot::MMObject* data) {}

void MMPanel::setIndex(int index, int secondIndex)
{
    m_index = index;
    m_secondIndex = secondIndex;
}

void MMPanel::updateDiziInfo(int value) {}

void MMPanel::addListener() {}

void MMPanel::removeListener() {}

void MMPanel::msgBoxCallBackOK(marmot::MMObject* obj) {}

void MMPanel::msgBoxCallBackCancel(marmot::MMObject* obj) {}

void MMPanel::msgBoxCallBackClose(marmot::MMObject* obj) {}

void MMPanel::sortCallBack(marmot::MMNode* toggle, void* order) {}

// Receives the taps of all three bars, told apart by the sender's tag. Tag 0 is the centre button
// of initBottom and initBottom3. Tag 1 is the right button of initBottom3 but "Back" in
// initSpecialBottom, where 2 is "Confirm" and 3 is select-all.
void MMPanel::callBackBottonButton(marmot::MMObject* sender) {}

// ---------------------------------------------------------------- tap filter

void MMPanel::setParentScrollView(marmot::MMLayer* view, marmot::MMRect visibleRect)
{
    m_parentScrollView = view;
    // Compared directly with the touch location in isInRect, so it must be in the same coordinates
    // as MMTouch::getLocation.
    m_visibleRect = visibleRect;
}

// To be called when a touch starts; isConditionTrue later judges the tap by the point and scroll
// offset kept here.
void MMPanel::recordTouchBegin(marmot::MMTouch* touch)
{
    // A screen check asking who a tap would reach is no player's touch.
    if (marmot::extension::MMScreenCheck::isProbe(touch)) return;
    m_touchPoint = touch->getLocation();
    if (m_parentScrollView) m_offsetAtTouchStart = contentOffsetOf(m_parentScrollView);
}

bool MMPanel::isScrollViewChanged()
{
    if (!m_parentScrollView) return false;
    m_currentOffset = contentOffsetOf(m_parentScrollView);
    const bool moved = movedAtLeast(m_offsetAtTouchStart, m_currentOffset, kMoveLimit);
    // The comparison point moves on with each call. If the list went from 0 to -25, the first call
    // answers true and a second one without further movement answers false, so ask once per tap
    // and keep the answer.
    m_offsetAtTouchStart = m_currentOffset;
    return moved;
}

bool MMPanel::isInRect()
{
    return m_visibleRect.containsPoint(m_touchPoint);
}

// True means the tap should be ignored: the list scrolled under the finger, or the touch began
// outside the visible part of the list. Without a scroll view only the rectangle counts.
bool MMPanel::isConditionTrue()
{
    if (isScrollViewChanged()) return true;
    return !isInRect();
}

// ---------------------------------------------------------------- header and bars

void MMPanel::initTop()
{
    const float h = marmot::MMDirector::sharedDirector()->getOpenGLView()->getDesignResolutionSize().height;
    // The origin is the screen centre. With a design height of 960 and a menu 100 high, y is 380
    // and the header stands at 350.
    const float y = h / 2 - (s_topMenuHeight ? s_topMenuHeight() : 0.0f);
    MMNode* root = UIHelper::getCCBLayer("mmb/", "ListHeadLayer", ListHeadLayerLoader::loader(), nullptr);
    // Null both when the layout could not be loaded and when its root is of another class.
    auto* header = dynamic_cast<ListHeadLayer*>(root);
    if (!header) {
        // The panel goes on without a header; the layout is a resource defect.
        marmot::MMLog("MMPanel: the layout ListHeadLayer gave no list header");
        return;
    }
    header->setPosition(MMPoint(0, y - 30));
    addChild(header, 10);
    // Set only on success, so m_listHead can be null after init and users of it must check.
    m_listHead = header;
}

MMMenu* MMPanel::newBottomBar(int touchPriority)
{
    // A panel has one bar at a time: building any bar replaces the one before it.
    removeChildByTag(kBottomBarTag, true);
    // The single bar's caption lives on the panel; a new bar must not keep it.
    removeChildByTag(kBottomCaptionTag, true);
    MMMenu* menu = MMMenu::create();
    // With the menu at the origin, button positions are panel coordinates.
    menu->setPosition(MMPoint(0, 0));
    menu->setTouchPriority(touchPriority);
    addChild(menu, 10, kBottomBarTag);
    return menu;
}

void MMPanel::initBottom(const char* text)
{
    const float g = AutoLayer::shared()->getGlobalOffset();
    MMMenu* menu = newBottomBar(marmot::kMMMenuHandlerPriority);
    MMMenuItemImage* button = barButton("bt_normal_020.png", "bt_down_020.png", this);
    button->setTag(0);
    // The offset keeps the distance to the bottom edge on taller screens: -342 at height 960, and
    // -88 - 342 = -430 at 1136, both 138 above the edge.
    button->setPosition(MMPoint(0, g + kBarButtonY));
    menu->addChild(button);
    MMLabelTTF* label = caption(text, "Helvetica-Bold", 25);
    label->setPosition(MMPoint(0, g + kSingleCaptionY));
    // The caption is a child of the panel, not of the button, and needs its own tag so that
    // newBottomBar can find and remove it.
    addChild(label, 10, kBottomCaptionTag);
}

// Builds the bar for choosing several rows: "Back", "Confirm" and a select-all button with a check
// mark.
void MMPanel::initSpecialBottom()
{
    const float g = AutoLayer::shared()->getGlobalOffset();
    const ButtonStyle style = buttonStyle();
    const bool edition = isCaptionEdition();
    MMMenu* menu = newBottomBar(-140);

    const struct {
        int tag;
        float x;
        const char* key;
    } brownButtons[] = {{1, -115, "Back"}, {2, 115, "Confirm"}};
    for (const auto& b : brownButtons) {
        MMMenuItemImage* button = barButton("bt_normal_007.png", "bt_down_007.png", this);
        button->setTag(b.tag);
        // Also shrinks the caption inside: size 28 appears as 22.4.
        button->setScale(0.8f);
        button->setPosition(MMPoint(b.x, g + kBarButtonY));
        menu->addChild(button);
        MMLabelTTF* label = captionOn(button, UIHelper::word(b.key), 28);
        if (edition) label->setColor(kEditionCaption);
        // Comes after the edition colour, so an active style wins over it.
        if (style.abMode > 0) label->setColor(style.buttonColor);
    }

    MMMenuItemImage* all = barButton("bt_999.png", nullptr, this);
    all->setTag(3);
    all->setPosition(MMPoint(256, g + kBarButtonY));
    const marmot::MMSize size = all->getContentSize();
    // Stretches the image to 100 x 100 points; one 50 wide gets a scale of 2. A button without an
    // image has size 0 and keeps scale 1, which avoids dividing by zero.
    const float sx = size.width > 0 ? 100 / size.width : 1;
    const float sy = size.height > 0 ? 100 / size.height : 1;
    all->setScaleX(sx);
    all->setScaleY(sy);
    menu->addChild(all);
    // The children are undone from the button's scale, so their sizes and
    // distances are in screen points.
    const MMPoint centre(size.width / 2, size.height / 2);
    const char* marks[] = {"bg_009.png", "bg_0010.png"};
    for (const char* frame : marks) {
        marmot::MMSprite* mark = marmot::MMSprite::createWithSpriteFrameName(frame);
        if (!mark) {
            marmot::MMLog("MMPanel: no frame %s for the select-all button", frame);
            // If the second frame is missing, the button has no child tagged kCheckMarkTag, so
            // code that looks the mark up must allow for null.
            continue;
        }
        mark->setScaleX(1 / sx);
        mark->setScaleY(1 / sy);
        // Shows 13 points above the centre on screen: at a vertical scale of 2, that is 6.5 in the
        // button's own units.
        mark->setPosition(MMPoint(centre.x, centre.y + 13 / sy));
        // Comparing pointers is enough here, because frame is copied from this same array. The
        // second image is the check mark, which starts hidden as nothing is chosen yet.
        if (frame == marks[1]) {
            mark->setTag(kCheckMarkTag);
            mark->setVisible(false);
        }
        all->addChild(mark);
    }
    MMLabelTTF* allCaption = caption(UIHelper::word("allChoice"), "FZCuYuan-M03S.TTF", 22);
    allCaption->setScaleX(1 / sx);
    allCaption->setScaleY(1 / sy);
    // 21 screen points below the centre, under the marks.
    allCaption->setPosition(MMPoint(centre.x, centre.y - 21 / sy));
    if (style.abMode > 0) allCaption->setColor(style.buttonColor);
    all->addChild(allCaption, 10);
}

// Builds a bar of two buttons. The one called left stands in the middle at x = 0, the other at x =
// 220.
void MMPanel::initBottom3(const char* leftCaption, const char* rightCaption)
{
    const float g = AutoLayer::shared()->getGlobalOffset();
    const ButtonStyle style = buttonStyle();
    MMMenu* menu = newBottomBar(-140);

    MMMenuItemImage* left = barButton("bt_normal_020.png", "bt_down_020.png", this);
    left->setTag(0);
    left->setPosition(MMPoint(0, g + kBarButtonY));
    menu->addChild(left);
    MMLabelTTF* leftLabel = captionOn(left, leftCaption, 25);

    MMMenuItemImage* right = barButton("bt_normal_007.png", "bt_down_007.png", this);
    right->setTag(1);
    // The caption shrinks with the button, from 25 to 22.5.
    right->setScale(0.9f);
    right->setPosition(MMPoint(220, g + kBarButtonY));
    menu->addChild(right);
    MMLabelTTF* rightLabel = captionOn(right, rightCaption, 25);
    // Only the right button uses the brown image, so only its caption takes the edition colour.
    if (isCaptionEdition()) rightLabel->setColor(kEditionCaption);

    // An active style replaces the colours of both captions, the edition colour included.
    if (style.abMode > 0) {
        leftLabel->setColor(style.buttonColor);
        rightLabel->setColor(style.buttonColor);
    }
}

// ---------------------------------------------------------------- hooks

void MMPanel::setStageListener(StageListener listener)
{
    // There is one listener for all panels; a new one replaces the last, and an empty one ends the
    // reports.
    s_stageListener = std::move(listener);
}

float MMPanel::topMenuHeight()
{
    return s_topMenuHeight ? s_topMenuHeight() : 0.0f;
}

void MMPanel::setTopMenuHeightSource(TopMenuHeightSource source)
{
    // Set this before panels are made: initTop reads the height once, and a header already placed
    // does not move.
    s_topMenuHeight = std::move(source);
}

void MMPanel::setButtonStyleSource(ButtonStyleSource source)
{
    s_buttonStyle = std::move(source);
}

void MMPanel::resetHooksForTests()
{
    s_stageListener = nullptr;
    s_topMenuHeight = nullptr;
    s_buttonStyle = nullptr;
}

// ---------------------------------------------------------------- loader

ListHeadLayerLoader* ListHeadLayerLoader::loader()
{
    // The loader is autoreleased, so initTop passes it on without having to release it.
    auto* loader = new ListHeadLayerLoader();
    loader->autorelease();
    return loader;
}

MMNode* ListHeadLayerLoader::createCCNode(MMNode* parent, marmot::extension::MMBReader* reader)
{
    // Makes the class initTop expects as the layout's root; parent and reader are not used.
    return ListHeadLayer::create();
}
