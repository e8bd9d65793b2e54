/*
 * Runs the tower as one page that shows its start view or one of four sub-layers at a time.
 * Notifications, posted among others by the award layer, and the start button end in showLayer,
 * which takes down the current view and calls the method that builds the next. Sub-layers are
 * loaded on first use and kept until the destructor, so later visits only add them again. The
 * figures come from the shared LiudaoManager, and the player's choices leave as text messages
 * through GameManager.
 */
#include "Classes/ui/panel/liudao/LiudaoLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Liudao.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/liudao/LiudaoAward.h"
#include "Classes/ui/panel/liudao/LiudaoPlay.h"
#include "Classes/ui/panel/liudao/LiudaoPlayBuf.h"
#include "Classes/ui/panel/liudao/LiudaoRankLayer.h"
#include "Classes/ui/panel/liudao/LiudaoStartBuf.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "Classes/ui/panel/messagebox/MessageCenter.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// init loads the sheet and the destructor drops its frames and texture by these same names, so the
// pair has to stay in step.
const char* const kSheet = "image/ui/liudao/liudaoRes.plist";
const char* const kSheetTexture = "image/ui/liudao/liudaoRes.png";
const char* const kConquerTitle = "征服地狱";
const int kPagePriority = -512;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Sixteen characters are enough for an int, as the longest, -2147483648, takes 11 and the
// terminator.
std::string number(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

marmot::MMLabelTTF* labelOf(marmot::MMNode* parent, int tag)
{
    return parent ? dynamic_cast<marmot::MMLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
}

}  // namespace

// The four sub-layers carry the reference taken in initNode. m_curLayer is not released because it
// just points at one of them. The sheet goes last, after the nodes that draw from it are given
// back.
LiudaoLayer::~LiudaoLayer()
{
    marmot::MMLog("LiudaoLayer进入析构");
    MM_SAFE_RELEASE(m_rectNode);
    MM_SAFE_RELEASE(m_rankNode);
    MM_SAFE_RELEASE(m_startNode);
    MM_SAFE_RELEASE(m_awardLayer);
    MM_SAFE_RELEASE(m_startBufLayer);
    MM_SAFE_RELEASE(m_playLayer);
    MM_SAFE_RELEASE(m_playBufLayer);
    MM_SAFE_RELEASE(m_messageCenter);
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(kSheetTexture);
}

LiudaoLayer* LiudaoLayer::create()
{
    auto* panel = new LiudaoLayer();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// Both sheets are loaded here because the loader creates the page through this call, before its
// children and the later sub-layers look up their frames.
bool LiudaoLayer::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(16);
    setScrollPanelType(ScrollPanelType_Liudao);
    setPanelTouchPriority(kPagePriority);
    // Alone as a panel the whole screen is the page; a pager gives its own part.
    const marmot::MMSize screen = marmot::MMDirector::sharedDirector()->getWinSize();
    setParentScrollView(nullptr, marmot::MMRect(0, 0, screen.width, screen.height));
    // The layouts of the tower name frames of its sheet and the offer
    // buttons of the campaign's.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/task/taskRes.plist");
    return true;
}

void LiudaoLayer::onEnter()
{
    // A page of the trials pager: not a panel of the registry. Its handler
    // only notes where touches begin, for the tap guard.
    marmot::MMLayer::onEnter();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
    // The null filter accepts a post whatever object it carries. That object is handed to the
    // handler, which choiceBuf and attackLv depend on for their choice.
    centre()->addObserver(this, callfuncO_selector(LiudaoLayer::setData), "uiLiudaoStart", nullptr);
    centre()->addObserver(this, callfuncO_selector(LiudaoLayer::choiceBuf), "UI_LIUDAO_CHOICEBUF", nullptr);
    centre()->addObserver(this, callfuncO_selector(LiudaoLayer::attackLv), "UI_LIUDAO_ATK", nullptr);
    centre()->addObserver(this, callfuncO_selector(LiudaoLayer::showPlayBufNode), "uiLiudaoPlayBuf", nullptr);
    centre()->addObserver(this, callfuncO_selector(LiudaoLayer::showPlayNode), "uiLiudaoPlay", nullptr);
    centre()->addObserver(this, callfuncO_selector(LiudaoLayer::showAwardNode), "uiUpdataMerit", nullptr);
    // Drops a center left from an earlier entry before taking a new one. The retain keeps it past
    // the autorelease pool for as long as the page is on screen.
    MM_SAFE_RELEASE_NULL(m_messageCenter);
    m_messageCenter = MessageCenter::create();
    m_messageCenter->retain();
}

// The macro also nulls the pointer, so the destructor does not release the center a second time.
// With the observers gone, a notification cannot change the page while it is off screen.
void LiudaoLayer::onExit()
{
    MM_SAFE_RELEASE_NULL(m_messageCenter);
    centre()->removeAllObservers(this);
    MMPanel::onExit();
}

bool LiudaoLayer::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

bool LiudaoLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "rectNode") bindLayoutMember(m_rectNode, node, "m_rectNode");
    else if (member == "rankNode") bindLayoutMember(m_rankNode, node, "m_rankNode");
    else if (member == "startNode") bindLayoutMember(m_startNode, node, "m_startNode");
    else return false;
    return true;
}

marmot::SEL_MenuHandler LiudaoLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onRank") return menu_selector(LiudaoLayer::onRank);
    if (selector == "onStart") return menu_selector(LiudaoLayer::onStart);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LiudaoLayer::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Asks for the status once for each load and hides the three parts until a notification picks a
// view, so the layout's sample contents do not show. Order 2 keeps the rank node above the
// sub-layers, which initNode adds at 1.
void LiudaoLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_rectNode == nullptr) marmot::MMLog("LiudaoLayer: layout member m_rectNode missing");
    if (m_rankNode == nullptr) marmot::MMLog("LiudaoLayer: layout member m_rankNode missing");
    if (m_startNode == nullptr) marmot::MMLog("LiudaoLayer: layout member m_startNode missing");
    GameManager::shareManager()->sendMessage("LiudaoStatus", false);
    if (m_rankNode) {
        m_rankNode->setZOrder(2);
        m_rankNode->setVisible(false);
    }
    if (m_rectNode) m_rectNode->setVisible(false);
    if (m_startNode) m_startNode->setVisible(false);
}

// The object is not read; the start view takes its figures from the manager.
void LiudaoLayer::setData(marmot::MMObject*)
{
    showLayer(kStart);
}

void LiudaoLayer::showPlayBufNode(marmot::MMObject*)
{
    showLayer(kPlayBuf);
}

void LiudaoLayer::showPlayNode(marmot::MMObject*)
{
    showLayer(kPlay);
}

void LiudaoLayer::showAwardNode(marmot::MMObject*)
{
    showLayer(kAward);
}

// Null for the start view, which is a node of this page's own layout, and for a sub-layer that has
// not been shown yet.
marmot::MMNode* LiudaoLayer::getSubLayer(int kind) const
{
    switch (kind) {
    case kAward: return m_awardLayer;
    case kStartBuf: return m_startBufLayer;
    case kPlay: return m_playLayer;
    case kPlayBuf: return m_playBufLayer;
    default: return nullptr;
    }
}

// The old view goes before the new one is built, even when both are the same. Removing and adding
// it again runs its onEnter, which is how LiudaoAward gets refilled; in the reverse order initNode
// would find a parent and the layer would end up removed. Removal without cleanup leaves its
// actions and timers in place for the next showing.
void LiudaoLayer::showLayer(int kind)
{
    if (m_startNode) m_startNode->setVisible(false);
    if (m_curLayer) m_curLayer->removeFromParentAndCleanup(false);
    switch (kind) {
    case kAward: optAwardNode(); break;
    case kStart: optStartNode(); break;
    case kStartBuf: optStartBufNode(); break;
    case kPlay: optPlayNode(); break;
    case kPlayBuf: optPlayBufNode(); break;
    default: marmot::MMLog("LiudaoLayer: no page of kind %d", kind); break;
    }
}

// Takes the member by reference so that the loaded layer is stored in it. The retain lets the
// layer survive its removal in showLayer. A failed load leaves the member null, so the next
// showing tries again.
void LiudaoLayer::initNode(marmot::MMNode*& node, const char* name, marmot::extension::MMNodeLoader* loader)
{
    if (node == nullptr) {
        // No owner: the sub-layer binds its own members.
        node = UIHelper::getCCBLayer("mmb/", name, loader, nullptr);
        if (node == nullptr) {
            marmot::MMLog("LiudaoLayer: layout %s could not be read", name);
            return;
        }
        node->setPosition(marmot::MMPoint(0, -40));
        node->retain();
    }
    // A node may have one parent at a time, so it is added only after showLayer has taken it down
    // or when it is new.
    if (node->getParent() == nullptr) addChild(node, 1);
}

// The title is ignored when the bar is hidden.
void LiudaoLayer::optRectNode(bool shown, const std::string& title)
{
    if (m_rectNode == nullptr) return;
    m_rectNode->setVisible(shown);
    if (shown) {
        if (auto* label = labelOf(m_rectNode, 0)) label->setString(title.c_str());
    }
}

void LiudaoLayer::optAwardNode()
{
    initNode(m_awardLayer, "LiudaoAward", LiudaoAwardLoader::loader());
    optRectNode(true, kConquerTitle);
    if (m_rankNode) m_rankNode->setVisible(false);
    m_curLayer = m_awardLayer;
}

// The level is looked up on each showing, so the title follows m_levelId. An id that is not in the
// table gives an empty title.
void LiudaoLayer::optPlayNode()
{
    initNode(m_playLayer, "LiudaoPlay", LiudaoPlayLoader::loader());
    Liudao* level = LiudaoManager::shareManager()->getLvByID(LiudaoManager::shareManager()->m_levelId);
    optRectNode(true, level ? level->groupName : "");
    if (m_rankNode) m_rankNode->setVisible(true);
    m_curLayer = m_playLayer;
}

void LiudaoLayer::optPlayBufNode()
{
    initNode(m_playBufLayer, "LiudaoPlayBuf", LiudaoPlayBufLoader::loader());
    optRectNode(true, kConquerTitle);
    if (m_rankNode) m_rankNode->setVisible(false);
    m_curLayer = m_playBufLayer;
}

void LiudaoLayer::optStartBufNode()
{
    initNode(m_startBufLayer, "LiudaoStartBuf", LiudaoStartBufLoader::loader());
    optRectNode(false);
    if (m_rankNode) m_rankNode->setVisible(false);
    m_curLayer = m_startBufLayer;
}

// Child 0 of the start node holds the labels: tag 0 yesterday's result, 1 the stars, 2 the rank.
// If the start node is missing, info is null and labelOf skips all three.
void LiudaoLayer::optStartNode()
{
    if (m_startNode) m_startNode->setVisible(true);
    optRectNode(false);
    if (m_rankNode) m_rankNode->setVisible(true);
    marmot::MMNode* info = m_startNode ? m_startNode->getChildByTag(0) : nullptr;
    LiudaoManager* manager = LiudaoManager::shareManager();
    if (auto* rank = labelOf(info, 2)) {
        // A rank of 0 means no place, so it reads like a place beyond 20: 1 to 20 show the number,
        // while 0 and 21 show "20开外".
        const bool ranked = manager->m_rank != 0 && manager->m_rank <= 20;
        rank->setString(ranked ? number(manager->m_rank).c_str() : "20开外");
    }
    if (auto* stars = labelOf(info, 1)) stars->setString(number(manager->m_yesterdayStars).c_str());
    if (auto* result = labelOf(info, 0)) optChuangRlt(result);
}

// Builds the result from four small labels because one label has a single colour. Scene 103 with
// level index 5 reads "3重5层"; without a scene from yesterday both numbers stay 0.
void LiudaoLayer::optChuangRlt(marmot::MMLabelTTF* label)
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    int tier = 0;
    int floor = 0;
    if (manager->m_yesterdaySceneId != 0) {
        tier = manager->m_yesterdaySceneId - 100;
        Liudao* level = manager->getLvByID(manager->m_yesterdayLevelId);
        if (level) floor = std::atoi(level->levelIndex.c_str());
        else marmot::MMLog("LiudaoLayer: yesterday's level %d is not in the table", manager->m_yesterdayLevelId);
    }
    // The label lives as long as the page, so the parts of the last showing are removed first or
    // the new ones would be drawn over them.
    label->removeAllChildrenWithCleanup(true);
    struct Piece {
        std::string text;
        marmot::mmColor3B colour;
    };
    const marmot::mmColor3B green = {145, 255, 127};
    const marmot::mmColor3B sand = {231, 211, 167};
    const Piece pieces[] = {{number(tier), green}, {"重", sand}, {number(floor), green}, {"层", sand}};
    // The value starts in the column of the values below it (the stars, the
    // rank): the three rows read as one table.
    float x = label->getContentSize().width;
    // The parts are children of the label, so the column is turned into an offset from it. With a
    // label 96 wide at x 20 and the stars at 140, the offset is 120 and wins; with the stars at
    // 100 it is 80, and 96 keeps the parts clear of the label's own text.
    if (marmot::MMLabelTTF* below = labelOf(label->getParent(), 1))
        x = std::max(x, below->getPositionX() - label->getPositionX());
    for (const Piece& piece : pieces) {
        marmot::MMLabelTTF* part = marmot::MMLabelTTF::create(piece.text.c_str(), "Helvetica", 24);
        part->setColor(piece.colour);
        // Anchored at the lower left, a part's position is its left edge, so adding its width
        // gives the start of the next.
        part->setAnchorPoint(marmot::MMPoint(0, 0));
        part->setPosition(marmot::MMPoint(x, 0));
        label->addChild(part);
        x += part->getContentSize().width;
    }
}

// A buff carried over has to be dealt with first; with m_inheritedBuff at 0 the floor view opens
// directly.
void LiudaoLayer::onStart(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    showLayer(LiudaoManager::shareManager()->m_inheritedBuff != 0 ? kStartBuf : kPlay);
}

// The post must carry the choice as an MMString, which is appended to the command unchanged.
// Another type or null sends nothing.
void LiudaoLayer::choiceBuf(marmot::MMObject* object)
{
    if (isConditionTrue()) return;
    auto* choice = dynamic_cast<marmot::MMString*>(object);
    if (choice == nullptr) return;
    GameManager::shareManager()->sendMessage(std::string("ChooseBuff ") + choice->getCString(), false);
}

// With no revives left the prompt replaces the attack, whatever the post carries. Otherwise the
// object must be an MMInteger: a difficulty of 2 sends "AttackLiudao 2".
void LiudaoLayer::attackLv(marmot::MMObject* object)
{
    if (LiudaoManager::shareManager()->m_reviveTime == 0) {
        // The panel's MessageCenter shows the purchase and sends it when confirmed.
        DT_MessageEx* prompt = DT_MessageEx::create();
        prompt->setType(8);
        centre()->postNotification("UI_Task_MessageBox", prompt);
        return;
    }
    auto* difficulty = dynamic_cast<marmot::MMInteger*>(object);
    if (difficulty == nullptr) return;
    GameManager::shareManager()->sendMessage("AttackLiudao " + number(difficulty->getValue()), false);
}

// The ranking is loaded anew for each tap and handed to TipManager, so this page keeps no pointer
// to it. The cast also turns a node of another type into null.
void LiudaoLayer::onRank(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    auto* popup = dynamic_cast<LiudaoRankLayer*>(UIHelper::getCCBLayer(
        "mmb/", "LiudaoRankLayer", LiudaoRankLayerLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("LiudaoLayer: the ranking could not be loaded");
        return;
    }
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Autoreleased like the loaders passed to initNode, so the caller has nothing to free.
LiudaoLayerLoader* LiudaoLayerLoader::loader()
{
    auto* made = new LiudaoLayerLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* LiudaoLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LiudaoLayer::create();
}
