/*
 * Joins a button to a platform half: the button supplies background, touches and a place in the
 * scene, while text, colours, limits and geometry are handed on to the half. The half exists only
 * between a successful base init and the destructor, so the forwarding methods test for null. A
 * touch released inside the box opens the keyboard. The keyboard notifications then work out how
 * far the view must move to uncover the box, and the distance is kept for the way back.
 */
#include "extensions/GUI/MMEditBox/MMEditBox.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMEditBox/MMEditBoxImpl.h"
#include "marmot/cocoa/MMAffineTransform.h"

namespace marmot {
namespace extension {

namespace {
// How far below the box the keyboard must stay.
const float kTrackedRectOffset = 4.0f;
}

MMEditBox::MMEditBox()
    : m_pEditBoxImpl(nullptr)
    , m_nFontSize(-1)
    , m_nPlaceholderFontSize(-1)
    , m_fAdjustHeight(0.0f)
{
}

MMEditBox::~MMEditBox()
{
    // Notifications raised while the platform half goes find no half.
    MMEditBoxImpl* impl = m_pEditBoxImpl;
    m_pEditBoxImpl = nullptr;
    delete impl;
}

MMEditBox* MMEditBox::create(const MMSize& size, MMScale9Sprite* pNormal9SpriteBg,
                             MMScale9Sprite* pPressed9SpriteBg, MMScale9Sprite* pDisabled9SpriteBg)
{
    MMEditBox* pRet = new MMEditBox();
    if (pRet->initWithSizeAndBackgroundSprite(size, pNormal9SpriteBg)) {
        if (pPressed9SpriteBg)
            pRet->setBackgroundSpriteForState(pPressed9SpriteBg, MMControlStateHighlighted);
        if (pDisabled9SpriteBg)
            pRet->setBackgroundSpriteForState(pDisabled9SpriteBg, MMControlStateDisabled);
        // The caller gets no reference of its own, so it has to add the box to a parent or retain
        // it.
        pRet->autorelease();
        return pRet;
    }
    // Not autoreleased yet, so it is deleted directly; the destructor copes with a half that was
    // never made.
    delete pRet;
    return nullptr;
}

bool MMEditBox::initWithSizeAndBackgroundSprite(const MMSize& size, MMScale9Sprite* pPressed9SpriteBg)
{
    if (!initWithBackgroundSprite(pPressed9SpriteBg))
        return false;
    // Made after the button's own init, because the Linux half adds its labels to this box as
    // children. If initWithSize fails, the half stays in the member and the destructor frees it.
    m_pEditBoxImpl = __createSystemEditBox(this);
    if (!m_pEditBoxImpl->initWithSize(size))
        return false;
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(MMPoint(0, 0));
    addTargetWithActionForControlEvent(this, cccontrol_selector(MMEditBox::touchDownAction),
                                       MMControlEventTouchUpInside);
    return true;
}

void MMEditBox::touchDownAction(MMObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->openKeyboard();
}

void MMEditBox::setText(const char* pText)
{
    if (pText && m_pEditBoxImpl)
        m_pEditBoxImpl->setText(pText);
}

const char* MMEditBox::getText()
{
    if (m_pEditBoxImpl) {
        // On Linux this points into the field's own string, so callers should copy it before the
        // text changes or the box goes.
        const char* text = m_pEditBoxImpl->getText();
        if (text)
            return text;
    }
    return "";
}

void MMEditBox::setPlaceHolder(const char* pText)
{
    if (pText && m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceHolder(pText);
}

void MMEditBox::setFontName(const char* pFontName)
{
    // The half gets the font once name and size are both known, whichever comes first; -1 marks a
    // size not set yet. Name "Arial" and then size 20 leads to a single setFont("Arial", 20).
    m_strFontName = pFontName ? pFontName : "";
    if (m_pEditBoxImpl && m_nFontSize != -1)
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), m_nFontSize);
}

void MMEditBox::setFontSize(int fontSize)
{
    m_nFontSize = fontSize;
    if (m_pEditBoxImpl && !m_strFontName.empty())
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), m_nFontSize);
}

void MMEditBox::setFontColor(const mmColor3B& color)
{
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setFontColor(color);
}

void MMEditBox::setPlaceholderFontName(const char* pFontName)
{
    m_strPlaceholderFontName = pFontName ? pFontName : "";
}

void MMEditBox::setPlaceholderFontSize(int fontSize)
{
    m_nPlaceholderFontSize = fontSize;
}

void MMEditBox::setPlaceholderFontColor(const mmColor3B& color)
{
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceholderFontColor(color);
}

void MMEditBox::setInputFlag(EditBoxInputFlag inputFlag)
{
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setInputFlag(inputFlag);
}

void MMEditBox::setMaxLength(int maxLength)
{
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setMaxLength(maxLength);
}

int MMEditBox::getMaxLength()
{
    // The Linux half reads a negative limit as none, so a box without a half reports itself as
    // unlimited.
    return m_pEditBoxImpl ? m_pEditBoxImpl->getMaxLength() : -1;
}

void MMEditBox::setReturnType(KeyboardReturnType returnType)
{
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setReturnType(returnType);
}

void MMEditBox::setPosition(const MMPoint& pos)
{
    // The button moves first: the Linux half places its field from the box's node transform, which
    // would still be the old one in the other order.
    MMControlButton::setPosition(pos);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPosition(pos);
}

void MMEditBox::setVisible(bool visible)
{
    MMControlButton::setVisible(visible);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setVisible(visible);
}

void MMEditBox::setContentSize(const MMSize& size)
{
    MMControlButton::setContentSize(size);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setContentSize(size);
}

void MMEditBox::setAnchorPoint(const MMPoint& anchorPoint)
{
    MMControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
}

void MMEditBox::visit()
{
    MMControlButton::visit();
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->visit();
}

void MMEditBox::onEnter()
{
    MMControlButton::onEnter();
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->onEnter();
}

void MMEditBox::onExit()
{
    MMControlButton::onExit();
    // Leaving the scene ends the editing: a field that has the focus resigns, which stores its
    // text and brings the labels back.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->closeKeyboard();
}

void MMEditBox::keyboardWillShow(MMIMEKeyboardNotificationInfo& info)
{
    if (!m_pEditBoxImpl)
        return;
    MMRect rectTracked(0, 0, m_obContentSize.width, m_obContentSize.height);
    rectTracked = MMRectApplyAffineTransform(rectTracked, nodeToWorldTransform());
    rectTracked.origin.y -= kTrackedRectOffset;
    if (!rectTracked.intersectsRect(info.end))
        return;
    // A box whose bottom is at y = 50 is tracked from 46; with a keyboard reaching up to 300 the
    // distance is 300 - 46 = 254, which puts the box 4 above the keyboard.
    m_fAdjustHeight = info.end.getMaxY() - rectTracked.getMinY();
    m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
}

void MMEditBox::keyboardDidShow(MMIMEKeyboardNotificationInfo& info) { (void)info; }

void MMEditBox::keyboardWillHide(MMIMEKeyboardNotificationInfo& info)
{
    // The negated distance undoes the move made on showing, for example -254 after 254.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
}

void MMEditBox::keyboardDidHide(MMIMEKeyboardNotificationInfo& info) { (void)info; }

} // namespace extension
} // namespace marmot
