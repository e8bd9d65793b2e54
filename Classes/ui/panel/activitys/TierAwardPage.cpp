/*
 * Runs a page of top-up tiers and the rows in its list, with one code path for different events:
 * m_event supplies the query, the notification, the cell type and the accessors into the player
 * record, and m_kind the row's description and claim command. Loading builds the table, entry
 * registers observers and sends the query, and the answer passes through getData to the countdown
 * and to showData, which fills m_rows with the tiers, taken ones last. A row judges its own tier
 * in setData and claims it by index.
 */
#include "Classes/ui/panel/activitys/TierAwardPage.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
const int kListPriority = -129;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

}  // namespace

// ---- Page ----

TierAwardPage::TierAwardPage(const Event& event) : m_event(event)
{
    // create() returns an autoreleased array, so the retain is what keeps it alive past this call;
    // the destructor gives it back.
    m_cells = marmot::MMArray::create();
    m_cells->retain();
}

TierAwardPage::~TierAwardPage()
{
    // Observers and the timer go first, so neither can call into the page while its members are
    // being released.
    centre()->removeAllObservers(this);
    if (m_countingDown) unschedule(schedule_selector(TierAwardPage::showTotalTime));
    m_cells->removeAllObjects();
    for (marmot::MMNode*& cell : m_c) MM_SAFE_RELEASE(cell);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_m2);
    MM_SAFE_RELEASE(m_lCurrentRecharge);
    MM_SAFE_RELEASE(m_lCurrentRechargeLabel);
    MM_SAFE_RELEASE(m_sDollar);
    MM_SAFE_RELEASE(m_timeNode);
    MM_SAFE_RELEASE(m_cells);
    MM_SAFE_RELEASE(m_rows);
}

bool TierAwardPage::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(m_event.kind);
    setPanelTouchPriority(kPagePriority);
    m_rowsPerPage = kRowsPerPage;
    m_countingDown = false;
    return true;
}

bool TierAwardPage::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "c1") bindLayoutMember(m_c[0], node, name);
    else if (member == "c2") bindLayoutMember(m_c[1], node, name);
    else if (member == "c3") bindLayoutMember(m_c[2], node, name);
    else if (member == "m1") bindLayoutMember(m_m1, node, name);
    else if (member == "m2") bindLayoutMember(m_m2, node, name);
    else if (member == "m_lCurrentRecharge") bindLayoutMember(m_lCurrentRecharge, node, name);
    else if (member == "m_lCurrentRechargeLabel") bindLayoutMember(m_lCurrentRechargeLabel, node, name);
    else if (member == "m_sDollar") bindLayoutMember(m_sDollar, node, name);
    else if (member == "timeNode") bindLayoutMember(m_timeNode, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TierAwardPage::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "pre") return menu_selector(TierAwardPage::pre);
    if (selector == "next") return menu_selector(TierAwardPage::next);
    if (selector == "callBackRecharge") return menu_selector(TierAwardPage::callBackRecharge);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TierAwardPage::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Relies on the layout's members being bound already: a cell still null here is left out of
// m_cells.
void TierAwardPage::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The blank stays on show when showData finds no player and returns early.
    if (m_lCurrentRecharge) m_lCurrentRecharge->setString(" ");
    for (marmot::MMNode* cell : m_c)
        if (cell) m_cells->addObject(cell);
    m_pageIndex = 0;
    // The list is built with the page, so a list held from an earlier visit
    // shows at once (the embedded rows stay the layout's placeholders).
    m_table = MMTableViewLayer::create();
    // The child list keeps the table alive; the page itself neither retains nor releases m_table.
    addChild(m_table);
    m_table->setTouchPriority(kListPriority);
    m_table->setTablePar(marmot::MMSize(640, 557), marmot::MMPoint(-320, -370), marmot::MMSize(640, 170),
                         static_cast<CellType>(m_event.cellType), false);
    m_table->setInitContenOffSetMax(false);
    // Comes after the table is set up, because showData skips the list while m_table is null.
    showData();
}

void TierAwardPage::onEnter()
{
    // The layer's entry only: a hub page is not a panel of the registry.
    marmot::MMLayer::onEnter();
    reLayout();
    if (marmot::MMNode* bottom = getChildByTag(kBottomTag)) bottom->setVisible(false);
    // Registered ahead of the query below, so its answer finds a listener. onExit removes these
    // again, and the next entry adds them anew.
    centre()->addObserver(this, callfuncO_selector(TierAwardPage::getData), m_event.listed, nullptr);
    centre()->addObserver(this, callfuncO_selector(TierAwardPage::updateUITopUp), "UITopUp", nullptr);
    if (m_event.askOnDollarChange)
        centre()->addObserver(this, callfuncO_selector(TierAwardPage::updateUITopUp), "UIDollarChange", nullptr);
    // Paired with screenLeft in onExit.
    GameManager::shareManager()->askForScreen(this, m_event.query, true);
    // The last argument keeps the page from swallowing touches, so delegates after it still get
    // them. onExit must remove the delegate, or the dispatcher would go on calling a page that has
    // left the screen.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void TierAwardPage::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    marmot::MMLayer::onExit();
    centre()->removeAllObservers(this);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

// Claims the touch wherever it starts, once its beginning is recorded.
bool TierAwardPage::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void TierAwardPage::getData(marmot::MMObject*)
{
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) return;
    // The accessor's result is dereferenced without a test, so an event must return the address of
    // a field of this player, not null. The same holds for the amount accessor in showData.
    const int64_t seconds = *m_event.seconds(*person);
    setTimeLabel(static_cast<long>(seconds));
    // Only a positive time starts the timer. If 0 arrives while it already runs, the next tick
    // takes the field to -1 and showTotalTime ends it.
    if (seconds > 0) {
        schedule(schedule_selector(TierAwardPage::showTotalTime), 1.0f);
        m_countingDown = true;
    }
    showData();
}

void TierAwardPage::setTimeLabel(long seconds)
{
    activity::showCountdown(m_timeNode, seconds);
}

void TierAwardPage::showTotalTime(float)
{
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) return;
    // A reference into the player record, so the count is kept there and not in the page. Starting
    // from 1, the first tick shows 0 and the second stops the timer, leaving -1 in the record and
    // 0 on the label.
    int64_t& seconds = *m_event.seconds(*person);
    --seconds;
    if (seconds < 0) {
        unschedule(schedule_selector(TierAwardPage::showTotalTime));
        m_countingDown = false;
        return;
    }
    setTimeLabel(static_cast<long>(seconds));
}

// Moves taken rows to the end and keeps the order within both groups: A taken, B open, C taken, D
// open becomes B, D, A, C. A row of another class counts as open and keeps its place among the
// open ones.
void TierAwardPage::takenLast(marmot::MMArray* rows)
{
    if (rows == nullptr) return;
    marmot::MMArray* taken = marmot::MMArray::create();
    unsigned int i = 0;
    while (i < rows->count()) {
        auto* row = dynamic_cast<TopUpAwardData*>(rows->objectAtIndex(i));
        if (row && row->taken) {
            // Added to taken before it leaves rows, so a reference to the row remains throughout.
            // The index stays put because the next row slides into it.
            taken->addObject(row);
            rows->removeObjectAtIndex(i);
        } else {
            ++i;
        }
    }
    rows->addObjectsFromArray(taken);
}

void TierAwardPage::showData()
{
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) return;
    if (m_lCurrentRecharge) {
        // The text is set before the width is read, since the sprite's place depends on the new
        // width.
        m_lCurrentRecharge->setString(m_event.amount(*person)->c_str());
        if (m_sDollar) {
            // Leaves a gap of 5 after the text; half the sprite's width is added because its
            // position is its centre. A label at 100 that is 40 wide and a sprite 20 wide give 100
            // + 40 + 5 + 10 = 155.
            const float x = m_lCurrentRecharge->getPositionX() + m_lCurrentRecharge->getContentSize().width + 5 +
                            m_sDollar->getContentSize().width / 2;
            m_sDollar->setPositionX(x);
        }
    }
    marmot::MMArray* tiers = m_event.tiers(*person);
    // A missing list leaves the table's rows as they are, though the amount above is already
    // updated.
    if (m_table == nullptr || tiers == nullptr) return;
    if (m_rows == nullptr) {
        m_rows = marmot::MMArray::create();
        m_rows->retain();
    }
    m_rows->removeAllObjects();
    // m_rows is a separate array of the same row objects, so takenLast can reorder it without
    // disturbing the order of the player's own list.
    m_rows->addObjectsFromArray(tiers);
    takenLast(m_rows);
    m_table->reload(m_rows, static_cast<CellType>(m_event.cellType), true);
}

// Only asks again; the page changes when the answer's notification reaches getData.
void TierAwardPage::updateUITopUp(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage(m_event.query, true);
}

// A missing player and a missing list both count as 0 tiers.
int TierAwardPage::tierCount() const
{
    Person* person = PersonManager::shareManager()->getMe();
    marmot::MMArray* tiers = person ? m_event.tiers(*person) : nullptr;
    return tiers ? static_cast<int>(tiers->count()) : 0;
}

void TierAwardPage::pre(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    // The index counts from 0, so the first page has nothing before it and gets the text instead.
    if (m_pageIndex > 0) {
        --m_pageIndex;
        showData();
        return;
    }
    toast("没有上一页了");
    m_pageIndex = 0;
}

void TierAwardPage::next(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    const int count = tierCount();
    const int per = static_cast<int>(m_rowsPerPage);
    // Zero-based index of the last page; a full last page must not open another after it. With 3
    // rows a page, 7 tiers give 2 - 0 = 2 and 6 tiers give 2 - 1 = 1. The division needs
    // m_rowsPerPage, set in init, to be non-zero.
    const int last = count / per - (count % per == 0 ? 1 : 0);
    if (m_pageIndex < last) {
        ++m_pageIndex;
        showData();
        return;
    }
    toast("没有下一页了");
    m_pageIndex = last;
}

void TierAwardPage::callBackRecharge(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    // Both tier pages bring the player back to the accumulated top-up page.
    GameInfo::getInstance()->setActivitySubIndex(ScrollPanelType_ChongzhiAward);
    // Posted after the sub index is stored, so a receiver that reads it finds the new value.
    centre()->postNotification("UIShowRechargeInActivity");
}

// ---- Row ----

TierAwardCell::TierAwardCell(const Kind& kind) : m_kind(kind) {}

TierAwardCell::~TierAwardCell()
{
    MM_SAFE_RELEASE(m_des);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_s1);
    MM_SAFE_RELEASE(m_s2);
    for (int i = 0; i < 3; ++i) {
        MM_SAFE_RELEASE(m_item[i]);
        MM_SAFE_RELEASE(m_itemBg[i]);
        MM_SAFE_RELEASE(m_its[i]);
        MM_SAFE_RELEASE(m_iconFrame[i]);
        MM_SAFE_RELEASE(m_fragment[i]);
    }
    MM_SAFE_RELEASE(m_lCountLabel);
    clearAwards();
    MM_SAFE_RELEASE(m_row);
}

// The index in each name table is the award slot. The tables number differently: slot 0 is "item",
// "itemBg" and "its" but "iconFrame1" and "fragmentSprite1", so "item1" belongs with "iconFrame2".
bool TierAwardCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    static const char* const kItems[] = {"item", "item1", "item2"};
    static const char* const kItemBgs[] = {"itemBg", "itemBg1", "itemBg2"};
    static const char* const kCounts[] = {"its", "its1", "its2"};
    static const char* const kFrames[] = {"iconFrame1", "iconFrame2", "iconFrame3"};
    static const char* const kFragments[] = {"fragmentSprite1", "fragmentSprite2", "fragmentSprite3"};
    for (int i = 0; i < 3; ++i) {
        // The comma operator binds the node and then returns true, whatever the binding gives.
        if (member == kItems[i]) return bindLayoutMember(m_item[i], node, name), true;
        if (member == kItemBgs[i]) return bindLayoutMember(m_itemBg[i], node, name), true;
        if (member == kCounts[i]) return bindLayoutMember(m_its[i], node, name), true;
        if (member == kFrames[i]) return bindLayoutMember(m_iconFrame[i], node, name), true;
        if (member == kFragments[i]) return bindLayoutMember(m_fragment[i], node, name), true;
    }
    if (member == "des") bindLayoutMember(m_des, node, name);
    else if (member == "m1") bindLayoutMember(m_m1, node, name);
    else if (member == "s1") bindLayoutMember(m_s1, node, name);
    else if (member == "s2") bindLayoutMember(m_s2, node, name);
    else if (member == "m_lCountLabel") bindLayoutMember(m_lCountLabel, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TierAwardCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "info") return menu_selector(TierAwardCell::info);
    if (selector == "lingqu") return menu_selector(TierAwardCell::lingqu);
    return nullptr;
}

// The look before any tier is set: no taken mark, no count label, no soul stone marks, and the
// button drawn as not claimable.
void TierAwardCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_s2) m_s2->setVisible(false);
    if (m_lCountLabel) m_lCountLabel->setVisible(false);
    activity::showClaimLook(m_m1, false);
    for (marmot::MMSprite* mark : m_fragment)
        if (mark) mark->setVisible(false);
}

// Gives back the references that getAwardV handed to setData, one for each filled slot.
void TierAwardCell::clearAwards()
{
    for (AwardV*& award : m_awards) MM_SAFE_RELEASE(award);
}

// Counts from 10000 up are cut to whole ten-thousands, so 25000 reads "数量:2万"; below that the text
// is used as received, so 9999 stays "9999".
std::string TierAwardCell::countText(const std::string& count)
{
    const int n = strtoi(count);
    if (n / 10000 >= 1) return WordFormat::format("数量:%d万", {n / 10000});
    return WordFormat::format("数量:%s", {count});
}

void TierAwardCell::setData(marmot::MMObject* data)
{
    // Cleared before the null test, so the result of an earlier tier does not outlive it.
    m_reached = false;
    keepRecord(m_row, dynamic_cast<TopUpAwardData*>(data));
    if (m_row == nullptr) return;
    // Both values are parsed to numbers first, as text would rank "90" above "100". Meeting the
    // requirement exactly counts as reached: 500 of 500 does, 300 of 500 does not.
    m_reached = strtoi(m_row->progress) >= strtoi(m_row->requirement);
    if (m_s2) m_s2->setVisible(m_row->taken);
    if (m_m1) m_m1->setVisible(!m_row->taken);
    if (m_s1) m_s1->setVisible(!m_row->taken);
    // A taken row has just hidden m_m1, so its claim look is left alone.
    if (!m_row->taken) activity::showClaimLook(m_m1, m_reached);
    if (m_des) m_des->setString(WordFormat::format(m_kind.description, {m_row->requirement}).c_str());
    // The old awards must go before the loop overwrites their pointers, or their references would
    // be lost.
    clearAwards();
    // Bounded by the tier's award count and by the three slots of the cell, whichever is smaller.
    for (int i = 0; i < TopUpAwardData::kAwards && i < 3; ++i) {
        m_awards[i] = UIHelper::getAwardV(m_row->awardStrs[i]);
        showOneAward(m_awards[i], m_its[i], m_item[i], m_itemBg[i], m_iconFrame[i], m_fragment[i]);
    }
}

// Hides all five nodes of a slot without an award, so a reused row shows nothing of its former
// tier. Nodes the layout lacks are passed as null and skipped when shown, hidden or given text.
void TierAwardCell::showOneAward(AwardV* award, marmot::MMLabelTTF* count, marmot::MMMenuItemImage* icon,
                                 marmot::MMSprite* quality, marmot::MMSprite* iconFrame, marmot::MMSprite* soulStone)
{
    const bool shown = award != nullptr;
    if (count) count->setVisible(shown);
    if (icon) icon->setVisible(shown);
    if (quality) quality->setVisible(shown);
    if (iconFrame) iconFrame->setVisible(shown);
    if (soulStone) soulStone->setVisible(shown);
    if (!shown) return;
    if (count) count->setString(countText(award->count).c_str());
    activity::showButtonFrames(icon, award->icon.c_str(), award->icon.c_str());
    // Kinds 2 and 10 take the companion frames only if the row's kind asks for them; otherwise the
    // quality is drawn with the common frames.
    if (m_kind.companionFrames && (award->kind == 2 || award->kind == 10))
        UIHelper::setNpcQualityBgFrame(award->quality, quality, icon);
    else
        UIHelper::setQualityBgFrame(award->quality, quality, icon);
    // Narrows the visibility set above, which covered any award, to soul stones.
    if (soulStone) soulStone->setVisible(award->isSoulStone);
}

void TierAwardCell::lingqu(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    if (m_row == nullptr) return;
    // Goes by the result setData stored, so progress made since then counts only once the row is
    // filled again.
    if (!m_reached) {
        toast("条件不足，不能领取");
        return;
    }
    // The command and the row's index, parted by a space: index 3 sends the claim command followed
    // by " 3".
    GameManager::shareManager()->sendMessage(std::string(m_kind.claim) + " " + std::to_string(m_row->index));
}

void TierAwardCell::info(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    auto* node = dynamic_cast<marmot::MMNode*>(sender);
    // The icons are tagged 1 to 3 for slots 0 to 2. Tag 0 gives -1, as does a sender that is not a
    // node, and the range test turns both away.
    const int slot = node ? node->getTag() - 1 : -1;
    if (slot < 0 || slot > 2 || m_awards[slot] == nullptr) return;
    UIHelper::showInfoByEntityType(m_awards[slot]->kind, m_awards[slot]->typeId, 2);
}
