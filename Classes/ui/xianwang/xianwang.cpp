/*
 * Runs the ranked event's home page: player and server name, level tiers, rules, awards and the
 * sign-up button. The loader creates the page, the layout's nodes are bound by name, and
 * onNodeLoaded then builds an empty scroll view. setUIData later copies the status message into
 * m_status and fills the tiers and the scroll text, so it relies on the nodes bound before. The
 * button handlers work from that copy and from m_levelIdx. A sign-up goes out as a text command,
 * and its result arrives as a notification that the page hears only between onEnter and onExit.
 */
#include "Classes/ui/xianwang/xianwang.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPRuleInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/xianwang/xianwangHistoryDoc.h"
#include "Classes/ui/xianwang/XianwangWidgets.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

const char* const kFont = "FZCuYuan-M03S.TTF";
const float kTextWidth = 540;
// Indexed by tier, so callers keep the index within 0 to 2 even if a status carries more configs.
const char* const kTierHeadings[3] = {"地仙奖励：\n", "天仙奖励:\n", "金仙奖励:\n"};
// Champion first; the award text lists the places from the last sixteen up.
const char* const kPlaceLabels[5] = {"  冠军：    ", "  决赛：    ", "  半决赛：", "  8强：     ", "  16强：    "};

// The size test comes first, so a status with fewer than three configs is not read past its end. A
// maxlevel of zero or less marks the slot as not in use.
bool tierInUse(const Vx::Protocol::XianWangStatus& status, int i)
{
    return i < status.config_size() && status.config(i).maxlevel() > 0;
}

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part, so the
// result always has at least one entry.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// The block text of one tier: its heading, then a line per place from the
// champion down; a place without its own segment repeats the first one.
std::string awardBlock(int tier, const std::string& award)
{
    std::string text = kTierHeadings[tier];
    std::string remaining = award;
    for (const char* place : kPlaceLabels) {
        text += place;
        std::string segment = remaining;
        // Segments are taken from the end, because the text lists the champion last. "a#b#c" gives
        // c to the champion, b to the final and a to the semi-final; no '#' is left by then, so
        // the last two places repeat a.
        const size_t hash = remaining.rfind('#');
        if (hash != std::string::npos) {
            segment = remaining.substr(hash + 1);
            remaining = remaining.substr(0, hash);
        }
        // Only the awards a player can read are joined: one the client cannot
        // read (or without a name) is left out with its separator, so no place
        // reads ",元宝X2".
        std::string shown;
        for (const std::string& piece : split(segment, ',')) {
            AwardData* award = UIHelper::getAwardByStr(piece);
            if (award == nullptr || award->name.empty()) {
                marmot::MMLog("xianwang: award \"%s\" of tier %d not shown", piece.c_str(), tier);
                continue;
            }
            shown += (shown.empty() ? "" : ",") + award->name + "X" + award->count;
        }
        // A place with no readable award still gets its line, with the label alone.
        text += shown + "\n";
    }
    return text;
}

}  // namespace

// Gives back the references to the nodes bound in onAssignCCBMemberVariable. A member added there
// needs its release here too; the macro skips null.
xianwang::~xianwang()
{
    MM_SAFE_RELEASE(roleImg);
    MM_SAFE_RELEASE(playInfoNode);
    MM_SAFE_RELEASE(startRegis);
    MM_SAFE_RELEASE(alRegis);
    MM_SAFE_RELEASE(m_lbZhuibei);
    MM_SAFE_RELEASE(m_menuNode);
    MM_SAFE_RELEASE(m_btnBaoMing);
}

xianwang* xianwang::create()
{
    auto* page = new xianwang();
    if (!page->init()) {
        // Not yet autoreleased at this point, so a failed page is deleted directly.
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool xianwang::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_XIANWANG_HOME);
    setScrollPanelType(ScrollPanelType_Xianwang);
    return true;
}

void xianwang::onEnter()
{
    MMPanel::onEnter();
    // The centre does not retain its observers, so onExit must remove this one under the same name
    // or a later post would reach a dead page. A reply posted while the page is off the stage is
    // not heard.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(xianwang::onBaomingMsg), "XianWangBaoMing", nullptr);
}

void xianwang::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "XianWangBaoMing");
    MMPanel::onExit();
}

// Matches the layout's node names exactly, case included; they need not equal the member names, as
// "lbZhunBei" fills m_lbZhuibei. False tells the reader that the name was not taken here.
bool xianwang::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "roleImg") bindLayoutMember(roleImg, node, name);
    else if (member == "playInfoNode") bindLayoutMember(playInfoNode, node, name);
    else if (member == "startRegis") bindLayoutMember(startRegis, node, name);
    else if (member == "alRegis") bindLayoutMember(alRegis, node, name);
    else if (member == "lbZhunBei") bindLayoutMember(m_lbZhuibei, node, name);
    else if (member == "menuNode") bindLayoutMember(m_menuNode, node, name);
    else if (member == "btnBaoMing") bindLayoutMember(m_btnBaoMing, node, name);
    else return false;
    return true;
}

// Ties the button names in the layout to the handlers below. A new button needs its line here,
// since an unlisted name resolves to null.
marmot::SEL_MenuHandler xianwang::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onHistory") return menu_selector(xianwang::onHistory);
    if (selector == "onStart") return menu_selector(xianwang::onStart);
    if (selector == "onRuleInfo") return menu_selector(xianwang::onRuleInfo);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler xianwang::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Runs once the layout's nodes are bound. It sets the not-signed-up look as a default until
// setUIData brings the real status, and builds the scroll view that setUIData later finds by
// kScrollTag.
void xianwang::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    xianwangShow(alRegis, false);
    xianwangShow(startRegis, true);
    initPlayerInfo();
    if (playInfoNode == nullptr) return;
    // The rules and awards are written in red and brown ink: they stand on
    // paper laid over the dark page, a little larger than their scroll view.
    const float margin = 10;
    if (auto* paper = marmot::extension::MMScale9Sprite::createWithSpriteFrameName("bg_parchment.png")) {
        paper->setAnchorPoint(marmot::MMPoint(0, 0));
        // With the margin of 10 the paper is 560 by 300 and starts 10 to the left of and below the
        // scroll view. It is added first at the same z-order, so the text draws over it.
        paper->setPreferredSize(marmot::MMSize(540 + 2 * margin, 280 + 2 * margin));
        paper->setPosition(marmot::MMPoint(-268.6f - margin, 70 - margin));
        playInfoNode->addChild(paper);
    }
    marmot::extension::MMScrollView* scroll = marmot::extension::MMScrollView::create(marmot::MMSize(540, 280));
    playInfoNode->addChild(scroll, 0, kScrollTag);
    // Lower numbers receive touches earlier in the engine, so this places the scroll view ahead of
    // nodes with higher values.
    scroll->setTouchPriority(-4097);
    scroll->setPosition(marmot::MMPoint(-268.6f, 70));
    scroll->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
}

// Writes the server name to child 1 and the player's name to child 2. When the stored key is
// empty, the server is unknown or there is no player yet, the layout's own text stays.
void xianwang::initPlayerInfo()
{
    if (playInfoNode == nullptr) return;
    const std::string key = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s1");
    marmot::MMDictionary* servers = Singleton<ServerManager>::getInstance()->getServerDic();
    auto* server = servers && !key.empty() ? dynamic_cast<ServerConfig*>(servers->objectForKey(key)) : nullptr;
    if (server) xianwangSetLabel(playInfoNode->getChildByTag(1), server->getName());
    if (Person* me = PersonManager::shareManager()->getMe()) xianwangSetLabel(playInfoNode->getChildByTag(2), me->name);
}

// Takes a pointer to a XianWangStatus; the cast cannot check the type, so the caller must pass
// exactly that. Null leaves the page as it was. It may be called again with a newer status, as
// each call rebuilds the tiers and the scroll text.
void xianwang::setUIData(void* data)
{
    if (data == nullptr) return;
    // A full copy, because the sign-up, history and rules handlers read it long after this call
    // returns.
    m_status = *static_cast<const Vx::Protocol::XianWangStatus*>(data);

    // Type 1 shows the sign-up button with one of the two registration nodes; any other type hides
    // all three and shows the label instead.
    if (m_status.type() == 1) {
        xianwangShow(m_lbZhuibei, false);
        xianwangShow(m_btnBaoMing, true);
        m_isSignedUp = m_status.baoming();
        xianwangShow(alRegis, m_isSignedUp);
        xianwangShow(startRegis, !m_isSignedUp);
    } else {
        xianwangShow(m_btnBaoMing, false);
        xianwangShow(alRegis, false);
        xianwangShow(startRegis, false);
        xianwangShow(m_lbZhuibei, true);
    }

    Person* me = PersonManager::shareManager()->getMe();
    const int level = me ? std::atoi(me->level.c_str()) : 0;
    // Index 0 stands when no range holds the player's level. With ranges 1 to 40 and 41 to 60,
    // level 45 gives index 1; if ranges overlap, the later tier wins.
    m_levelIdx = 0;
    for (int i = 0; i < 3; ++i) {
        // Tier nodes carry the tags 1 to 3, one above the config index. Each is hidden first, so a
        // tier dropped by a newer status disappears.
        marmot::MMNode* tier = m_menuNode ? m_menuNode->getChildByTag(i + 1) : nullptr;
        xianwangShow(tier, false);
        if (!tierInUse(m_status, i)) continue;
        const Vx::Protocol::XianWangConfig& config = m_status.config(i);
        xianwangShow(tier, true);
        const std::string range = "LV" + UIHelper::shownFigure(std::to_string(config.minlevel()), 1) + "~" +
                                  UIHelper::shownFigure(std::to_string(config.maxlevel()), 1);
        if (tier) xianwangSetLabel(tier->getChildByTag(1), range.c_str());
        if (config.minlevel() <= level && level <= config.maxlevel()) m_levelIdx = i;
    }

    if (m_status.config_size() < 3) marmot::MMLog("xianwang: the status has %d tiers", m_status.config_size());

    if (playInfoNode == nullptr) return;
    xianwangShow(playInfoNode->getChildByTag(3), false);
    auto* scroll = dynamic_cast<marmot::extension::MMScrollView*>(playInfoNode->getChildByTag(kScrollTag));
    if (scroll == nullptr) return;
    marmot::MMNode* container = scroll->getContainer();
    // Clears the labels of an earlier call, which would otherwise lie under the new ones.
    container->removeAllChildrenWithCleanup(true);
    float y = 0;

    const std::string rules = m_status.rules();
    // The marker "</" divides the rules: "A</B" shows B here, while onRuleInfo shows A. Without
    // the marker this page has no description and the popup gets the whole text.
    const size_t split = rules.find("</");
    if (m_status.has_rules() && split != std::string::npos) {
        marmot::MMLabelTTF* description =
            marmot::MMLabelTTF::create(rules.substr(split + 2).c_str(), kFont, 25, marmot::MMSize(kTextWidth, 0),
                                       marmot::kMMTextAlignmentLeft, marmot::kMMVerticalTextAlignmentTop);
        scroll->addChild(description);
        description->setColor(marmot::mmColor3B{255, 0, 0});
        description->setAnchorPoint(marmot::MMPoint(0, 1));
        // Labels hang from their top left corner and are stacked downwards from zero; y holds the
        // height used so far, gaps included, and the loop at the end lifts them all into the
        // content area.
        description->setPosition(marmot::MMPoint(0, -y));
        y += description->getContentSize().height + 10;
    }
    for (int i = 0; i < 3; ++i) {
        if (!tierInUse(m_status, i) || !m_status.config(i).has_award()) continue;
        marmot::MMLabelTTF* block =
            marmot::MMLabelTTF::create(awardBlock(i, m_status.config(i).award()).c_str(), kFont, 20,
                                       marmot::MMSize(kTextWidth, 0), marmot::kMMTextAlignmentLeft,
                                       marmot::kMMVerticalTextAlignmentTop);
        scroll->addChild(block);
        block->setAnchorPoint(marmot::MMPoint(0, 1));
        block->setColor(marmot::mmColor3B{155, 92, 0});
        block->setPosition(marmot::MMPoint(0, -y));
        y += block->getContentSize().height + 5;
    }

    // The content area grows upwards from its origin, so the labels at or below zero are raised by
    // the total height. Heights of 100 and 60 put them at 0 and -110 with y at 175; after the
    // shift they stand at 175 and 65.
    scroll->setContentSize(marmot::MMSize(kTextWidth, y));
    marmot::MMArray* children = container->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = dynamic_cast<marmot::MMNode*>(children->objectAtIndex(i));
        if (child) child->setPosition(marmot::MMPoint(child->getPosition().x, child->getPosition().y + y));
    }
    // The minimum offset is view height minus content height, which brings the first line to the
    // top edge: 280 - 175 = 105, and 105 + 175 = 280.
    scroll->setContentOffset(scroll->minContainerOffset(), false);
}

void xianwang::onStart(marmot::MMObject*)
{
    // Always the server's tier: the history button only chooses the popup's tab.
    char command[32];
    // The prefix and the widest 32-bit number need 20 bytes with the terminator, so the buffer has
    // room.
    std::snprintf(command, sizeof command, "BaoMing %d", m_status.levelidx());
    GameManager::shareManager()->sendMessage(command, false);
}

void xianwang::onBaomingMsg(marmot::MMObject* object)
{
    // A damaged body is no answer: neither the success box nor the failure one.
    Vx::Protocol::XianWangBaoMing reply;
    if (!replybody::parseBytes(object, reply, "xianwang::onBaomingMsg")) return;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    if (!reply.success()) {
        boxes->setMsg("报名失败", 0, nullptr, true, false);
        return;
    }
    xianwangShow(alRegis, true);
    xianwangShow(startRegis, false);
    // The text depends on the flag's old value, which tells a line-up update from a first sign-up;
    // that is why the flag is set only after the box.
    boxes->setMsg(m_isSignedUp ? "参加仙王争霸赛的阵容更新成功。如果希望调整阵容后，可再次点击上传阵容按钮。"
                               : "报名成功。\n当前阵容已经记录。报名时间截止前，可点击上传阵容按钮更新出战阵容数据。"
                                 "否则将以报名时的阵容参加仙王争霸赛。",
                  0, nullptr, true, false);
    m_isSignedUp = true;
}

void xianwang::onHistory(marmot::MMObject*)
{
    auto* popup = dynamic_cast<xianwangHistoryDoc*>(
        UIHelper::getCCBLayer("mmb/", "xianwangHistoryDoc", xianwangHistoryDocLoader::loader(), nullptr));
    if (popup == nullptr) return;
    popup->setAnchorPoint(marmot::MMPoint(0, 0));
    popup->setPosition(marmot::MMPoint(0, 0));
    Singleton<TipManager>::getInstance()->addTip(popup);
    // Counts up to the last tier in use, so gaps still count: maxlevels 40, 60, 0 give 2, and 40,
    // 0, 60 give 3. If none of the first three is in use, the number of configs stands.
    int count = m_status.config_size();
    for (int i = 0; i < 3 && i < m_status.config_size(); ++i)
        if (m_status.config(i).maxlevel() > 0) count = i + 1;
    popup->startIdx(m_levelIdx, count, true);
}

void xianwang::onRuleInfo(marmot::MMObject*)
{
    auto* popup = dynamic_cast<PVPRuleInfo*>(UIHelper::getCCBLayer(
        "mmb/", "PVPRuleInfo", PVPRuleInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) return;
    popup->setPosition(marmot::MMPoint(320, 480));
    popup->setRuleType(1);
    const std::string rules = m_status.rules();
    const size_t split = rules.find("</");
    // Only the part before the marker goes to the popup; see setUIData for the part after it.
    popup->setRuleInfo(split == std::string::npos ? rules : rules.substr(0, split));
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// The loader is autoreleased, so whoever keeps it beyond the current frame must retain it.
xianwangLoader* xianwangLoader::loader()
{
    auto* made = new xianwangLoader();
    made->autorelease();
    return made;
}

// Makes the layout's root a xianwang, which lets the binding methods above accept it as their
// target. The result is null when init fails.
marmot::MMNode* xianwangLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return xianwang::create();
}
