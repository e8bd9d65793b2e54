/*
 * Runs HTTP requests one at a time on a single worker thread and hands the results back on the
 * main thread. send wraps a request in a response and queues it; networkThread takes it up, lets
 * processTask fill it through libcurl and moves it to the response queue, from which
 * dispatchResponseCallbacks calls the target. The file-level queues, counters and locks are shared
 * by both threads, and the queues and the worker exist from the first send until the client is
 * destroyed. The scheduler target is paused whenever no request is outstanding.
 */
#include "extensions/network/MMHttpClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"

namespace marmot {
namespace extension {

namespace {

MMHttpClient* s_pHttpClient = nullptr;
MMScheduler* s_schedulerForInstance = nullptr;

// Requests travel to the worker already wrapped in their (empty) response,
// made on the main thread, so that the worker never creates, retains or
// releases engine objects: their reference counts are not thread-safe.
std::deque<MMHttpResponse*>* s_requestQueue = nullptr;
std::deque<MMHttpResponse*>* s_responseQueue = nullptr;
// The locks live as long as the process: a client never destroyed leaves
// its worker waiting on them while static objects are destroyed at exit.
std::mutex& s_requestQueueMutex = *new std::mutex;
std::mutex& s_responseQueueMutex = *new std::mutex;
std::mutex& s_SleepMutex = *new std::mutex;
std::condition_variable& s_SleepCondition = *new std::condition_variable;
// Raised by send after the request is in the queue, and lowered by the worker before it takes one
// out, so a positive count means there is a request to fetch.
int s_queuedForWorker = 0;  // guarded by s_SleepMutex
// Joined when the client goes, so that no worker is still ending when the
// process does.
std::thread* s_worker = nullptr;
// Counts requests from send until their response is dispatched, so it also covers transfers that
// have finished but whose callback has not yet run.
int s_asyncRequestCount = 0;  // main thread only
std::atomic<bool> need_quit{false};

std::atomic<int> s_connectTimeout{30};
std::atomic<int> s_readTimeout{60};
std::atomic<bool> s_verifyPeer{true};
const size_t kDefaultMaxResponseSize = 64u << 20;
std::atomic<size_t> s_maxResponseSize{kDefaultMaxResponseSize};

// Transfers sent and not yet in the response queue (for waitForTransfers).
std::mutex& s_idleMutex = *new std::mutex;
std::condition_variable& s_idleCondition = *new std::condition_variable;
int s_transfersPending = 0;

// One buffer is enough because transfers run one after another on the one worker. It is static
// because libcurl keeps the pointer for as long as the handle lives.
char s_errorBuffer[CURL_ERROR_SIZE];

// Where a transfer's bytes go, and how many it may bring.
struct Sink {
    std::vector<char>* bytes;
    size_t limit;
    bool overflowed;
};

size_t writeData(void* ptr, size_t size, size_t nmemb, void* stream)
{
    Sink* sink = static_cast<Sink*>(stream);
    size_t sizes = size * nmemb;
    // A server that keeps sending must not grow the buffer without bound:
    // taking less than offered ends the transfer with an error.
    if (sizes > sink->limit - sink->bytes->size()) {
        sink->overflowed = true;
        return 0;
    }
    sink->bytes->insert(sink->bytes->end(), static_cast<char*>(ptr), static_cast<char*>(ptr) + sizes);
    return sizes;
}

size_t writeHeaderData(void* ptr, size_t size, size_t nmemb, void* stream)
{
    return writeData(ptr, size, nmemb, stream);
}

// Lets a shut-down abort a transfer in progress instead of waiting it out.
int progressCheck(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return need_quit.load() ? 1 : 0;
}

// Owns the curl handle and the header list of one transfer. Call init first, then set the options
// of the method, then perform.
class CURLRaii {
public:
    CURLRaii() : m_curl(curl_easy_init()), m_headers(nullptr) {}
    ~CURLRaii()
    {
        // The handle goes before the list, because libcurl does not copy the list and the handle
        // still points to it.
        if (m_curl) {
            curl_easy_cleanup(m_curl);
        }
        if (m_headers) {
            curl_slist_free_all(m_headers);
        }
    }
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    // curl_easy_setopt is variadic and converts nothing, so the argument must already have the
    // type the option expects. Numeric options need a long, hence 1L and the casts at the callers.
    template <class T>
    bool setOption(CURLoption option, T data)
    {
        return curl_easy_setopt(m_curl, option, data) == CURLE_OK;
    }

    bool init(MMHttpRequest* request, Sink* body, Sink* header)
    {
        if (!m_curl) {
            return false;
        }
        if (!setOption(CURLOPT_ERRORBUFFER, s_errorBuffer)) return false;
        long readTimeout = s_readTimeout.load();
        long connectTimeout = s_connectTimeout.load();
        // A request's own timeout, in seconds, replaces the read timeout and can only shorten the
        // connect timeout. With the defaults 30 and 60, a request timeout of 10 gives 10 for both,
        // and one of 45 gives 45 for the transfer and 30 for connecting.
        if (request->getTimeout() > 0) {
            readTimeout = request->getTimeout();
            connectTimeout = std::min(connectTimeout, readTimeout);
        }
        if (!setOption(CURLOPT_TIMEOUT, readTimeout)) return false;
        if (!setOption(CURLOPT_CONNECTTIMEOUT, connectTimeout)) return false;
        const bool verify = s_verifyPeer.load();
        setOption(CURLOPT_SSL_VERIFYPEER, verify ? 1L : 0L);
        setOption(CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
        // libcurl must not use signals for its timeouts, since the transfer runs on a worker
        // thread of a larger process.
        setOption(CURLOPT_NOSIGNAL, 1L);
        // Only web addresses, also after a redirect.
        setOption(CURLOPT_PROTOCOLS_STR, "http,https");
        setOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // libcurl calls the progress function only while NOPROGRESS is 0; without this line a
        // shut-down would have to wait for the transfer to end.
        setOption(CURLOPT_NOPROGRESS, 0L);
        setOption(CURLOPT_XFERINFOFUNCTION, progressCheck);
        // A body announced as larger than the cap is refused before it comes.
        setOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body->limit));

        std::vector<std::string> headers = request->getHeaders();
        if (!headers.empty()) {
            for (const std::string& line : headers) {
                // A failed append returns null and leaves the old list intact, so m_headers is
                // replaced only on success and the destructor can still free what was built.
                curl_slist* grown = curl_slist_append(m_headers, line.c_str());
                if (!grown) {
                    return false;
                }
                m_headers = grown;
            }
            if (!setOption(CURLOPT_HTTPHEADER, m_headers)) return false;
        }
        return setOption(CURLOPT_URL, request->getUrl()) && setOption(CURLOPT_WRITEFUNCTION, writeData) &&
               setOption(CURLOPT_WRITEDATA, body) && setOption(CURLOPT_HEADERFUNCTION, writeHeaderData) &&
               setOption(CURLOPT_HEADERDATA, header);
    }

    // Success only for a completed transfer whose status is exactly 200.
    bool perform(long* responseCode)
    {
        // When the transfer itself fails, responseCode is not written and keeps the caller's -1. A
        // completed transfer with status 404 also returns false, but with 404 stored.
        m_lastResult = curl_easy_perform(m_curl);
        if (m_lastResult != CURLE_OK) {
            return false;
        }
        if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, responseCode) != CURLE_OK) {
            *responseCode = -1;
            return false;
        }
        return *responseCode == 200;
    }

    CURLcode lastResult() const { return m_lastResult; }

private:
    CURL* m_curl;
    curl_slist* m_headers;
    CURLcode m_lastResult = CURLE_OK;
};

bool processTask(MMHttpRequest* request, MMHttpResponse* response, long* responseCode)
{
    const size_t limit = s_maxResponseSize.load();
    // Body and headers are capped separately, each with the full limit. The limit is read once, so
    // a change during a transfer applies from the next one.
    Sink body = {response->getResponseData(), limit, false};
    Sink header = {response->getResponseHeader(), limit, false};
    CURLRaii curl;
    if (!curl.init(request, &body, &header)) {
        return false;
    }
    bool ok = true;
    switch (request->getRequestType()) {
    case MMHttpRequest::kHttpGet:
        ok = curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    case MMHttpRequest::kHttpPost:
        // POST does not follow redirects, so a 302 comes back as a failed response with code 302.
        // The size is given explicitly so that data with zero bytes is sent whole. libcurl does
        // not copy the data, so the request must stay alive until the transfer ends.
        ok = curl.setOption(CURLOPT_POST, 1L) &&
             curl.setOption(CURLOPT_POSTFIELDS, request->getRequestData() ? request->getRequestData() : "") &&
             curl.setOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
        break;
    case MMHttpRequest::kHttpPut:
        // POSTFIELDS alone would make this a POST; the custom request name turns it into a PUT
        // with the same kind of body.
        ok = curl.setOption(CURLOPT_CUSTOMREQUEST, "PUT") &&
             curl.setOption(CURLOPT_POSTFIELDS, request->getRequestData() ? request->getRequestData() : "") &&
             curl.setOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
        break;
    case MMHttpRequest::kHttpDelete:
        ok = curl.setOption(CURLOPT_CUSTOMREQUEST, "DELETE") && curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    default:
        return false;
    }
    if (!ok) return false;
    const bool performed = curl.perform(responseCode);
    // Checked before the result of perform, so that the size message replaces libcurl's general
    // error text, whether the cap was hit while receiving or by the announced length.
    if (body.overflowed || header.overflowed || curl.lastResult() == CURLE_FILESIZE_EXCEEDED) {
        std::snprintf(s_errorBuffer, sizeof(s_errorBuffer), "response larger than %zu bytes", limit);
        return false;
    }
    return performed;
}

void networkThread()
{
    while (!need_quit.load()) {
        {
            std::unique_lock<std::mutex> sleep(s_SleepMutex);
            // The predicate is tested under the lock before sleeping, so a request counted while
            // the worker was busy is not missed.
            s_SleepCondition.wait(sleep, [] { return s_queuedForWorker > 0 || need_quit.load(); });
            if (need_quit.load()) {
                break;
            }
            s_queuedForWorker--;
        }
        MMHttpResponse* response = nullptr;
        {
            std::lock_guard<std::mutex> lock(s_requestQueueMutex);
            if (!s_requestQueue->empty()) {
                response = s_requestQueue->front();
                s_requestQueue->pop_front();
            }
        }
        if (!response) {
            continue;
        }
        MMHttpRequest* request = response->getHttpRequest();
        long code = -1;
        // Cleared for each request, so that a failure without a libcurl message, such as status
        // 404, does not show the text of an earlier one.
        s_errorBuffer[0] = '\0';
        bool succeeded;
        const int type = request->getRequestType();
        if (type >= MMHttpRequest::kHttpGet && type <= MMHttpRequest::kHttpDelete) {
            succeeded = processTask(request, response, &code);
        } else {
            // A request without a method is not transferred, and says so.
            succeeded = false;
            std::snprintf(s_errorBuffer, sizeof(s_errorBuffer), "request type not set");
        }
        response->setResponseCode(static_cast<int>(code));
        if (succeeded) {
            response->setSucceed(true);
        } else {
            response->setSucceed(false);
            response->setErrorBuffer(s_errorBuffer);
        }
        {
            std::lock_guard<std::mutex> lock(s_responseQueueMutex);
            s_responseQueue->push_back(response);
        }
        {
            // Lowered only after the response is in its queue, so whoever waitForTransfers wakes
            // finds the response ready for dispatch.
            std::lock_guard<std::mutex> lock(s_idleMutex);
            s_transfersPending--;
        }
        s_idleCondition.notify_all();
    }
}

}  // namespace

MMHttpClient* MMHttpClient::getInstance()
{
    if (!s_pHttpClient) {
        s_pHttpClient = new MMHttpClient();
    }
    return s_pHttpClient;
}

void MMHttpClient::setSchedulerForInstance(MMScheduler* scheduler)
{
    s_schedulerForInstance = scheduler;
}

void MMHttpClient::destroyInstance()
{
    if (!s_pHttpClient) {
        return;
    }
    MMHttpClient* client = s_pHttpClient;
    // Unscheduled first, while the client is still alive. When the release drops the last
    // reference, the destructor stops the worker and clears s_pHttpClient, so the next getInstance
    // makes a new client.
    client->m_scheduler->unscheduleSelector(schedule_selector(MMHttpClient::dispatchResponseCallbacks), client);
    client->release();
}

MMHttpClient::MMHttpClient() : m_scheduler(nullptr)
{
    // The function-local static makes this run once per process, before any worker thread exists,
    // even if clients are destroyed and made again.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)curlReady;
    // Each new client starts with the default limits, whatever was set before it. s_verifyPeer is
    // not among them and keeps its value.
    s_connectTimeout = 30;
    s_readTimeout = 60;
    s_maxResponseSize = kDefaultMaxResponseSize;
    m_scheduler = s_schedulerForInstance ? s_schedulerForInstance : MMDirector::sharedDirector()->getScheduler();
    // Kept, so that the client can leave it also after the director has gone
    // (the client's shut-down ends the HTTP client after the frame loop).
    m_scheduler->retain();
    m_scheduler->scheduleSelector(schedule_selector(MMHttpClient::dispatchResponseCallbacks), this, 0, false);
    // The selector stays scheduled but idle until send resumes it.
    m_scheduler->pauseTarget(this);
}

MMHttpClient::~MMHttpClient()
{
    // Set before the lock is taken: the worker is then either already waiting and gets the
    // notification, or sees the flag when it tests the predicate. A transfer in progress is
    // aborted through progressCheck, and its response still reaches the response queue, to be
    // released below without a callback.
    need_quit = true;
    if (s_requestQueue) {
        {
            std::lock_guard<std::mutex> sleep(s_SleepMutex);
            s_SleepCondition.notify_all();
        }
        if (s_worker) {
            s_worker->join();
            delete s_worker;
            s_worker = nullptr;
        }
        // The worker has ended: what is left is released here, on the main thread.
        for (MMHttpResponse* response : *s_requestQueue) {
            response->release();
            s_asyncRequestCount--;
        }
        for (MMHttpResponse* response : *s_responseQueue) {
            response->release();
            s_asyncRequestCount--;
        }
        delete s_requestQueue;
        delete s_responseQueue;
        s_requestQueue = nullptr;
        s_responseQueue = nullptr;
    }
    s_asyncRequestCount = 0;
    s_queuedForWorker = 0;
    s_transfersPending = 0;
    s_pHttpClient = nullptr;
    m_scheduler->release();
}

bool MMHttpClient::lazyInitThreadSemphore()
{
    // The request queue doubles as the sign that the worker is running.
    if (s_requestQueue) {
        return true;
    }
    s_requestQueue = new std::deque<MMHttpResponse*>();
    s_responseQueue = new std::deque<MMHttpResponse*>();
    // An earlier client's destructor leaves the flag set, and a worker started with it set would
    // end at once.
    need_quit = false;
    {
        std::lock_guard<std::mutex> sleep(s_SleepMutex);
        s_queuedForWorker = 0;
    }
    s_worker = new std::thread(networkThread);
    return true;
}

void MMHttpClient::send(MMHttpRequest* request)
{
    if (!lazyInitThreadSemphore()) {
        return;
    }
    if (!request) {
        return;
    }
    ++s_asyncRequestCount;
    // The response holds the request (and through it the callback target)
    // until the callback has returned.
    MMHttpResponse* response = new MMHttpResponse(request);
    {
        std::lock_guard<std::mutex> lock(s_idleMutex);
        // Counted before the request is queued, since the worker could otherwise finish it and
        // lower the count first.
        s_transfersPending++;
    }
    {
        std::lock_guard<std::mutex> lock(s_requestQueueMutex);
        s_requestQueue->push_back(response);
    }
    {
        std::lock_guard<std::mutex> sleep(s_SleepMutex);
        s_queuedForWorker++;
    }
    s_SleepCondition.notify_one();
    m_scheduler->resumeTarget(this);
}

int MMHttpClient::pendingRequests() const
{
    return static_cast<int>(s_asyncRequestCount);
}

void MMHttpClient::dispatchResponseCallbacks(float /*delta*/)
{
    MMHttpResponse* response = nullptr;
    if (s_responseQueue) {
        std::lock_guard<std::mutex> lock(s_responseQueueMutex);
        // Takes at most one response per call, so three finished transfers need three calls. The
        // lock is released before the callback runs, which lets the callback send again and keeps
        // the worker from waiting on it.
        if (!s_responseQueue->empty()) {
            response = s_responseQueue->front();
            s_responseQueue->pop_front();
        }
    }
    if (response) {
        // Lowered before the callback, so that a request sent from inside it raises the count
        // again and the target is not paused below.
        --s_asyncRequestCount;
        MMHttpRequest* request = response->getHttpRequest();
        if (request->getTarget() && request->getSelector()) {
            request->invokeCallback(this, response);
        }
        response->release();
    }
    if (s_asyncRequestCount == 0) {
        m_scheduler->pauseTarget(this);
    }
}

bool MMHttpClient::waitForTransfers(int timeoutMilliseconds)
{
    std::unique_lock<std::mutex> lock(s_idleMutex);
    // True means the transfers are over, not that their callbacks have run: pendingRequests can
    // still be above 0 until the responses are dispatched. With nothing sent it returns true at
    // once, and false means the time ran out.
    return s_idleCondition.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                                    [] { return s_transfersPending == 0; });
}

void MMHttpClient::setTimeoutForConnect(int value)
{
    // Read when the worker starts a transfer, so a new value also applies to requests already
    // queued, but not to the one in progress.
    s_connectTimeout = value;
}

int MMHttpClient::getTimeoutForConnect()
{
    return s_connectTimeout;
}

void MMHttpClient::setTimeoutForRead(int value)
{
    s_readTimeout = value;
}

int MMHttpClient::getTimeoutForRead()
{
    return s_readTimeout;
}

void MMHttpClient::setSslVerification(bool verify)
{
    s_verifyPeer = verify;
}

void MMHttpClient::setMaxResponseSize(size_t bytes)
{
    s_maxResponseSize = bytes;
}

size_t MMHttpClient::getMaxResponseSize()
{
    return s_maxResponseSize.load();
}

bool MMHttpClient::getSslVerification()
{
    return s_verifyPeer;
}

}  // namespace extension
}  // namespace marmot
