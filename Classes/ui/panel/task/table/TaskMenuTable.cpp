/*
 * Draws a bar with a horizontal table of scene buttons and posts "UI_Task_SceneSelect" with the
 * button's index when an open one is tapped. setData only keeps the menu; reloadTable has to
 * follow, also when the same menu object has changed inside, because nothing here watches it. The
 * menu's active count splits the buttons into open and locked, and both the look and the tap test
 * use that split. The button size is measured once in init, and the layout and scrolling are built
 * on it.
 */
#include "Classes/ui/panel/task/table/TaskMenuTable.h"

#include "Classes/ui/panel/task/data/DT_TaskMenu.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::MMPoint;
using marmot::MMSize;
using marmot::extension::MMTableView;
using marmot::extension::MMTableViewCell;

TaskMenuTable::~TaskMenuTable()
{
    MM_SAFE_RELEASE(m_data);
}

TaskMenuTable* TaskMenuTable::create()
{
    auto* table = new TaskMenuTable();
    if (!table->init()) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TaskMenuTable::init()
{
    if (!marmot::MMLayer::init()) return false;
    marmot::MMLayerColor* bar = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 191), 640, 116);
    bar->setAnchorPoint(MMPoint(0, 0.5f));
    // The bar is 116 high, so -58 centres it on the layer's y = 0, and the line placed at 116
    // further down sits on its top edge.
    bar->setPositionY(-58);
    addChild(bar);
    // The plate and its line run the bar's whole width, whatever their
    // pictures' own.
    if (marmot::MMSprite* plate = marmot::MMSprite::createWithSpriteFrameName("bg_057.png")) {
        plate->setAnchorPoint(MMPoint(0, 0));
        // The width test avoids a division by zero; a picture 320 wide would be scaled by 2.
        if (plate->getContentSize().width > 0) plate->setScaleX(640 / plate->getContentSize().width);
        bar->addChild(plate);
    }
    if (marmot::MMSprite* line = marmot::MMSprite::createWithSpriteFrameName("line_002.png")) {
        line->setAnchorPoint(MMPoint(0, 0.5f));
        line->setPositionY(116);
        if (line->getContentSize().width > 0) line->setScaleX(640 / line->getContentSize().width);
        bar->addChild(line);
    }
    // This sprite is only measured, not added to the layer. m_cellSize has to be set before the
    // table is created, since the view height comes from it and the table asks for cell sizes
    // based on it.
    if (marmot::MMSprite* button = marmot::MMSprite::createWithSpriteFrameName("bt_fuben_normal001.png")) {
        m_cellSize = button->getContentSize();
    } else {
        marmot::MMLog("TaskMenuTable: no scene button picture");
        m_cellSize = MMSize(150, 80);
    }
    MMTableView* view = MMTableView::create(this, MMSize(600, m_cellSize.height));
    view->setDirection(marmot::extension::kMMScrollViewDirectionHorizontal);
    // Centres the buttons on the same y = 0 as the bar; 20 points stay free on each side of the
    // 600 wide view.
    view->setPosition(MMPoint(20, -m_cellSize.height / 2));
    view->setDelegate(this);
    view->setTag(kTableTag);
    addChild(view);
    return true;
}

void TaskMenuTable::onEnter()
{
    marmot::MMLayer::onEnter();
}

void TaskMenuTable::onExit()
{
    marmot::MMLayer::onExit();
}

MMTableView* TaskMenuTable::getTableView()
{
    return dynamic_cast<MMTableView*>(getChildByTag(kTableTag));
}

DT_TaskMenu* TaskMenuTable::getData()
{
    return m_data;
}

void TaskMenuTable::setData(DT_TaskMenu* menu)
{
    if (menu == m_data) return;
    MM_SAFE_RETAIN(menu);
    MM_SAFE_RELEASE(m_data);
    m_data = menu;
}

void TaskMenuTable::scrollViewDidScroll(marmot::extension::MMScrollView*) {}

void TaskMenuTable::scrollViewDidZoom(marmot::extension::MMScrollView*) {}

unsigned int TaskMenuTable::numberOfCellsInTableView(MMTableView*)
{
    return m_data ? static_cast<unsigned>(m_data->getSceneCount()) : 0;
}

MMSize TaskMenuTable::tableCellSizeForIndex(MMTableView*, unsigned int)
{
    // Five points between buttons.
    return MMSize(m_cellSize.width + 5, m_cellSize.height);
}

MMTableViewCell* TaskMenuTable::tableCellAtIndex(MMTableView* table, unsigned int index)
{
    marmot::MMArray* names = m_data ? m_data->getNames() : nullptr;
    auto* name = names && index < names->count() ? dynamic_cast<marmot::MMString*>(names->objectAtIndex(index)) : nullptr;
    const char* text = name ? name->getCString() : "";
    MMTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(cell->getChildByTag(kLabelTag))) label->setString(text);
    } else {
        cell = new MMTableViewCell();
        cell->autorelease();
        // Starts without a picture. optBtnStatus supplies one for new and reused cells alike,
        // since a reused cell still wears another scene's look.
        cell->addChild(marmot::MMSprite::create(), 0, kButtonTag);
        marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text, "Helvetica-Bold", 28);
        label->enableStroke(marmot::mmc3(0, 144, 185), 2);
        label->setColor(marmot::mmc3(240, 251, 255));
        label->setPosition(MMPoint(m_cellSize.width / 2, m_cellSize.height / 2 - 3));
        cell->addChild(label, 1, kLabelTag);
    }
    optBtnStatus(cell, index);
    return cell;
}

void TaskMenuTable::optBtnStatus(marmot::MMNode* cell, unsigned int index)
{
    if (m_data == nullptr) return;
    const int i = static_cast<int>(index);
    const bool open = i < m_data->getActiveCount();
    // Locked is tested first, so a focused but locked scene still looks locked. With 3 open scenes
    // and focus 1, index 0 gets the normal picture, index 1 the highlighted one and index 3 the
    // locked one.
    const char* frameName = !open ? "bt_fuben_down001.png"
                            : i == m_data->getFocusIdx() ? "bt_fuben_normal002.png"
                                                         : "bt_fuben_normal001.png";
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(cell->getChildByTag(kLabelTag))) {
        label->setColor(open ? marmot::mmc3(255, 254, 211) : marmot::mmc3(137, 136, 113));
    }
    auto* button = dynamic_cast<marmot::MMSprite*>(cell->getChildByTag(kButtonTag));
    if (button == nullptr) return;
    if (marmot::MMSpriteFrame* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName)) {
        button->setDisplayFrame(frame);
    } else {
        marmot::MMLog("TaskMenuTable: no sprite frame %s", frameName);
    }
    // setDisplayFrame gives the sprite the frame's own size, so the common size has to be restored
    // after it.
    button->setContentSize(m_cellSize);
    button->setAnchorPoint(MMPoint(0, 0));
}

void TaskMenuTable::tableCellTouched(MMTableView*, MMTableViewCell* cell)
{
    const int index = static_cast<int>(cell->getIdx());
    // Locked scenes do not answer.
    if (m_data == nullptr || index >= m_data->getActiveCount()) return;
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_Task_SceneSelect",
                                                                              marmot::MMInteger::create(index));
}

void TaskMenuTable::reloadTable()
{
    MMTableView* view = getTableView();
    if (view == nullptr) return;
    // Must run before topOffset, whose bound depends on the content size that this call updates.
    view->reloadData();
    topOffset(view, m_data ? m_data->getFocusIdx() : 0);
}

// Buttons 150 wide stand 155 apart, so in the 600 wide view index 4 gives 300 - 77.5 - 620 =
// -397.5. Index 0 would give 222.5 and is cut to 0, so no gap opens on the left; with ten scenes
// index 9 gives -1172.5 and is held at the minimum, 600 - 1550 = -950. A minimum above 0 means
// that the buttons all fit, and they stay at the left.
void TaskMenuTable::topOffset(MMTableView* view, int index)
{
    float before = 0;
    for (int i = 0; i < index; ++i) before += tableCellSizeForIndex(view, static_cast<unsigned>(i)).width;
    const float width = tableCellSizeForIndex(view, static_cast<unsigned>(index < 0 ? 0 : index)).width;
    float x = view->getViewSize().width / 2 - width / 2 - before;
    const float minimum = view->minContainerOffset().x;
    if (x > 0 || minimum > 0) {
        x = 0;
    } else if (x < minimum) {
        x = minimum;
    }
    view->setContentOffset(MMPoint(x, 0), false);
}
