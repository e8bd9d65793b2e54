/*
 * Fills the ranking popup from each "TempleRanks" message, runs the countdown between messages,
 * and sends the award claim. The loader creates the popup, the layout reader binds its nodes and
 * onNodeLoaded sets up the frame; from onEnter to onExit setData then receives the messages.
 * setData keeps the player's figures in members, so a later message that lacks one still has a
 * value to show, and callBackBtn, callBackIcon and showTotalTime work from the same members. The
 * scroll view is rebuilt for each message and is found by its tag, not held in a member.
 */
#include "Classes/ui/panel/shenmiao/TempleRun_rank.h"

#include <cstdio>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/shenmiao/TempleRun_rankContent.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

using marmot::MMPoint;
using marmot::MMSize;

// A missing node, or one that is not a text label, is passed over without a word, so a layout may
// lack a part.
void setLabel(marmot::MMNode* node, const std::string& text)
{
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) label->setString(text.c_str());
}

float widthOf(marmot::MMNode* node)
{
    return node ? node->getContentSize().width : 0.0f;
}

}  // namespace

// Stops a countdown still running, then gives up the references held on the bound layout nodes.
// The scroll view is not among them, as it is held only as a child.
TempleRun_rank::~TempleRun_rank()
{
    marmot::MMLog("TempleRun_rank进入析构");
    if (m_counting) unschedule(schedule_selector(TempleRun_rank::showTotalTime));
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(believerLabel);
    MM_SAFE_RELEASE(rankLabel);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(m_pIconBg);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(countLabel);
    MM_SAFE_RELEASE(believerNode);
    MM_SAFE_RELEASE(btnLabel);
    MM_SAFE_RELEASE(timeNode);
    MM_SAFE_RELEASE(hasTakenSprite);
}

TempleRun_rank* TempleRun_rank::create()
{
    auto* popup = new TempleRun_rank();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TempleRun_rank::init()
{
    if (!TipLayer::init()) return false;
    // The popup stack never raises a priority: start where the stack starts.
    setTouchPriority(m_priority);
    return true;
}

void TempleRun_rank::onEnter()
{
    marmot::MMLog("神殿创建TempleRun_rank");
    marmot::MMLayer::onEnter();
    if (m_pInfo) m_pInfo->setBgStyle(0);
    // Registers the popup's own handler at a fixed -600, apart from m_priority, with swallowing
    // on. mmTouchBegan claims each touch that gets this far, so nothing with a higher number
    // receives it.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(TempleRun_rank::setData), "TempleRanks", nullptr);
}

// Takes back the registrations of onEnter. A ranking that arrives after this is not seen; the
// countdown's flag and seconds stay as they are.
void TempleRun_rank::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "TempleRanks");
}

bool TempleRun_rank::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

// Looks the scroll view up by tag each time, because showList throws the old one away with each
// message and a stored pointer would dangle.
marmot::extension::MMScrollView* TempleRun_rank::getList()
{
    return dynamic_cast<marmot::extension::MMScrollView*>(getChildByTag(kListTag));
}

// Moves the popup and its parts together, each part placed relative to the given priority. With
// -2048 the frame gets -2049 and the menu -2050, so both are served before the popup itself.
void TempleRun_rank::setTipLayerTouchPriority(int priority)
{
    // Remembered because showList creates its rows and scroll view later and has to place them
    // relative to the current priority.
    m_priority = priority;
    setTouchPriority(priority);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 2);
    marmot::extension::MMScrollView* list = getList();
    // No list is normal before the first message or after an empty ranking.
    if (list == nullptr) return;
    list->setTouchPriority(priority - 1);
    marmot::MMNode* container = list->getContainer();
    marmot::MMArray* rows = container ? container->getChildren() : nullptr;
    for (unsigned i = 0; rows && i < rows->count(); ++i) {
        if (auto* row = dynamic_cast<TempleRun_rankContent*>(rows->objectAtIndex(i)))
            row->setMenuTouchPriority(priority - 1);
    }
}

// Binds layout nodes by exact member name. Returns false for another target or an unknown name,
// which leaves the members untouched.
bool TempleRun_rank::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "believerLabel") bindLayoutMember(believerLabel, node, member);
    else if (key == "rankLabel") bindLayoutMember(rankLabel, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pBtn") bindLayoutMember(m_pBtn, node, member);
    else if (key == "m_pIconBg") bindLayoutMember(m_pIconBg, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else if (key == "countLabel") bindLayoutMember(countLabel, node, member);
    else if (key == "believerNode") bindLayoutMember(believerNode, node, member);
    else if (key == "btnLabel") bindLayoutMember(btnLabel, node, member);
    else if (key == "timeNode") bindLayoutMember(timeNode, node, member);
    else if (key == "hasTakenSprite") bindLayoutMember(hasTakenSprite, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TempleRun_rank::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string key(name);
    if (key == "callBackBtn") return menu_selector(TempleRun_rank::callBackBtn);
    if (key == "callBackIcon") return menu_selector(TempleRun_rank::callBackIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleRun_rank::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TempleRun_rank::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo) {
        m_pInfo->setInfoUIType(2);
        m_pInfo->setInfoBtnType(0);
        m_pInfo->setTitle("功德排行", true);
        m_pInfo->setSubTitle("", false);
        // The cast turns a pointer to this class's method into the frame's general callback type.
        // That works only if the method is later called on a TempleRun_rank, so the target passed
        // along must be this popup.
        m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&TempleRun_rank::onClosedClick));
    }
    // Hidden until a message tells whether the award has been taken.
    if (hasTakenSprite) hasTakenSprite->setVisible(false);
}

void TempleRun_rank::setData(marmot::MMObject* message)
{
    // A damaged ranking leaves the page as it is; the player's own figures a
    // ranking lacks stay as the page shows them.
    const char* const who = "TempleRun_rank::setData";
    Vx::Protocol::TempleRanks ranks;
    if (!replybody::parseBytes(message, ranks, who)) return;
    replybody::LeftOut leftOut(who);
    // Each figure is overwritten only if the message carries it; otherwise the member keeps its
    // last value, or 0 before the first message.
    if (leftOut.carries(ranks.has_addbeliever(), "addbeliever")) m_addBeliever = ranks.addbeliever();
    if (leftOut.carries(ranks.has_awardbelievernum(), "awardbelievernum")) m_needBeliever = ranks.awardbelievernum();
    if (leftOut.carries(ranks.has_hastakenaward(), "hastakenaward")) m_taken = ranks.hastakenaward();

    if (rankLabel) {
        // A rank that is missing or below 1 counts as unranked and shows the fixed text in place
        // of a number.
        const bool ranked = ranks.has_yesterdaytemplerank() && ranks.yesterdaytemplerank() >= 1;
        rankLabel->setString(ranked ? std::to_string(ranks.yesterdaytemplerank()).c_str() : "20名开外");
    }

    // A rival whose name his row cannot draw is left out of the ranking.
    auto lacks = [](const Vx::Protocol::TempleRankData& rival) { return replybody::lacksName(rival.name()); };
    // Must run before showList, which takes both the row count and the row positions from the
    // trimmed list.
    leftOut.leaveOutUnshown(ranks.mutable_list(), "list", lacks);
    showList(&ranks);

    if (leftOut.carries(ranks.has_remainingseconds(), "remainingseconds")) m_secondsLeft = ranks.remainingseconds();
    setTimeLabel(m_secondsLeft);
    // The flag keeps a second message from scheduling the tick again. While the countdown runs, a
    // new message only replaces m_secondsLeft and the running tick carries on from there.
    if (m_secondsLeft > 0 && !m_counting) {
        schedule(schedule_selector(TempleRun_rank::showTotalTime), 1.0f);
        m_counting = true;
    }

    if (believerLabel) believerLabel->setString(UIHelper::shownFigure(std::to_string(m_addBeliever)).c_str());

    // The parsed award belongs to this method and is released at the end of the block, so its kind
    // and id are copied into members for callBackIcon. If nothing can be parsed, the icon, count,
    // kind and id of the previous message stay.
    if (AwardV* award = UIHelper::getAwardV(ranks.awardstr())) {
        m_awardKind = award->kind;
        m_awardId = award->typeId;
        if (m_sIcon && !award->icon.empty()) {
            if (marmot::MMSpriteFrame* frame =
                    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(award->icon.c_str()))
                m_sIcon->initWithSpriteFrame(frame);
            else
                marmot::MMLog("TempleRun_rank: no icon frame %s", award->icon.c_str());
        }
        if (countLabel) countLabel->setString(("数量：" + award->count).c_str());
        UIHelper::setQualityBgImage(award->quality, m_pIconBg, m_sIcon);
        award->release();
    } else {
        marmot::MMLog("TempleRun_rank: no award in \"%s\"", ranks.awardstr().c_str());
    }

    // Lays three children, tags 0 to 2, side by side with gaps of 2. The number's text is set
    // before the widths are read, because its width changes with the digits. Widths of 60, 30 and
    // 40 put the number at x 62 and the last part at 94, for a total of 134. A missing part counts
    // as width 0, but its gap remains.
    if (believerNode) {
        marmot::MMNode* first = believerNode->getChildByTag(0);
        marmot::MMNode* number = believerNode->getChildByTag(1);
        marmot::MMNode* last = believerNode->getChildByTag(2);
        setLabel(number, std::to_string(m_needBeliever));
        const float w0 = widthOf(first), w1 = widthOf(number), w2 = widthOf(last);
        if (first) first->setPosition(MMPoint(0, 0));
        if (number) number->setPosition(MMPoint(w0 + 2, 0));
        if (last) last->setPosition(MMPoint(w0 + 2 + w1 + 2, 0));
        // The cast to int drops any fraction, so the node gets a whole width.
        believerNode->setContentSize(MMSize(static_cast<float>(static_cast<int>(w0 + 2 + w1 + 2 + w2)), 38));
    }

    // Button and stamp exclude each other: an award already taken hides the button with its text
    // and shows the tilted stamp.
    const bool taken = m_taken;
    if (m_pBtn) m_pBtn->setVisible(!taken);
    if (btnLabel) btnLabel->setVisible(!taken);
    if (hasTakenSprite) {
        hasTakenSprite->setVisible(taken);
        hasTakenSprite->setRotation(24.5f);
    }

    if (m_pBtn) {
        // The button stays tappable below the threshold: the tap explains why.
        const bool short_ = m_addBeliever < m_needBeliever;
        m_pBtn->setNormalImage(marmot::MMSprite::createWithSpriteFrameName(short_ ? "bt_disable_007.png" : "bt_normal_007.png"));
        m_pBtn->setSelectedImage(marmot::MMSprite::createWithSpriteFrameName(short_ ? "bt_disable_007.png" : "bt_down_007.png"));
    }
}

// Builds one row for each entry and puts them in a new scroll view. The untyped parameter must
// point to a TempleRanks, since the cast cannot check it.
void TempleRun_rank::showList(const void* data)
{
    const auto& ranks = *static_cast<const Vx::Protocol::TempleRanks*>(data);
    // Comes before the check for an empty ranking, so that an empty message also clears the old
    // rows, and so that two views never share the tag getList searches for.
    removeChildByTag(kListTag, true);
    const int n = ranks.list_size();
    if (n == 0) {
        marmot::MMLog("没有获取数据");
        return;
    }
    marmot::MMLayer* container = marmot::MMLayer::create();
    container->ignoreAnchorPointForPosition(true);
    container->setAnchorPoint(MMPoint(0, 0));
    // y grows upwards, so the last entry is placed at 0 and the first on top. With three entries,
    // entry 3 sits at 0, entry 2 at 126 and entry 1 at 252. The position comes from k, so a row
    // that fails to load leaves a gap and the others keep their places.
    for (int k = n; k >= 1; --k) {
        auto* row = dynamic_cast<TempleRun_rankContent*>(UIHelper::getCCBLayer(
            "mmb/", "TempleRun_rankContent", TempleRun_rankContentLoader::loader(), nullptr));
        if (row == nullptr) {
            marmot::MMLog("TempleRun_rank: the row layout does not load");
            continue;
        }
        // This copy lives for one pass of the loop, so the row has to take what it needs during
        // setData and must not keep the pointer.
        Vx::Protocol::TempleRankData entry(ranks.list(k - 1));
        row->setData(&entry);
        container->addChild(row, 0, 20 - k);
        row->setPosition(MMPoint(0, kRowHeight * (n - k)));
        row->setMenuTouchPriority(m_priority - 1);
    }
    // Ten less than the full row heights: five entries give 5 * 126 - 10 = 620. The view below
    // shows 3 * 126 = 378 of that, and the rest is reached by scrolling.
    container->setContentSize(MMSize(kRowWidth, kRowHeight * n - 10));
    marmot::extension::MMScrollView* list =
        marmot::extension::MMScrollView::create(MMSize(kRowWidth, kRowHeight * 3), container);
    list->setPosition(MMPoint(-275, -345));
    list->setContentOffset(MMPoint(0, 0), false);
    list->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    addChild(list, 0, kListTag);
    // Moves the content to its lowest offset, which brings the container's top, and with it the
    // first entry, into view. At the offset 0 set above, a long ranking would open at its last
    // entries.
    list->setContentOffset(MMPoint(0, list->minContainerOffset().y), false);
    list->setTouchPriority(m_priority - 2);
}

// Shows each value down to 0 and ends one tick later. From 1 the first tick shows 0; the next
// reaches -1, stops the schedule and leaves the label at 0. Clearing m_counting lets a later
// message start the countdown again.
void TempleRun_rank::showTotalTime(float)
{
    m_secondsLeft -= 1;
    if (m_secondsLeft < 0) {
        unschedule(schedule_selector(TempleRun_rank::showTotalTime));
        m_counting = false;
        return;
    }
    setTimeLabel(m_secondsLeft);
}

// Writes days, hours, minutes and seconds into the children tagged 0 to 3. For 200000 seconds
// these are 2, 7, 33 and 20. The numbers are not padded with zeros.
void TempleRun_rank::setTimeLabel(long seconds)
{
    if (timeNode == nullptr) return;
    // Whole days, however many: a calendar reading would wrap after a month.
    if (seconds < 0) seconds = 0;
    const long parts[4] = {seconds / 86400, seconds % 86400 / 3600, seconds % 3600 / 60, seconds % 60};
    for (int tag = 0; tag < 4; ++tag) setLabel(timeNode->getChildByTag(tag), std::to_string(parts[tag]));
}

// Checks the threshold itself because the button stays active in its disabled look. Sending the
// claim does not change m_taken; the button gives way to the stamp when a later ranking reports
// the award as taken.
void TempleRun_rank::callBackBtn(marmot::MMObject*)
{
    if (m_addBeliever < m_needBeliever) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("条件不满足，无法领取奖励");
        return;
    }
    GameManager::shareManager()->sendMessage("TakeBelieverRankAward", false);
}

// Uses the kind and id from the last award that could be parsed. Before any, these are 0 and an
// empty id.
void TempleRun_rank::callBackIcon(marmot::MMObject*)
{
    UIHelper::showInfoByEntityType(m_awardKind, m_awardId, 2);
}

// Removal runs onExit and may drop the last reference, so no member may be used after it.
void TempleRun_rank::onClosedClick(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

TempleRun_rankLoader* TempleRun_rankLoader::loader()
{
    auto* made = new TempleRun_rankLoader();
    made->autorelease();
    return made;
}

// Makes the layout's root a TempleRun_rank, so that the reader binds names and selectors to it.
// Null when create fails.
marmot::MMNode* TempleRun_rankLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleRun_rank::create();
}
