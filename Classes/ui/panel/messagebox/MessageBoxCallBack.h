#ifndef CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXCALLBACK_H
#define CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXCALLBACK_H

namespace marmot {
class MMObject;
}

// The answer of a modal message box: the operation of the pressed button is
// called, always with a null object (an answer carries no data). A class that
// asks several questions keeps a case number and branches on it in the answer.
//
// Implementers take this as an additional base beside their engine base and are
// destroyed through that base; the box holds its callback without owning it.
class MessageBoxCallBack {
public:
    // Confirm of a two-button box (and of the extended box).
    virtual void msgBoxCallBackOK(marmot::MMObject* obj) = 0;
    // Cancel of a two-button box.
    virtual void msgBoxCallBackCancel(marmot::MMObject* obj) = 0;
    // The only button of a one-button box, or the close button.
    virtual void msgBoxCallBackClose(marmot::MMObject* obj) = 0;

protected:
    MessageBoxCallBack() = default;
    // Not virtual: nothing is ever destroyed through this interface.
    ~MessageBoxCallBack() = default;
};

#endif
