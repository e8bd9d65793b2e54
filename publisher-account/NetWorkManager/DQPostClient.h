#pragma once
// What the account service's two POST clients share: the request (coded
// gzip body, "Content-Type: text/html", 10-second limit) and the delivery of
// its answer on the main thread. Each request keeps its own callbacks, and an
// answer is decoded once, whole.

#include <functional>
#include <string>

#include "publisher-account/NetWorkManager/DQNetError.h"

namespace Json {
class Value;
}

class DQPostClient {
public:
    using Success = std::function<void(const Json::Value& reply)>;
    using Failure = std::function<void(const DQNetError& error)>;

    // Decodes a whole answer body; false when it does not decode.
    using Decoder = bool (*)(const std::string& body, Json::Value& out);

    explicit DQPostClient(Decoder decoder) : m_decoder(decoder) {}
    virtual ~DQPostClient() = default;

    // Starts the request at once. Exactly one of the callbacks runs later on
    // the main thread: success with the decoded reply, or failure for no
    // connection, an HTTP error status, a reply that does not decode, or
    // parameters that cannot be coded (then nothing is sent).
    void POST(const std::string& url, const Json::Value& parameters, Success success, Failure failure);

    static constexpr int kTimeoutSeconds = 10;

private:
    Decoder m_decoder;
};

