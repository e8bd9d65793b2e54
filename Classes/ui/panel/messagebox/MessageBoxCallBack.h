#ifndef CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXCALLBACK_H
#define CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXCALLBACK_H

#include <cstdint>

namespace marmot {
class MMObject;
}

// The answer of a modal message box: the operation of the pressed button is
// called, always with a null object (an answer carries no data). A class that
// asks several questions keeps a case number and branches on it in the answer.
//
// Implementers take this as an additional base beside their engine base and are
// destroyed through that base. A box holds its callback weakly (Handle): when
// the object that asked is gone by the time the player answers, nothing is
// called.
class MessageBoxCallBack {
public:
    // Confirm of a two-button box (and of the extended box).
    virtual void msgBoxCallBackOK(marmot::MMObject* obj) = 0;
    // Cancel of a two-button box.
    virtual void msgBoxCallBackCancel(marmot::MMObject* obj) = 0;
    // The only button of a one-button box, or the close button.
    virtual void msgBoxCallBackClose(marmot::MMObject* obj) = 0;

    // A weak reference: the callback and the serial it had when taken; a new
    // object at the same address has another serial.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(MessageBoxCallBack* callback);
        // The callback while it lives, else null.
        MessageBoxCallBack* get() const;

    private:
        MessageBoxCallBack* m_callback = nullptr;
        std::uint64_t m_serial = 0;
    };

protected:
    MessageBoxCallBack();
    MessageBoxCallBack(const MessageBoxCallBack& other);
    MessageBoxCallBack& operator=(const MessageBoxCallBack& other);
    // Not virtual: nothing is ever destroyed through this interface.
    ~MessageBoxCallBack();

private:
    std::uint64_t m_serial;
};

#endif
