#ifndef CLASSES_MAIN_ANALYTICSCPP_H
#define CLASSES_MAIN_ANALYTICSCPP_H

// Reports to the ad-tracking analytics service.
class AnalyticsCpp {
public:
    static void init(const char* appKey, const char* channelId);
    static void onRegister(const char* account);
    static void onLogin(const char* account);
    static void onCreateRole(const char* role);
    // Custom events 1 to 5; any other number sends nothing.
    static void onEvent(int n);
};

#endif
