#ifndef CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXMANAGER_H
#define CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXMANAGER_H

#include <string>

#include "Classes/framework/Singleton.h"

class MessageBox;
class MessageBoxCallBack;
class MessageBoxPanel;

// The one front end of modal message boxes and toasts
// (Singleton<MessageBoxManager>). Each box is a new panel on the running
// scene (z-order 44000, tag 100868); a second box stacks over the first and
// both stay answerable. Showing a box hides both loading indicators; a toast
// hides only the local one. Main thread only.
class MessageBoxManager {
public:
    static constexpr int kPanelTag = 100868;
    static constexpr int kPanelZOrder = 44000;

    MessageBoxManager() = default;
    virtual ~MessageBoxManager();

    // A new box: type -1 no buttons, 0 one button (answers Close), other values
    // two (OK / Cancel). The callback is held weakly and may be null. The
    // panel is borrowed (the scene owns it); null when there is no running
    // scene or the box layout cannot be read.
    MessageBoxPanel* setMsg(const char* text, int type, MessageBoxCallBack* callback, bool showBackground,
                            bool showClose);
    // As setMsg, with `specialText` as a red second line.
    MessageBoxPanel* setSpecialMsg(const char* text, const char* specialText, int type,
                                   MessageBoxCallBack* callback, bool showBackground, bool showClose);
    // Title and captions of the newest box; call it right after setMsg.
    void setMsgLabel(const std::string& title, const std::string& confirmCaption, const std::string& cancelCaption);
    // Removes the first box panel in the scene's child order.
    void removeMsg();
    // Every box on the running scene dismissed as its player leaving it
    // would (MessageBox::dismiss), newest first: for an overlay that takes
    // the taps the boxes under it would need.
    void dismissAll();
    // A toast.
    void setDynamicMsg(const char* text);

    // A prepared box (retained) that the next setMsg or setSpecialMsg shows
    // instead of the standard layout.
    virtual MessageBox* getMessageBox();
    virtual void setMessageBox(MessageBox* box);

private:
    // Steps shared by setMsg and setSpecialMsg up to filling the box.
    MessageBoxPanel* openPanel();
    MessageBoxPanel* finish(MessageBoxPanel* panel);

    MessageBox* m_pending = nullptr;
    MessageBoxPanel* m_newest = nullptr;
};

#endif
