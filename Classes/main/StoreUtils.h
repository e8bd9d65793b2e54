#ifndef CLASSES_MAIN_STOREUTILS_H
#define CLASSES_MAIN_STOREUTILS_H

#include <cstdint>
#include <functional>
#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/cocoa/MMObject.h"

// What the update prompt asks the message-box layer to show. Captions are
// word keys of the key-to-text table.
struct UpdatePromptBox {
    std::string message;
    int type = 0;  // 0 one button, 1 two buttons
    std::string titleKey;
    std::string confirmKey;
    std::string cancelKey;
    std::string closeKey;
};

// The phone's own services for the game: bundle identity, update prompt,
// URL opening, device ids, the device report and the review prompt.
class StoreUtils : public marmot::MMObject, public MessageBoxCallBack {
public:
    static StoreUtils* shareUtils();

    // Bundle identity, read from the resource "Info.plist" on every call.
    std::string getBundleId();
    std::string getShortVersion();
    std::string getAppVersionId();
    std::string getDisplayName();
    std::string getBundleVersion();

    // Update prompt.
    void auth(bool forced, const std::string& message, const std::string& url);
    void openNSURL(const std::string& url);
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    // Device services.
    std::string getIDFA();
    std::string getPhoneId();
    void sendIdfa();
    void iAdDetails(float delta = 0);
    void givePingjia();
    // The report's JSON text as sendIdfa would send it now.
    std::string buildDeviceReport();

    const std::string& getAttribution() const { return m_attribution; }
    const std::string& getUpdateUrl() const { return m_updateUrl; }
    float nextAttributionRetry() const;

    // The message-box layer; until it exists, boxes are logged and recorded.
    static void setMessageBoxPresenter(std::function<void(const UpdatePromptBox&)> presenter);
    static const UpdatePromptBox* lastMessageBoxForTests();
    // The screen size in points that the device report carries.
    static void setScreenPointSize(float width, float height);
    static void setClockForTests(int64_t (*clock)());
    static void resetForTests();

private:
    StoreUtils();
    void stopAttributionRetry();
    static void resetDeviceStateForTests();

    std::string m_attribution;
    std::string m_updateUrl;
    bool m_updatePromptShown;
};

// Percent-encoding with "+" for a space; letters, digits and "-_.~" kept.
std::string UrlEncode(const std::string& text);
std::string getUrlEncode(std::string text);
// Hardware address of the network interface, "AA:BB:…"; "" on failure.
std::string getMacAddress();

#endif
