/*
 * Stores a request's body and callback and later hands the response to that callback. Both
 * setResponseCallback forms go through setTarget, so the request holds one reference to its
 * current target, given up in the destructor.
 */
#include "extensions/network/MMHttpRequest.h"

namespace marmot {
namespace extension {

MMHttpRequest::MMHttpRequest()
    : _requestType(kHttpUnkown), _pTarget(nullptr), _pSelector(nullptr), _pOldSelector(nullptr), _pUserData(nullptr)
{
}

MMHttpRequest::~MMHttpRequest()
{
    if (_pTarget) {
        _pTarget->release();
    }
}

void MMHttpRequest::setRequestData(const char* data, unsigned int length)
{
    if (!data) {
        _requestData.clear();
        return;
    }
    _requestData.assign(data, data + length);
}

char* MMHttpRequest::getRequestData()
{
    // Null stands for an empty body, whether cleared or never set.
    return _requestData.empty() ? nullptr : _requestData.data();
}

void MMHttpRequest::setTarget(MMObject* target)
{
    if (target) {
        target->retain();
    }
    // The old target is released only after the new one is retained, so setting the same object
    // again cannot destroy it in between.
    if (_pTarget) {
        _pTarget->release();
    }
    _pTarget = target;
}

void MMHttpRequest::setResponseCallback(MMObject* target, SEL_HttpResponse selector)
{
    setTarget(target);
    _pSelector = selector;
    // invokeCallback tests the older form first, so one left here would win over the new selector.
    _pOldSelector = nullptr;
}

void MMHttpRequest::setResponseCallback(MMObject* target, SEL_CallFuncND selector)
{
    setTarget(target);
    _pOldSelector = selector;
    // Both forms count as "a selector is set" for the client.
    _pSelector = selector ? reinterpret_cast<SEL_HttpResponse>(selector) : nullptr;
}

void MMHttpRequest::invokeCallback(MMHttpClient* client, MMHttpResponse* response)
{
    if (!_pTarget) {
        return;
    }
    if (_pOldSelector) {
        ::marmot::callSelector(_pTarget, _pOldSelector, reinterpret_cast<MMNode*>(client), response);
    } else if (_pSelector) {
        ::marmot::callSelector(_pTarget, _pSelector, client, response);
    }
}

}  // namespace extension
}  // namespace marmot
