/*
 * Runs the top-up popup, which switches between a page of goods with the award strip and a page of
 * VIP levels. make loads the sprite sheet and reads the layout, init picks the next VIP row, and
 * onEnter subscribes to notifications, asks the server for the goods list and draws the first
 * page. Later notifications lead back to refreshRechargeNode, which sizes the goods table, then
 * redraws the VIP progress and the strip. Tables and strip are built on first need, so m_priority
 * is kept to give them the right touch order whenever they appear.
 */
#include "Classes/ui/panel/Recharge/RechargeInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/ui/panel/Recharge/RechargeAward.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

const char kSheet[] = "image/ui/recharge/Recharge.plist";
const char kTexture[] = "image/ui/recharge/Recharge.png";
// Tag under which expBG holds the progress bar, so that it is built once and found again by later
// calls.
constexpr int kBarTag = 0;
// The position matters: onEnter pairs entries 0 to 2 with the award handler, 3 with updateUITopUp
// and 4 with updateRechargeData. onExit walks the same array, so a name added here is also
// unsubscribed.
const char* const kObserved[] = {"UIGetFirstTopUpAward", "UIGetSecondTopUpAward", "UIGetAwardDayFirst", "UITopUp",
                                 "UIUpdateRechargeData"};

// One entry shared by all top-up screens. Being a local static, it is built on first use, so it
// can be set at start-up whatever the order in which other globals are initialised.
RechargeInfo::PromotionEntry& promotionEntry()
{
    static RechargeInfo::PromotionEntry entry;
    return entry;
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

// May return null; callers here treat that as level 0 with no experience and no awards taken.
Person* player()
{
    return PersonManager::shareManager()->getMe();
}

}  // namespace

RechargeInfo::~RechargeInfo()
{
    // The bound nodes are released before the sheet's frames and texture are dropped from the
    // caches below.
    MM_SAFE_RELEASE(m_pCommonInfo);
    MM_SAFE_RELEASE(vipCurLabel);
    MM_SAFE_RELEASE(vipNeedLabel);
    MM_SAFE_RELEASE(vipExpLabel);
    MM_SAFE_RELEASE(menu);
    MM_SAFE_RELEASE(btnFlipLabel);
    MM_SAFE_RELEASE(rechargeNode);
    MM_SAFE_RELEASE(vipNode);
    MM_SAFE_RELEASE(baseNode);
    MM_SAFE_RELEASE(exp);
    MM_SAFE_RELEASE(expBG);
    MM_SAFE_RELEASE(m_bg);
    MM_SAFE_RELEASE(m_pVipRows);
    // Undoes the loading done in make, so the sheet does not stay cached after the popup is gone.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(kTexture);
    MM_SAFE_RELEASE(m_pNextVip);
}

RechargeInfo* RechargeInfo::create()
{
    auto* screen = new RechargeInfo();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Returns an autoreleased screen that the caller must add to a parent, or null when the layout
// cannot be read or its root is of another class.
RechargeInfo* RechargeInfo::make()
{
    // The frames must be in the cache before the layout is read, because its sprites look them up
    // by name.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    auto* screen = dynamic_cast<RechargeInfo*>(UIHelper::getCCBLayer(
        "mmb/", "RechargeInfo", RechargeInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (screen == nullptr) {
        marmot::MMLog("RechargeInfo: the top-up screen cannot be read");
        return nullptr;
    }
    screen->setPosition(marmot::MMPoint(320, 480));
    screen->setTag(kTag);
    return screen;
}

void RechargeInfo::show()
{
    // Nothing is added to the tip manager when the layout fails to load.
    if (RechargeInfo* screen = make()) Singleton<TipManager>::getInstance()->addTip(screen);
}

void RechargeInfo::setPromotionEntry(PromotionEntry entry)
{
    promotionEntry() = std::move(entry);
}

bool RechargeInfo::init()
{
    // The base goes first; if it fails, create deletes the screen, and the destructor copes with
    // members that are still null.
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    m_pVipRows = marmot::MMArray::create();
    // Balances the autorelease from create(); refreshVipNode empties and refills this same array.
    m_pVipRows->retain();
    // Done here so that showVIPLabel already has a row to measure against when onEnter draws the
    // page.
    storeNextVip();
    return true;
}

// Keeps the VIP row whose exp is the next target. It is a snapshot: it must be taken again after
// the level changes, as updateUITopUp does.
void RechargeInfo::storeNextVip()
{
    PersonManager* manager = PersonManager::shareManager();
    Person* me = player();
    const int level = me ? strtoi(me->vip) : 0;
    const int top = manager->getMaxVipLevel();
    // With a top level of 10, level 3 looks up "4", while level 10 looks up "10" again since there
    // is no row beyond it. A missing row is handled in showVIPLabel.
    const int next = level < top ? level + 1 : top;
    keepRecord(m_pNextVip, manager->getVIPByLv(std::to_string(next)));
}

// Takes the nodes named by the layout; false means the name is not one of this screen's.
bool RechargeInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pCommonInfo") bindLayoutMember(m_pCommonInfo, node, name);
    else if (member == "vipCurLabel") bindLayoutMember(vipCurLabel, node, name);
    else if (member == "vipNeedLabel") bindLayoutMember(vipNeedLabel, node, name);
    else if (member == "vipExpLabel") bindLayoutMember(vipExpLabel, node, name);
    else if (member == "menu") bindLayoutMember(menu, node, name);
    else if (member == "btnFlipLabel") bindLayoutMember(btnFlipLabel, node, name);
    else if (member == "rechargeNode") bindLayoutMember(rechargeNode, node, name);
    else if (member == "vipNode") bindLayoutMember(vipNode, node, name);
    else if (member == "baseNode") bindLayoutMember(baseNode, node, name);
    else if (member == "exp") bindLayoutMember(exp, node, name);
    else if (member == "expBG") bindLayoutMember(expBG, node, name);
    else if (member == "m_bg") bindLayoutMember(m_bg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler RechargeInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onNormal") == 0) return menu_selector(RechargeInfo::onNormal);
    if (std::strcmp(name, "onClose") == 0) return menu_selector(RechargeInfo::onClose);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler RechargeInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Puts the popup in its first state, the goods page. onNormal decides by rechargeNode's
// visibility, so the two pages must start out opposite.
void RechargeInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pCommonInfo) {
        m_pCommonInfo->setInfoUIType(2);
        m_pCommonInfo->setInfoBtnType(0);
        // The common frame's close button runs the same onClose as the layout's own selector, so
        // both ways out clear the open flag.
        m_pCommonInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&RechargeInfo::onClose));
        m_pCommonInfo->setTitle(word("Recharge").c_str(), true);
        m_pCommonInfo->setSubTitle("", false);
        m_pCommonInfo->setInfoName("RechargeInfo");
    }
    // exp serves only as the model for the progress bar: showPercentAndScaleUI copies its frame,
    // size and position, so the sprite itself stays hidden.
    if (exp) exp->setVisible(false);
    if (menu) menu->setTouchPriority(-2059);
    if (vipNode) vipNode->setVisible(false);
    if (rechargeNode) rechargeNode->setVisible(true);
    if (btnFlipLabel) btnFlipLabel->setString(word("VipPower").c_str());
}

void RechargeInfo::onEnter()
{
    TipLayer::onEnter();
    // Skipped when IsReview is set, and also when no entry was registered, since calling an empty
    // one would fail.
    if (!GameInfo::getInstance()->IsReview && promotionEntry()) promotionEntry()(this, "rechargelayer");
    // Observers are added before the list is requested, so an answer cannot arrive unheard.
    centre()->addObserver(this, callfuncO_selector(RechargeInfo::changeGetRechargeAwardState), kObserved[0], nullptr);
    centre()->addObserver(this, callfuncO_selector(RechargeInfo::changeGetRechargeAwardState), kObserved[1], nullptr);
    centre()->addObserver(this, callfuncO_selector(RechargeInfo::changeGetRechargeAwardState), kObserved[2], nullptr);
    centre()->addObserver(this, callfuncO_selector(RechargeInfo::updateUITopUp), kObserved[3], nullptr);
    centre()->addObserver(this, callfuncO_selector(RechargeInfo::updateRechargeData), kObserved[4], nullptr);
    GameManager::shareManager()->askForScreen(this, "NewTopUpGoodList", false);
    if (m_bg) m_bg->setVisible(false);
    // Draws at once from the goods already held; the table is filled again when updated data is
    // announced.
    setData();
}

void RechargeInfo::onExit()
{
    // Pairs with askForScreen in onEnter.
    GameManager::shareManager()->screenLeft(this);
    TipLayer::onExit();
    // Without this the notification centre would keep calling a screen that has left, and entering
    // again would register it twice.
    for (const char* name : kObserved) centre()->removeObserver(this, name);
}

void RechargeInfo::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // Remembered for the tables and the strip, which may not exist yet and take this value when
    // they are created.
    m_priority = priority;
    if (m_pCommonInfo) m_pCommonInfo->setTipLayerTouchPriority(priority, false);
    // Offsets from the popup's own priority: at -100 the tables and the strip get -103 and the
    // page menu -113. The goods table is also reloaded, which sends it back to its initial offset.
    if (m_pGoodsTable) {
        m_pGoodsTable->setTouchPriority(priority - 3);
        m_pGoodsTable->reload(PersonManager::shareManager()->getRealRechargeDataArr(), CellType_RechargeCell, true);
        m_pGoodsTable->setInitContenOffSetMax(false);
    }
    if (m_pVipTable) m_pVipTable->setTouchPriority(priority - 3);
    if (menu) menu->setTouchPriority(priority - 13);
    if (rechargeNode) {
        if (auto* strip = dynamic_cast<RechargeAward*>(rechargeNode->getChildByTag(kAwardStripTag)))
            strip->setMenuTouchPriority(priority - 3);
    }
}

// True only when all three awards are gone. It controls both the removal of the strip and the
// extra height of the goods table.
bool RechargeInfo::allAwardsTaken() const
{
    Person* me = player();
    return me && me->hasTakenFirstTopUpAward && me->hasTakenSecondTopUpAward && me->getHasTakenDailyTopUpAward();
}

void RechargeInfo::setData()
{
    refreshRechargeNode(true);
}

// Redraws the goods page. Without reload the rows and the scroll position are left alone, but the
// VIP labels and the strip are still updated.
void RechargeInfo::refreshRechargeNode(bool reload)
{
    const marmot::MMSize cell(542, 126);
    // The height that leaves room for the award strip, a little over three and a half rows of 126.
    float height = 450;
    if (allAwardsTaken()) {
        // With no strip the table grows upward from the same origin: 126 * 5.3 is 667.8, cut to
        // 667. An existing table is resized here, while a new one takes the height below.
        height = static_cast<float>(static_cast<int>(126 * 5.3));
        if (m_pGoodsTable) m_pGoodsTable->setTablePar(marmot::MMSize(542, height), marmot::MMPoint(-271, -415), cell,
                                                      CellType_RechargeCell, false);
    }
    // Created once and owned by rechargeNode from then on; m_pGoodsTable is a plain pointer that
    // the destructor does not release.
    if (m_pGoodsTable == nullptr && rechargeNode) {
        m_pGoodsTable = MMTableViewLayer::create();
        m_pGoodsTable->setTablePar(marmot::MMSize(542, height), marmot::MMPoint(-271, -415), cell, CellType_RechargeCell,
                                   false);
        m_pGoodsTable->setTouchPriority(m_priority - 3);
        rechargeNode->addChild(m_pGoodsTable, 10000);
    }
    if (reload && m_pGoodsTable) {
        m_pGoodsTable->reload(PersonManager::shareManager()->getRealRechargeDataArr(), CellType_RechargeCell, true);
        m_pGoodsTable->setInitContenOffSetMax(false);
    }
    showVIPLabel();
    showRechargeAward();
}

// Writes the level, the experience against the target, and what is still missing.
// showPercentAndScaleUI also writes vipExpLabel, so any "100%" has to be set after it.
void RechargeInfo::showVIPLabel()
{
    Person* me = player();
    const int level = me ? strtoi(me->vip) : 0;
    const int top = PersonManager::shareManager()->getMaxVipLevel();
    const std::string current = me ? me->vipExp : "0";
    if (vipCurLabel) vipCurLabel->setString(WordFormat::format("VIP%d级", {level}).c_str());
    if (m_pNextVip == nullptr) {
        // A table without the next level's row: the top-level texts.
        marmot::MMLog("RechargeInfo: no VIP row after level %d", level);
        if (vipExpLabel) vipExpLabel->setString("100%");
        if (vipNeedLabel) vipNeedLabel->setString(word("MaxVipLevel").c_str());
        // Equal figures fill the bar completely but also write "1/1" to the label, which the next
        // line replaces.
        showPercentAndScaleUI("1", "1");
        if (vipExpLabel) vipExpLabel->setString("100%");
        return;
    }
    showPercentAndScaleUI(current, m_pNextVip->exp);
    // At the top level the bar is still measured against that level's own row, but the label reads
    // "100%" whatever the ratio.
    if (level >= top) {
        if (vipExpLabel) vipExpLabel->setString("100%");
        if (vipNeedLabel) vipNeedLabel->setString(word("MaxVipLevel").c_str());
        return;
    }
    // With 500 needed and 120 gathered at level 2, the text receives 380 and 3, in that order; the
    // word's format must take them the same way.
    const int shortfall = strtoi(m_pNextVip->exp) - strtoi(current);
    if (vipNeedLabel)
        vipNeedLabel->setString(WordFormat::format(word("RechargeToVip").c_str(), {shortfall, level + 1}).c_str());
}

// Builds the bar on the first call and only adjusts it later. Without expBG neither the bar nor
// the label is touched.
void RechargeInfo::showPercentAndScaleUI(const std::string& current, const std::string& needed)
{
    if (expBG == nullptr) return;
    auto* bar = dynamic_cast<marmot::MMProgressTimer*>(expBG->getChildByTag(kBarTag));
    if (bar == nullptr && exp != nullptr && baseNode != nullptr) {
        auto* image = marmot::MMSprite::createWithSpriteFrame(exp->displayFrame());
        bar = marmot::MMProgressTimer::create(image);
        bar->setType(marmot::kMMProgressTimerTypeBar);
        // The bar changes in width only, and the midpoint at the left edge makes it fill from left
        // to right.
        bar->setBarChangeRate(marmot::MMPoint(1, 0));
        bar->setMidpoint(marmot::MMPoint(0, 0));
        bar->setPercentage(100);
        // exp is placed in baseNode's space but the bar becomes a child of expBG, so the position
        // goes through world space.
        const marmot::MMPoint world = baseNode->convertToWorldSpace(exp->getPosition());
        const marmot::MMPoint local = expBG->convertToNodeSpace(world);
        const marmot::MMSize size = exp->getContentSize();
        // Treats exp's position as its lower left corner and moves to the centre: a 200 by 20
        // sprite at (10, 5) puts the bar at (110, 15).
        bar->setPosition(marmot::MMPoint(local.x + size.width / 2, local.y + size.height / 2));
        bar->setTag(kBarTag);
        expBG->addChild(bar);
    }
    if (vipExpLabel) vipExpLabel->setString((current + "/" + needed).c_str());
    const double need = std::atof(needed.c_str());
    // A zero threshold counts as reached.
    float ratio = need > 0 ? static_cast<float>(std::atof(current.c_str()) / need) : 1.0f;
    // Experience beyond the target would overfill the bar: 300 of 200 gives 1.5, held to 1. An
    // ordinary 50 of 200 gives 0.25, so 25 percent.
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    if (bar) bar->setPercentage(ratio * 100);
}

// Returns 0 to 100, or -1 while no bar has been built.
float RechargeInfo::getProgress() const
{
    auto* bar = expBG ? dynamic_cast<marmot::MMProgressTimer*>(expBG->getChildByTag(kBarTag)) : nullptr;
    return bar ? bar->getPercentage() : -1;
}

// Returns true only when every award is taken and the strip is gone. False covers the other cases:
// page hidden, layout unreadable, or strip shown.
bool RechargeInfo::showRechargeAward()
{
    // While the VIP page is up the strip is neither built, updated nor removed.
    if (rechargeNode == nullptr || !rechargeNode->isVisible()) return false;
    marmot::MMNode* strip = rechargeNode->getChildByTag(kAwardStripTag);
    if (allAwardsTaken()) {
        if (strip) strip->removeFromParentAndCleanup(true);
        return true;
    }
    // Also the case after a claim, since the strip removes itself in callBackBtn; the next refresh
    // builds a fresh one.
    if (strip == nullptr) {
        strip = UIHelper::getCCBLayer("mmb/", "RechargeAward", RechargeAwardLoader::loader(), nullptr);
        if (strip == nullptr) {
            marmot::MMLog("RechargeInfo: the award strip cannot be read");
            return false;
        }
        strip->setTag(kAwardStripTag);
        strip->setPosition(marmot::MMPoint(0, 150));
        rechargeNode->addChild(strip);
        // Must follow the creation directly: setTipLayerTouchPriority reaches only a strip that
        // already exists.
        if (auto* awards = dynamic_cast<RechargeAward*>(strip)) awards->setMenuTouchPriority(m_priority - 3);
    }
    if (auto* awards = dynamic_cast<RechargeAward*>(strip)) awards->updateUI();
    return false;
}

// Fills the VIP page, rebuilding the rows each time the page is opened while the table itself is
// kept.
void RechargeInfo::refreshVipNode()
{
    if (m_pVipTable == nullptr && vipNode) {
        m_pVipTable = MMTableViewLayer::create();
        // Rows centred on the popup: the cell is 650 wide.
        m_pVipTable->setTablePar(marmot::MMSize(650, 650), marmot::MMPoint(-325, -415), marmot::MMSize(650, 210),
                                 CellType_VIPCell, false);
        m_pVipTable->setTouchPriority(m_priority - 3);
        vipNode->addChild(m_pVipTable, 10000);
    }
    m_pVipRows->removeAllObjects();
    marmot::MMDictionary* all = PersonManager::shareManager()->getAllVIP();
    const int rows = all ? static_cast<int>(all->count()) : 0;
    // Walks the keys by number, which gives the rows in ascending order. Keys are expected to run
    // from "0" without gaps: with 11 entries, "0" to "10" are read and level "0" is left out, so
    // ten rows remain. A missing table yields an empty list.
    for (int i = 0; i < rows; ++i) {
        auto* row = dynamic_cast<VIPData*>(all->objectForKey(std::to_string(i)));
        if (row && row->level != "0") m_pVipRows->addObject(row);
    }
    if (m_pVipTable) {
        m_pVipTable->reload(m_pVipRows, CellType_VIPCell, true);
        m_pVipTable->setInitContenOffSetMax(false);
    }
}

// Swaps the two pages. The visibility tested is the one before the swap, so each branch sets the
// title for the page about to appear, and the button names the page it leads back to.
void RechargeInfo::onNormal(marmot::MMObject*)
{
    if (rechargeNode == nullptr || vipNode == nullptr) return;
    if (rechargeNode->isVisible()) {
        // Filled before it becomes visible, and only on the way to the VIP page.
        refreshVipNode();
        if (m_pCommonInfo) m_pCommonInfo->setTitle(word("VipPowerTip").c_str(), true);
        if (btnFlipLabel) btnFlipLabel->setString(word("RechargeNow").c_str());
    } else {
        if (m_pCommonInfo) m_pCommonInfo->setTitle(word("Recharge").c_str(), true);
        if (btnFlipLabel) btnFlipLabel->setString(word("VipPower").c_str());
    }
    rechargeNode->setVisible(!rechargeNode->isVisible());
    vipNode->setVisible(!vipNode->isVisible());
}

void RechargeInfo::onClose(marmot::MMObject*)
{
    // The flag is cleared first, because the removal may destroy the screen and nothing should run
    // after it.
    GameInfo::getInstance()->setRechargeOpen(false);
    removeFromParentAndCleanup(true);
}

void RechargeInfo::changeGetRechargeAwardState(marmot::MMObject* object)
{
    // The stored goods list is brought up to date before the redraw, so a reload reads the new
    // rows.
    PersonManager::shareManager()->updateRealRechargeDataArr();
    // The table is reloaded only when the notification carries a string; otherwise the player's
    // scroll position is kept.
    refreshRechargeNode(dynamic_cast<marmot::MMString*>(object) != nullptr);
}

void RechargeInfo::updateUITopUp(marmot::MMObject*)
{
    // The level may have risen, so the target row is chosen anew. The labels follow at the next
    // refreshRechargeNode, not here; this method only asks for a new goods list.
    storeNextVip();
    GameManager::shareManager()->sendMessage("NewTopUpGoodList", false);
}

void RechargeInfo::updateRechargeData(marmot::MMObject*)
{
    refreshRechargeNode(true);
}

RechargeInfoLoader* RechargeInfoLoader::loader()
{
    auto* made = new RechargeInfoLoader();
    made->autorelease();
    return made;
}

// Gives the reader a RechargeInfo as the layout's root, which init has already prepared before any
// member is bound.
marmot::MMNode* RechargeInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RechargeInfo::create();
}
