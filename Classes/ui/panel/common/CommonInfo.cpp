/*
 * Lays out the shared popup frame and routes its button taps to the owner's callbacks. The layout
 * reader first binds the named parts, and onNodeLoaded then sets the menu's priority. After that
 * the owner picks a size and then a button row, in that order, because the row is placed from the
 * stored size. Texts and part positions set before binding are lost, since missing parts are
 * skipped, while callbacks are kept in the frame itself and can be set at any time. A tap finds
 * its callback slot through the button's tag.
 */
#include "Classes/ui/panel/common/CommonInfo.h"

#include <algorithm>
#include <cstring>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouch.h"

using marmot::MMPoint;
using marmot::MMSize;

namespace {

// Indexed by the UI type. The order is part of the interface, and kUiTypeCount has to grow with
// the table.
const MMSize kFrameSizes[CommonInfo::kUiTypeCount] = {
    MMSize(578, 678), MMSize(548, 588), MMSize(609, 856), MMSize(495, 489),
    MMSize(550, 675), MMSize(550, 716), MMSize(550, 875),
};

// The menu's starting priority, in force until setTipLayerTouchPriority replaces it.
constexpr int kMenuPriority = -2059;
constexpr unsigned char kDimOpacity = 155;

// This and place skip a null node, so a layout may lack a part without breaking the frame.
void show(marmot::MMNode* node, bool visible)
{
    if (node != nullptr) node->setVisible(visible);
}

void place(marmot::MMNode* node, float x, float y)
{
    if (node != nullptr) node->setPosition(MMPoint(x, y));
}

}  // namespace

CommonInfo::CommonInfo() = default;

// Gives back the twelve members that onAssignCCBMemberVariable can bind, so a newly bound member
// needs its release here as well. The dimming layer is missing from the list because it is held
// only as a child.
CommonInfo::~CommonInfo()
{
    marmot::MMLog("CommonInfo进入析沟");
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_lTitle);
    MM_SAFE_RELEASE(m_pCloseBtn);
    MM_SAFE_RELEASE(m_pScale9Bg);
    MM_SAFE_RELEASE(m_pMiddleBtn);
    MM_SAFE_RELEASE(m_pLeftBtn);
    MM_SAFE_RELEASE(m_pRightBtn);
    MM_SAFE_RELEASE(m_pLeftFont);
    MM_SAFE_RELEASE(m_pMiddleFont);
    MM_SAFE_RELEASE(m_pRightFont);
    MM_SAFE_RELEASE(m_sDownBg);
    MM_SAFE_RELEASE(m_lSubTitle);
}

CommonInfo* CommonInfo::create()
{
    auto* info = new CommonInfo();
    if (!info->init()) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool CommonInfo::init()
{
    // The layer's own sizing is skipped: the frame's size is its layout's.
    setTouchEnabled(true);
    // Added before the layout's parts are attached, so at equal z order it is drawn behind them.
    m_dimLayer = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, kDimOpacity));
    // A starting position only: onEnter moves the layer once the popup's real place is known.
    m_dimLayer->setPosition(MMPoint(-320, -480 + AutoLayer::shared()->getGlobalOffset()));
    addChild(m_dimLayer);
    return true;
}

void CommonInfo::onEnter()
{
    TipLayer::onEnter();
    // The dimming covers the screen wherever the popup stands (the bag's
    // item detail stands 50 points above the centre: the screen's lowest
    // 50 points stayed bright).
    moveBgToCenter();
}

void CommonInfo::onExit()
{
    TipLayer::onExit();
}

int CommonInfo::getInfoUIType()
{
    return m_infoUIType;
}

void CommonInfo::setInfoUIType(int type)
{
    // Out-of-range types are pulled to the nearest end: 9 becomes 6 and -1 becomes 0. The buttons
    // are not moved here, so call setInfoBtnType after a change of size.
    m_infoUIType = std::clamp(type, 0, kUiTypeCount - 1);
    showUIByType(m_infoUIType);
}

int CommonInfo::getInfoBtnType()
{
    return m_infoBtnType;
}

void CommonInfo::setInfoBtnType(int type)
{
    // Type 0 shows no bottom button, 1 the middle one and 2 the outer pair. The raised middle
    // button of type 3 cannot be reached through this clamp, only by calling showBtnByType
    // directly.
    m_infoBtnType = std::clamp(type, 0, 2);
    showUIByType(m_infoUIType);
    showBtnByType(m_infoBtnType);
}

std::string CommonInfo::getInfoName()
{
    return m_infoName;
}

void CommonInfo::setInfoName(std::string name)
{
    m_infoName = std::move(name);
}

MMSize CommonInfo::frameSize(int uiType)
{
    return kFrameSizes[std::clamp(uiType, 0, kUiTypeCount - 1)];
}

bool CommonInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Names meant for another target are refused, as are unknown ones at the end of the chain;
    // true is returned only for a name listed here.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_lTitle") bindLayoutMember(m_lTitle, node, name);
    else if (member == "m_pCloseBtn") bindLayoutMember(m_pCloseBtn, node, name);
    else if (member == "m_pScale9Bg") bindLayoutMember(m_pScale9Bg, node, name);
    else if (member == "m_pMiddleBtn") bindLayoutMember(m_pMiddleBtn, node, name);
    else if (member == "m_pLeftBtn") bindLayoutMember(m_pLeftBtn, node, name);
    else if (member == "m_pRightBtn") bindLayoutMember(m_pRightBtn, node, name);
    else if (member == "m_pLeftFont") bindLayoutMember(m_pLeftFont, node, name);
    else if (member == "m_pMiddleFont") bindLayoutMember(m_pMiddleFont, node, name);
    else if (member == "m_pRightFont") bindLayoutMember(m_pRightFont, node, name);
    else if (member == "m_sDownBg") bindLayoutMember(m_sDownBg, node, name);
    else if (member == "m_lSubTitle") bindLayoutMember(m_lSubTitle, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler CommonInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name != nullptr && std::strcmp(name, "callBackBtn") == 0) {
        return menu_selector(CommonInfo::callBackBtn);
    }
    return nullptr;
}

marmot::extension::SEL_CCControlHandler CommonInfo::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                  const char* name)
{
    return nullptr;
}

void CommonInfo::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pMenu != nullptr) m_pMenu->setTouchPriority(kMenuPriority);
    show(m_sDownBg, false);
}

void CommonInfo::callBackBtn(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    if (item == nullptr) return;
    // Tags and button types are numbered differently: the left button has tag 2 but type 0. Mixing
    // them up would call another button's callback.
    const Target* chosen = nullptr;
    switch (item->getTag()) {
    case kTagMiddle: chosen = &m_middle; break;
    case kTagClose: chosen = &m_close; break;
    case kTagLeft: chosen = &m_left; break;
    case kTagRight: chosen = &m_right; break;
    default: return;
    }
    // Keep this call last: the callback may remove the popup, so nothing of the frame should be
    // used after it. A button without a callback does nothing.
    if (chosen->target != nullptr && chosen->selector != nullptr) ::marmot::callSelector(chosen->target, chosen->selector, sender);
}

// Claims touches anywhere, not just those on the background.
bool CommonInfo::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    const MMPoint at = touch->getLocation();
    marmot::MMLog("CommonInfo touch.x==%f,touch.y==%f,触控优先级＝＝%d,name==%s", at.x, at.y, getTouchPriority(),
                  m_infoName.c_str());
    return true;
}

// Places the parts around the frame's centre, which is the origin. Frame 3 (495 by 489) puts the
// close button at (217.5, 219.5), the title at y 201.5 and the sub-title at y 144.5. The type is
// not stored, so a direct call with another type leaves showBtnByType working from the old size.
void CommonInfo::showUIByType(int type)
{
    const MMSize size = frameSize(type);
    const float w = size.width;
    const float h = size.height;
    if (m_pScale9Bg != nullptr) m_pScale9Bg->setPreferredSize(size);
    place(m_pCloseBtn, w / 2 - 30, h / 2 - 25);
    place(m_lTitle, 0, h / 2 - 43);
    if (m_sDownBg != nullptr) {
        // As high as the buttons' row needs: a list that ends 230 points
        // under the middle (the award list's) ends above its border.
        m_sDownBg->setPosition(MMPoint(0, -h / 2 + 10));
        // Anchored at its bottom middle, the strip grows upwards: in frame 0 (678 high) it runs
        // from y -329 to -237.
        m_sDownBg->setPreferredSize(MMSize(w - 18, kDownBgHeight));
        m_sDownBg->setAnchorPoint(MMPoint(0.5f, 0));
    }
    place(m_lSubTitle, 0, h / 2 - 100);
}

void CommonInfo::showBtnByType(int type)
{
    const MMSize size = frameSize(m_infoUIType);
    // The left button's height sets the row for all three buttons, even when that button is
    // hidden.
    const float leftHeight = m_pLeftBtn != nullptr ? m_pLeftBtn->getContentSize().height : 0.0f;
    // The casts cut towards zero to give whole coordinates. In frame 3, x is 247.5 - 126 = 121.5
    // and becomes 121; with a button 80 high, y is -244.5 + 40 + 18 = -186.5 and becomes -186.
    const int x = static_cast<int>(size.width / 2 - 126);
    const int y = static_cast<int>(-size.height / 2 + leftHeight / 2 + 18);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Lifts the middle button 90 points above the row and leaves the outer pair as it was. Calling
    // with 2 and then 3 therefore shows all three buttons, while the reverse order hides the
    // middle one again.
    if (type >= 3) {
        place(m_pMiddleBtn, 0, fy + 90);
        place(m_pMiddleFont, 0, fy + 93);
        show(m_pMiddleBtn, true);
        show(m_pMiddleFont, true);
        return;
    }
    // All three are placed whether shown or not; the captions sit 3 points higher than their
    // buttons.
    place(m_pLeftBtn, -fx, fy);
    place(m_pLeftFont, -fx, fy + 3);
    place(m_pRightBtn, fx, fy);
    place(m_pRightFont, fx, fy + 3);
    place(m_pMiddleBtn, 0, fy);
    place(m_pMiddleFont, 0, fy + 3);
    const bool middle = type == 1;
    const bool sides = type == 2;
    show(m_pMiddleBtn, middle);
    show(m_pMiddleFont, middle);
    show(m_pLeftBtn, sides);
    show(m_pLeftFont, sides);
    show(m_pRightBtn, sides);
    show(m_pRightFont, sides);
}

void CommonInfo::setTitle(const char* text, bool visible)
{
    if (m_lTitle == nullptr) return;
    if (text != nullptr) m_lTitle->setString(text);
    m_lTitle->setVisible(visible);
}

void CommonInfo::setSubTitle(const char* text, bool visible)
{
    if (m_lSubTitle == nullptr) return;
    if (text != nullptr) m_lSubTitle->setString(text);
    m_lSubTitle->setVisible(visible);
}

// The close button has no caption, so it yields null and setLabelString ignores it.
marmot::MMLabelTTF* CommonInfo::getCaption(CommonInfo_BtnType type)
{
    switch (type) {
    case CommonInfo_BtnLeft: return m_pLeftFont;
    case CommonInfo_BtnMiddle: return m_pMiddleFont;
    case CommonInfo_BtnRight: return m_pRightFont;
    default: return nullptr;
    }
}

void CommonInfo::setLabelString(CommonInfo_BtnType type, const char* text)
{
    marmot::MMLabelTTF* caption = getCaption(type);
    if (caption != nullptr && text != nullptr) caption->setString(text);
}

marmot::MMMenuItemImage* CommonInfo::getBtnByType(CommonInfo_BtnType type)
{
    switch (type) {
    case CommonInfo_BtnLeft: return m_pLeftBtn;
    case CommonInfo_BtnMiddle: return m_pMiddleBtn;
    case CommonInfo_BtnRight: return m_pRightBtn;
    case CommonInfo_BtnClose: return m_pCloseBtn;
    default: return nullptr;
    }
}

void CommonInfo::showDownBg(bool show) {}

void CommonInfo::setBgStyle(int style)
{
    if (style != 0 || m_pScale9Bg == nullptr) return;
    auto* inner = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_029.png");
    if (inner == nullptr) return;
    // Read from the background's current size, so choose the frame type first; the inner sprite
    // does not follow a later change. Each call with style 0 adds another sprite.
    const MMSize frame = m_pScale9Bg->getContentSize();
    inner->setAnchorPoint(MMPoint(0.5f, 0));
    // Measured from the background's lower left corner, not its centre. In frame 0 (578 by 678)
    // the inner part is 558 by 589 and spans y 10 to 599, leaving 79 points at the top for the
    // title.
    inner->setPosition(MMPoint(frame.width / 2, 10));
    inner->setPreferredSize(MMSize(frame.width - 20, frame.height - 89));
    m_pScale9Bg->addChild(inner);
}

void CommonInfo::setBGLayerPositon(MMPoint point)
{
    if (m_dimLayer != nullptr) m_dimLayer->setPosition(point);
}

void CommonInfo::moveBgToCenter()
{
    // Converts the screen's corner into the frame's own coordinates. With the frame's origin at
    // (320, 530) and no scaling, the layer goes to (-320, -530). A popup moved after onEnter needs
    // this call again.
    if (m_dimLayer != nullptr) m_dimLayer->setPosition(convertToNodeSpace(MMPoint(0, 0)));
}

void CommonInfo::setLeftRightQuestion(const char* title, marmot::MMObject* target, const char* leftText, Callback left,
                                      const char* rightText, Callback right)
{
    setInfoUIType(3);
    setInfoBtnType(2);
    setTitle(title, true);
    setSubTitle("", false);
    setLabelString(CommonInfo_BtnLeft, leftText);
    setBtnCallBack(CommonInfo_BtnLeft, target, left);
    setLabelString(CommonInfo_BtnRight, rightText);
    setBtnCallBack(CommonInfo_BtnRight, target, right);
    // No other method of the frame shows the close button again, so an owner reusing the frame has
    // to do it.
    if (marmot::MMNode* close = getBtnByType(CommonInfo_BtnClose)) close->setVisible(false);
}

// Replaces the slot's earlier callback. Passing a null target or selector switches the button off,
// because callBackBtn checks both at the tap.
void CommonInfo::setBtnCallBack(CommonInfo_BtnType type, marmot::MMObject* target, Callback selector)
{
    Target* slot = nullptr;
    switch (type) {
    case CommonInfo_BtnLeft: slot = &m_left; break;
    case CommonInfo_BtnMiddle: slot = &m_middle; break;
    case CommonInfo_BtnRight: slot = &m_right; break;
    case CommonInfo_BtnClose: slot = &m_close; break;
    default: return;
    }
    slot->target = target;
    slot->selector = selector;
}

void CommonInfo::setLeftBtnCallBack(marmot::MMObject* target, Callback selector)
{
    setBtnCallBack(CommonInfo_BtnLeft, target, selector);
}

void CommonInfo::setMiddleBtnCallBack(marmot::MMObject* target, Callback selector)
{
    setBtnCallBack(CommonInfo_BtnMiddle, target, selector);
}

void CommonInfo::setRightBtnCallBack(marmot::MMObject* target, Callback selector)
{
    setBtnCallBack(CommonInfo_BtnRight, target, selector);
}

void CommonInfo::setCloseBtnCallBack(marmot::MMObject* target, Callback selector)
{
    setBtnCallBack(CommonInfo_BtnClose, target, selector);
}

void CommonInfo::setTipLayerTouchPriority(int priority, bool keepOwn)
{
    // With -601 and keepOwn false, the frame gets -601 and its menu -602. The menu has to stay
    // ahead of the frame, which claims every touch and would otherwise take the buttons' taps.
    if (!keepOwn) setTouchPriority(priority);
    if (m_pMenu != nullptr) m_pMenu->setTouchPriority(priority - 1);
}

CommonInfoLoader* CommonInfoLoader::loader()
{
    auto* loader = new CommonInfoLoader();
    loader->autorelease();
    return loader;
}

// Supplies this class in place of a plain layer, so the reader can bind the layout's names and
// selectors to it. The result is null when init fails.
marmot::MMNode* CommonInfoLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return CommonInfo::create();
}
