/*
 * Runs the frame that companion pages share and the portrait cell they show. The layout reader
 * creates each object through its loader, binds the named children and selectors, and then calls
 * onNodeLoaded; the frame numbers its tabs there, and those numbers later pick the page to open.
 * The owning page is expected to set the close function and then the title with the companion id.
 * A tab press closes the current page through that function and posts "showTujian" with the new
 * kind and the same id. The portrait cell works separately: load fills it from a type id, which
 * its button's tag carries to the detail view.
 */
#include "Classes/ui/TuJian/TuJianNormal.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

struct Tab {
    int kind;
    const char* titleKey;
};
// The order must follow the layout's btn1 to btn4, since the index here is the tab's tag. For
// example btn3 sits at index 2, so it opens kind 36 under the title "TujianJinhua".
constexpr Tab kTabTable[TuJianNormal::kTabs] = {
    {37, "TujianSuipian"}, {38, "TujianWujiang"}, {36, "TujianJinhua"}, {39, "Mix"}};

}  // namespace

// An index outside 0 to 3 gives -1, which callBackBuild takes as "no tab" and ignores.
int TuJianNormal::kindOfTab(int tab)
{
    return tab >= 0 && tab < kTabs ? kTabTable[tab].kind : -1;
}

const char* TuJianNormal::titleKeyOfTab(int tab)
{
    return tab >= 0 && tab < kTabs ? kTabTable[tab].titleKey : nullptr;
}

TuJianNormal::~TuJianNormal()
{
    MM_SAFE_RELEASE(txtTitle);
    MM_SAFE_RELEASE(m_pMenu);
    for (marmot::MMMenuItemImage*& item : btn) MM_SAFE_RELEASE(item);
}

TuJianNormal* TuJianNormal::create()
{
    auto* frame = new TuJianNormal();
    if (!frame->init()) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool TuJianNormal::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    // The frame's origin is the screen's centre; the backdrop covers the
    // tallest screen from there.
    const marmot::MMSize window = marmot::MMDirector::sharedDirector()->getWinSize();
    // With a window of 640 by 960 the backdrop starts at (-320, -480), the screen's lower left
    // corner, and reaches 176 above the top edge.
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 155}, 640, 1136);
    dim->setPosition(marmot::MMPoint(-window.width / 2, -window.height / 2));
    addChild(dim);
    return true;
}

void TuJianNormal::onEnter()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(TuJianNormal::callBackBtn), "NormalClose", nullptr);
    TipLayer::onEnter();
}

void TuJianNormal::onExit()
{
    // Pairs with the registration in onEnter, so a frame that has left the scene is no longer
    // called for "NormalClose".
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TipLayer::onExit();
}

// Answers only for names bound to this frame; false tells the reader that the name was not taken
// here. Layout names count from 1 and the array from 0, so "btn1" fills btn[0].
bool TuJianNormal::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "txtTitle") bindLayoutMember(txtTitle, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else {
        for (int i = 0; i < kTabs; ++i) {
            if (member == "btn" + std::to_string(i + 1)) {
                bindLayoutMember(btn[i], node, name);
                return true;
            }
        }
        return false;
    }
    return true;
}

marmot::SEL_MenuHandler TuJianNormal::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBuild") == 0) return menu_selector(TuJianNormal::callBackBuild);
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(TuJianNormal::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianNormal::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Runs after the members are bound. The tag set here replaces the one from the layout, and
// callBackBuild depends on it.
void TuJianNormal::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    for (int i = 0; i < kTabs; ++i)
        if (btn[i]) btn[i]->setTag(i);
}

// Both values are needed: with either one null, callBackBtn does nothing and callBackBuild skips
// the closing but still posts.
void TuJianNormal::setBtnCloseCallBack(marmot::MMObject* target, marmot::SEL_MenuHandler callback)
{
    m_closeTarget = target;
    m_closeCallBack = callback;
}

// The current tab is disabled so that it can't reopen its own page. A tab outside 0 to 3 leaves
// all four enabled and the title empty.
void TuJianNormal::setTitle(int tab, std::string id)
{
    for (int i = 0; i < kTabs; ++i)
        if (btn[i]) btn[i]->setEnabled(i != tab);
    const char* key = titleKeyOfTab(tab);
    if (txtTitle) txtTitle->setString(key ? WordController::GetInstance()->GetWordByKey(key) : "");
    m_npcId = std::move(id);
}

// A lower number is served first, so the menu gets its touches before the frame: priority -2000
// puts the menu at -2001. With keepOwn only the menu moves.
void TuJianNormal::setTipLayerTouchPriority(int priority, bool keepOwn)
{
    if (!keepOwn) TipLayer::setTipLayerTouchPriority(priority);
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

// Turns the pressed button's tag into a kind, closes the page, then asks for the next one. A
// sender that is no node counts as tab -1 and stops before anything is closed.
void TuJianNormal::callBackBuild(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    const int tab = item ? item->getTag() : -1;
    const int kind = kindOfTab(tab);
    if (kind < 0) return;
    for (int i = 0; i < kTabs; ++i)
        if (btn[i]) btn[i]->setEnabled(i != tab);
    // Copied before the close function runs, so the message names this companion even if that
    // function changes the member.
    const std::string id = m_npcId;
    // Closing the page releases this frame; it stays alive until the tab's
    // work is done.
    retain();
    if (m_closeTarget && m_closeCallBack) ::marmot::callSelector(m_closeTarget, m_closeCallBack, nullptr);
    // Receivers must read by position: the kind first, then the id as text. Tab 0 with id "12"
    // sends 37 and "12".
    marmot::MMArray* pageAndId = marmot::MMArray::create();
    pageAndId->addObject(marmot::MMInteger::create(kind));
    pageAndId->addObject(marmot::MMString::create(id));
    companionviews::post("showTujian", pageAndId);
    release();
}

// Serves both the close button and the "NormalClose" notification. A sender that is not a menu
// image reaches the close function as null. The extra reference keeps the frame alive if closing
// drops the last other one.
void TuJianNormal::callBackBtn(marmot::MMObject* sender)
{
    if (m_closeTarget == nullptr || m_closeCallBack == nullptr) return;
    retain();
    ::marmot::callSelector(m_closeTarget, m_closeCallBack, dynamic_cast<marmot::MMMenuItemImage*>(sender));
    release();
}

TuJianNormalLoader* TuJianNormalLoader::loader()
{
    auto* loader = new TuJianNormalLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianNormalLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianNormal::create();
}

// ---- The header cell ----

TuJianCell1::~TuJianCell1()
{
    MM_SAFE_RELEASE(m_btnDetail);
    MM_SAFE_RELEASE(heroName);
    MM_SAFE_RELEASE(characterIcon);
    MM_SAFE_RELEASE(qualityIcon);
    MM_SAFE_RELEASE(fragment);
}

TuJianCell1* TuJianCell1::create()
{
    auto* cell = new TuJianCell1();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TuJianCell1::init()
{
    m_touchPriority = kTouchPriority;
    return true;
}

// The layout names differ from the members: "name" fills heroName, "icon" characterIcon and
// "frame" qualityIcon.
bool TuJianCell1::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "btnDetail") bindLayoutMember(m_btnDetail, node, name);
    else if (member == "name") bindLayoutMember(heroName, node, name);
    else if (member == "icon") bindLayoutMember(characterIcon, node, name);
    else if (member == "frame") bindLayoutMember(qualityIcon, node, name);
    else if (member == "fragment") bindLayoutMember(fragment, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TuJianCell1::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onDetail") == 0) return menu_selector(TuJianCell1::onDetail);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianCell1::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TuJianCell1::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    setContentSize(marmot::MMSize(140, 120));
}

// The mark and the button are switched off first, so each mode only turns on what it needs. The
// name is not reset: a mode other than 0, 2 or 3 keeps the visibility it had. Mode 2 with a false
// flag hides both button and name.
void TuJianCell1::load(int mode, std::string id, bool flag)
{
    if (fragment) fragment->setVisible(false);
    if (m_btnDetail) m_btnDetail->setEnabled(false);
    switch (mode) {
    case 0:
        if (fragment) fragment->setVisible(true);
        if (heroName) heroName->setVisible(false);
        if (m_btnDetail) m_btnDetail->setEnabled(true);
        break;
    case 2:
        if (m_btnDetail) m_btnDetail->setEnabled(flag);
        if (heroName) heroName->setVisible(flag);
        break;
    case 3:
        if (m_btnDetail) m_btnDetail->setEnabled(true);
        if (heroName) heroName->setVisible(false);
        break;
    default: break;
    }
    Character* shown = PersonManager::shareManager()->getCharacterByType(id);
    // The tag is set before the template is checked, and onDetail turns it back into text, so the
    // id has to be a plain number that fits an int. For an unknown id the name and pictures stay
    // as they were.
    if (m_btnDetail) m_btnDetail->setTag(strtoi(id));
    if (shown == nullptr) {
        marmot::MMLog("TuJianCell1: no companion template %s", id.c_str());
        return;
    }
    if (heroName) heroName->setString(shown->name.c_str());
    if (characterIcon) {
        companionviews::showHeadFrame(characterIcon, shown->code);
        characterIcon->setZOrder(100);
    }
    // One above the portrait's 100, so the mark is drawn over the picture when both share a
    // parent.
    if (fragment) fragment->setZOrder(101);
    UIHelper::setQualityBgFrame(shown->quality, qualityIcon, characterIcon);
    UIHelper::setQualityBgImage(shown->quality, m_btnDetail, characterIcon);
}

// With touch off, the cell's new priority is only stored. The button's menu gets the same number
// as the cell, and is left alone when the button's parent is no menu.
void TuJianCell1::setTouch(int priority)
{
    m_touchPriority = priority;
    if (isTouchEnabled()) {
        // Re-registers with the dispatcher at the new priority.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
    if (m_btnDetail) {
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(m_btnDetail->getParent())) menu->setTouchPriority(priority);
    }
}

// The button's tag is the type id that load stored, so a cell must be loaded before its button can
// show the right companion.
void TuJianCell1::onDetail(marmot::MMObject* sender)
{
    if (isScrollViewChanged()) return;
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    if (item == nullptr) return;
    UIHelper::showInfoByEntityType(10, std::to_string(item->getTag()), 2);
}

TuJianCell1Loader* TuJianCell1Loader::loader()
{
    auto* loader = new TuJianCell1Loader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianCell1Loader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianCell1::create();
}
