#pragma once
// Connects the platform's text input with at most one attached delegate and
// broadcasts keyboard show and hide to every registered delegate.

namespace marmot {

class MMIMEDelegate;
struct MMIMEKeyboardNotificationInfo;

class MMIMEDispatcher {
public:
    static MMIMEDispatcher* sharedDispatcher();
    // Forgets every registration and the attachment (tests).
    static void purgeSharedDispatcher();

    // Registration; the delegate's constructor and destructor call these.
    void addDelegate(MMIMEDelegate* pDelegate);
    void removeDelegate(MMIMEDelegate* pDelegate);

    bool attachDelegateWithIME(MMIMEDelegate* pDelegate);
    bool detachDelegateWithIME(MMIMEDelegate* pDelegate);
    MMIMEDelegate* getAttachedDelegate() const { return m_pAttached; }

    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    // The attached delegate's text, or null.
    const char* getContentText();

    void dispatchKeyboardWillShow(MMIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(MMIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(MMIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(MMIMEKeyboardNotificationInfo& info);

    ~MMIMEDispatcher();

private:
    MMIMEDispatcher();
    MMIMEDispatcher(const MMIMEDispatcher&) = delete;
    MMIMEDispatcher& operator=(const MMIMEDispatcher&) = delete;

    bool isRegistered(MMIMEDelegate* pDelegate) const;
    template <typename Fn>
    void broadcast(Fn fn);

    struct DelegateList;
    DelegateList* m_pList;  // newest registration first
    MMIMEDelegate* m_pAttached;
};

}  // namespace marmot
