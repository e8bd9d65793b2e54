/*
 * Pairs a transfer's result with a counted reference to its request; it reads as failed, with code
 * -1, until the setters change that.
 */
#include "extensions/network/MMHttpResponse.h"

#include "extensions/network/MMHttpRequest.h"

namespace marmot {
namespace extension {

MMHttpResponse::MMHttpResponse(MMHttpRequest* request)
    : _pHttpRequest(request), _succeed(false), _responseCode(-1)
{
    if (_pHttpRequest) {
        _pHttpRequest->retain();
    }
}

MMHttpResponse::~MMHttpResponse()
{
    if (_pHttpRequest) {
        _pHttpRequest->release();
    }
}

void MMHttpResponse::setErrorBuffer(const char* value)
{
    // Cleared first, so null erases an earlier text.
    _errorBuffer.clear();
    if (value) {
        _errorBuffer = value;
    }
}

}  // namespace extension
}  // namespace marmot
