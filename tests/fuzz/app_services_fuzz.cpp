// Feeds arbitrary bytes to the handlers of the app services' replies (review
// state, version check, client codes, channel binding, advertising-id report).
// The first byte picks the handler (low three bits) and whether the rest is
// the reply as sent (bit 3) or its clear text, scrambled here the way the
// service scrambles it, so the fuzzer works on the JSON itself.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/framework/Encrypt.h"
#include "Classes/main/GameInfo.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/cocoa/MMAutoreleasePool.h"

using namespace marmot::extension;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!(data[0] & 8)) {
        Encrypt* encrypt = Encrypt::shareEncrypt();
        body = encrypt->DataXor(encrypt->UrlEncode(body));
    }
    MMHttpRequest* request = new MMHttpRequest();
    request->setTag("true");
    MMHttpResponse* response = new MMHttpResponse(request);
    response->setSucceed(true);
    response->setResponseCode(200);
    response->getResponseData()->assign(body.begin(), body.end());

    typedef void (GameInfo::*Handler)(MMHttpClient*, MMHttpResponse*);
    static const Handler handlers[] = {&GameInfo::isNormalReviewCallBack, &GameInfo::onAppAuthCompleted,
                                       &GameInfo::onAppIdCompleted, &GameInfo::isChannelBindCallBack,
                                       &GameInfo::onIdfaCompleted};
    (GameInfo::getInstance()->*handlers[data[0] % 5])(nullptr, response);
    response->release();
    request->release();
    marmot::MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
