#ifndef CLASSES_FRAMEWORK_UTILS_LOAD_H
#define CLASSES_FRAMEWORK_UTILS_LOAD_H

#include <string>

#include "marmot/cocoa/MMObject.h"
#include "extensions/network/MMHttpRequest.h"

// One HTTP GET of the engine's HTTP client whose answer is saved to a file.
// The same Load may be sent again with a new URL once its answer arrived.
// Made with new (not autoreleased); the owner ends it with destroy(). The
// client keeps its own reference to a request in flight, so a Load may end
// while its answer is still on the way.
class Load : public marmot::MMObject {
public:
    typedef void (marmot::MMObject::*Saved)(marmot::MMNode*, void*);

    explicit Load(std::string url = std::string());
    ~Load() override;

    // A URL holding "%" has each "50%" turned into "50" first.
    void setUrl(std::string url);
    void setRequestType(marmot::extension::MMHttpRequest::HttpRequestType type);
    virtual void setTag(std::string tag);
    // The client calls `selector` on `target` (retained by the request) with
    // itself and the MMHttpResponse.
    void setResponseCallback(marmot::MMObject* target, marmot::SEL_CallFuncND selector);
    void load();
    void destroy() { release(); }
    void downloadClientDestory() {}

    const std::string& getUrl() const { return m_url; }

    // Writes the body of a successful response (status 200) to `path`
    // ("wb+"); false for no response, a failed transfer or a file that cannot
    // be opened, which then stays as it was.
    static bool parseData(void* response, std::string path);
    // The same, then calls `selector` on `target` with the target (when it is
    // a node) and the outcome: null for failure, the value 1 for success.
    static bool parseData(void* response, std::string path, marmot::MMObject* target, Saved selector);

private:
    marmot::extension::MMHttpRequest* m_request;
    std::string m_url;
};

// Replaces every `from` by `to`, resuming behind each inserted text.
void url_replace(std::string& text, std::string from, std::string to);

#endif
