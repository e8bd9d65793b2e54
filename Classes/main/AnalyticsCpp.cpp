/*
 * Turns each tracking call into one line of text, starting with "tracking", and hands it to the
 * shared AnalyticsRecorder; no state is kept here.
 */
#include "Classes/main/AnalyticsCpp.h"

#include <string>

#include "Classes/main/AnalyticsRecorder.h"

namespace {

// Building a std::string from a null pointer is undefined, so a null argument is reported as empty
// text.
std::string text(const char* value)
{
    return value ? value : "";
}

} // namespace

void AnalyticsCpp::init(const char* appKey, const char* channelId)
{
    AnalyticsRecorder::shared()->record("tracking init " + text(appKey) + " " + text(channelId));
}

void AnalyticsCpp::onRegister(const char* account)
{
    AnalyticsRecorder::shared()->record("tracking register " + text(account));
}

void AnalyticsCpp::onLogin(const char* account)
{
    AnalyticsRecorder::shared()->record("tracking login " + text(account));
}

void AnalyticsCpp::onCreateRole(const char* role)
{
    AnalyticsRecorder::shared()->record("tracking createRole " + text(role));
}

void AnalyticsCpp::onEvent(int n)
{
    if (n < 1 || n > 5) {
        return;
    }
    AnalyticsRecorder::shared()->record("tracking event " + std::to_string(n));
}
