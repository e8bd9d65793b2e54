// Throughput of the connection's receive road (reader thread, queue, one
// dispatch per frame on the main thread) and the cost of one frame's dispatch
// on a notification centre with 100 observers.

#include "Classes/framework/Socket.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameSocketSession.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/Msg.h"
#include "Classes/main/Msgs.h"

#include "marmot/MMScheduler.h"
#include "marmot/support/MMNotificationCenter.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two benchmarks share Session for set-up and Counter as the receiving end. The first plays the
// server on a loopback socket: a writer thread sends a prepared batch of frames while the
// benchmark thread calls update until the counter has seen them all. The second leaves the network
// out and hands one message at a time straight to the handler. In both, Session is declared first,
// so it is torn down after the other locals, and counters are unregistered before they are
// released.
constexpr int kBodyBytes = 200;
constexpr int kFramesPerBatch = 1000;
constexpr int kItemUse = 61;

class Counter : public marmot::MMObject {
public:
    void on(marmot::MMObject*) { ++count; }
    long count = 0;
};

// Lowest byte first, whatever the host's byte order: 200 gives C8 00 00 00. The unsigned cast
// keeps the shifts well defined for negative values.
std::string le32(int value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF));
    return out;
}

// The process-wide pieces the session needs, set up once per benchmark.
struct Session {
    Session()
    {
        // A writable array, because mkdtemp replaces the XXXXXX in place.
        char pattern[] = "/tmp/connection_bench_XXXXXX";
        folder = mkdtemp(pattern);
        setenv("MARMOT_DATA_DIR", folder.c_str(), 1);
        scheduler = new marmot::MMScheduler();
        MainScheduler::setForTests(scheduler);
        Msgs::initProtocolDic();
        MessageHandler::shareMessageHandler();
    }
    // The handler and socket are reset while the scheduler still exists; MainScheduler then drops
    // its pointer before the release, so it is not left pointing at a freed object.
    ~Session()
    {
        MessageHandler::resetForTests();
        Socket::resetForTests();
        MainScheduler::setForTests(nullptr);
        scheduler->release();
        const std::string command = "rm -rf '" + folder + "'";
        [[maybe_unused]] int ignored = std::system(command.c_str());
    }
    std::string folder;
    marmot::MMScheduler* scheduler;
};

void BM_FramesThroughReaderQueueDispatch(benchmark::State& state)
{
    Session session;

    // A loopback peer that the client connects to.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port makes bind pick a free one; getsockname reads it back below for the client
    // to use.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(ntohs(address.sin_port));

    Socket socket(GameSocketSession::shared());
    socket.chooseServer();
    // Connecting before accept works on one thread because the kernel completes the handshake in
    // the listen backlog.
    if (!socket.login()) {
        state.SkipWithError("no connection");
        ::close(listener);
        return;
    }
    const int peer = ::accept(listener, nullptr, nullptr);

    auto* counter = new Counter();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        counter, callfuncO_selector(Counter::on), Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(kItemUse)),
        nullptr);

    std::string batch;
    const std::string body(kBodyBytes, 'b');
    for (int i = 0; i < kFramesPerBatch; ++i) {
        // Five 4-byte integers, then the body, whose length is the third: 20 + 200 = 220 bytes a
        // frame, 220,000 a batch.
        batch += le32(0) + le32(kItemUse) + le32(kBodyBytes) + le32(1) + le32(0) + body;
    }
    MessageHandler* handler = MessageHandler::shareMessageHandler();

    for (auto _ : state) {
        // The counter is not reset between iterations, so the target moves: 1,000, then 2,000 and
        // so on.
        const long target = counter->count + kFramesPerBatch;
        // Sending needs its own thread, as send can block on full socket buffers while this thread
        // has to keep dispatching.
        std::thread writer([&] {
            size_t sent = 0;
            while (sent < batch.size()) {
                // One send may take only part of the batch, hence the offset. MSG_NOSIGNAL turns a
                // closed connection into an error return instead of a SIGPIPE that would end the
                // process.
                const ssize_t n = ::send(peer, batch.data() + sent, batch.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) return;
                sent += static_cast<size_t>(n);
            }
        });
        while (counter->count < target) handler->update(0.0f);  // one frame's dispatch each
        writer.join();
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerBatch);
    state.SetBytesProcessed(state.iterations() * kFramesPerBatch * (20 + kBodyBytes));

    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(counter);
    counter->release();
    socket.close();
    ::close(peer);
    ::close(listener);
}
BENCHMARK(BM_FramesThroughReaderQueueDispatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame: take one queued 200-byte message and post it to 100 observers
// (arg 1: all on that name; arg 0: one on that name, 99 on other names).
void BM_DispatchOneFrameWith100Observers(benchmark::State& state)
{
    Session session;
    const bool sameName = state.range(0) == 1;
    std::vector<Counter*> observers;
    std::vector<std::string> names;
    // All names are built before any c_str is taken, since a later push_back could reallocate the
    // vector and invalidate the pointers.
    for (int i = 0; i < 100; ++i) names.push_back("Other" + std::to_string(i));
    for (int i = 0; i < 100; ++i) {
        auto* observer = new Counter();
        const char* name = (sameName || i == 0) ? "ItemUse" : names[static_cast<size_t>(i)].c_str();
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            observer, callfuncO_selector(Counter::on), name, nullptr);
        observers.push_back(observer);
    }
    MessageHandler* handler = MessageHandler::shareMessageHandler();
    for (auto _ : state) {
        auto* msg = new Msg();
        msg->setName("ItemUse");
        msg->setBody(new char[kBodyBytes](), kBodyBytes);
        // Hands over this function's reference, so msg is not released here. Allocating and
        // filling it counts towards the measured time.
        handler->postAndRelease(msg);
        handler->update(0.0f);
    }
    state.SetItemsProcessed(state.iterations());
    for (Counter* observer : observers) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(observer);
        observer->release();
    }
}
BENCHMARK(BM_DispatchOneFrameWith100Observers)->Arg(1)->Arg(0);

}  // namespace
