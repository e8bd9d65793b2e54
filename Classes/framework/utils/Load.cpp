/*
 * Wraps a single request object of the engine's HTTP client. The setters fill the request, load()
 * passes it to the shared client, and the static parseData functions turn the response given to
 * the callback into a file. The constructor makes the request and the destructor releases it, so
 * the setters can use it without a null check.
 */
#include "Classes/framework/utils/Load.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/base_nodes/MMNode.h"

using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpRequest;
using marmot::extension::MMHttpResponse;

void url_replace(std::string& text, std::string from, std::string to)
{
    // An empty `from` matches at every position, so the loop would never end.
    if (from.empty()) return;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

Load::Load(std::string url) : m_request(new MMHttpRequest())
{
    if (!url.empty()) setUrl(url);
    m_request->setRequestType(MMHttpRequest::kHttpGet);
}

Load::~Load()
{
    m_request->release();
}

void Load::setUrl(std::string url)
{
    if (url.find('%') != std::string::npos) url_replace(url, "50%", "50");
    m_url = url;
    m_request->setUrl(url.c_str());
}

void Load::setRequestType(MMHttpRequest::HttpRequestType type)
{
    m_request->setRequestType(type);
}

void Load::setTag(std::string tag)
{
    m_request->setTag(tag.c_str());
}

void Load::setResponseCallback(marmot::MMObject* target, marmot::SEL_CallFuncND selector)
{
    m_request->setResponseCallback(target, selector);
}

void Load::load()
{
    MMHttpClient::getInstance()->send(m_request);
}

bool Load::parseData(void* response, std::string path)
{
    std::printf("%s\n", path.c_str());
    auto* answer = static_cast<MMHttpResponse*>(response);
    if (answer == nullptr || !answer->isSucceed()) return false;
    const std::vector<char>& body = *answer->getResponseData();
    FILE* file = std::fopen(path.c_str(), "wb+");
    if (file == nullptr) return false;
    // An empty body counts as written and leaves an empty file.
    const bool written = body.empty() || std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // Closing flushes the buffered bytes, so a write error may show only here. The file is closed
    // after a short write too.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool Load::parseData(void* response, std::string path, marmot::MMObject* target, Saved selector)
{
    const bool saved = parseData(response, path);
    if (target != nullptr && selector != nullptr) {
        ::marmot::callSelector(target, selector, dynamic_cast<marmot::MMNode*>(target),
                            saved ? reinterpret_cast<void*>(static_cast<uintptr_t>(1)) : nullptr);
    }
    return saved;
}
