#pragma once
// A receiver of text input. Constructing one registers it with the IME
// dispatcher; destroying it unregisters it (and drops its attachment).

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

// Filled by the GL view from the platform's keyboard notification.
struct MMIMEKeyboardNotificationInfo {
    MMRect begin;  // keyboard frame before the change
    MMRect end;    // keyboard frame after it
    float duration;
};

class MMIMEDelegate {
public:
    virtual ~MMIMEDelegate();

    // Ask the dispatcher to make this the one delegate the keyboard feeds, or
    // to let it go. The text field overrides these to switch the keyboard.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class MMIMEDispatcher;

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    virtual void insertText(const char* text, int len) { (void)text; (void)len; }
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(MMIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(MMIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(MMIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(MMIMEKeyboardNotificationInfo& info) { (void)info; }

    MMIMEDelegate();
};

}  // namespace marmot
