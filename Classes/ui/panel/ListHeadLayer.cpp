/*
 * Runs a panel's header strip: the layout loader binds the nodes by name, onNodeLoaded hides the
 * alternative contents, and the panel then turns on the one it wants through initMenu, setSortInfo
 * or setOneNodeInfo. Tab presses and menuClick meet in onMenuClick, which swaps the looks of the
 * old and new tab and then calls the stored tab target. Sort presses go to onSort, which flips the
 * order and passes it to the sort target. The tab methods work on m_checkNode, so initMenu has to
 * come before them. Both targets are stored without a retain and must outlive the presses that
 * reach them.
 */
#include "Classes/ui/panel/ListHeadLayer.h"

#include <cstring>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"

using marmot::MMLabelTTF;
using marmot::MMMenu;
using marmot::MMMenuItemImage;
using marmot::MMNode;
using marmot::MMObject;

namespace {

// Tags 0 to 2 name the groups inside a tab bar; within each group, a child's tag is its tab index.
// kSortMenuTag is looked up under m_headNode instead, so sharing the value 1 with kCaptionTag
// causes no clash.
const int kMenuTag = 0;
const int kCaptionTag = 1;
const int kNoticeTag = 2;
const int kSortMenuTag = 1;
const int kHeaderMenuPriority = -130;

const char* const kAscending = "升序排列";
const char* const kDescending = "降序排列";

const marmot::mmColor3B kWhite = {255, 255, 255};
const marmot::mmColor3B kTabStroke = {101, 55, 55};

// Each tab carries its selected look as its disabled image: exchanging the
// two images switches the tab between its normal and selected look.
void exchangeNormalAndDisabled(MMMenuItemImage* item)
{
    // The local retains keep both images alive while the item lets go of them. The disabled slot
    // is emptied first so that its node is free before it becomes the normal image. An item
    // lacking either image is left as it is.
    MMNode* normal = item->getNormalImage();
    MMNode* disabled = item->getDisabledImage();
    if (!normal || !disabled) return;
    normal->retain();
    disabled->retain();
    item->setDisabledImage(nullptr);
    item->setNormalImage(disabled);
    item->setDisabledImage(normal);
    normal->release();
    disabled->release();
}

// onMenuClick passes a stroke width of 3 for the selected tab and 0 for the one being left. A null
// node or one that is not a label is skipped.
void styleCaption(MMNode* node, float strokeWidth)
{
    auto* caption = dynamic_cast<MMLabelTTF*>(node);
    if (!caption) return;
    caption->setColor(kWhite);
    caption->enableStroke(kTabStroke, strokeWidth);
}

void setVisibleIfAny(MMNode* node, bool visible)
{
    if (node) node->setVisible(visible);
}

}  // namespace

ListHeadLayer::~ListHeadLayer()
{
    // Only the members bound from the layout are released. m_checkNode merely points at one of the
    // two bars, and the targets belong to others.
    MM_SAFE_RELEASE(m_fourNode);
    MM_SAFE_RELEASE(m_fiveNode);
    MM_SAFE_RELEASE(m_headNode);
    MM_SAFE_RELEASE(oneNode);
    MM_SAFE_RELEASE(m_sortLabel);
    MM_SAFE_RELEASE(fourMenu);
    MM_SAFE_RELEASE(fiveMenu);
    MM_SAFE_RELEASE(headMenu);
    MM_SAFE_RELEASE(m_lTitle);
    MM_SAFE_RELEASE(oneNodeTitle);
    MM_SAFE_RELEASE(headNodeBg);
}

ListHeadLayer* ListHeadLayer::create()
{
    auto* layer = new ListHeadLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ListHeadLayer::init()
{
    return marmot::MMLayer::init();
}

void ListHeadLayer::onEnter()
{
    marmot::MMLayer::onEnter();
}

void ListHeadLayer::onExit()
{
    marmot::MMLayer::onExit();
}

int ListHeadLayer::getShowTopType()
{
    return m_showTopType;
}

void ListHeadLayer::setShowTopType(int type)
{
    m_showTopType = type;
    // Only the change to 0 touches visibility: going from 0 back to 1 stores the number but leaves
    // the header hidden.
    if (type == 0) setVisible(false);
}

bool ListHeadLayer::onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node)
{
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "fourNode")
        bindLayoutMember(m_fourNode, node, "m_fourNode");
    else if (n == "fiveNode")
        bindLayoutMember(m_fiveNode, node, "m_fiveNode");
    else if (n == "headNode")
        bindLayoutMember(m_headNode, node, "m_headNode");
    else if (n == "oneNode")
        bindLayoutMember(oneNode, node, "oneNode");
    else if (n == "sortLabel")
        bindLayoutMember(m_sortLabel, node, "m_sortLabel");
    else if (n == "fourMenu")
        bindLayoutMember(fourMenu, node, "fourMenu");
    else if (n == "fiveMenu")
        bindLayoutMember(fiveMenu, node, "fiveMenu");
    else if (n == "headMenu")
        bindLayoutMember(headMenu, node, "headMenu");
    else if (n == "m_lTitle")
        bindLayoutMember(m_lTitle, node, "m_lTitle");
    else if (n == "oneNodeTitle")
        bindLayoutMember(oneNodeTitle, node, "oneNodeTitle");
    else if (n == "headNodeBg")
        bindLayoutMember(headNodeBg, node, "headNodeBg");
    else
        return false;
    // True tells the loader that the name was taken; a foreign target or an unknown name gives
    // false.
    return true;
}

marmot::SEL_MenuHandler ListHeadLayer::onResolveCCBCCMenuItemSelector(MMObject* target, const char* name)
{
    if (target != this || !name) return nullptr;
    if (std::strcmp(name, "onMenuClick") == 0) return menu_selector(ListHeadLayer::onMenuClick);
    if (std::strcmp(name, "onSort") == 0) return menu_selector(ListHeadLayer::onSort);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler ListHeadLayer::onResolveCCBCCControlSelector(MMObject* target,
                                                                                     const char* name)
{
    // Tabs and the sort toggle are menu items, resolved above, so no control event has a handler
    // here.
    return nullptr;
}

void ListHeadLayer::onNodeLoaded(MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    // Everything starts hidden, so a panel must choose its content after loading; a choice made
    // earlier would be undone here. The label text matches the initial m_sortOrder of 1.
    setVisibleIfAny(m_fourNode, false);
    setVisibleIfAny(m_fiveNode, false);
    setVisibleIfAny(m_headNode, false);
    setVisibleIfAny(oneNode, false);
    if (m_fourNode) m_fourNode->setPosition(marmot::MMPoint(0, 0));
    if (m_fiveNode) m_fiveNode->setPosition(marmot::MMPoint(0, 0));
    if (oneNode) oneNode->setPosition(marmot::MMPoint(0, 0));
    if (m_sortLabel) m_sortLabel->setString(kAscending);
}

// ---------------------------------------------------------------- tabs

void ListHeadLayer::initMenu(const char** captions, int count, MMObject* target, TabSelector selector, bool useFive)
{
    // Any other count uses the four-tab bar: with count 3, its item tagged 3 is hidden below
    // together with its caption. Without the bar the method returns early, keeping the previous
    // target and m_checkNode. No tab is selected here; m_currentTab keeps its value, -1 on a new
    // header.
    MMNode* group = (useFive || count == 5) ? m_fiveNode : m_fourNode;
    if (!group) {
        marmot::MMLog("ListHeadLayer: the layout has no %s tab bar", (useFive || count == 5) ? "five" : "four");
        return;
    }
    m_checkNode = group;
    group->setVisible(true);
    MMNode* captionNode = group->getChildByTag(kCaptionTag);
    auto* menu = dynamic_cast<MMMenu*>(group->getChildByTag(kMenuTag));
    for (int i = 0; i < count && captionNode; ++i) {
        if (auto* caption = dynamic_cast<MMLabelTTF*>(captionNode->getChildByTag(i)))
            caption->setString(captions && captions[i] ? captions[i] : "");
    }
    if (!menu) {
        marmot::MMLog("ListHeadLayer: the tab bar has no menu");
    } else {
        menu->setTouchPriority(kHeaderMenuPriority);
        const int items = static_cast<int>(menu->getChildrenCount());
        for (int i = 0; i < items; ++i) {
            const bool shown = i < count;
            setVisibleIfAny(menu->getChildByTag(i), shown);
            if (captionNode) setVisibleIfAny(captionNode->getChildByTag(i), shown);
        }
    }
    m_tabTarget = target;
    m_tabSelector = selector;
}

void ListHeadLayer::menuClick(int tag, bool notify)
{
    // m_notify holds for one click only. onMenuClick sets it back to true, and so does each early
    // return here; otherwise the next real press would be silent.
    m_notify = notify;
    if (!m_checkNode) {
        marmot::MMLog("ListHeadLayer: menuClick before a tab bar is shown");
        m_notify = true;
        return;
    }
    MMNode* menu = m_checkNode->getChildByTag(kMenuTag);
    if (!menu) {
        m_notify = true;
        return;
    }
    MMNode* item = menu->getChildByTag(tag);
    // An empty menu leaves the item null, which onMenuClick ignores apart from restoring m_notify.
    if (!item && menu->getChildrenCount() > 0) item = static_cast<MMNode*>(menu->getChildren()->objectAtIndex(0));
    onMenuClick(item);
}

void ListHeadLayer::onMenuClick(MMObject* sender)
{
    auto* pressed = dynamic_cast<MMMenuItemImage*>(sender);
    if (!pressed || !m_checkNode) {
        m_notify = true;
        return;
    }
    // Pressing the tab already selected does nothing. A silent menuClick passes this test even for
    // the current tab.
    if (m_notify && pressed->getTag() == m_currentTab) return;

    MMNode* captions = m_checkNode->getChildByTag(kCaptionTag);
    MMNode* menu = m_checkNode->getChildByTag(kMenuTag);
    MMNode* pressedCaption = captions ? captions->getChildByTag(pressed->getTag()) : nullptr;
    MMMenuItemImage* previous = nullptr;
    MMNode* previousCaption = nullptr;
    if (m_currentTab != -1) {
        previous = menu ? dynamic_cast<MMMenuItemImage*>(menu->getChildByTag(m_currentTab)) : nullptr;
        previousCaption = captions ? captions->getChildByTag(m_currentTab) : nullptr;
    }

    // Going from tab 0 to tab 2 swaps the images of 2 to the selected look and those of 0 back to
    // normal. On the first selection m_currentTab is -1, so there is no previous tab to restore.
    exchangeNormalAndDisabled(pressed);
    if (previous) exchangeNormalAndDisabled(previous);
    styleCaption(pressedCaption, 3);
    styleCaption(previousCaption, 0);

    // The target is called before m_currentTab changes, so getCurrentTab still returns the
    // previous tab during the callback.
    if (m_notify && m_tabTarget && m_tabSelector) ::marmot::callSelector(m_tabTarget, m_tabSelector, sender);
    m_currentTab = pressed->getTag();
    m_notify = true;
}

void ListHeadLayer::menuGapAdd(float gap)
{
    if (!m_checkNode) return;
    MMNode* menu = m_checkNode->getChildByTag(kMenuTag);
    if (!menu) return;
    const int n = static_cast<int>(menu->getChildrenCount());
    // Tab 0 stays in place. With a gap of 10, tabs 1, 2 and 3 move by 10, 20 and 30. The shift is
    // added to the current positions, so repeated calls accumulate.
    for (int i = 1; i < n; ++i) {
        for (int groupTag : {kMenuTag, kCaptionTag, kNoticeTag}) {
            MMNode* part = m_checkNode->getChildByTag(groupTag);
            MMNode* node = part ? part->getChildByTag(i) : nullptr;
            if (node) node->setPositionX(node->getPositionX() + i * gap);
        }
    }
}

void ListHeadLayer::setNoticeIconVisible(int index, bool visible)
{
    // A tab bar must have been chosen by initMenu before any dot is addressed.
    MMAssert(m_checkNode != nullptr, "m_checkNode != NULL");
    MMNode* icons = m_checkNode->getChildByTag(kNoticeTag);
    if (!icons) {
        marmot::MMLog("ListHeadLayer: the tab bar has no notice icons");
        return;
    }
    if (index == -1) {
        marmot::MMArray* children = icons->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            static_cast<MMNode*>(children->objectAtIndex(i))->setVisible(false);
        return;
    }
    MMNode* node = icons->getChildByTag(index);
    if (!node) {
        marmot::MMLog("ListHeadLayer: no notice icon %d (node != NULL)", index);
        return;
    }
    node->setVisible(visible);
}

// ---------------------------------------------------------------- sort bar

void ListHeadLayer::setSortInfo(MMObject* target, const char* title, SortSelector selector, bool alignTitle)
{
    // Stored before the layout checks, so the target is remembered even when the sort bar is
    // absent.
    m_sortTarget = target;
    m_sortSelector = selector;
    if (!m_headNode) {
        marmot::MMLog("ListHeadLayer: the layout has no sort bar");
        return;
    }
    m_headNode->setVisible(true);
    if (title) {
        if (m_lTitle) m_lTitle->setString(title);
        setVisibleIfAny(headNodeBg, true);
        setVisibleIfAny(m_lTitle, true);
    } else {
        setVisibleIfAny(headNodeBg, false);
        setVisibleIfAny(m_lTitle, false);
    }
    auto* sortMenu = dynamic_cast<MMMenu*>(m_headNode->getChildByTag(kSortMenuTag));
    if (!sortMenu) return;
    sortMenu->setTouchPriority(kHeaderMenuPriority);
    if (alignTitle && m_lTitle && sortMenu->getChildrenCount() > 0) {
        auto* toggle = static_cast<MMNode*>(sortMenu->getChildren()->objectAtIndex(0));
        // Takes the toggle as centred on the menu's position and x = 0 as the middle of the
        // screen. In a 640 wide window, with the menu at 200 and a toggle 100 wide, the toggle's
        // left edge is 150 and the title goes to (150 - 320) / 2 = -85, halfway between -320 and
        // 150.
        const float left = sortMenu->getPositionX() - toggle->getContentSize().width / 2;
        const float halfWindow = marmot::MMDirector::sharedDirector()->getWinSize().width / 2;
        m_lTitle->setPositionX((left - halfWindow) / 2);
    }
}

void ListHeadLayer::onSort(MMObject* sender)
{
    // The order starts at 1, so the first press gives (1 + 1) % 2 = 0: the label turns to
    // descending and the target receives "0". The label and m_sortOrder are already updated when
    // the target is called.
    m_sortOrder = (m_sortOrder + 1) % 2;
    if (m_sortLabel) m_sortLabel->setString(m_sortOrder == 1 ? kAscending : kDescending);
    if (m_sortTarget && m_sortSelector) {
        marmot::MMString* order = marmot::MMString::createWithFormat("%d", m_sortOrder);
        ::marmot::callSelector(m_sortTarget, m_sortSelector, dynamic_cast<MMNode*>(sender), order);
    }
}

void ListHeadLayer::setColorOfSortTitleLabel(marmot::mmColor3B color)
{
    if (m_lTitle) m_lTitle->setColor(color);
}

void ListHeadLayer::setSortMenuTouchPriority(int priority)
{
    // setSortInfo writes kHeaderMenuPriority to the sort menu it finds by tag, so a different
    // priority belongs after that call.
    if (headMenu) headMenu->setTouchPriority(priority);
}

void ListHeadLayer::setOneNodeInfo(const char* title)
{
    // The other contents are not hidden here; a null title shows as empty text.
    setVisibleIfAny(oneNode, true);
    if (oneNodeTitle) oneNodeTitle->setString(title ? title : "");
}
