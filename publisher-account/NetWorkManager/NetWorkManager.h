#pragma once
// The POST client of every account-service call whose reply comes back coded
// (see DecodeGzipBase64).

#include <string>

#include "publisher-account/NetWorkManager/DQPostClient.h"
#include "publisher-account/Tool/DQSharedInstance.h"

class NetWorkManager : public DQPostClient, public DQSharedInstance<NetWorkManager> {
public:
    // The address with the configured marker word replaced by the bundle
    // identifier less its dots.
    static std::string relaceurlString(const std::string& url);

private:
    friend class DQSharedInstance<NetWorkManager>;
    NetWorkManager();
};
