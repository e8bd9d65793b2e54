/*
 * Sends coded parameters by HTTP POST and turns the answer into one of the two callbacks. POST
 * codes the body, puts the decoder and both callbacks into a PostHandler and gives the request to
 * the shared MMHttpClient; onResponse later sorts the answer into a failure or a decoded success.
 * The handler holds its own copies, so an answer does not depend on the DQPostClient that started
 * it.
 */
#include "publisher-account/NetWorkManager/DQPostClient.h"

#include <optional>
#include <vector>

#include <json/json.h>

#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/platform/MMCommon.h"
#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"
#include "publisher-account/Tool/DQDelayedCall.h"

using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpRequest;
using marmot::extension::MMHttpResponse;

namespace {

void logFailure(const DQNetError& error)
{
    marmot::MMLog("***********************请求失败**************");
    marmot::MMLog("失败信息: %d %s", error.code, error.description.c_str());
}

// One request's callbacks; the request retains it until the answer is handed over.
class PostHandler : public marmot::MMObject {
public:
    PostHandler(DQPostClient::Decoder decoder, DQPostClient::Success success, DQPostClient::Failure failure)
        : m_decoder(decoder), m_success(std::move(success)), m_failure(std::move(failure))
    {
    }

    // Failure is settled before the body is touched, so the body of an error answer is never
    // decoded. A failed response with status 404 reports code 404; one with status 0 or below
    // reports -1 and the text of the error buffer.
    void onResponse(MMHttpClient*, MMHttpResponse* response)
    {
        const int status = response->getResponseCode();
        if (status > 0) marmot::MMLog("*********************请求开始*********************");
        DQNetError error;
        if (!response->isSucceed()) {
            error.code = status > 0 ? status : DQNetError::kNoConnection;
            error.description = status > 0 ? "HTTP status " + std::to_string(status) : response->getErrorBuffer();
            fail(error);
            return;
        }
        const std::vector<char>* data = response->getResponseData();
        Json::Value reply;
        // The body is copied by its length because compressed data may contain zero bytes.
        if (!m_decoder(std::string(data->begin(), data->end()), reply)) {
            error.code = DQNetError::kUndecodableReply;
            error.description = "the reply does not decode";
            fail(error);
            return;
        }
        if (m_success) m_success(reply);
    }

private:
    void fail(const DQNetError& error)
    {
        logFailure(error);
        if (m_failure) m_failure(error);
    }

    DQPostClient::Decoder m_decoder;
    DQPostClient::Success m_success;
    DQPostClient::Failure m_failure;
};

} // namespace

void DQPostClient::POST(const std::string& url, const Json::Value& parameters, Success success, Failure failure)
{
    std::optional<std::string> body = DecodeGzipBase64::codingJSON(parameters);
    if (!body) {
        DQNetError error;
        error.code = DQNetError::kUncodableRequest;
        error.description = "the parameters cannot be coded";
        // The lambda takes copies of failure and error, as both locals are gone when it runs.
        logFailure(error);
        // Reported from the main loop like any answer, never inside the call.
        DQDelayedCall::after(nullptr, 0, [failure, error] {
            if (failure) failure(error);
        });
        return;
    }
    auto* handler = new PostHandler(m_decoder, std::move(success), std::move(failure));
    auto* request = new MMHttpRequest();
    request->setRequestType(MMHttpRequest::kHttpPost);
    request->setUrl(url.c_str());
    request->setHeaders({"Content-Type: text/html"});
    // The size is passed along for the same reason as on receipt: the gzip body is binary and may
    // contain zero bytes.
    request->setRequestData(body->data(), static_cast<unsigned int>(body->size()));
    request->setTimeout(kTimeoutSeconds);
    request->setResponseCallback(handler, httpresponse_selector(PostHandler::onResponse));
    // Gives up the creation reference, leaving the request as the handler's owner. It must follow
    // setResponseCallback, or the handler would be destroyed before the request retained it.
    handler->release();
    MMHttpClient::getInstance()->send(request);
    request->release();
}
