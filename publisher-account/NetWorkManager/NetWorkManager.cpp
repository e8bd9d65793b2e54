/*
 * Ties the shared POST code to the coded-reply decoder and rewrites addresses.
 */
#include "publisher-account/NetWorkManager/NetWorkManager.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/StoreUtils.h"
#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"

NetWorkManager::NetWorkManager() : DQPostClient(&DecodeGzipBase64::decodingJSON) {}

std::string NetWorkManager::relaceurlString(const std::string& url)
{
    const std::string marker = ConfigTXT().readString("PublisherMarkerWord");
    // An empty marker would be found at every position without moving on, and the loop below would
    // not end.
    if (marker.empty()) return url;
    std::string bundle = StoreUtils::shareUtils()->getBundleId();
    std::string replacement;
    for (char c : bundle) {
        if (c != '.') replacement += c;
    }
    std::string out;
    size_t at = 0;
    // With marker "MK" and bundle "com.a.b", "x/MK/y" becomes "x/comab/y".
    while (true) {
        const size_t found = url.find(marker, at);
        if (found == std::string::npos) break;
        out += url.substr(at, found - at) + replacement;
        at = found + marker.size();
    }
    return out + url.substr(at);
}
