// Feeds arbitrary bytes to the handlers of the account service's replies and
// of the login notices: the first byte picks the reply (low three bits: server
// list, sign-in, registration, channel binding, login notices) and whether
// the rest is the reply as sent (bit 3) or its clear text, scrambled here the
// way the service scrambles it, so the fuzzer works on the JSON itself.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/framework/Encrypt.h"
#include "Classes/main/Validation.h"
#include "Classes/ui/tips/announcements/AnnounceHttp.h"
#include "FuzzSupport.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/cocoa/MMAutoreleasePool.h"

using namespace marmot::extension;

// Unless the command line says otherwise, libFuzzer does not look for leaks
// after each input: the handlers keep state between inputs, so most inputs
// allocate more than they free, and each such input ran twice plus a heap
// scan (99 inputs a second against 2,000). The sanitizer's leak check at
// exit stays.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    marmot::fuzz::addDefaultOptions(argc, argv, {{"-detect_leaks=", "0"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A sign-in stores the account in the settings: in the scratch tree.
    marmot::fuzz::scratchTree();
    if (size < 1) return 0;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!(data[0] & 8)) {
        Encrypt* encrypt = Encrypt::shareEncrypt();
        body = encrypt->DataXor(encrypt->UrlEncode(body));
    }
    static const char* const tags[] = {"getService", "login", "register", "chanelBing"};
    const unsigned pick = data[0] % 5;
    MMHttpRequest* request = new MMHttpRequest();
    request->setTag(pick < 4 ? tags[pick] : "");
    MMHttpResponse* response = new MMHttpResponse(request);
    response->setSucceed(true);
    response->setResponseCode(200);
    response->getResponseData()->assign(body.begin(), body.end());
    if (pick < 4) {
        Validation* client = new Validation();
        client->onHttpRequestCompleted(nullptr, response);
    } else {
        AnnounceHttp* notices = new AnnounceHttp();
        notices->onHttpRequestCompleted(nullptr, response);
    }
    response->release();
    request->release();
    marmot::MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
