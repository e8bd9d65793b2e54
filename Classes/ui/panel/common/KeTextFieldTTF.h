#ifndef CLASSES_UI_PANEL_COMMON_KETEXTFIELDTTF_H
#define CLASSES_UI_PANEL_COMMON_KETEXTFIELDTTF_H

#include <string>

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/text_input_node/MMTextFieldTTF.h"

namespace marmot {
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// The input of longer messages (the mail body): a nine-slice frame and a text
// field with a fixed placeholder whose text never exceeds maxLength bytes of
// UTF-8. The keyboard opens on creation and again after every tap inside.
class KeTextFieldTTF : public marmot::MMLayer, public marmot::MMTextFieldDelegate {
public:
    KeTextFieldTTF() = default;
    ~KeTextFieldTTF() override;

    // Autoreleased; null when the layer cannot initialise.
    static KeTextFieldTTF* create(marmot::MMSize size, const char* backgroundFile);
    bool initWithData(marmot::MMSize size, const char* backgroundFile);
    void setKeSize(marmot::MMSize size);
    bool init() override;
    // Leaving the stage closes the keyboard the box holds; coming back
    // (a popup that re-adds it to take a new touch priority) opens it again.
    void onEnter() override;
    void onExit() override;

    void registerWithTouchDispatcher() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    bool isTouchInRect(marmot::MMTouch* touch);
    marmot::MMRect getRect();

    bool onTextFieldAttachWithIME(marmot::MMTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(marmot::MMTextFieldTTF* sender) override;
    // Takes what fits of an insertion: control characters dropped, whole
    // UTF-8 characters only, never past maxLength bytes.
    bool onTextFieldInsertText(marmot::MMTextFieldTTF* sender, const char* text, int length) override;
    bool onTextFieldDeleteBackward(marmot::MMTextFieldTTF* sender, const char* text, int length) override;

    void setText(const char* text);
    std::string getText();

    marmot::MMTextFieldTTF* getTextField() { return m_textField; }

    // Limit of the text in bytes; owners assign it directly.
    int maxLength = 200;

private:
    marmot::MMTextFieldTTF* m_textField = nullptr;
    marmot::extension::MMScale9Sprite* m_background = nullptr;
    std::string m_text;
    marmot::MMSize m_size;
    bool m_reattachOnEnter = false;
};

#endif
