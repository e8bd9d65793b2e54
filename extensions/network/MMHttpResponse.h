#pragma once
// The outcome of one HTTP request: status, body and header bytes, error text.

#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class MMHttpRequest;

class MMHttpResponse : public MMObject {
public:
    // Retains the request for the response's whole life.
    explicit MMHttpResponse(MMHttpRequest* request);
    ~MMHttpResponse() override;

    MMHttpRequest* getHttpRequest() const { return _pHttpRequest; }
    bool isSucceed() const { return _succeed; }
    std::vector<char>* getResponseData() { return &_responseData; }
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    int getResponseCode() const { return _responseCode; }
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }

    void setSucceed(bool value) { _succeed = value; }
    void setResponseCode(int value) { _responseCode = value; }
    void setErrorBuffer(const char* value);

private:
    MMHttpRequest* _pHttpRequest;
    bool _succeed;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    int _responseCode;
    std::string _errorBuffer;
};

}  // namespace extension
}  // namespace marmot
