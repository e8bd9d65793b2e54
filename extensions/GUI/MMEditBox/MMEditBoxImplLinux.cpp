/*
 * Switches an edit box between two looks: a text field with the keyboard while typing, and a text
 * or placeholder label the rest of the time. openKeyboard hides the labels, shows the field and
 * gives it the focus; when the field resigns, textFieldShouldEndEditing stores the text through
 * the box and onEndEditing swaps the labels back in. The field holds the real text and the labels
 * are derived from it. initWithSize has to come first, because much of the rest uses the field and
 * labels without a null test.
 */
#include "extensions/GUI/MMEditBox/MMEditBoxImplLinux.h"

#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/linux/MMEGLView.h"

namespace marmot {
namespace extension {

namespace {

// The labels and the field's drawing sit above the button's own children.
const int kLabelZOrder = 9999;
const int kFieldZOrder = 10000;

MMEGLView* glView()
{
    return MMDirector::sharedDirector()->getOpenGLView();
}

// Design-to-view scales and points-to-pixels; 1 without a view.
void viewScales(float& scaleX, float& scaleY, float& contentScale)
{
    // Callers divide by contentScale, so zero and negative values from the view are passed over
    // and leave the 1 in place.
    scaleX = scaleY = contentScale = 1.0f;
    if (MMEGLView* view = glView()) {
        if (view->getScaleX() > 0)
            scaleX = view->getScaleX();
        if (view->getScaleY() > 0)
            scaleY = view->getScaleY();
        if (view->getContentScaleFactor() > 0)
            contentScale = view->getContentScaleFactor();
    }
}

} // namespace

// The edit box owns the result and deletes it in its destructor.
MMEditBoxImpl* __createSystemEditBox(MMEditBox* pEditBox)
{
    return new MMEditBoxImplLinux(pEditBox);
}

MMEditBoxImplLinux::MMEditBoxImplLinux(MMEditBox* pEditText)
    : MMEditBoxImpl(pEditText)
    , m_pLabel(nullptr)
    , m_pLabelPlaceHolder(nullptr)
    , m_obAnchorPoint(0.5f, 0.5f)
    , m_editState(false)
    , m_nMaxTextLength(-1)
{
}

MMEditBoxImplLinux::~MMEditBoxImplLinux()
{
    // As the field goes, it gives up the keyboard and leaves the view.
    if (m_field) {
        // Without a delegate, resigning no longer calls back into this half while it is being
        // destroyed. The box's children still exist here, because the box deletes its half before
        // its base classes are torn down.
        m_field->setDelegate(nullptr);
        m_field->resignFirstResponder();
        m_field->removeFromView();
        m_field.reset();
    }
}

bool MMEditBoxImplLinux::initWithSize(const MMSize& size)
{
    float sx, sy, cs;
    viewScales(sx, sy, cs);
    // Design units become view points: a 200 x 40 box at scale 1.5 with content scale 2 gives a
    // 150 x 30 frame, and so a first font size of 20 points.
    MMRect frame(0, 0, size.width * sx / cs, size.height * sy / cs);
    m_field.reset(new MMEditBoxNativeField(frame));
    m_field->setDelegate(this);
    m_field->setTextColor(mmc3(255, 255, 255));
    m_field->setFont(std::string(), frame.size.height * 2 / 3);
    // isHidden also tells setText whether the labels are on show, so the field has to start
    // hidden.
    m_field->setHidden(true);
    m_field->setReturnKeyType(kReturnKeyDefault);
    m_editState = false;

    // The labels must exist before setContentSize, which positions them without a null test.
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void MMEditBoxImplLinux::initInactiveLabels(const MMSize& size)
{
    m_pLabel = MMLabelTTF::create("", "", 0);
    if (!m_pLabel)
        m_pLabel = MMLabelTTF::create("", MMEditBoxNativeField::kSystemFontName, 12);
    m_pLabel->setAnchorPoint(MMPoint(0, 0.5f));
    m_pLabel->setColor(mmc3(255, 255, 255));
    // A new box has no text, so the placeholder label is the one that starts visible.
    m_pLabel->setVisible(false);
    // m_pLabel is a plain pointer to a child of the box, so the label must stay attached for as
    // long as this half is used.
    m_pEditBox->addChild(m_pLabel, kLabelZOrder);

    m_pLabelPlaceHolder = MMLabelTTF::create("", "", 0);
    if (!m_pLabelPlaceHolder)
        m_pLabelPlaceHolder = MMLabelTTF::create("", MMEditBoxNativeField::kSystemFontName, 12);
    m_pLabelPlaceHolder->setAnchorPoint(MMPoint(0, 0.5f));
    m_pLabelPlaceHolder->setColor(mmc3(166, 166, 166));
    m_pEditBox->addChild(m_pLabelPlaceHolder, kLabelZOrder);

    // The field has already put its system font in place of the empty name. A height of 40 gives
    // the labels size 26, the fraction being cut off.
    setFont(m_field->getFontName().c_str(), static_cast<int>(size.height * 2 / 3));
}

void MMEditBoxImplLinux::setFont(const char* pFontName, int fontSize)
{
    float sx, sy, cs;
    viewScales(sx, sy, cs);
    // Copied first, because initInactiveLabels passes the field's own font name, which
    // m_field->setFont overwrites.
    std::string name = pFontName ? pFontName : "";
    // The field takes view points while the labels take design units: size 24 at scale 1.5 and
    // content scale 2 is 18 points. The field's refreshDisplay turns that back into 24, so both
    // looks match.
    m_field->setFont(name, fontSize * sx / cs);
    if (m_pLabel) {
        m_pLabel->setFontName(name.c_str());
        m_pLabel->setFontSize(static_cast<float>(fontSize));
    }
    if (m_pLabelPlaceHolder) {
        m_pLabelPlaceHolder->setFontName(name.c_str());
        m_pLabelPlaceHolder->setFontSize(static_cast<float>(fontSize));
    }
}

void MMEditBoxImplLinux::setFontColor(const mmColor3B& color)
{
    m_field->setTextColor(color);
    m_pLabel->setColor(color);
}

void MMEditBoxImplLinux::setPlaceholderFont(const char* pFontName, int fontSize)
{
    // The placeholder is drawn in the text font.
    (void)pFontName;
    (void)fontSize;
}

void MMEditBoxImplLinux::setPlaceholderFontColor(const mmColor3B& color)
{
    m_pLabelPlaceHolder->setColor(color);
}

void MMEditBoxImplLinux::setInputFlag(int inputFlag)
{
    // Each flag changes one trait and leaves the others, so successive calls add up: password
    // followed by capital words keeps both. No flag switches secure entry off again, and unknown
    // values are ignored.
    switch (inputFlag) {
    case kEditBoxInputFlagPassword:
        m_field->setSecureTextEntry(true);
        break;
    case kEditBoxInputFlagSensitive:
        m_field->setAutocorrectionType(kAutocorrectionNo);
        break;
    case kEditBoxInputFlagInitialCapsWord:
        m_field->setAutocapitalizationType(kAutocapitalizationWords);
        break;
    case kEditBoxInputFlagInitialCapsSentence:
        m_field->setAutocapitalizationType(kAutocapitalizationSentences);
        break;
    case kEditBoxInputFlagInitialCapsAllCharacters:
        m_field->setAutocapitalizationType(kAutocapitalizationAllCharacters);
        break;
    default:
        break;
    }
}

// Only typed changes are checked against the limit, in shouldChangeCharacters; setText does not
// apply it.
void MMEditBoxImplLinux::setMaxLength(int maxLength) { m_nMaxTextLength = maxLength; }

int MMEditBoxImplLinux::getMaxLength() { return m_nMaxTextLength; }

void MMEditBoxImplLinux::setReturnType(int returnType)
{
    switch (returnType) {
    case kKeyboardReturnTypeDone:
        m_field->setReturnKeyType(kReturnKeyDone);
        break;
    case kKeyboardReturnTypeSend:
        m_field->setReturnKeyType(kReturnKeySend);
        break;
    case kKeyboardReturnTypeSearch:
        m_field->setReturnKeyType(kReturnKeySearch);
        break;
    case kKeyboardReturnTypeGo:
        m_field->setReturnKeyType(kReturnKeyGo);
        break;
    default:
        m_field->setReturnKeyType(kReturnKeyDefault);
        break;
    }
}

void MMEditBoxImplLinux::setText(const char* pText)
{
    // The pointer may come from getText and so point into the string that m_field->setText
    // replaces; the copy stays valid.
    std::string text = pText ? pText : "";
    m_field->setText(text);
    // During editing the labels have to stay out of sight; onEndEditing brings them up to date
    // later.
    if (m_field->isHidden()) {
        setInactiveText(text.c_str());
        bool any = !text.empty();
        m_pLabel->setVisible(any);
        m_pLabelPlaceHolder->setVisible(!any);
    }
}

const char* MMEditBoxImplLinux::getText()
{
    return m_field->getText().c_str();
}

void MMEditBoxImplLinux::setPlaceHolder(const char* pText)
{
    m_field->setPlaceholder(pText ? pText : "");
    m_pLabelPlaceHolder->setString(pText ? pText : "");
}

void MMEditBoxImplLinux::setInactiveText(const char* pText)
{
    std::string text = pText ? pText : "";
    if (m_field->isSecureTextEntry()) {
        // One dot per byte of the text.
        std::string dots;
        for (size_t i = 0; i < text.size(); ++i)
            dots += "\xE2\x97\x8F";
        m_pLabel->setString(dots.c_str());
    } else {
        m_pLabel->setString(m_field->getText().c_str());
    }
    // Only the left part of a text wider than the box is shown.
    float maxWidth = m_pEditBox->getContentSize().width - 10;
    MMRect clippedRect = m_pLabel->getTextureRect();
    if (clippedRect.size.width > maxWidth) {
        clippedRect.size.width = maxWidth > 0 ? maxWidth : 0;
        m_pLabel->setTextureRect(clippedRect);
    }
}

void MMEditBoxImplLinux::setContentSize(const MMSize& size)
{
    m_tContentSize = size;
    m_pLabel->setPosition(MMPoint(5, size.height / 2));
    m_pLabelPlaceHolder->setPosition(MMPoint(5, size.height / 2));
    float sx, sy, cs;
    viewScales(sx, sy, cs);
    // Only the size changes here; the origin belongs to adjustTextFieldPosition.
    MMRect frame = m_field->getFrame();
    frame.size = MMSize(size.width * sx / cs, size.height * sy / cs);
    m_field->setFrame(frame);
}

void MMEditBoxImplLinux::adjustTextFieldPosition()
{
    MMSize contentSize = m_pEditBox->getContentSize();
    MMRect rect(0, 0, contentSize.width, contentSize.height);
    rect = MMRectApplyAffineTransform(rect, m_pEditBox->nodeToWorldTransform());
    // The top left corner, since the field's frame is measured downwards from the top of the view
    // while the scene's y axis points up.
    MMPoint designCoord(rect.origin.x, rect.origin.y + rect.size.height);

    float sx, sy, cs;
    viewScales(sx, sy, cs);
    MMEGLView* view = glView();
    MMRect viewport = view ? view->getViewPortRect() : MMRect();
    int height = view ? view->getHeight() : 0;
    // With a corner at (100, 90), scale 1.5, a viewport at 0, a view 960 high and content scale 2,
    // x is 150 / 2 = 75 and y is (960 - 135) / 2 = 412.5.
    MMPoint screen((designCoord.x * sx + viewport.origin.x) / cs,
                   (height - (designCoord.y * sy + viewport.origin.y)) / cs);
    MMRect frame = m_field->getFrame();
    frame.origin = screen;
    m_field->setFrame(frame);
}

void MMEditBoxImplLinux::setPosition(const MMPoint& pos)
{
    m_obPosition = pos;
    adjustTextFieldPosition();
}

void MMEditBoxImplLinux::setAnchorPoint(const MMPoint& anchorPoint)
{
    m_obAnchorPoint = anchorPoint;
    // The position itself is unchanged, but the new anchor shifts the box's transform, so the
    // frame has to be worked out again.
    setPosition(m_obPosition);
}

void MMEditBoxImplLinux::setVisible(bool visible)
{
    (void)visible;
}

void MMEditBoxImplLinux::visit() {}

void MMEditBoxImplLinux::onEnter()
{
    // Earlier positions may have been computed before the box had its ancestors, whose transforms
    // count as well.
    adjustTextFieldPosition();
    setInactiveText(m_field->getText().c_str());
}

void MMEditBoxImplLinux::openKeyboard()
{
    m_pLabel->setVisible(false);
    m_pLabelPlaceHolder->setVisible(false);
    m_field->setHidden(false);
    // The field needs its host before it takes the focus: without one it draws nothing and counts
    // every touch as outside.
    m_field->addToView(m_pEditBox, kFieldZOrder);
    m_field->becomeFirstResponder();
}

void MMEditBoxImplLinux::closeKeyboard()
{
    // Resigning first stores the text and restores the labels. If the editing ended some other
    // way, the field is merely hidden, and the next call takes it out of the box.
    m_field->resignFirstResponder();
    m_field->removeFromView();
}

void MMEditBoxImplLinux::onEndEditing()
{
    // Hidden before anything else, so that a later setText updates the labels again.
    m_field->setHidden(true);
    const std::string& text = m_field->getText();
    if (!text.empty()) {
        m_pLabel->setVisible(true);
        m_pLabelPlaceHolder->setVisible(false);
        setInactiveText(text.c_str());
    } else {
        m_pLabel->setVisible(false);
        m_pLabelPlaceHolder->setVisible(true);
    }
}

void MMEditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // A rise is meant for the box being edited, as other boxes may get the same notification. A
    // negative distance passes regardless, because m_editState is already false when the keyboard
    // goes down.
    if (m_editState || distance < 0) {
        if (MMEGLView* view = glView())
            view->doAnimationWhenKeyboardMove(duration, distance);
    }
}

bool MMEditBoxImplLinux::textFieldShouldBeginEditing(MMEditBoxNativeField* field)
{
    (void)field;
    // Set before the notification is repeated below, since doAnimationWhenKeyboardMove ignores a
    // rise without it.
    m_editState = true;
    // The keyboard is already up for another box: its show notification is
    // sent again so this box can move the view.
    MMEGLView* view = glView();
    if (view && view->isKeyboardShown())
        view->doAnimationWhenAnotherEditBeClicked();
    return true;
}

bool MMEditBoxImplLinux::textFieldShouldEndEditing(MMEditBoxNativeField* field)
{
    (void)field;
    m_editState = false;
    // Copied because the box hands the text back to setText here, which assigns to the field's
    // string. The field is not hidden yet, so that call leaves the labels to onEndEditing.
    std::string text = m_field->getText();
    m_pEditBox->setText(text.c_str());
    onEndEditing();
    return true;
}

bool MMEditBoxImplLinux::textFieldShouldReturn(MMEditBoxNativeField* field)
{
    // The return key ends the editing, which runs textFieldShouldEndEditing before this method
    // returns.
    if (field == m_field.get())
        field->resignFirstResponder();
    return false;
}

bool MMEditBoxImplLinux::shouldChangeCharacters(MMEditBoxNativeField* field, int rangeStart, int rangeLength,
                                                const std::string& replacement)
{
    (void)rangeStart;
    // A negative limit means none, and the change passes without being measured.
    if (m_nMaxTextLength < 0)
        return true;
    if (!m_editState)
        return false;
    int oldLength = MMEditBoxNativeField::utf16Length(field->getText());
    // Counted in UTF-16 units, and refused as a whole instead of being cut: with a limit of 10,
    // adding 6 units to a text of 5 gives 11, so nothing is inserted.
    int newLength = oldLength - rangeLength + MMEditBoxNativeField::utf16Length(replacement);
    return newLength <= m_nMaxTextLength;
}

} // namespace extension
} // namespace marmot
