/*
 * Runs one speech bubble as a small state machine driven by a repeating timer and by taps.
 * setContent measures the whole line, sizes the bubble and starts the timer; adaptiveComputing
 * then places the parts from those measurements, so it has to come second. speakBegin lengthens
 * the label step by step, and both the end of the text and a tap lead to speakEnd, which first
 * completes the line and on a later call hands over to speakOverCallBack. m_isSpeaking and
 * m_closed decide which of these steps a call still performs.
 */
#include "Classes/ui/battle/typewriter/Typewriter.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const char* const kFont = "宋体";
const float kFontSize = 24;
// setContent and adaptiveComputing find the box and the tail again by these tags; no pointers to
// them are kept, and either may be absent.
const int kBoxTag = 251;
const int kTailTag = 250;

// Bytes of the UTF-8 character that starts with `lead`: 1 for ASCII, else the
// count of its leading one bits (a stray continuation byte counts as one).
int characterLength(unsigned char lead)
{
    if ((lead & 0x80) == 0) return 1;
    // For 0xE4 (binary 11100100) the loop counts three set bits and stops at the fourth, so that
    // character takes 3 bytes.
    int length = 0;
    while (length < 8 && (lead & (0x80 >> length))) ++length;
    return length < 2 ? 1 : length;
}

}  // namespace

Typewriter* Typewriter::create()
{
    auto* bubble = new Typewriter();
    if (!bubble->init()) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

Typewriter::Typewriter()
    : m_typedLen(0), m_isSpeaking(false), m_textHeight(0), m_bgNode(nullptr), m_label(nullptr),
      m_registered(false), m_closed(false)
{
}

Typewriter::~Typewriter()
{
    if (m_speaker) m_speaker->release();
    marmot::MMLog("打字机进入析构");
}

void Typewriter::setSpeaker(marmot::MMNode* speaker)
{
    // Retaining before releasing keeps the speaker alive when the one already held is passed
    // again.
    if (speaker) speaker->retain();
    if (m_speaker) m_speaker->release();
    m_speaker = speaker;
}

bool Typewriter::init()
{
    if (!marmot::MMLayer::init()) return false;
    m_label = marmot::MMLabelTTF::create(" ", kFont, kFontSize, marmot::MMSize(kLabelWidth, 0),
                                         marmot::kMMTextAlignmentLeft);
    // The label is required, while a missing box or tail picture is just logged; later code checks
    // for both before using them.
    if (m_label == nullptr) return false;
    m_label->setColor(marmot::mmc3(255, 255, 255));
    addChild(m_label);

    m_bgNode = marmot::MMSprite::create();
    addChild(m_bgNode, -1);
    auto* box = marmot::extension::MMScale9Sprite::create("image/ui/fight/disable/bg_zhandou_001.png");
    if (box != nullptr) {
        box->ignoreAnchorPointForPosition(false);
        m_bgNode->addChild(box, 1, kBoxTag);
    } else {
        marmot::MMLog("Typewriter: the bubble's box picture is missing");
    }
    if (marmot::MMSprite* tail = marmot::MMSprite::create("image/ui/fight/disable/bg_zhandou_002.png")) {
        m_bgNode->addChild(tail, 2, kTailTag);
    } else {
        marmot::MMLog("Typewriter: the bubble's tail picture is missing");
    }
    setVisible(false);
    return true;
}

void Typewriter::onEnter()
{
    marmot::MMLayer::onEnter();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    m_registered = true;
}

void Typewriter::onExit()
{
    marmot::MMLayer::onExit();
    // Unregisters only what onEnter registered, and the cleared flag makes a repeated exit
    // harmless to the dispatcher.
    if (m_registered) marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    m_registered = false;
}

bool Typewriter::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    speakEnd();
    return true;
}

void Typewriter::setContent(const std::string& text)
{
    setVisible(true);
    // Measured as the label lays the line out (same face, size and width),
    // so the box always fits the text it holds.
    marmot::MMLabelTTF* measure = marmot::MMLabelTTF::create(text.c_str(), kFont, kFontSize,
                                                             marmot::MMSize(m_wrapWidth, 0),
                                                             marmot::kMMTextAlignmentLeft);
    m_label->setDimensions(marmot::MMSize(m_wrapWidth, 0));
    const marmot::MMSize measured = measure ? measure->getContentSize() : marmot::MMSizeZero;
    m_textHeight = measured.height;
    // A text measured at 280 by 50 gives a bubble of 306 by 76: 13 on every side.
    const marmot::MMSize size(kMargin + measured.width + kMargin, kMargin + measured.height + kMargin);
    if (auto* box = dynamic_cast<marmot::extension::MMScale9Sprite*>(m_bgNode->getChildByTag(kBoxTag))) {
        box->setPreferredSize(size);
    }
    setContentSize(size);
    // Anchored at its top left corner, the label keeps its first line in place while further lines
    // grow downward.
    m_label->setAnchorPoint(marmot::MMPoint(0, 1));

    schedule(schedule_selector(Typewriter::speakBegin), kTypingInterval);
    m_isSpeaking = true;
    m_content = text;
}

marmot::MMPoint Typewriter::adaptiveComputing(int direction)
{
    if (direction != -1 && direction != 1) return marmot::MMPointZero;
    const bool right = direction == 1;
    const marmot::MMSize size = getContentSize();
    auto* box = m_bgNode->getChildByTag(kBoxTag);
    auto* tail = dynamic_cast<marmot::MMSprite*>(m_bgNode->getChildByTag(kTailTag));

    setAnchorPoint(marmot::MMPoint(right ? 1 : 0, 0.5f));
    // A bubble arranged again for the other side turns back.
    m_bgNode->setFlipX(right);
    if (tail) tail->setFlipX(right);
    if (tail) {
        tail->setAnchorPoint(marmot::MMPoint(right ? 0 : 1, 0.5f));
        tail->setPositionX(right ? -2 : 2);
    }
    if (box) box->setAnchorPoint(marmot::MMPoint(right ? 1 : 0, 0.5f));
    // For direction 1 the box ends at the bubble's right edge and the tail starts 2 inside that
    // edge and points out of it; -1 mirrors both at the left edge.
    m_bgNode->setPosition(marmot::MMPoint(right ? size.width : 0, size.height / 2));
    // With a text height of 50 the label's top sits at 63 in a bubble 76 high, leaving 13 above
    // the text and 13 below.
    m_label->setPosition(marmot::MMPoint(kMargin, m_textHeight + kMargin));
    return marmot::MMPoint(right ? -50 : 50, -30);
}

void Typewriter::speakBegin(float)
{
    // A text of one 3-byte character and one letter has 4 bytes: the steps reach 3, then 4, and
    // the third step finds nothing left and ends the line.
    if (m_typedLen >= static_cast<int>(m_content.size())) {
        speakEnd();
        return;
    }
    m_typedLen += characterLength(static_cast<unsigned char>(m_content[m_typedLen]));
    // A damaged last character is never cut into the label.
    if (m_typedLen > static_cast<int>(m_content.size())) m_typedLen = static_cast<int>(m_content.size());
    m_label->setString(m_content.substr(0, m_typedLen).c_str());
}

void Typewriter::speakEnd()
{
    // Stops the typing timer, or a pending close, and must precede scheduleOnce below, which it
    // would otherwise cancel.
    unscheduleAllSelectors();
    if (!m_isSpeaking) {
        speakOverCallBack();
        return;
    }
    m_isSpeaking = false;
    m_label->setString(m_content.c_str());
    scheduleOnce(schedule_selector(Typewriter::speakOverCallBack), kCloseDelay);
}

void Typewriter::speakOverCallBack(float)
{
    // A tap and the close timer can both lead here; the flag lets the first one through and turns
    // later calls away.
    if (m_closed) return;
    m_closed = true;
    unscheduleAllSelectors();
    // The next line may make a new bubble under the same tag: this one
    // leaves its host before the news goes out.
    retain();
    removeFromParentAndCleanup(true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("Typewriter");
    // Balances the retain above, which kept the bubble alive after its host let go; it may be
    // destroyed here, so no member may be touched afterwards.
    release();
}
