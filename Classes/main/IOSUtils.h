#ifndef CLASSES_MAIN_IOSUTILS_H
#define CLASSES_MAIN_IOSUTILS_H

#include <string>

// The native dialogs of the review prompt. On Linux a recording stand-in: the
// alert is recorded (and answered through alertClickedButtonAtIndex), and the
// store's product view cannot load, so the prompt falls back to the web page.
class IOSUtils {
public:
    static IOSUtils* shareUtils();

    void showPingJia();
    void pingJia();
    void alertClickedButtonAtIndex(int tag, int buttonIndex);
    void alertViewCancel(int tag);
    void productViewControllerDidFinish();

    // Sharing: the kind of the share the player started, -1 for none. A
    // pending share is reported when the application goes to the background
    // ("ShareGame <kind> <bundle id>"), and the kind goes back to -1.
    void shareGame(int kind) { m_pendingShare = kind; }
    void resetShareGame() { m_pendingShare = -1; }
    int pendingShare() const { return m_pendingShare; }
    void enterBackground();

    static std::string encodeBase64String(const std::string& text);
    static std::string encodeBase64(const unsigned char* data, size_t length);

    // Stand-in state.
    int shownAlertTag() const { return m_alertTag; }
    const std::string& lastProductId() const { return m_productId; }
    bool isStoreViewShown() const { return m_storeViewShown; }
    void setStoreLoadSucceeds(bool succeeds) { m_storeLoads = succeeds; }
    void resetForTests();

    // The store's user-review page for an app id (web form).
    static std::string reviewPageUrl(const std::string& appId);

private:
    IOSUtils() = default;

    int m_alertTag = 0;        // 0 when no alert is shown
    bool m_storeLoads = false; // no store view on Linux
    bool m_storeViewShown = false;
    std::string m_productId;
    int m_pendingShare = -1;
};

#endif
