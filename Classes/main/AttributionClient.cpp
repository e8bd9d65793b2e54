/*
 * Keeps a single handler slot: request fills it, and answerDetails or answerError empties it with
 * one reply. A second request before the reply replaces the first handler, which is dropped
 * uncalled.
 */
#include "Classes/main/AttributionClient.h"

namespace {
AttributionClient::Handler s_pending;
int s_requests = 0;
}

void AttributionClient::request(Handler handler)
{
    s_requests++;
    s_pending = std::move(handler);
}

int AttributionClient::requestCount()
{
    return s_requests;
}

bool AttributionClient::answerDetails(const std::string& details)
{
    if (!s_pending) {
        return false;
    }
    // The slot is emptied before the call, so a handler that issues a new request does not have it
    // erased.
    Handler handler = std::move(s_pending);
    s_pending = nullptr;
    handler(details, 0, false);
    return true;
}

bool AttributionClient::answerError(int code)
{
    if (!s_pending) {
        return false;
    }
    Handler handler = std::move(s_pending);
    s_pending = nullptr;
    handler(std::string(), code, true);
    return true;
}

void AttributionClient::resetForTests()
{
    s_pending = nullptr;
    s_requests = 0;
}
