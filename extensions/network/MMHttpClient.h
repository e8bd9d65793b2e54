#pragma once
// Asynchronous HTTP client: one worker thread performs the transfers in send
// order; the responses reach their callbacks on the main thread, at most one
// per frame, through the scheduler.

#include <cstddef>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMScheduler;

namespace extension {

class MMHttpRequest;

class MMHttpClient : public MMObject {
public:
    // Made on first use, on the main thread.
    static MMHttpClient* getInstance();
    // Stops the worker and waits for its thread to end, drops what is still
    // queued and forgets the instance. Safe after the director has gone.
    static void destroyInstance();
    // The scheduler the next instance delivers through; null means the
    // director's. Tests give their own and drive its update with scripted deltas.
    static void setSchedulerForInstance(MMScheduler* scheduler);

    void send(MMHttpRequest* request);

    void setTimeoutForConnect(int value);
    int getTimeoutForConnect();
    void setTimeoutForRead(int value);
    int getTimeoutForRead();

    // Certificate and host-name checks of HTTPS transfers; on by default. Turn
    // them off only for a test server with a self-made certificate.
    void setSslVerification(bool verify);
    bool getSslVerification();

    // The most bytes a response's body (and, apart, its header) may bring;
    // 64 MiB by default. A larger response fails its request with an error.
    void setMaxResponseSize(size_t bytes);
    size_t getMaxResponseSize();

    void dispatchResponseCallbacks(float delta);
    // Requests sent whose callbacks have not run yet (main thread): a
    // scripted player waits for them before it reads the screen.
    int pendingRequests() const;

    // Test support: blocks until every request sent so far has finished its
    // transfer (its response is queued), or the time limit passes.
    bool waitForTransfers(int timeoutMilliseconds);

    ~MMHttpClient() override;

private:
    MMHttpClient();
    bool lazyInitThreadSemphore();

    MMScheduler* m_scheduler;
};

}  // namespace extension
}  // namespace marmot
