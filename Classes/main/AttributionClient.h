#ifndef CLASSES_MAIN_ATTRIBUTIONCLIENT_H
#define CLASSES_MAIN_ATTRIBUTIONCLIENT_H

#include <functional>
#include <string>

// Install-attribution requests. No attribution service exists on Linux: a
// request is recorded and stays unanswered until answer() (tests, or a
// platform shell that learns the details) delivers the reply on the main
// thread.
class AttributionClient {
public:
    // (details, error code, is error)
    using Handler = std::function<void(const std::string&, int, bool)>;

    static void request(Handler handler);
    static int requestCount();
    // Delivers one answer to the pending request; false when none is pending.
    static bool answerDetails(const std::string& details);
    static bool answerError(int code);
    static void resetForTests();
};

#endif
