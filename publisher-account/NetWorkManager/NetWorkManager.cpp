#include "publisher-account/NetWorkManager/NetWorkManager.h"

#include <memory>
#include <mutex>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/StoreUtils.h"
#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"

namespace {
std::mutex s_instanceLock;
std::unique_ptr<NetWorkManager> s_instance;
} // namespace

NetWorkManager::NetWorkManager() : DQPostClient(&DecodeGzipBase64::decodingJSON) {}

NetWorkManager* NetWorkManager::sharedInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance) s_instance.reset(new NetWorkManager());
    return s_instance.get();
}

void NetWorkManager::distroyInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    s_instance.reset();
}

std::string NetWorkManager::relaceurlString(const std::string& url)
{
    const std::string marker = ConfigTXT().readString("PublisherMarkerWord");
    if (marker.empty()) return url;
    std::string bundle = StoreUtils::shareUtils()->getBundleId();
    std::string replacement;
    for (char c : bundle) {
        if (c != '.') replacement += c;
    }
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t found = url.find(marker, at);
        if (found == std::string::npos) break;
        out += url.substr(at, found - at) + replacement;
        at = found + marker.size();
    }
    return out + url.substr(at);
}
