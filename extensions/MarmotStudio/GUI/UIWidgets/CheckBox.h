/*
 * Declares a check box widget whose state is one selected flag plus five sprite renderers, with a
 * stored file name and resource type beside each renderer. Images arrive through the load methods,
 * one at a time or all five in one call, and the getters report the stored names. Touch and
 * press-state overrides tie the widget into its base class, while one target and selector pair
 * receives selection events. The renderer pointers handed out stay the widget's own, so callers
 * should not release them.
 */
#pragma once
// A box with a check mark that toggles when a touch ends inside it. Five
// images: the box (normal, pressed, disabled) and the cross (normal, disabled).
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {

// Pointers are all this header needs of the sprite type, so a forward declaration keeps the sprite
// header out of every file that includes this one.
class MMSprite;

namespace ui {

// Passed as the second argument of the event handler, so one handler can serve both directions of
// the toggle.
enum CheckBoxEventType {
    kCheckBoxSelected = 0,
    kCheckBoxUnselected = 1,
};

// A pointer to a member function of MMObject, so the listening class has to derive from MMObject.
typedef void (MMObject::*SEL_SelectedStateEvent)(MMObject*, CheckBoxEventType);
// The C-style cast turns a derived class's method into the MMObject member pointer that the
// listener setter takes. It also silences signature checks, so the handler must take exactly
// (MMObject*, CheckBoxEventType).
#define checkboxselectedeventselector(_SELECTOR) (::marmot::ui::SEL_SelectedStateEvent)(&_SELECTOR)

class CheckBox : public Widget {
public:
    CheckBox();
    ~CheckBox() override;

    // New, initialised (unselected, touch-enabled), autoreleased; null when init fails.
    static CheckBox* create();
    // The object factory's creator, registered under "CheckBox".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;

    // The order is box, pressed box, cross, disabled box, disabled cross. The single texType
    // covers all five names, so images from mixed sources have to be loaded with the separate
    // methods below.
    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* frontCrossDisabled,
                      TextureResType texType = kTextureLocalFile);
    // Null or empty names are ignored.
    void loadTextureBackGround(const char* backGround, TextureResType texType = kTextureLocalFile);
    void loadTextureBackGroundSelected(const char* backGroundSelected, TextureResType texType = kTextureLocalFile);
    void loadTextureFrontCross(const char* cross, TextureResType texType = kTextureLocalFile);
    void loadTextureBackGroundDisabled(const char* backGroundDisabled, TextureResType texType = kTextureLocalFile);
    void loadTextureFrontCrossDisabled(const char* frontCrossDisabled, TextureResType texType = kTextureLocalFile);

    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_isSelected; }
    // The image names and types as last loaded.
    const std::string& getBackGroundFileName() const { return m_backGroundFileName; }
    const std::string& getBackGroundSelectedFileName() const { return m_backGroundSelectedFileName; }
    const std::string& getFrontCrossFileName() const { return m_frontCrossFileName; }
    const std::string& getBackGroundDisabledFileName() const { return m_backGroundDisabledFileName; }
    const std::string& getFrontCrossDisabledFileName() const { return m_frontCrossDisabledFileName; }
    TextureResType getBackGroundTextureType() const { return m_backGroundTexType; }
    // The target is not retained: clear it (null) before it goes.
    void setCheckBoxEventListener(MMObject* target, SEL_SelectedStateEvent selector);

    // A touch that ends inside toggles the box.
    void onTouchEnded(MMTouch* touch, MMEvent* event) override;
    void setAnchorPoint(const MMPoint& pt) override;
    // The box image's size.
    const MMSize& getContentSize() const override;
    MMNode* getVirtualRenderer() override;
    std::string getDescription() const override;

    // Renderers, for tests; borrowed.
    MMSprite* getBackGroundRenderer() const { return m_backGroundBoxRenderer; }
    MMSprite* getBackGroundSelectedRenderer() const { return m_backGroundSelectedBoxRenderer; }
    MMSprite* getFrontCrossRenderer() const { return m_frontCrossRenderer; }
    MMSprite* getBackGroundDisabledRenderer() const { return m_backGroundBoxDisabledRenderer; }
    MMSprite* getFrontCrossDisabledRenderer() const { return m_frontCrossDisabledRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    // The model arrives as a plain Widget, so the fields declared here can be reached only after a
    // cast to CheckBox.
    void copySpecialProperties(Widget* model) override;

    void selectedEvent();
    void unSelectedEvent();
    // The name and type are taken by non-const reference, so one helper can serve any of the five
    // images. Pass the two fields that belong to the given renderer, or the getters would report
    // another image's file.
    bool loadInto(MMSprite* renderer, std::string& storedName, TextureResType& storedType, const char* fileName,
                  TextureResType texType);
    void scaleToSize(MMSprite* renderer, bool adoptSize);

    MMSprite* m_backGroundBoxRenderer;
    MMSprite* m_backGroundSelectedBoxRenderer;
    MMSprite* m_frontCrossRenderer;
    MMSprite* m_backGroundBoxDisabledRenderer;
    MMSprite* m_frontCrossDisabledRenderer;
    bool m_isSelected;
    // Target and selector form a pair: the selector is a member pointer and can be called only on
    // a live object of the class it came from.
    MMObject* m_checkBoxEventListener;
    SEL_SelectedStateEvent m_checkBoxEventSelector;
    // One type is kept per image because each load method takes its own texType, so the five
    // images need not come from the same kind of source.
    TextureResType m_backGroundTexType;
    TextureResType m_backGroundSelectedTexType;
    TextureResType m_frontCrossTexType;
    TextureResType m_backGroundDisabledTexType;
    TextureResType m_frontCrossDisabledTexType;
    std::string m_backGroundFileName;
    std::string m_backGroundSelectedFileName;
    std::string m_frontCrossFileName;
    std::string m_backGroundDisabledFileName;
    std::string m_frontCrossDisabledFileName;
};

} // namespace ui
} // namespace marmot
