/*
 * Reads the bundle's identity, runs the update prompt and percent-encodes text. The prompt works
 * in two steps: auth() stores the address and opens a box with this object as its callback, and
 * the box's buttons later open the stored address. The object is a lazily created singleton.
 */
#include "Classes/main/StoreUtils.h"

#include <cctype>
#include <functional>

#include "Classes/main/SystemUrlOpener.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

namespace {

StoreUtils* s_storeUtils = nullptr;

std::string bundleValue(const char* key)
{
    // The dictionary arrives owned by the caller, so it is released below, after the text has been
    // copied out.
    marmot::MMDictionary* info =
        marmot::MMFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile("Info.plist");
    if (!info) {
        return std::string();
    }
    std::string value;
    // A missing key or a value that is not a string gives a null cast, and the result stays empty.
    if (auto* text = dynamic_cast<marmot::MMString*>(info->objectForKey(std::string(key)))) {
        value = text->getString();
    }
    info->release();
    return value;
}

unsigned char toHexDigit(unsigned char x)
{
    // Takes 0 to 15 only: 9 + 48 is 57, '9', and 10 + 55 is 65, 'A'.
    return x > 9 ? x + 55 : x + 48;
}

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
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
        // The pending retry names this object as its target, so it is unscheduled before the
        // object is released.
        s_storeUtils->stopAttributionRetry();
        s_storeUtils->release();
        s_storeUtils = nullptr;
    }
    resetDeviceStateForTests();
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
    // Stored on every call, even when no new box opens, so a box already on screen opens the
    // latest address.
    m_updateUrl = url;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    // A forced prompt ignores the shown flag and appears on each call. Its close button carries
    // the update label, which is why msgBoxCallBackClose opens the address just as OK does.
    if (forced) {
        MessageBoxPanel* panel = boxes->setMsg(message.c_str(), 0, this, true, false);
        if (panel != nullptr && panel->getMessageBox() != nullptr) {
            panel->getMessageBox()->setCloseLabel(word("gengxin"));
        }
        return;
    }
    // The optional prompt is asked for once in this object's life; later calls only renew the
    // address.
    if (m_updatePromptShown) {
        return;
    }
    m_updatePromptShown = true;
    if (boxes->setMsg(message.c_str(), 1, this, true, false) != nullptr) {
        boxes->setMsgLabel(word("SystemTips"), word("gengxin"), word("Cancel"));
    }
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
        // The range test comes first so that a locale cannot make isalnum accept bytes of a
        // multi-byte character.
        if ((c < 128 && std::isalnum(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            // A literal plus sign falls to the branch below and becomes "%2B", so the two stay
            // distinct.
            out += '+';
        } else {
            out += '%';
            // High half first, then low: byte 0xE4 gives 14 and 4, written "%E4".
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
