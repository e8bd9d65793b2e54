/*
 * Runs the review prompt, reports shares and encodes Base64. The prompt sets an alert tag, the
 * button click clears it, and the choice leads to the store view, the web page or nothing further.
 * Each of these ends in the "pinJiaCallback" notification, which for the store view waits until
 * the view is closed.
 */
#include "Classes/main/IOSUtils.h"

#include <cstdlib>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/DefineConfig.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/SystemUrlOpener.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

void postPingjiaCallback()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("pinJiaCallback");
}

} // namespace

IOSUtils* IOSUtils::shareUtils()
{
    static IOSUtils* instance = new IOSUtils();
    return instance;
}

void IOSUtils::resetForTests()
{
    m_alertTag = 0;
    m_storeLoads = false;
    m_storeViewShown = false;
    m_productId.clear();
    m_pendingShare = -1;
}

void IOSUtils::enterBackground()
{
    if (m_pendingShare == -1) return;
    const int kind = m_pendingShare;
    // Cleared before sending, so going to the background again reports nothing; kind 0 is still a
    // real share, as -1 alone means none.
    m_pendingShare = -1;
    GameManager::shareManager()->sendMessage("ShareGame " + std::to_string(kind) + " " +
                                             StoreUtils::shareUtils()->getBundleId());
}

void IOSUtils::showPingJia()
{
    // Title "EvaluateGame", message "EvaluateRewards", buttons 0 "EvaluateLater"
    // and 1 "EvaluateRightNow" (texts from the key-to-text table).
    m_alertTag = 1;
    marmot::MMLog("review prompt shown");
}

void IOSUtils::alertClickedButtonAtIndex(int tag, int buttonIndex)
{
    // A click counts only while alert 1 is shown, so a second click on the same alert does
    // nothing.
    if (tag != 1 || m_alertTag != 1) {
        return;
    }
    m_alertTag = 0;
    if (buttonIndex == 1) {
        pingJia();
    } else {
        postPingjiaCallback();
    }
}

void IOSUtils::alertViewCancel(int tag)
{
    if (tag == 1) {
        std::exit(1);
    }
}

std::string IOSUtils::reviewPageUrl(const std::string& appId)
{
    // No separator is added, so the StoreAddress value has to end with its own slash.
    return ConfigTXT().readString("StoreAddress") +
           "WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + appId +
           "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8";
}

void IOSUtils::pingJia()
{
    m_productId = _getAppleID();
    if (m_storeLoads) {
        marmot::MMLog("加载完成");
        m_storeViewShown = true;
        marmot::MMLog("界面弹出完成");
        // No notification yet: productViewControllerDidFinish posts it when the view closes.
        return;
    }
    marmot::MMLog("store view could not load product %s", m_productId.c_str());
    postPingjiaCallback();
    SystemUrlOpener::open(reviewPageUrl(m_productId));
}

void IOSUtils::productViewControllerDidFinish()
{
    if (!m_storeViewShown) {
        return;
    }
    m_storeViewShown = false;
    marmot::MMLog("页面弹回完成");
    postPingjiaCallback();
}

std::string IOSUtils::encodeBase64(const unsigned char* data, size_t length)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < length because length - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < length; i += 3) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One or two bytes are left, padded with zero bits: "Ma" gives the indexes 19, 22 and 4, so
    // "TWE=", while "M" alone gives "TQ==".
    if (i < length) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < length) {
            v |= uint32_t(data[i + 1]) << 8;
        }
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += (i + 1 < length) ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string IOSUtils::encodeBase64String(const std::string& text)
{
    // Goes by size, so zero bytes inside the text are encoded too.
    return encodeBase64(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
