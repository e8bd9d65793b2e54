#include "Classes/main/StoreUtils.h"

#include <cctype>
#include <functional>

#include "Classes/main/SystemUrlOpener.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

namespace {

StoreUtils* s_storeUtils = nullptr;

std::function<void(const UpdatePromptBox&)> s_presenter;
UpdatePromptBox s_lastBox;
bool s_hasLastBox = false;

std::string bundleValue(const char* key)
{
    marmot::MMDictionary* info =
        marmot::MMFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile("Info.plist");
    if (!info) {
        return std::string();
    }
    std::string value;
    if (auto* text = dynamic_cast<marmot::MMString*>(info->objectForKey(std::string(key)))) {
        value = text->getString();
    }
    info->release();
    return value;
}

unsigned char toHexDigit(unsigned char x)
{
    return x > 9 ? x + 55 : x + 48;
}

void showBox(const UpdatePromptBox& box)
{
    s_lastBox = box;
    s_hasLastBox = true;
    if (s_presenter) {
        s_presenter(box);
    } else {
        marmot::MMLog("update prompt: %s", box.message.c_str());
    }
}

} // namespace

StoreUtils* StoreUtils::shareUtils()
{
    if (!s_storeUtils) {
        s_storeUtils = new StoreUtils();
    }
    return s_storeUtils;
}

StoreUtils::StoreUtils() : m_updatePromptShown(false) {}

void StoreUtils::resetForTests()
{
    if (s_storeUtils) {
        s_storeUtils->stopAttributionRetry();
        s_storeUtils->release();
        s_storeUtils = nullptr;
    }
    s_presenter = nullptr;
    s_hasLastBox = false;
    resetDeviceStateForTests();
}

void StoreUtils::setMessageBoxPresenter(std::function<void(const UpdatePromptBox&)> presenter)
{
    s_presenter = std::move(presenter);
}

const UpdatePromptBox* StoreUtils::lastMessageBoxForTests()
{
    return s_hasLastBox ? &s_lastBox : nullptr;
}

// ---- Bundle identity ----

std::string StoreUtils::getBundleId()
{
    return bundleValue("CFBundleIdentifier");
}

std::string StoreUtils::getShortVersion()
{
    return bundleValue("CFBundleShortVersionString");
}

std::string StoreUtils::getBundleVersion()
{
    return bundleValue("CFBundleVersion");
}

std::string StoreUtils::getDisplayName()
{
    return bundleValue("CFBundleDisplayName");
}

std::string StoreUtils::getAppVersionId()
{
    return bundleValue("CFBundleIdentifier") + "." + bundleValue("CFBundleShortVersionString") + "." +
           bundleValue("CFBundleVersion");
}

// ---- Update prompt ----

void StoreUtils::auth(bool forced, const std::string& message, const std::string& url)
{
    m_updateUrl = url;
    UpdatePromptBox box;
    box.message = message;
    if (forced) {
        box.type = 0;
        box.closeKey = "gengxin";
        showBox(box);
        return;
    }
    if (m_updatePromptShown) {
        return;
    }
    m_updatePromptShown = true;
    box.type = 1;
    box.titleKey = "SystemTips";
    box.confirmKey = "gengxin";
    box.cancelKey = "Cancel";
    showBox(box);
}

void StoreUtils::openNSURL(const std::string& url)
{
    SystemUrlOpener::open(url);
}

void StoreUtils::msgBoxCallBackOK(marmot::MMObject*)
{
    openNSURL(m_updateUrl);
}

void StoreUtils::msgBoxCallBackCancel(marmot::MMObject*) {}

void StoreUtils::msgBoxCallBackClose(marmot::MMObject*)
{
    openNSURL(m_updateUrl);
}

// ---- Free functions ----

std::string UrlEncode(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if ((c < 128 && std::isalnum(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += static_cast<char>(toHexDigit(c >> 4));
            out += static_cast<char>(toHexDigit(c % 16));
        }
    }
    return out;
}

std::string getUrlEncode(std::string text)
{
    return UrlEncode(text);
}
