#ifndef CLASSES_MAIN_STOREUTILS_H
#define CLASSES_MAIN_STOREUTILS_H

#include <cstdint>
#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/cocoa/MMObject.h"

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
