#pragma once

#include "marmot/cocoa/MMObject.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

class Msg;

// Hands the connection's messages to the main thread: any thread queues a
// Msg, and once per frame the main thread takes one and posts it on the
// notification centre under its name, with the Msg as the object.
class MessageHandler : public marmot::MMObject {
public:
    // Created on the first call, which must be on the main thread.
    static MessageHandler* shareMessageHandler();
    static MessageHandler* create();
    // Drops the instance and everything queued (tests only).
    static void resetForTests();

    ~MessageHandler() override;

    virtual bool init();
    void pushBackProtoc();

    // Any thread. A message without a name is ignored; otherwise the queue
    // retains it.
    void postMessage(Msg* msg);
    // Any thread: queues the message and gives up the caller's reference in
    // the same locked step, so a Msg's count is never changed by two threads
    // at once.
    void postAndRelease(Msg* msg);
    // Any thread: queues a bodiless event.
    void postEvent(const char* name);

    // Per-frame step (main thread): dispatches at most one message.
    void update(float dt) override;
    void handlerMessage(Msg* msg);

    // Every reply that ends the wait of a request costing the player
    // something (the indicator waits for these alone, and for the error
    // replies): its answer, then the status its screen's refusal comes with;
    // empty for any other request.
    static std::vector<std::string> answersTo(const std::string& command);

    size_t pendingCount();
    // Any thread: how many queued messages `which` accepts.
    size_t pendingCount(bool (*which)(const Msg& msg));
    const std::vector<const char*>& loadingList() const { return m_loadingList; }

private:
    MessageHandler() = default;

    std::vector<const char*> m_loadingList;
    std::deque<Msg*> m_queue;  // each entry holds one reference
    std::mutex m_queueLock;
    bool m_scheduled = false;
};
