#pragma once
// One HTTP request for the asynchronous client: method, URL, header lines,
// body, a caller's tag and the callback that receives the response.

#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class MMHttpClient;
class MMHttpResponse;

typedef void (MMObject::*SEL_HttpResponse)(MMHttpClient* client, MMHttpResponse* response);
#define httpresponse_selector(_SELECTOR) (::marmot::extension::SEL_HttpResponse)(&_SELECTOR)

class MMHttpRequest : public MMObject {
public:
    enum HttpRequestType {
        kHttpGet = 0,
        kHttpPost = 1,
        kHttpPut = 2,
        kHttpDelete = 3,
        kHttpUnkown = 4,
    };

    MMHttpRequest();
    ~MMHttpRequest() override;

    void setRequestType(HttpRequestType type) { _requestType = type; }
    HttpRequestType getRequestType() const { return _requestType; }

    void setUrl(const char* url) { _url = url ? url : ""; }
    const char* getUrl() const { return _url.c_str(); }

    void setRequestData(const char* data, unsigned int length);
    char* getRequestData();
    int getRequestDataSize() const { return static_cast<int>(_requestData.size()); }

    void setTag(const char* tag) { _tag = tag ? tag : ""; }
    const char* getTag() const { return _tag.c_str(); }

    void setUserData(void* userData) { _pUserData = userData; }
    void* getUserData() const { return _pUserData; }

    void setHeaders(std::vector<std::string> headers) { _headers = std::move(headers); }

    // Time limit of this request's whole transfer in seconds (connection
    // included); 0 keeps the client's time-outs.
    void setTimeout(int seconds) { _timeout = seconds > 0 ? seconds : 0; }
    int getTimeout() const { return _timeout; }
    std::vector<std::string> getHeaders() const { return _headers; }

    // The target is retained until the request is destroyed.
    void setResponseCallback(MMObject* target, SEL_HttpResponse selector);
    // Older form: the selector receives the client as its node argument and
    // the response as its untyped argument.
    void setResponseCallback(MMObject* target, SEL_CallFuncND selector);

    MMObject* getTarget() const { return _pTarget; }
    SEL_HttpResponse getSelector() const { return _pSelector; }

    // Calls whichever callback form was set; nothing when none.
    void invokeCallback(MMHttpClient* client, MMHttpResponse* response);

private:
    void setTarget(MMObject* target);

    HttpRequestType _requestType;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    MMObject* _pTarget;
    SEL_HttpResponse _pSelector;
    SEL_CallFuncND _pOldSelector;
    void* _pUserData;
    std::vector<std::string> _headers;
    int _timeout = 0;
};

}  // namespace extension
}  // namespace marmot
