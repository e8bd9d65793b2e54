/*
 * Runs the popup as one scroll container holding the goal rows and, under one of them, a single
 * shared detail. Entering asks the server for the status; the answer arrives as a notification and
 * rebuilds the rows from the task manager's goal list. A row's tap arrives as another
 * notification, which changes the selected index and the open flag. Both ways end in
 * showInfoByIndex, which lays out the open or closed list from those two fields. Positions count
 * down from m_contentHeight, so the height has to be set before anything is placed.
 */
#include "Classes/ui/panel/tianyuan/TianyuanLayer.h"

#include <algorithm>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/ui/panel/tianyuan/TianyuanCell.h"
#include "Classes/ui/panel/tianyuan/TianyuanInfo.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMPoint;
using marmot::MMSize;

namespace {

const char* const kSheet = "image/ui/homepage/TianyuanRes.plist";
const char* const kSheetTexture = "image/ui/homepage/TianyuanRes.png";

marmot::MMArray* goals()
{
    return TaskManager::shareManager()->getTianyuanArr();
}

}  // namespace

TianyuanLayer::~TianyuanLayer()
{
    marmot::MMLog("天缘析构函数");
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(kSheetTexture);
}

TianyuanLayer* TianyuanLayer::create()
{
    auto* popup = new TianyuanLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TianyuanLayer::init()
{
    if (!CommonInfo::init()) return false;
    setTouchEnabled(true);
    m_firstFill = true;
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    m_savedOffset = MMPoint(0, 0);
    m_selectedIndex = 0;
    m_expanded = false;

    m_pContainer = marmot::MMLayer::create();
    m_pContainer->setAnchorPoint(MMPoint(0, 0));
    m_pContainer->setPosition(MMPoint(0, 0));
    m_pScrollView = marmot::extension::MMScrollView::create();
    m_pScrollView->setAnchorPoint(MMPoint(0, 0));
    m_pScrollView->setContainer(m_pContainer);
    m_contentHeight = std::max(kRowHeight * m_rowCount, kMinContentHeight);
    m_pScrollView->setContentSize(MMSize(640, m_contentHeight));
    m_pScrollView->setViewSize(MMSize(650, 700));
    m_pScrollView->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    // One ahead of the popup, which claims and swallows touches at -200; at a later priority the
    // list would get no drags.
    m_pScrollView->setTouchPriority(kTouchPriority - 1);
    m_pScrollView->setPosition(MMPoint(-320, -395));
    addChild(m_pScrollView, 100);
    // The rows are written in dark ink: they stand on parchment.
    if (auto* plate = marmot::extension::MMScale9Sprite::createWithSpriteFrameName("bg_parchment.png")) {
        plate->setPreferredSize(MMSize(580, 700));
        plate->setPosition(MMPoint(0, -45));
        addChild(plate, 99);
    }
    return true;
}

void TianyuanLayer::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    CommonInfo::onNodeLoaded(node, loader);
    setTitle("成就", true);
    setSubTitle("获得指定的伙伴组合后，可领取丰厚的奖励", true);
    if (getSubTitleLabel()) getSubTitleLabel()->setFontSize(22);
    setInfoUIType(2);
    setInfoBtnType(0);
    setCloseBtnCallBack(this, callfuncO_selector(TianyuanLayer::callBackClose));
}

void TianyuanLayer::onEnter()
{
    CommonInfo::onEnter();
    setBgStyle(0);
    if (getMenu()) getMenu()->setTouchPriority(getTouchPriority() - 1);
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    // The observers go in before the request, so an answer that arrives at once still finds them.
    centre->addObserver(this, callfuncO_selector(TianyuanLayer::updateList), "UIGetTianYuanList", nullptr);
    centre->addObserver(this, callfuncO_selector(TianyuanLayer::showTianyuanInfo), "UIShowTianyuanInfo", nullptr);
    GameManager::shareManager()->askForScreen(this, "GetTianYuanList", false);
}

void TianyuanLayer::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    CommonInfo::onExit();
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    // Pairs with the addObserver calls of onEnter, by the same names; one left in place would have
    // the centre call a layer that is no longer on screen.
    centre->removeObserver(this, "UIGetTianYuanList");
    centre->removeObserver(this, "UIShowTianyuanInfo");
}

void TianyuanLayer::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool TianyuanLayer::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void TianyuanLayer::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void TianyuanLayer::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

TianyuanCell* TianyuanLayer::getRow(int index) const
{
    // Rows carry their index as tag in the container that also holds the detail, so kDetailTag
    // must stay above the highest row index.
    return dynamic_cast<TianyuanCell*>(m_pContainer->getChildByTag(index));
}

TianyuanInfo* TianyuanLayer::getDetail() const
{
    return dynamic_cast<TianyuanInfo*>(m_pContainer->getChildByTag(kDetailTag));
}

void TianyuanLayer::setContentHeight(float height)
{
    // With 3 rows the floor turns 384 into 700, the height of the view, so the rows still start at
    // its top edge.
    m_contentHeight = std::max(height, kMinContentHeight);
    m_pScrollView->setContentSize(MMSize(650, m_contentHeight));
    m_pContainer->setContentSize(MMSize(650, m_contentHeight));
}

void TianyuanLayer::setData(marmot::MMObject*)
{
    // This removes the detail too; showInfoByIndex at the end makes a new one and restores the
    // open state.
    m_pContainer->removeAllChildrenWithCleanup(true);
    marmot::MMArray* list = goals();
    m_rowCount = list ? static_cast<int>(list->count()) : 0;
    m_contentHeight = std::max(kRowHeight * m_rowCount, kMinContentHeight);
    m_pScrollView->setContentSize(MMSize(650, m_contentHeight));
    const float g = AutoLayer::shared()->getGlobalOffset();
    for (int i = 0; i < m_rowCount; ++i) {
        TianyuanCell* row = TianyuanCell::create();
        if (row == nullptr) continue;
        row->setTag(i);
        row->setParentScrollView(m_pScrollView, marmot::MMRect(0, 82, 640, 698 - 2 * g));
        m_pContainer->addChild(row, 1);
        row->setVisible(true);
        // Rows hang from the top, y being their centre: with 10 rows the height is 1280, row 0
        // sits at 1216 and row 1 at 1088.
        row->setPosition(MMPoint(320, m_contentHeight - kRowHeight * i - kRowHeight / 2));
        row->setData(list->objectAtIndex(i));
    }
    if (m_firstFill) {
        m_firstFill = false;
        // The lowest offset shows the top of the list: 700 - 1280 = -580 with 10 rows. It is taken
        // on the first fill only, so a later status does not send the list back to the top through
        // this step.
        m_savedOffset = m_pScrollView->minContainerOffset();
    }
    showInfoByIndex(m_selectedIndex);
}

void TianyuanLayer::updateList(marmot::MMObject*)
{
    setData(nullptr);
}

void TianyuanLayer::showTianyuanInfo(marmot::MMObject* object)
{
    auto* text = dynamic_cast<marmot::MMString*>(object);
    if (text == nullptr) return;
    // The number has to be read before the release, which may free the text.
    const int index = text->intValue();
    text->release();
    // Row 0 is selected but closed at the start, so a first tap on it takes the toggle and opens
    // it. Tapping 2, 2, 5 opens row 2, closes it, then opens row 5.
    if (index == m_selectedIndex) {
        m_expanded = !m_expanded;
    } else {
        m_selectedIndex = index;
        m_expanded = true;
    }
    showInfoByIndex(m_selectedIndex);
}

void TianyuanLayer::showInfoByIndex(int k)
{
    TianyuanInfo* detail = getDetail();
    if (detail == nullptr) {
        detail = dynamic_cast<TianyuanInfo*>(
            UIHelper::getCCBLayer("mmb/", "TianyuanInfo", TianyuanInfoLoader::loader(), nullptr));
        if (detail == nullptr) {
            marmot::MMLog("TianyuanLayer: the layout TianyuanInfo gave no detail");
            return;
        }
        detail->setPosition(MMPoint(0, 0));
        m_pContainer->addChild(detail, 0, kDetailTag);
        detail->TableCell::setParentScrollView(m_pScrollView);
    }
    detail->setVisible(m_expanded);
    marmot::MMArray* list = goals();
    MMPoint target = m_savedOffset;
    if (m_expanded) {
        // Read before the height changes, because the resize shifts the range the offset is
        // measured in.
        m_savedOffset = m_pScrollView->getContentOffset();
        setContentHeight(kRowHeight * m_rowCount + kDetailHeight);
        // Dropped first, so a k outside the current list leaves the detail with no goal and its
        // taps without effect.
        detail->setData(nullptr);
        for (int i = 0; i < m_rowCount; ++i) {
            TianyuanCell* row = getRow(i);
            if (row == nullptr) continue;
            row->showNumBg(false);
            // With 10 rows and k = 1 the height is 1280 + 444 = 1724; row 1 keeps its normal place
            // at 1532, and row 2 drops to 960 instead of 1404.
            const float below = i > k ? kDetailHeight : 0;
            row->setPosition(MMPoint(320, m_contentHeight - kRowHeight * i - kRowHeight / 2 - below));
        }
        if (TianyuanCell* row = getRow(k)) row->showNumBg(true);
        // In the same case the centre is 1724 - 256 - 222 + 7 = 1253. The 7 lifts the detail
        // slightly behind the open row, which is drawn above it.
        detail->setPosition(MMPoint(320, m_contentHeight - kRowHeight * (k + 1) - kDetailHeight / 2 + 7));
        if (list && k >= 0 && static_cast<unsigned int>(k) < list->count()) detail->setData(list->objectAtIndex(k));
        const MMPoint minimum = m_pScrollView->minContainerOffset();
        // Brings the open row to the top of the view: the minimum is 700 - 1724 = -1024, and row 1
        // gives -896. For the last rows the sum passes the maximum and is cut back by the call
        // below.
        target = MMPoint(minimum.x, minimum.y + kRowHeight * k);
    } else {
        setContentHeight(kRowHeight * m_rowCount);
        for (int i = 0; i < m_rowCount; ++i) {
            TianyuanCell* row = getRow(i);
            if (row == nullptr) continue;
            row->showNumBg(false);
            row->setPosition(MMPoint(320, m_contentHeight - kRowHeight * i - kRowHeight / 2));
        }
    }
    taskScrollViewOffSetMaxOrMin(target);
}

void TianyuanLayer::taskScrollViewOffSetMaxOrMin(MMPoint p)
{
    marmot::MMLog("temP.x==%f,temP.y==%f", p.x, p.y);
    const MMPoint maximum = m_pScrollView->maxContainerOffset();
    const MMPoint minimum = m_pScrollView->minContainerOffset();
    if (p.y > maximum.y) p.y = maximum.y;
    if (p.y < minimum.y) p.y = minimum.y;
    m_pScrollView->setContentOffset(p, false);
}

void TianyuanLayer::callBackClose(marmot::MMObject*)
{
    // The parent's reference may be the last one, so no member may be used after this call.
    removeFromParentAndCleanup(true);
}

TianyuanLayerLoader* TianyuanLayerLoader::loader()
{
    auto* loader = new TianyuanLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TianyuanLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TianyuanLayer::create();
}
