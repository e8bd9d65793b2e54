#include "Classes/ui/panel/lilan/AlchemyPanel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/AlchemyData.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// Lower numbers are served first by the touch dispatcher, so the page notes where a touch begins
// before the list gets it.
const int kPagePriority = -512;
const int kListPriority = -129;
const char* const kSheet = "image/ui/risk/riskRes.plist";

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Loads the sheet only when the frame is not cached yet, which also covers a return after
// LilianPanel's destructor has dropped it. Gives null and logs when the sheet has no such frame,
// so callers must test the result.
marmot::MMSprite* frameSprite(const char* name)
{
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    if (cache->spriteFrameByName(name) == nullptr) cache->addSpriteFramesWithFile(kSheet);
    marmot::MMSprite* sprite = marmot::MMSprite::createWithSpriteFrameName(name);
    if (sprite == nullptr) marmot::MMLog("AlchemyPanel: no frame %s", name);
    return sprite;
}

}  // namespace

// onExit removes the observers too; repeating it here does no harm and ensures the centre keeps no
// pointer to a deleted page.
AlchemyPanel::~AlchemyPanel()
{
    centre()->removeAllObservers(this);
}

AlchemyPanel* AlchemyPanel::create()
{
    auto* page = new AlchemyPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool AlchemyPanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelTouchPriority(kPagePriority);
    const float g = AutoLayer::shared()->getGlobalOffset();

    // One parent for the whole header, so the shift by the global offset is applied once and the
    // parts keep their fixed places relative to each other.
    marmot::MMNode* header = marmot::MMNode::create();
    header->setPosition(marmot::MMPoint(0, -g));
    addChild(header);

    if (auto* bar = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_001.png")) {
        // Inside the screen's frame (8 points deep each side), clear of it
        // by its smoothed edge and 4 points: a bar as wide as the screen
        // lay over the frame's borders.
        bar->setPreferredSize(marmot::MMSize(612, 56));
        bar->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
        bar->setColor(marmot::mmColor3B{162, 77, 46});
        // x is measured from the middle of the page: 612 points of width reach from -306 to 306.
        // The other header parts share the height 290.
        bar->setPosition(marmot::MMPoint(0, 290));
        header->addChild(bar);
    }
    if (marmot::MMSprite* title = frameSprite("ft_lianjin_001.png")) {
        title->setPosition(marmot::MMPoint(-160, 290));
        header->addChild(title);
    }
    m_levelLabel = marmot::MMLabelTTF::create("100", "Helvetica", 24);
    m_levelLabel->setAnchorPoint(marmot::MMPoint(0, 0));
    m_levelLabel->setPosition(marmot::MMPoint(-80, 290));
    // The label's own text is blanked because the level is drawn as picture digits; the label
    // serves as their anchor, and updateUI swaps the digits beneath it.
    m_levelLabel->setString(" ");
    if (marmot::MMNode* digits = UIHelper::getNewNum("100", 3, 0, 0, false)) m_levelLabel->addChild(digits);
    header->addChild(m_levelLabel);
    if (marmot::MMSprite* frame = frameSprite("bg_068.png")) {
        frame->setPosition(marmot::MMPoint(100, 290));
        header->addChild(frame);
    }
    if (marmot::MMSprite* fill = frameSprite("bg_069.png")) {
        // m_progress stays null when the frame is missing, which is why updateUI tests it.
        m_progress = marmot::MMProgressTimer::create(fill);
        m_progress->setType(marmot::kMMProgressTimerTypeBar);
        // The rate (1, 0) lets the bar change in width only, and the midpoint at x 0 makes it fill
        // from the left.
        m_progress->setBarChangeRate(marmot::MMPoint(1, 0));
        m_progress->setMidpoint(marmot::MMPoint(0, 0));
        m_progress->setPercentage(20);
        m_progress->setPosition(marmot::MMPoint(100, 290));
        header->addChild(m_progress);
    }
    // Created and added after the bar so that the figures are drawn over it.
    m_expLabel = marmot::MMLabelTTF::create("100/1000", "Helvetica", 24);
    m_expLabel->setColor(marmot::mmColor3B{246, 237, 161});
    m_expLabel->enableStroke(marmot::mmc3(0, 0, 0), 2);
    m_expLabel->setPosition(marmot::MMPoint(100, 290));
    header->addChild(m_expLabel);

    m_tableView = MMTableViewLayer::create();
    addChild(m_tableView);
    m_tableView->setTouchPriority(kListPriority);
    m_tableView->setTablePar(marmot::MMSize(640, 620), marmot::MMPoint(-320, -370), marmot::MMSize(640, 192),
                             CellType_AlchemyCell, false);
    m_tableView->setInitContenOffSetMax(false);
    return true;
}

// Calls MMLayer's onEnter and not MMPanel's, so the touch registration and the observer are set up
// here; onExit takes both down again.
void AlchemyPanel::onEnter()
{
    marmot::MMLayer::onEnter();
    // The last argument is false so that the page does not swallow the touch: mmTouchBegan claims
    // it, and the list and its rows still receive it.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
    centre()->addObserver(this, callfuncO_selector(AlchemyPanel::updateUI), "UIUpdateMakeAlchemist", nullptr);
}

void AlchemyPanel::onExit()
{
    marmot::MMLayer::onExit();
    // The dispatcher keeps a reference to its delegates, so a page left registered would go on
    // receiving touches and could not be freed.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    centre()->removeAllObservers(this);
}

bool AlchemyPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

// Call this after create, because the redraw needs the nodes made by init.
void AlchemyPanel::setAlchemyType(AlchemyType type)
{
    m_alchemyType = type;
    updateUI();
}

void AlchemyPanel::updateUI(marmot::MMObject*)
{
    AlchemyManager* alchemy = Singleton<AlchemyManager>::getInstance();
    const int level = alchemy->getAlchemyLevel();
    const int exp = alchemy->getAlchemyExp();
    // The old digits have to go first, or the new number would be drawn on top of them.
    m_levelLabel->removeAllChildrenWithCleanup(true);
    if (marmot::MMNode* digits = UIHelper::getNewNum(std::to_string(level), 3, 0, 0, false))
        m_levelLabel->addChild(digits);

    // These values stand when the level table has no entry for the next level.
    std::string text = "max";
    double ratio = 100;
    if (AlchemyLevelData* next = alchemy->getAlchemyExpByLevel(level + 1)) {
        char line[64];
        std::snprintf(line, sizeof line, "%d/%s", exp, next->m_upgradeExp.c_str());
        text = line;
        // A goal of 0 in the table fills the bar instead of dividing by zero.
        const double goal = std::atof(next->m_upgradeExp.c_str());
        // The goal is a double, so this is no integer division: 30 of 120 gives 0.25, which the
        // bar below gets as 25.
        ratio = goal > 0 ? exp / goal : 100;
    }
    m_expLabel->setString(text.c_str());
    if (m_progress) m_progress->setPercentage(static_cast<float>(ratio * 100));

    // Without a recipe list for this type the rows stay as they are.
    if (marmot::MMArray* recipes = alchemy->getAlchemyArrByType(m_alchemyType))
        m_tableView->reload(recipes, CellType_AlchemyCell, true);
}
