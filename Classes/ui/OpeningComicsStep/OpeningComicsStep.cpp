/*
 * Plays the opening comic in two acts chosen by setShowType, which queues the script lines and
 * starts a narration timer. Each act shows its narration as labels, clears them, and then runs one
 * action sequence on the upper bubble that chooses speakers and types their lines. Narration and
 * speech take their text from the front of the same queue, so a step added or left out shifts what
 * each later speaker says. At its end the act removes the comic and posts a step value for the
 * game.
 */
#include "Classes/ui/OpeningComicsStep/OpeningComicsStep.h"

#include <cstdlib>

#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMCallFuncN.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMFadeIn.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMRotateTo.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMPoint;
using marmot::MMSize;
using Scale9 = marmot::extension::MMScale9Sprite;

namespace {

// Between a speech line and the bubble's edge (or the portrait in it).
const float kBubbleMargin = 24;
// Room between the fairy's portrait and the first words of her line: the
// hero's line keeps as much from the bubble's edge.
const float kTextGap = 40;

// Written by speakBegin: false while a line is being typed, true once it is whole. MMSpeakDelay
// reads it from here, as the action has no pointer to the comic.
bool s_speakDone = false;

const char* const kScript[20] = {
    "适逢唐朝初启，",
    "天下动荡未定，",
    "传闻只有西天大乘经文才能稳定太平，",
    "唐皇组织取经大队前往西天，",
    "我“%s”本以为这一切于我无关，",
    "没想到…",
    "大懒虫赶快起床救救我。",
    "马上起，让我再睡2分钟。",
    "还睡！那该死的牛魔王非要我做他的压寨夫人，已经和师徒四人打起来啦!",
    "作为一名大罗金仙，",
    "本以为无忧无虑，",
    "任意逍遥，",
    "直到那天发生的事情，",
    "一切都改变了…",
    "%s，不好啦，牛魔王牛气冲天，现已杀入天庭了！",
    "什么，那牛魔王定是心魔爆发，魔力无人能挡。",
    "是的，连赐予唐僧的九转宝莲都被打碎了，这取经大业还如何进行。",
    "如来佛祖和太上老君都去度假了，玉皇大帝急命所有神仙下界寻找九转宝莲碎片。",
    "事态紧急，我们赶紧出发吧！",
    "先别急，我即将突破，你为我巩固一下境界吧！",
};

// Nominally 1.5 * 1.2 = 1.8 seconds, time for 72 typing ticks of 0.025 seconds, more than any line
// of the script needs.
marmot::MMFiniteTimeAction* pause() { return MMSpeakDelay::create(1.5f); }

marmot::MMFiniteTimeAction* call(OpeningComicsStep* comic, void (OpeningComicsStep::*selector)())
{
    return marmot::MMCallFunc::create(comic, static_cast<marmot::SEL_CallFunc>(selector));
}

void postStep(const char* value)
{
    marmot::MMString* text = marmot::MMString::create(value);
    // The main scene gives this reference back.
    text->retain();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowGameFroPreGuide", text);
}

std::string playerName()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me != nullptr ? me->name : std::string();
}

}  // namespace

// ---- MMSpeakDelay ----

MMSpeakDelay* MMSpeakDelay::create(float seconds)
{
    auto* delay = new MMSpeakDelay();
    if (!delay->initWithDuration(seconds * 1.2f)) {
        delete delay;
        return nullptr;
    }
    delay->autorelease();
    return delay;
}

// Over when its own time is up or, earlier, when the line is whole. In the second case the
// duration is cut to at most 0.1 seconds past the elapsed time: a pause of 1.8 seconds asked at
// 0.7 becomes 0.8.
bool MMSpeakDelay::isDone()
{
    if (MMActionInterval::isDone()) return true;
    if (!s_speakDone) return false;
    if (m_fDuration > m_elapsed + 0.1f) m_fDuration = m_elapsed + 0.1f;
    return true;
}

void MMSpeakDelay::update(float) {}

// ---- OpeningComicsStep ----

std::function<void(const char*)> OpeningComicsStep::setTempleTaskIndex;

bool OpeningComicsStep::speechDone() { return s_speakDone; }

std::string OpeningComicsStep::scriptLine(int index, const std::string& name)
{
    if (index < 0 || index >= 20) return std::string();
    std::string line = kScript[index];
    if (index == 4 || index == 14) {
        const size_t at = line.find("%s");
        if (at != std::string::npos) line.replace(at, 2, name);
    }
    return line;
}

int OpeningComicsStep::sequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;  // a stray continuation byte: step over it alone
}

OpeningComicsStep* OpeningComicsStep::create()
{
    auto* comic = new OpeningComicsStep();
    if (!comic->init()) {
        delete comic;
        return nullptr;
    }
    comic->autorelease();
    return comic;
}

OpeningComicsStep::OpeningComicsStep() = default;

OpeningComicsStep::~OpeningComicsStep()
{
    marmot::MMLog("OpeningComicsStep进入西沟");
    m_lines.clear();
}

bool OpeningComicsStep::init()
{
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/guide/NewPlayerGuide.plist");
    Person* me = PersonManager::shareManager()->getMe();
    NPC* hero = me != nullptr ? me->getHeroNPC() : nullptr;
    if (hero == nullptr) marmot::MMLog("OpeningComicsStep: the player has no hero; a male hero speaks");
    m_heroIsMale = hero == nullptr || hero->isMale();
    if (!MMLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void OpeningComicsStep::onEnter() { MMLayer::onEnter(); }
void OpeningComicsStep::onExit() { MMLayer::onExit(); }
// Claiming the touch, together with the swallow flag given to the dispatcher, keeps taps from
// handlers of lower priority while the comic is up.
bool OpeningComicsStep::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) { return true; }
void OpeningComicsStep::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void OpeningComicsStep::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void OpeningComicsStep::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Meant to be called once for a comic: the lines are appended to m_lines, and the act's one-second
// timer starts here. The player's name is read now and becomes part of the queued text.
void OpeningComicsStep::setShowType(int showType)
{
    m_narrationCount = 0;
    const std::string name = playerName();
    switch (showType) {
    case 0:
        m_startIndex = 0;
        for (int i = 0; i < 20; ++i) m_lines.push_back(scriptLine(i, name));
        schedule(schedule_selector(OpeningComicsStep::scheduleLabelOne), 1.0f);
        break;
    case 1:
        m_startIndex = 9;
        for (int i = 9; i < 20; ++i) m_lines.push_back(scriptLine(i, name));
        schedule(schedule_selector(OpeningComicsStep::scheduleLabelTwo), 1.0f);
        break;
    default:
        // Nothing would ever take it away, and it swallows every touch.
        marmot::MMLog("OpeningComicsStep: show type %d is no act; the comic goes", showType);
        removeFromParentAndCleanup(true);
        break;
    }
}

// Takes the line out of the queue, so each call moves the script on by one. An empty queue gives
// an empty line, which speakBegin treats as finished at its first tick.
std::string OpeningComicsStep::getCurrentStr()
{
    if (m_lines.empty()) return std::string();
    std::string line = m_lines.front();
    m_lines.pop_front();
    return line;
}

void OpeningComicsStep::scheduleLabelOne(float)
{
    // The six lines appear at about 1 to 6 seconds. The seventh tick stops the timer, and the talk
    // starts 1.5 seconds later, at about 8.5.
    if (m_narrationCount >= 6) {
        unschedule(schedule_selector(OpeningComicsStep::scheduleLabelOne));
        scheduleOnce(schedule_selector(OpeningComicsStep::startChatOneSchedule), 1.5f);
        return;
    }
    showLabelByIndex(m_narrationCount, getCurrentStr());
    ++m_narrationCount;
}

void OpeningComicsStep::scheduleLabelTwo(float)
{
    if (m_narrationCount >= 5) {
        unschedule(schedule_selector(OpeningComicsStep::scheduleLabelTwo));
        scheduleOnce(schedule_selector(OpeningComicsStep::startChatTwoSchedule), 1.5f);
        return;
    }
    showLabelByIndex(m_narrationCount, getCurrentStr());
    ++m_narrationCount;
}

void OpeningComicsStep::showLabelByIndex(int index, const std::string& text)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text.c_str(), "Helvetica-Bold", 28);
    // Lines go down by 60: index 0 stands at 700, index 5 at 400. The index is also the tag by
    // which the labels are removed before the talk.
    label->setPosition(MMPoint(320, 700 - 60 * index));
    label->setTag(index);
    addChild(label, 0);
    label->setOpacity(0);
    // Half a second of waiting and half of fading fill the one-second tick, so a line is fully
    // visible as the next is added.
    label->runAction(marmot::MMSequence::create(marmot::MMDelayTime::create(0.5f), marmot::MMFadeIn::create(0.5f), nullptr));
}

void OpeningComicsStep::startChatOneSchedule(float)
{
    for (int tag = 0; tag <= 7; ++tag) removeChildByTag(tag, true);
    startChatOne();
}

void OpeningComicsStep::startChatTwoSchedule(float)
{
    for (int tag = 0; tag <= 6; ++tag) removeChildByTag(tag, true);
    startChatTwo();
}

// Part tags are the same in both panels: 0 the portrait, 1 the bubble, 2 the text. Null until the
// panel has been created.
marmot::MMNode* OpeningComicsStep::upperPart(int tag)
{
    marmot::MMNode* panel = getChildByTag(kUpTag);
    return panel != nullptr ? panel->getChildByTag(tag) : nullptr;
}

marmot::MMNode* OpeningComicsStep::lowerPart(int tag)
{
    marmot::MMNode* panel = getChildByTag(kDownTag);
    return panel != nullptr ? panel->getChildByTag(tag) : nullptr;
}

void OpeningComicsStep::createUpNPC()
{
    // readUpNpc calls this at each of the fairy's turns, so an existing panel is kept with its
    // text and running actions.
    if (getChildByTag(kUpTag) != nullptr) return;
    marmot::MMLayer* panel = marmot::MMLayer::create();
    panel->setTag(kUpTag);
    addChild(panel);
    marmot::MMSprite* face = marmot::MMSprite::createWithSpriteFrameName("rw_xingongneng_004.png");
    if (face == nullptr) face = marmot::MMSprite::create();
    face->setScale(0);
    panel->addChild(face, 1, 0);
    const MMSize p = face->getContentSize();
    Scale9* box = Scale9::create("image/ui/guide/bg_xinshou_001.png");
    if (box == nullptr) box = Scale9::create();
    // Set before the content size is read: the layout below needs the stretched 600 by 162, not
    // the size of the picture.
    box->setPreferredSize(MMSize(600, 162));
    box->setScale(0);
    panel->addChild(box, 0, 1);
    const MMSize b = box->getContentSize();
    panel->setContentSize(MMSize(b.width, p.height));
    face->setPosition(MMPoint(p.width / 2, p.height - b.height / 2 - 8));
    box->setPosition(MMPoint(0, p.height / 2));
    // A bubble 600 wide puts the panel at x = 20, centred in 640, with its top edge 50 below 960.
    panel->setPosition(MMPoint((640 - b.width) / 2, 960 - p.height - 50));
    // The line runs to the bubble's far edge: a narrower room broke short
    // lines with space left in the bubble.
    marmot::MMLabelTTF* label =
        marmot::MMLabelTTF::create(" ", "Helvetica", 24, MMSize(b.width - p.width - kTextGap - kBubbleMargin, 0),
                                   marmot::kMMTextAlignmentLeft, marmot::kMMVerticalTextAlignmentTop);
    // Not flush against the portrait: room before the words.
    label->setPosition(MMPoint(p.width + kTextGap, p.height + 50));
    // Provisional: readUpNpc sets size 30 and centres the text vertically before a line is typed.
    // The width stays: a portrait 200 wide leaves 600 - 200 - 40 - 24 = 336, from x = 240 to 576.
    label->setFontSize(22);
    label->setColor(marmot::mmColor3B{135, 71, 0});
    label->setAnchorPoint(MMPoint(0, 1));
    panel->addChild(label, 2, 2);
}

void OpeningComicsStep::createDownNPC()
{
    if (getChildByTag(kDownTag) != nullptr) return;
    marmot::MMLayer* panel = marmot::MMLayer::create();
    panel->setTag(kDownTag);
    panel->setPosition(MMPoint(0, 0));
    addChild(panel);
    marmot::MMSprite* face =
        marmot::MMSprite::createWithSpriteFrameName(m_heroIsMale ? "rw_xingongneng_001.png" : "rw_xingongneng_002.png");
    if (face == nullptr) face = marmot::MMSprite::create();
    face->setPosition(MMPoint(0, 0));
    face->setScale(0);
    panel->addChild(face, 1, 0);
    const MMSize p = face->getContentSize();
    Scale9* box = Scale9::create("image/ui/guide/bg_xinshou_001.png");
    if (box == nullptr) box = Scale9::create();
    box->setPreferredSize(MMSize(600, 162));
    box->setPosition(MMPoint(0, 0));
    panel->addChild(box, 0, 1);
    const MMSize b = box->getContentSize();
    panel->setContentSize(MMSize(b.width, p.height));
    box->setPosition(MMPoint(b.width, p.height / 2));
    // The fixed point around which updateShakePosition moves the portrait. For one of 200 by 300
    // it is (600 - 100 - 3, 300 - 81 + 3) = (497, 222).
    m_heroRest = MMPoint(b.width - p.width / 2 - 3, p.height - b.height / 2 + 3);
    face->setPosition(m_heroRest);
    panel->setPosition(MMPoint((640 - b.width) / 2, 480 - p.height));
    // From the bubble's left edge to the portrait on its right.
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(
        " ", "Helvetica", 24, MMSize(b.width - p.width - 40 - kBubbleMargin, 0), marmot::kMMTextAlignmentLeft,
        marmot::kMMVerticalTextAlignmentTop);
    label->setPosition(MMPoint(p.width + 40, p.height + 50));
    label->setFontSize(22);
    label->setColor(marmot::mmColor3B{135, 71, 0});
    label->setAnchorPoint(MMPoint(0, 1));
    panel->addChild(label, 2, 2);
}

void OpeningComicsStep::setLabelInfo(marmot::MMLabelTTF* label, int fontSize, MMPoint position, MMPoint anchor)
{
    if (label == nullptr) return;
    label->setFontSize(static_cast<float>(fontSize));
    label->setPosition(position);
    label->setAnchorPoint(anchor);
}

// Makes the upper text the one that showUpLabelOneMsg types into. The lower text is not touched,
// so the hero's last words stay on screen.
void OpeningComicsStep::readUpNpc()
{
    createUpNPC();
    marmot::MMNode* panel = getChildByTag(kUpTag);
    m_speechLabel = dynamic_cast<marmot::MMLabelTTF*>(upperPart(2));
    marmot::MMNode* face = upperPart(0);
    if (face != nullptr)
        setLabelInfo(m_speechLabel, 30, MMPoint(face->getContentSize().width + kTextGap, panel->getContentSize().height / 2),
                     MMPoint(0, 0.5f));
}

void OpeningComicsStep::readDownNpc()
{
    createDownNPC();
    marmot::MMNode* panel = getChildByTag(kDownTag);
    m_speechLabel = dynamic_cast<marmot::MMLabelTTF*>(lowerPart(2));
    // The hero's words start at 40, as the portrait is on the right. With a portrait 200 wide the
    // text, 336 wide, ends at 376, short of the portrait's left edge at 397.
    setLabelInfo(m_speechLabel, 30, MMPoint(40, panel->getContentSize().height / 2), MMPoint(0, 0.5f));
    // The hero comes in once, at its first line.
    if (marmot::MMNode* face = lowerPart(0)) {
        if (face->getUserData() == nullptr) {
            face->setUserData(this);
            face->setScale(0);
            if (auto* sprite = dynamic_cast<marmot::MMSprite*>(face)) sprite->setOpacity(0);
            face->runAction(marmot::MMSequence::create(
                marmot::MMScaleTo::create(0.3f, 1.0f), marmot::MMDelayTime::create(0.1f),
                marmot::MMCallFuncN::create(this, callfuncN_selector(OpeningComicsStep::callFunNDHeroShake)),
                marmot::MMDelayTime::create(1.5f), nullptr));
            face->runAction(marmot::MMFadeIn::create(0.3f));
        }
    }
    if (marmot::MMNode* box = lowerPart(1)) {
        if (box->getUserData() == nullptr) {
            box->setUserData(this);
            box->setScale(0);
            // Anchored at its right edge, the bubble grows out from the hero's side: first flat,
            // then to 1.2 of its height, then back to 1.
            box->setAnchorPoint(MMPoint(1, 0.5f));
            box->runAction(marmot::MMSequence::create(
                marmot::MMDelayTime::create(0.3f), marmot::MMScaleTo::create(0.1f, 1.0f, 0.2f),
                marmot::MMScaleTo::create(0.1f, 1.0f, 1.2f), marmot::MMScaleTo::create(0.05f, 1.0f, 1.0f), nullptr));
        }
    }
}

// Starts typing the next queued line into m_speechLabel, chosen beforehand by the speaker's read
// method. Without a label it returns before taking a line, so the queue does not move.
void OpeningComicsStep::showUpLabelOneMsg()
{
    if (m_speechLabel == nullptr) return;
    unschedule(schedule_selector(OpeningComicsStep::speakBegin));
    m_currentLine = getCurrentStr();
    m_speechLabel->setString("");
    m_typedLength = 0;
    schedule(schedule_selector(OpeningComicsStep::speakBegin), 0.025f);
}

void OpeningComicsStep::speakBegin(float)
{
    const int length = static_cast<int>(m_currentLine.size());
    // Tested before a character is added, so the flag goes up one tick after the last character
    // has appeared.
    if (m_typedLength >= length) {
        s_speakDone = true;
        unschedule(schedule_selector(OpeningComicsStep::speakBegin));
        return;
    }
    s_speakDone = false;
    // One whole character a tick, whatever its UTF-8 length.
    m_typedLength += sequenceLength(static_cast<unsigned char>(m_currentLine[static_cast<size_t>(m_typedLength)]));
    // The position counts bytes. A line cut off inside its last character would carry it past the
    // end; this keeps it within the text.
    if (m_typedLength > length) m_typedLength = length;
    if (m_speechLabel != nullptr) m_speechLabel->setString(m_currentLine.substr(0, static_cast<size_t>(m_typedLength)).c_str());
}

void OpeningComicsStep::startChatOne()
{
    createUpNPC();
    actionUpOneStep();
    // Must come before actionUpOneStepBG: it sets m_speechLabel, which that method blanks and its
    // first typing step writes to.
    readUpNpc();
    actionUpOneStepBG();
}

void OpeningComicsStep::actionUpOneStep()
{
    marmot::MMNode* face = upperPart(0);
    if (face == nullptr) return;
    face->setScale(0);
    if (auto* sprite = dynamic_cast<marmot::MMSprite*>(face)) sprite->setOpacity(0);
    face->runAction(marmot::MMSequence::create(
        marmot::MMScaleTo::create(0.3f, 1.2f), marmot::MMScaleTo::create(0.1f, 1.0f), marmot::MMDelayTime::create(0.1f),
        marmot::MMScaleTo::create(0.05f, 1.125f), marmot::MMScaleTo::create(0.1f, 1.0f),
        marmot::MMScaleTo::create(0.05f, 1.125f), marmot::MMScaleTo::create(0.1f, 1.0f), nullptr));
    face->runAction(marmot::MMFadeIn::create(0.3f));
}

void OpeningComicsStep::actionUpOneStepBG()
{
    marmot::MMNode* box = upperPart(1);
    if (box == nullptr) return;
    if (m_speechLabel != nullptr) m_speechLabel->setString(" ");
    box->setScale(0);
    box->setAnchorPoint(MMPoint(0, 0.5f));
    marmot::MMArray* steps = marmot::MMArray::create();
    for (marmot::MMFiniteTimeAction* action :
         {static_cast<marmot::MMFiniteTimeAction*>(marmot::MMDelayTime::create(0.3f)),
          static_cast<marmot::MMFiniteTimeAction*>(marmot::MMScaleTo::create(0.1f, 1.0f, 0.2f)),
          static_cast<marmot::MMFiniteTimeAction*>(marmot::MMScaleTo::create(0.1f, 1.0f, 1.2f)),
          static_cast<marmot::MMFiniteTimeAction*>(marmot::MMScaleTo::create(0.05f, 1.0f, 1.0f)),
          call(this, &OpeningComicsStep::showUpLabelOneMsg), pause(),
          call(this, &OpeningComicsStep::readDownNpc), call(this, &OpeningComicsStep::showUpLabelOneMsg), pause(),
          call(this, &OpeningComicsStep::readUpNpc), call(this, &OpeningComicsStep::showUpLabelOneMsg), pause(),
          call(this, &OpeningComicsStep::callFunAfterHeroMsg)})
        steps->addObject(action);
    box->runAction(marmot::MMSequence::create(steps));
}

void OpeningComicsStep::callFunAfterHeroMsg()
{
    marmot::MMNode* panel = getChildByTag(kUpTag);
    m_speechLabel = dynamic_cast<marmot::MMLabelTTF*>(upperPart(2));
    marmot::MMNode* face = upperPart(0);
    if (panel != nullptr && face != nullptr)
        setLabelInfo(m_speechLabel, 30,
                     MMPoint(face->getContentSize().width + kTextGap, panel->getContentSize().height / 2 + 45),
                     MMPoint(0, 1));
    actionUpTwoStep();
}

void OpeningComicsStep::actionUpTwoStep()
{
    // Rocks the portrait for 4 * 0.3 = 1.2 seconds, waits 0.5, calls callFunToGame at 1.7 and
    // removeSelf at 1.9. The ending runs as an action of the portrait, which has to stay in place
    // until then.
    if (marmot::MMNode* face = upperPart(0)) {
        face->runAction(marmot::MMSequence::create(
            marmot::MMRotateTo::create(0.3f, 10), marmot::MMRotateTo::create(0.3f, -10),
            marmot::MMRotateTo::create(0.3f, 10), marmot::MMRotateTo::create(0.3f, 0), marmot::MMDelayTime::create(0.5f),
            call(this, &OpeningComicsStep::callFunToGame), marmot::MMDelayTime::create(0.2f),
            call(this, &OpeningComicsStep::removeSelf), nullptr));
    }
    if (m_speechLabel == nullptr) return;
    unschedule(schedule_selector(OpeningComicsStep::speakBegin));
    if (AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount()) {
        account->onMissionCompleted("引导剧情1");
        account->onMissionBegin("引导神庙2");
        account->onEvent("2引导神庙2");
    }
}

void OpeningComicsStep::callFunToGame()
{
    postStep("0");
    for (int tag = 0; tag < 3; ++tag)
        if (marmot::MMNode* part = lowerPart(tag)) part->runAction(marmot::MMFadeOut::create(0.5f));
}

void OpeningComicsStep::removeSelf()
{
    // The post below may outlive the scene's reference.
    retain();
    // The reference taken above keeps the comic alive without its parent; autorelease at the end
    // leaves it to the pool, which lets go after this call has returned.
    removeFromParentAndCleanup(true);
    if (setTempleTaskIndex)
        setTempleTaskIndex("49");
    else
        marmot::MMLog("OpeningComicsStep: the temple is not built; its task index stays");
    postStep("1");
    autorelease();
}

void OpeningComicsStep::startChatTwo()
{
    createUpNPC();
    m_speechLabel = dynamic_cast<marmot::MMLabelTTF*>(upperPart(2));
    marmot::MMNode* box = upperPart(1);
    marmot::MMNode* face = upperPart(0);
    if (box != nullptr) {
        // Act 1 has no entrance: createUpNPC leaves portrait and bubble at scale 0, so both are
        // put to full size at once.
        box->setScale(1);
        box->setAnchorPoint(MMPoint(0, 0.5f));
    }
    if (face != nullptr) {
        face->setScale(1);
        setLabelInfo(m_speechLabel, 30,
                     MMPoint(face->getContentSize().width + kTextGap,
                             getChildByTag(kUpTag)->getContentSize().height / 2 + 45),
                     MMPoint(0, 1));
    }
    step20();
}

void OpeningComicsStep::step20()
{
    marmot::MMNode* box = upperPart(1);
    if (box == nullptr) return;
    if (m_speechLabel != nullptr) m_speechLabel->setString(" ");
    marmot::MMArray* steps = marmot::MMArray::create();
    steps->addObject(marmot::MMDelayTime::create(0.3f));
    // Speakers of lines 14 to 19: up, down, up, up (no change), down, up.
    const int speakers[6] = {0, 1, 0, -1, 1, 0};
    // Each turn chooses the speaker first and then types; -1 keeps the label of the turn before.
    // With 0.3 seconds at the start and six full pauses of 1.8, step26 comes after 11.1 seconds.
    for (int speaker : speakers) {
        if (speaker == 0) steps->addObject(call(this, &OpeningComicsStep::readUpNpc));
        if (speaker == 1) steps->addObject(call(this, &OpeningComicsStep::readDownNpc));
        steps->addObject(call(this, &OpeningComicsStep::showUpLabelOneMsg));
        steps->addObject(pause());
    }
    steps->addObject(call(this, &OpeningComicsStep::step26));
    box->runAction(marmot::MMSequence::create(steps));
}

void OpeningComicsStep::step26()
{
    // Ends act 1 as removeSelf ends act 0, but with "2" as the value and no task index to set. The
    // reference is held through the post here too.
    retain();
    removeFromParentAndCleanup(true);
    postStep("2");
    autorelease();
}

void OpeningComicsStep::callFunNDHeroShake(marmot::MMNode* node)
{
    if (dynamic_cast<marmot::MMSprite*>(node) == nullptr) return;
    m_shakeMoves = 0;
    schedule(schedule_selector(OpeningComicsStep::updateShakePosition), 0.05f);
}

void OpeningComicsStep::updateShakePosition(float)
{
    marmot::MMNode* face = lowerPart(0);
    if (face == nullptr) return;
    // The remainder is 0 to 24, so each offset lies between -10 and 14. It is added to m_heroRest
    // and not to the current position, so the moves do not add up.
    const float dx = static_cast<float>(std::rand() % 25 - 10);
    const float dy = static_cast<float>(std::rand() % 25 - 10);
    face->setPosition(MMPoint(m_heroRest.x + dx, m_heroRest.y + dy));
    ++m_shakeMoves;
    // The eighth tick, about 0.4 seconds in, puts the portrait back exactly at rest before the
    // timer stops.
    if (m_shakeMoves > 7) {
        face->setPosition(m_heroRest);
        unschedule(schedule_selector(OpeningComicsStep::updateShakePosition));
    }
}
