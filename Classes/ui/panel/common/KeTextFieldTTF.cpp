/*
 * Builds a tappable text box from a frame and a text field, and filters what the keyboard types
 * into it. The size must be stored before init runs, because init lays out the field from it.
 * Afterwards the box acts as delegate of its own field: a tap that begins inside attaches the
 * keyboard, and insertions pass through onTextFieldInsertText, which can let them through, trim
 * them or block them. The field holds the real text, while m_text is a copy refreshed from it when
 * text is inserted or read.
 */
#include "Classes/ui/panel/common/KeTextFieldTTF.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMPoint;
using marmot::MMSize;

namespace {

// Bytes of the UTF-8 character that starts with `lead` (a stray byte counts as one).
size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A continuation byte such as 0x80 matches none of the patterns above and counts as one byte,
    // so the loop in fitting still moves forward on malformed text.
    return 1;
}

// The text without control characters, cut to whole characters within `room` bytes.
std::string fitting(const std::string& text, size_t room)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = sequenceLength(lead);
        if (i + length > text.size()) break;  // a cut-off character
        if (lead < 0x20 || lead == 0x7F) {
            i += length;
            continue;
        }
        // Stopping here, instead of skipping on to a shorter character, keeps the result a prefix
        // of the filtered text. With room 4, "a你好" gives "a你": 1 + 3 bytes fit, and the next 3
        // would make 7.
        if (out.size() + length > room) break;
        out.append(text, i, length);
        i += length;
    }
    return out;
}

}  // namespace

KeTextFieldTTF::~KeTextFieldTTF() = default;

KeTextFieldTTF* KeTextFieldTTF::create(MMSize size, const char* backgroundFile)
{
    auto* field = new KeTextFieldTTF();
    if (!field->initWithData(size, backgroundFile)) {
        delete field;
        return nullptr;
    }
    // The autorelease pool now owns the only reference, so the caller has to add the box to a
    // parent or retain it.
    field->autorelease();
    return field;
}

bool KeTextFieldTTF::initWithData(MMSize size, const char* backgroundFile)
{
    // Must come before init, which computes the field's dimensions from m_size.
    setKeSize(size);
    if (!init()) return false;
    // init has just set the content size to the whole window. Without this line getRect would span
    // the window and taps far from the box would open the keyboard.
    setContentSize(size);
    m_background = marmot::extension::MMScale9Sprite::create(backgroundFile);
    if (m_background == nullptr) {
        marmot::MMLog("KeTextFieldTTF: background %s is missing", backgroundFile != nullptr ? backgroundFile : "");
        // An empty sprite stands in for the missing picture, so the calls below have an object to
        // work on and the box stays usable without a frame.
        m_background = marmot::extension::MMScale9Sprite::create();
    }
    m_background->setPreferredSize(size);
    m_background->setPosition(MMPoint(0, 20));
    addChild(m_background, 0);
    return true;
}

void KeTextFieldTTF::setKeSize(MMSize size)
{
    m_size = size;
}

bool KeTextFieldTTF::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    setTouchPriority(0);
    setContentSize(marmot::MMDirector::sharedDirector()->getWinSize());
    m_textField = marmot::MMTextFieldTTF::textFieldWithPlaceHolder(
        "请输入留言信息", MMSize(m_size.width - 30, m_size.height - 10), marmot::kMMTextAlignmentLeft,
        "Helvetica-Bold", 30);
    m_textField->setPosition(MMPoint(0, 10));
    m_textField->setAnchorPoint(MMPoint(0.5f, 0.5f));
    m_textField->setColor(marmot::mmc3(238, 227, 217));
    m_textField->setFontSize(24);
    m_textField->setDelegate(this);
    m_textField->attachWithIME();
    addChild(m_textField, 1);
    return true;
}

void KeTextFieldTTF::onEnter()
{
    MMLayer::onEnter();
    if (m_reattachOnEnter && m_textField) m_textField->attachWithIME();
    m_reattachOnEnter = false;
}

void KeTextFieldTTF::onExit()
{
    marmot::MMIMEDispatcher* ime = marmot::MMIMEDispatcher::sharedDispatcher();
    // Only a keyboard held by this very field is remembered. If another field has it, leaving the
    // stage neither closes it nor claims it back later.
    m_reattachOnEnter = m_textField && ime->getAttachedDelegate() == m_textField;
    if (m_reattachOnEnter) m_textField->detachWithIME();
    MMLayer::onExit();
}

void KeTextFieldTTF::registerWithTouchDispatcher()
{
    // The last argument makes the box swallow the touches it accepts in mmTouchBegan, so they do
    // not reach delegates further down the order.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool KeTextFieldTTF::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return isTouchInRect(touch);
}

void KeTextFieldTTF::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) {}

void KeTextFieldTTF::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    // The position is not tested again: a touch that began inside opens the keyboard even when it
    // is lifted outside.
    m_textField->attachWithIME();
}

bool KeTextFieldTTF::isTouchInRect(marmot::MMTouch* touch)
{
    // The rectangle is in the parent's space, so the touch is taken there too.
    const MMPoint at = getParent() != nullptr ? getParent()->convertTouchToNodeSpace(touch) : touch->getLocation();
    const bool inside = getRect().containsPoint(at);
    marmot::MMLog(inside ? "contain true" : "contain false");
    return inside;
}

marmot::MMRect KeTextFieldTTF::getRect()
{
    const MMSize size = getContentSize();
    const MMPoint anchor = getAnchorPoint();
    const MMPoint at = getPosition();
    // The anchor shifts the corner away from the position. A 400 x 100 box at (0, 0) with anchor
    // (0.5, 0.5) gives the rectangle from (-200, -50) to (200, 50).
    return marmot::MMRect(at.x - size.width * anchor.x, at.y - size.height * anchor.y, size.width, size.height);
}

bool KeTextFieldTTF::onTextFieldAttachWithIME(marmot::MMTextFieldTTF* sender)
{
    return false;
}

bool KeTextFieldTTF::onTextFieldDetachWithIME(marmot::MMTextFieldTTF* sender)
{
    return false;
}

bool KeTextFieldTTF::onTextFieldInsertText(marmot::MMTextFieldTTF* sender, const char* text, int length)
{
    m_text = sender->getString();
    const size_t current = m_text.size();
    const std::string insertion(text != nullptr ? text : "", length > 0 ? static_cast<size_t>(length) : 0);
    // The return key adds nothing, so it always closes the keyboard.
    if (insertion == "\n") return false;
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    // Text already at or above the limit gives 0, since the unsigned subtraction would otherwise
    // wrap to a huge room.
    const size_t room = current < limit ? limit - current : 0;
    const std::string fit = fitting(insertion, room);
    // False lets the field insert the text itself. This needs an exact match, so a pasted "a\nb"
    // takes the path below even with plenty of room: "ab" is inserted instead.
    if (fit == insertion) {
        marmot::MMLog("可以输入, 当前字符串长度==%d,上限为%d", static_cast<int>(current), maxLength);
        return false;
    }
    marmot::MMLog("禁止输入, 当前字符串长度==%d,上限为%d", static_cast<int>(current), maxLength);
    // What fits goes in as an insertion of its own (which passes here whole).
    if (!fit.empty()) sender->insertText(fit.c_str(), static_cast<int>(fit.size()));
    // True tells the field to drop the original insertion. Returning false after the trimmed part
    // went in would add the text a second time.
    return true;
}

bool KeTextFieldTTF::onTextFieldDeleteBackward(marmot::MMTextFieldTTF* sender, const char* text, int length)
{
    return false;
}

void KeTextFieldTTF::setText(const char* text)
{
    m_text = text != nullptr ? text : "";
    m_textField->setString(m_text.c_str());
}

std::string KeTextFieldTTF::getText()
{
    m_text = m_textField->getString();
    // The message itself stays out of the log.
    marmot::MMLog("发送的留言信息长度==%d", static_cast<int>(m_text.size()));
    return m_text;
}
