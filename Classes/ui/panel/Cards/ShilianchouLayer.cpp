/*
 * Offers a single draw and a batch of ten, paid by a free turn, by tokens or by ingots. setData
 * rereads the player on entering and on each "UICardsUpdate" notice, stores the token count, then
 * lets showCountLabel set the countdown and start or stop the one-second tick. The two buttons
 * decide from these stored values whether to send a command or report a shortage. m_ticking must
 * match the scheduler's real state, because it alone decides whether the tick is scheduled again.
 */
#include "Classes/ui/panel/Cards/ShilianchouLayer.h"

#include <cstdio>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Cards/CardsCell.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// Type id of the item that pays instead of ingots: one for a single draw, one per draw in a batch.
const char kToken[] = "40023";

// Can be null, so each caller tests the result and falls back to zero for counter, tokens or
// ingots.
Person* me()
{
    return PersonManager::shareManager()->getMe();
}

void setText(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

void setShown(marmot::MMNode* node, bool shown)
{
    if (node) node->setVisible(shown);
}

}  // namespace

// Drops the references on the bound nodes; a member added to the binding chain needs its release
// here.
ShilianchouLayer::~ShilianchouLayer()
{
    if (m_ticking) unschedule(schedule_selector(ShilianchouLayer::updateHighLabelTime));
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pLeftBtn);
    MM_SAFE_RELEASE(m_pRightBtn);
    MM_SAFE_RELEASE(m_lExplain0);
    MM_SAFE_RELEASE(m_lExplainFont);
    MM_SAFE_RELEASE(m_pExplainNode);
    MM_SAFE_RELEASE(m_lCountLabel);
    MM_SAFE_RELEASE(m_pFontOne);
    MM_SAFE_RELEASE(m_pFontTen);
    MM_SAFE_RELEASE(m_lXunxianlingCount);
    MM_SAFE_RELEASE(m_sGoalSpriteOne);
    MM_SAFE_RELEASE(m_sGoalSpriteTen);
    MM_SAFE_RELEASE(m_sCountBg);
}

ShilianchouLayer* ShilianchouLayer::create()
{
    auto* layer = new ShilianchouLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShilianchouLayer::init()
{
    // The prices are set before the layout is read, since onNodeLoaded prints them.
    if (!TipLayer::init()) return false;
    m_countdown = 0;
    m_ticking = false;
    m_singlePrice = kSinglePrice;
    m_unitPrice = kBatchUnitPrice;
    m_tokens = 0;
    // Dims the screen under the popup, which sits at the screen centre.
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 160});
    // The layer's origin is at the screen centre, so half of 640 by 960 is taken off to reach the
    // corner. The z-order of -3 keeps the dimming behind the popup's content.
    dim->setPosition(marmot::MMPoint(-320, -480));
    addChild(dim, -3);
    return true;
}

// The observer is registered here and removed in onExit, so notices arrive only while the popup is
// on stage. The setData call catches up on changes made before that.
void ShilianchouLayer::onEnter()
{
    TipLayer::onEnter();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(ShilianchouLayer::updataUI), "UICardsUpdate", nullptr);
    setData();
}

void ShilianchouLayer::onExit()
{
    TipLayer::onExit();
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UICardsUpdate");
}

void ShilianchouLayer::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

// Claims every touch, and the delegate is registered as swallowing, so nothing with a later turn
// reacts while the popup is open.
bool ShilianchouLayer::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void ShilianchouLayer::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void ShilianchouLayer::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

// Keeps the three levels in order. Lower numbers are served first, so with -100 the frame gets
// -101 and the draw buttons -102, and both see a touch before this layer swallows it. Giving all
// three the same value could leave the buttons dead.
void ShilianchouLayer::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 2);
}

bool ShilianchouLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pLeftBtn") bindLayoutMember(m_pLeftBtn, node, name);
    else if (member == "m_pRightBtn") bindLayoutMember(m_pRightBtn, node, name);
    else if (member == "m_lExplain0") bindLayoutMember(m_lExplain0, node, name);
    else if (member == "m_lExplainFont") bindLayoutMember(m_lExplainFont, node, name);
    else if (member == "m_pExplainNode") bindLayoutMember(m_pExplainNode, node, name);
    else if (member == "m_lCountLabel") bindLayoutMember(m_lCountLabel, node, name);
    else if (member == "m_pFontOne") bindLayoutMember(m_pFontOne, node, name);
    else if (member == "m_pFontTen") bindLayoutMember(m_pFontTen, node, name);
    else if (member == "m_lXunxianlingCount") bindLayoutMember(m_lXunxianlingCount, node, name);
    else if (member == "m_sGoalSpriteOne") bindLayoutMember(m_sGoalSpriteOne, node, name);
    else if (member == "m_sGoalSpriteTen") bindLayoutMember(m_sGoalSpriteTen, node, name);
    else if (member == "m_sCountBg") bindLayoutMember(m_sCountBg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler ShilianchouLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackLeftBtn") == 0) return menu_selector(ShilianchouLayer::callBackLeftBtn);
    if (std::strcmp(name, "callBackRightBtn") == 0) return menu_selector(ShilianchouLayer::callBackRightBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler ShilianchouLayer::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                        const char*)
{
    return nullptr;
}

void ShilianchouLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // A starting value for the buttons; setTipLayerTouchPriority replaces it when it is called.
    if (m_pMenu) m_pMenu->setTouchPriority(-2049);
    setText(m_lExplainFont, "10");
    setText(m_lXunxianlingCount, " ");
    setText(m_pFontOne, std::to_string(m_singlePrice));
    setText(m_pFontTen, std::to_string(10 * m_unitPrice));
    // The price texts above do not depend on the frame; the title and the close button do, so a
    // layout without m_pInfo gets neither.
    if (m_pInfo == nullptr) return;
    m_pInfo->setSubTitle("", false);
    m_pInfo->setTitle("万里挑一", true);
    m_pInfo->setBtnCallBack(CommonInfo_BtnClose, this,
                            static_cast<CommonInfo::Callback>(&ShilianchouLayer::callBackExit));
    m_pInfo->setInfoBtnType(0);
    m_pInfo->setInfoUIType(0);
    m_pInfo->setInfoName("ShilianchouLayer");
}

void ShilianchouLayer::msgBoxCallBackOK(marmot::MMObject*) {}
void ShilianchouLayer::msgBoxCallBackCancel(marmot::MMObject*) {}
void ShilianchouLayer::msgBoxCallBackClose(marmot::MMObject*) {}

void ShilianchouLayer::updataUI(marmot::MMObject*)
{
    setData();
}

// The token count has to be stored before showCountLabel runs, because that call chooses between
// token and ingot display from m_tokens.
void ShilianchouLayer::setData()
{
    Person* person = me();
    const int counter = person ? person->getHighrecruititemcount() : 0;
    // The counter is the server's; a negative one still gives 1 to 7.
    int rest = counter % 7;
    if (rest < 0) rest += 7;
    setText(m_lExplainFont, std::to_string(7 - rest));
    sClient::Item* token = person ? person->getItemByType(kToken) : nullptr;
    m_tokens = token ? strtoi(token->count) : 0;
    // The batch button names the tokens only when ten of them cover it whole; below that it shows
    // the ingot price of ten draws.
    if (m_tokens < 10) {
        setShown(m_sGoalSpriteTen, true);
        setText(m_pFontTen, std::to_string(10 * m_unitPrice));
    } else {
        setShown(m_sGoalSpriteTen, false);
        setText(m_pFontTen, "高级召唤令*10");
    }
    showCountLabel(2);
    setText(m_lXunxianlingCount, std::to_string(m_tokens));
}

// Handles grade 2 only; any other grade returns with nothing changed.
void ShilianchouLayer::showCountLabel(int grade)
{
    if (grade != 2) return;
    const double remaining = CardsCell::freeDrawRemaining(2);
    // A free draw that came due while nothing ticked must not keep an old
    // countdown: the stored value follows the server's every time.
    if (remaining <= 0) setText(m_lCountLabel, "本次召唤免费");
    m_countdown = static_cast<float>(remaining);
    if (m_countdown > 0) {
        updateTimeLabel(0, m_countdown);
        // Notices can come while the countdown already runs. The flag keeps the tick from being
        // scheduled a second time.
        if (!m_ticking) schedule(schedule_selector(ShilianchouLayer::updateHighLabelTime), 1.0f);
        m_ticking = true;
        // With a token in hand the label naming the token is shown; without one, the ingot price
        // takes its place.
        showGoldAndCost(m_tokens < 1);
    } else {
        if (m_ticking) {
            m_ticking = false;
            unschedule(schedule_selector(ShilianchouLayer::updateHighLabelTime));
        }
        showGoldAndCost(false);
    }
}

// The price with its icon and the count label exclude each other: showing one side hides the
// other.
void ShilianchouLayer::showGoldAndCost(bool show)
{
    setShown(m_pFontOne, show);
    setShown(m_sGoalSpriteOne, show);
    setShown(m_lCountLabel, !show);
}

// Picks the label text in order of precedence: free draw, then token, then time left. Zero is not
// yet free here; only a negative value is, which is why the tick ends by passing -1.
void ShilianchouLayer::updateTimeLabel(int, float seconds)
{
    if (seconds < 0) {
        setText(m_lCountLabel, "本次召唤免费");
        showGoldAndCost(false);
    } else if (m_tokens > 0) {
        setText(m_lCountLabel, "高级召唤令*1");
    } else {
        setText(m_lCountLabel, CardsCell::countdownText(seconds));
    }
}

void ShilianchouLayer::updateHighLabelTime(float dt)
{
    // The stop comes one tick after the countdown turns negative. From 1.5 with ticks of one
    // second, the values are 0.5 and then -0.5, which already shows the free text; the third tick
    // lands here and unschedules.
    if (m_countdown < 0) {
        updateTimeLabel(0, -1);
        unschedule(schedule_selector(ShilianchouLayer::updateHighLabelTime));
        m_ticking = false;
        return;
    }
    m_countdown -= dt;
    updateTimeLabel(0, m_countdown);
}

// Needs the shop as delegate; with any other delegate, or none, nothing happens.
void ShilianchouLayer::shortage()
{
    if (auto* shop = dynamic_cast<CardsPanel*>(m_delegate)) shop->showRechargeCommand(0);
}

// A free turn sends "true" and skips both the price test and the daily-style count in GameLimit. A
// paid one sends "false" and needs one token or m_singlePrice ingots. The token count is read
// afresh from the player here, not taken from m_tokens.
void ShilianchouLayer::callBackLeftBtn(marmot::MMObject*)
{
    Person* person = me();
    const int ingots = person ? strtoi(person->dollar) : 0;
    bool affordable = true;
    bool counted = false;
    std::string command = "RecruitNpc 2 true";
    if (m_countdown > 0) {
        command = "RecruitNpc 2 false";
        counted = true;
        sClient::Item* token = person ? person->getItemByType(kToken) : nullptr;
        affordable = (token && strtoi(token->count) > 0) || ingots >= m_singlePrice;
    }
    if (!affordable) {
        shortage();
        return;
    }
    GameLimit* limits = GameLimit::getInstance();
    // The limit is tested before sending, so a refused draw never goes out, and counted straight
    // after sending without waiting for a reply.
    if (counted && limits->isLimit(LimitType_TopDrawOne, true)) return;
    GameManager::shareManager()->sendMessage(command, false);
    if (counted) limits->addLimitCount(LimitType_TopDrawOne, 1);
}

void ShilianchouLayer::callBackRightBtn(marmot::MMObject*)
{
    Person* person = me();
    const int ingots = person ? strtoi(person->dollar) : 0;
    // The free turn and each token cover one draw, and ingots pay for the rest. A free turn with 3
    // tokens covers 4, leaving 6 times m_unitPrice. With 12 tokens and no free turn the need is -2
    // units, which any balance from zero up meets.
    const int covered = (m_countdown <= 0 ? 1 : 0) + m_tokens;
    const long long needed = static_cast<long long>(10 - covered) * m_unitPrice;
    if (ingots < needed) {
        shortage();
        return;
    }
    GameLimit* limits = GameLimit::getInstance();
    if (limits->isLimit(LimitType_TopDrawTen, true)) return;
    GameManager::shareManager()->sendMessage("RecruitNpcInBatch 2", false);
    limits->addLimitCount(LimitType_TopDrawTen, 1);
}

void ShilianchouLayer::callBackExit(marmot::MMObject*)
{
    // Leaving the stage runs onExit, which takes the observer away.
    removeFromParentAndCleanup(true);
}

ShilianchouLayerLoader* ShilianchouLayerLoader::loader()
{
    auto* made = new ShilianchouLayerLoader();
    made->autorelease();
    return made;
}

// Passes on null when the layer's init fails.
marmot::MMNode* ShilianchouLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ShilianchouLayer::create();
}
