#pragma once
// The POST client of every account-service call whose reply comes back coded
// (see DecodeGzipBase64).

#include <string>

#include "publisher-account/NetWorkManager/DQPostClient.h"

class NetWorkManager : public DQPostClient {
public:
    static NetWorkManager* sharedInstance();
    static void distroyInstance();

    // The address with the configured marker word replaced by the bundle
    // identifier less its dots.
    static std::string relaceurlString(const std::string& url);

private:
    NetWorkManager();
};
