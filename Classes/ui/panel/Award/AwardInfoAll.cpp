/*
 * Shows a set of awards as a scrolling list in a popup over a dimmed background. The layout reader
 * gets the popup from the loader, init builds the dim layer and the list, and onNodeLoaded dresses
 * the shared frame. The awards arrive through setData, which holds the array and fills the list
 * from it. A change of touch priority runs the same refill, so the array has to stay held as long
 * as the popup lives.
 */
#include "Classes/ui/panel/Award/AwardInfoAll.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"

namespace {
const unsigned char kDimOpacity = 160;
// Below the first place of the popup stack, which never raises a priority.
const int kListPopupPriority = -2148;
// Three and a bit rows show at a time.
const float kVisibleRows = 3.4f;
// Up to this many awards the list shows from its first row.
const unsigned int kShortList = 3;
}  // namespace

AwardInfoAll::~AwardInfoAll()
{
    marmot::MMLog("AwardInfoAll进入析构");
    MM_SAFE_RELEASE(m_awards);
}

AwardInfoAll* AwardInfoAll::create()
{
    auto* popup = new AwardInfoAll();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool AwardInfoAll::init()
{
    setTouchEnabled(true);
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, kDimOpacity));
    dim->setPosition(marmot::MMPoint(-320, -480));
    addChild(dim, 0, kDimTag);
    m_list = MMTableViewLayer::create();
    // Later methods use m_list without a null test, so a popup without a list must not come into
    // being: create() deletes it and returns null.
    if (!m_list) return false;
    // The height is 132 * 3.4 = 448.8, and x = -325 centres the width of 650 on the popup's
    // origin.
    m_list->setTablePar(marmot::MMSize(650, m_cellSize.height * kVisibleRows), marmot::MMPoint(-325, -230), m_cellSize,
                        CellType_AwardCell, false);
    addChild(m_list, 10000);
    return true;
}

void AwardInfoAll::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    setTitle("奖励提示", true);
    setInfoUIType(0);
    setInfoBtnType(1);
    setLabelString(CommonInfo_BtnMiddle, "确定");
    setInfoName("awardInfoAll");
}

void AwardInfoAll::onEnter()
{
    TipLayer::onEnter();
    // Lower numbers are asked first, so the menu and the list at -2149 get a touch before the
    // popup, whose mmTouchBegan claims whatever reaches it.
    setTouchPriority(kListPopupPriority);
    if (m_pMenu) m_pMenu->setTouchPriority(kListPopupPriority - 1);
    m_list->setTouchPriority(kListPopupPriority - 1);
}

void AwardInfoAll::onExit()
{
    TipLayer::onExit();
}

bool AwardInfoAll::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return true;
}

void AwardInfoAll::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
    m_list->setTouchPriority(priority - 1);
    reloadList();
}

void AwardInfoAll::callBackBtn(marmot::MMObject* sender)
{
    retain();
    removeFromParentAndCleanup(true);
    release();
}

void AwardInfoAll::setData(marmot::MMObject* awards)
{
    auto* array = dynamic_cast<marmot::MMArray*>(awards);
    if (!array) return;
    // Retained before the old array is released, so passing the array already held cannot free it.
    array->retain();
    MM_SAFE_RELEASE(m_awards);
    m_awards = array;
    reloadList();
}

void AwardInfoAll::reloadList()
{
    m_list->reload(m_awards, CellType_AwardCell, true);
    // Three rows take 396 of the 448.8 visible, so a list this short fits without scrolling.
    if (m_awards && m_awards->count() <= kShortList) m_list->setInitContenOffSetMax(false);
}

void AwardInfoAll::setBGLayerVisible(bool visible)
{
    if (marmot::MMNode* dim = getChildByTag(kDimTag)) dim->setVisible(visible);
}

AwardInfoAllLoader* AwardInfoAllLoader::loader()
{
    auto* loader = new AwardInfoAllLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* AwardInfoAllLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return AwardInfoAll::create();
}
