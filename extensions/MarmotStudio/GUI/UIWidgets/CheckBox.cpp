/*
 * Shows a two-state box made of five stacked sprites: a normal, a pressed and a disabled box, plus
 * a normal and a disabled cross. The press-state handlers choose what is visible from the widget's
 * state and m_isSelected. A touch that ends while the box has focus flips m_isSelected and then
 * tells the registered listener, whereas setting the state from code tells nobody. The normal box
 * image sets the natural size; the other sprites follow it or are scaled to the widget's size.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/CheckBox.h"

#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace marmot {
namespace ui {

// m_isSelected starts as true on purpose: setSelectedState returns early when nothing changes, so
// init's call with false would otherwise never hide the cross.
CheckBox::CheckBox()
    : m_backGroundBoxRenderer(nullptr),
      m_backGroundSelectedBoxRenderer(nullptr),
      m_frontCrossRenderer(nullptr),
      m_backGroundBoxDisabledRenderer(nullptr),
      m_frontCrossDisabledRenderer(nullptr),
      m_isSelected(true),
      m_checkBoxEventListener(nullptr),
      m_checkBoxEventSelector(nullptr),
      m_backGroundTexType(kTextureLocalFile),
      m_backGroundSelectedTexType(kTextureLocalFile),
      m_frontCrossTexType(kTextureLocalFile),
      m_backGroundDisabledTexType(kTextureLocalFile),
      m_frontCrossDisabledTexType(kTextureLocalFile)
{
}

// The listener was never retained, so its pointer is only cleared, not released.
CheckBox::~CheckBox()
{
    m_checkBoxEventListener = nullptr;
    m_checkBoxEventSelector = nullptr;
}

CheckBox* CheckBox::create()
{
    CheckBox* widget = new CheckBox();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* CheckBox::createInstance() { return create(); }

extension::ObjectFactory::TInfo CheckBox::Type("CheckBox", &CheckBox::createInstance);

bool CheckBox::init()
{
    if (!Widget::init()) return false;
    // Needs the cross sprite to exist, so it must come after Widget::init, during which the
    // renderers are built.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

// All five share one z order, so the order of adding them places each cross above its box; keep
// the boxes ahead of their crosses. MMNode's addChild is called by name to add the sprites as
// plain nodes, not as child widgets.
void CheckBox::initRenderer()
{
    m_backGroundBoxRenderer = MMSprite::create();
    m_backGroundSelectedBoxRenderer = MMSprite::create();
    m_frontCrossRenderer = MMSprite::create();
    m_backGroundBoxDisabledRenderer = MMSprite::create();
    m_frontCrossDisabledRenderer = MMSprite::create();
    MMNode::addChild(m_backGroundBoxRenderer, -1, -1);
    MMNode::addChild(m_backGroundSelectedBoxRenderer, -1, -1);
    MMNode::addChild(m_frontCrossRenderer, -1, -1);
    MMNode::addChild(m_backGroundBoxDisabledRenderer, -1, -1);
    MMNode::addChild(m_frontCrossDisabledRenderer, -1, -1);
}

void CheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                            const char* backGroundDisabled, const char* frontCrossDisabled, TextureResType texType)
{
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// Shared first step of the five loads. A null or empty name returns false before anything is
// stored, and the caller then leaves its sprite untouched. Otherwise name and type are remembered,
// which is what lets copySpecialProperties load the same images into a clone.
bool CheckBox::loadInto(MMSprite* renderer, std::string& storedName, TextureResType& storedType,
                        const char* fileName, TextureResType texType)
{
    if (!fileName || fileName[0] == '\0') return false;
    storedName = fileName;
    storedType = texType;
    loadTextureInto(renderer, false, fileName, texType);
    return true;
}

// With m_ignoreSize the sprite stays at its image size, and adoptSize makes that size the
// widget's; only the normal box passes true. For example, a 48 by 48 box sets m_size to 48 by 48,
// and a 30 by 30 cross then keeps scale 1 without changing it. Without m_ignoreSize the sprite is
// scaled to fill m_size, whatever adoptSize says.
void CheckBox::scaleToSize(MMSprite* renderer, bool adoptSize)
{
    if (m_ignoreSize) {
        renderer->setScale(1.0f);
        if (adoptSize) m_size = renderer->getContentSize();
        return;
    }
    scaleToFill(renderer, renderer->getContentSize(), m_size);
}

// The fit comes first because it may change m_size, on which the anchor update and later fits of
// the other sprites depend.
void CheckBox::loadTextureBackGround(const char* backGround, TextureResType texType)
{
    if (!loadInto(m_backGroundBoxRenderer, m_backGroundFileName, m_backGroundTexType, backGround, texType)) return;
    scaleToSize(m_backGroundBoxRenderer, true);
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_backGroundBoxRenderer);
}

// Fitted without adopting its size, so a pressed image of other dimensions cannot resize the
// widget.
void CheckBox::loadTextureBackGroundSelected(const char* backGroundSelected, TextureResType texType)
{
    if (!loadInto(m_backGroundSelectedBoxRenderer, m_backGroundSelectedFileName, m_backGroundSelectedTexType,
                  backGroundSelected, texType))
        return;
    scaleToSize(m_backGroundSelectedBoxRenderer, false);
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_backGroundSelectedBoxRenderer);
}

void CheckBox::loadTextureFrontCross(const char* cross, TextureResType texType)
{
    if (!loadInto(m_frontCrossRenderer, m_frontCrossFileName, m_frontCrossTexType, cross, texType)) return;
    scaleToSize(m_frontCrossRenderer, false);
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_frontCrossRenderer);
}

void CheckBox::loadTextureBackGroundDisabled(const char* backGroundDisabled, TextureResType texType)
{
    if (!loadInto(m_backGroundBoxDisabledRenderer, m_backGroundDisabledFileName, m_backGroundDisabledTexType,
                  backGroundDisabled, texType))
        return;
    scaleToSize(m_backGroundBoxDisabledRenderer, false);
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_backGroundBoxDisabledRenderer);
}

void CheckBox::loadTextureFrontCrossDisabled(const char* frontCrossDisabled, TextureResType texType)
{
    if (!loadInto(m_frontCrossDisabledRenderer, m_frontCrossDisabledFileName, m_frontCrossDisabledTexType,
                  frontCrossDisabled, texType))
        return;
    scaleToSize(m_frontCrossDisabledRenderer, false);
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_frontCrossDisabledRenderer);
}

// The toggle needs m_focus, so it has to be read before setFocused clears it. Without focus
// nothing flips and no select event is sent, yet the parent is still told that the touch ended.
void CheckBox::onTouchEnded(MMTouch* touch, MMEvent* event)
{
    m_touchEndPos = touch->getLocation();
    if (m_focus) {
        // The release event goes out before the flip, so its receivers still find the old state.
        // The select event goes out after it: an unselected box becomes selected, shows its cross
        // and then reports kCheckBoxSelected. The box is still used after these callbacks return,
        // so a listener must not destroy it during the call.
        releaseUpEvent();
        if (m_isSelected) {
            setSelectedState(false);
            unSelectedEvent();
        } else {
            setSelectedState(true);
            selectedEvent();
        }
    }
    setFocused(false);
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(2, this, m_touchEndPos);
}

// Hides both disabled sprites as well, so it can follow either of the other states. The cross is
// worked out again from m_isSelected.
void CheckBox::onPressStateChangedToNormal()
{
    m_backGroundBoxRenderer->setVisible(true);
    m_backGroundSelectedBoxRenderer->setVisible(false);
    m_backGroundBoxDisabledRenderer->setVisible(false);
    m_frontCrossDisabledRenderer->setVisible(false);
    m_frontCrossRenderer->setVisible(m_isSelected);
}

// The normal cross is left as it was, so a selected box keeps its cross over the pressed image;
// the flip comes only when the touch ends.
void CheckBox::onPressStateChangedToPressed()
{
    m_backGroundBoxRenderer->setVisible(false);
    m_backGroundSelectedBoxRenderer->setVisible(true);
    m_backGroundBoxDisabledRenderer->setVisible(false);
    m_frontCrossDisabledRenderer->setVisible(false);
}

// A selected box exchanges its normal cross for the disabled one.
void CheckBox::onPressStateChangedToDisabled()
{
    m_backGroundBoxRenderer->setVisible(false);
    m_backGroundSelectedBoxRenderer->setVisible(false);
    m_backGroundBoxDisabledRenderer->setVisible(true);
    m_frontCrossRenderer->setVisible(false);
    if (m_isSelected) m_frontCrossDisabledRenderer->setVisible(true);
}

// Does nothing when the state is already as asked. It changes only the flag and the normal cross
// and sends no event, so code can set the state without triggering the listener.
void CheckBox::setSelectedState(bool selected)
{
    if (selected == m_isSelected) return;
    m_isSelected = selected;
    m_frontCrossRenderer->setVisible(m_isSelected);
}

// Replaces any earlier listener; there is room for one. The target is kept as a bare pointer
// without a retain, so it must outlive the box or be removed by passing null. Both target and
// selector have to be set before an event is sent.
void CheckBox::setCheckBoxEventListener(MMObject* target, SEL_SelectedStateEvent selector)
{
    m_checkBoxEventListener = target;
    m_checkBoxEventSelector = selector;
}

void CheckBox::selectedEvent()
{
    if (m_checkBoxEventListener && m_checkBoxEventSelector)
        ::marmot::callSelector(m_checkBoxEventListener, m_checkBoxEventSelector, this, kCheckBoxSelected);
}

void CheckBox::unSelectedEvent()
{
    if (m_checkBoxEventListener && m_checkBoxEventSelector)
        ::marmot::callSelector(m_checkBoxEventListener, m_checkBoxEventSelector, this, kCheckBoxUnselected);
}

// The sprites overlap only while they share one anchor, so all five are moved together, hidden
// ones included.
void CheckBox::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    m_backGroundBoxRenderer->setAnchorPoint(pt);
    m_backGroundSelectedBoxRenderer->setAnchorPoint(pt);
    m_frontCrossRenderer->setAnchorPoint(pt);
    m_backGroundBoxDisabledRenderer->setAnchorPoint(pt);
    m_frontCrossDisabledRenderer->setAnchorPoint(pt);
}

// With m_ignoreSize set, the first fit puts the normal box's image size back into m_size, so a
// size given from outside does not last in that mode.
void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    scaleToSize(m_backGroundBoxRenderer, true);
    scaleToSize(m_backGroundSelectedBoxRenderer, false);
    scaleToSize(m_frontCrossRenderer, false);
    scaleToSize(m_backGroundBoxDisabledRenderer, false);
    scaleToSize(m_frontCrossDisabledRenderer, false);
}

// Gives the unscaled size of the normal box image, which differs from m_size once the widget has
// been given a size of its own.
const MMSize& CheckBox::getContentSize() const { return m_backGroundBoxRenderer->getContentSize(); }

// Returns the normal box in every state, even while it is hidden behind the pressed or disabled
// look.
MMNode* CheckBox::getVirtualRenderer() { return m_backGroundBoxRenderer; }

// Hidden sprites are flipped too, so the state handlers only have to change visibility.
void CheckBox::updateFlippedX()
{
    m_backGroundBoxRenderer->setFlipX(m_flippedX);
    m_backGroundSelectedBoxRenderer->setFlipX(m_flippedX);
    m_frontCrossRenderer->setFlipX(m_flippedX);
    m_backGroundBoxDisabledRenderer->setFlipX(m_flippedX);
    m_frontCrossDisabledRenderer->setFlipX(m_flippedX);
}

void CheckBox::updateFlippedY()
{
    m_backGroundBoxRenderer->setFlipY(m_flippedY);
    m_backGroundSelectedBoxRenderer->setFlipY(m_flippedY);
    m_frontCrossRenderer->setFlipY(m_flippedY);
    m_backGroundBoxDisabledRenderer->setFlipY(m_flippedY);
    m_frontCrossDisabledRenderer->setFlipY(m_flippedY);
}

void CheckBox::updateTextureColor()
{
    updateColorToRenderer(m_backGroundBoxRenderer);
    updateColorToRenderer(m_backGroundSelectedBoxRenderer);
    updateColorToRenderer(m_frontCrossRenderer);
    updateColorToRenderer(m_backGroundBoxDisabledRenderer);
    updateColorToRenderer(m_frontCrossDisabledRenderer);
}

void CheckBox::updateTextureOpacity()
{
    updateOpacityToRenderer(m_backGroundBoxRenderer);
    updateOpacityToRenderer(m_backGroundSelectedBoxRenderer);
    updateOpacityToRenderer(m_frontCrossRenderer);
    updateOpacityToRenderer(m_backGroundBoxDisabledRenderer);
    updateOpacityToRenderer(m_frontCrossDisabledRenderer);
}

// Reaches all five sprites, while each load recolours just the one it filled.
void CheckBox::updateTextureRGBA()
{
    updateRGBAToRenderer(m_backGroundBoxRenderer);
    updateRGBAToRenderer(m_backGroundSelectedBoxRenderer);
    updateRGBAToRenderer(m_frontCrossRenderer);
    updateRGBAToRenderer(m_backGroundBoxDisabledRenderer);
    updateRGBAToRenderer(m_frontCrossDisabledRenderer);
}

std::string CheckBox::getDescription() const { return "CheckBox"; }

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

// Loads the source's images by their remembered names, skipping states that have none, and ignores
// a widget that is not a check box. The listener is not copied here, so a clone needs its own.
void CheckBox::copySpecialProperties(Widget* widget)
{
    CheckBox* checkBox = dynamic_cast<CheckBox*>(widget);
    if (!checkBox) return;
    loadTextureBackGround(checkBox->m_backGroundFileName.c_str(), checkBox->m_backGroundTexType);
    loadTextureBackGroundSelected(checkBox->m_backGroundSelectedFileName.c_str(),
                                  checkBox->m_backGroundSelectedTexType);
    loadTextureFrontCross(checkBox->m_frontCrossFileName.c_str(), checkBox->m_frontCrossTexType);
    loadTextureBackGroundDisabled(checkBox->m_backGroundDisabledFileName.c_str(),
                                  checkBox->m_backGroundDisabledTexType);
    loadTextureFrontCrossDisabled(checkBox->m_frontCrossDisabledFileName.c_str(),
                                  checkBox->m_frontCrossDisabledTexType);
    // Sets the state without an event, so making a clone of a selected box does not look like a
    // user's tap.
    setSelectedState(checkBox->m_isSelected);
}

} // namespace ui
} // namespace marmot
