#ifndef CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXPANEL_H
#define CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXPANEL_H

#include <string>

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class MessageBox;
class MessageBoxCallBack;

// The full-window modal layer under a message box: swallows every touch at
// -44000, so only the box menus (-44001) are asked before it. Holds its box
// (retained) until it leaves the scene.
class MessageBoxPanel : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -44000;

    MessageBoxPanel() = default;
    ~MessageBoxPanel() override;

    static MessageBoxPanel* create();
    bool init() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // Borrowed; null before setMsg or when the layout could not be read.
    virtual MessageBox* getMessageBox();
    virtual void setMessageBox(MessageBox* box);
    // Makes sure the panel holds a box (a prepared one, else the layout
    // "MessageBox"), then fills it. Without a box nothing is shown.
    virtual void setMsg(const char* text, int type, MessageBoxCallBack* callback, bool showBackground,
                        bool showClose);
    virtual void setSpecialMsg(const char* text, const char* specialText, int type, MessageBoxCallBack* callback,
                               bool showBackground, bool showClose);
    void setMsgLabel(const std::string& title, const std::string& confirmCaption, const std::string& cancelCaption);

private:
    bool ensureBox();

    MessageBox* m_box = nullptr;
};

#endif
