/*
 * Follows an accelerometer sample from a text datagram to a delegate call. The parser and the
 * dispatcher are tested by calling them directly; the whole path is tested by sending loopback
 * datagrams and pumping the SDL event queue until the recorder has enough samples. The simulation,
 * the dispatcher and the port variable are shared by the whole process, so the fixture sets them
 * up before each test that uses them and shuts the simulation down afterwards. The port variable
 * has to be in place before the simulation is first asked for.
 */
#include <gtest/gtest.h>

#include "marmot/platform/MMAccelerometer.h"
#include "marmot/platform/linux/MMAccelerometerDispatcher.h"
#include "marmot/platform/linux/MMAccelerometerSimulation.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace marmot;

namespace {

// Copies each sample by value, so the checks do not depend on the pointer once the callback has
// returned. The vectors have no lock: this works because delivery is expected on the same thread
// that polls their size in pumpUntil.
struct Recorder : MMAccelerometerDelegate {
    std::vector<MMAcceleration> samples;
    std::vector<std::thread::id> threads;
    void didAccelerate(MMAcceleration* a) override
    {
        samples.push_back(*a);
        threads.push_back(std::this_thread::get_id());
    }
};

void sendDatagram(const std::string& text, std::uint16_t port)
{
    // A failed ASSERT in this void helper leaves only the helper; the calling test goes on and
    // fails later on its sample count.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ssize_t n = sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    // Closed before the result is checked, so a failed send does not leave the descriptor open.
    close(fd);
    ASSERT_EQ(n, static_cast<ssize_t>(text.size()));
}

// Runs the main thread's side until `count` samples were delivered or 5 s passed:
// the receiving thread wakes the event queue for each datagram.
void pumpUntil(Recorder& r, size_t count)
{
    Uint32 deadline = SDL_GetTicks() + 5000;
    // SDL_TICKS_PASSED compares by signed difference, so the deadline still holds if the 32-bit
    // tick counter wraps.
    while (r.samples.size() < count && !SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
        SDL_Event e;
        // The 50 ms limit keeps the deadline checked even when no event arrives. Pending samples
        // are delivered after a timeout too, so a missed wake-up costs only a delay.
        SDL_WaitEventTimeout(&e, 50);
        MMAccelerometerSimulation::deliverPending();
    }
}

// No test binds the real port 10552, so tests and a client can run side by side.
class AccelerometerSimulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port; boundPort() then tells which one it was.
        setenv("MARMOT_ACCELEROMETER_PORT", "0", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        // The dispatcher outlives a test, and the orientation test leaves it at kLandscapeLeft.
        // Without this reset, later tests would see turned axes.
        MMAccelerometerDispatcher::sharedAccelerometerDispather()->setOrientation(MMAccelerometerDispatcher::kPortrait);
    }
    void TearDown() override
    {
        // The test body's Recorder is already destroyed by now, so the pointer to it is dropped
        // before the simulation is shut down.
        accelerometer.setDelegate(nullptr);
        MMAccelerometerSimulation::shutdown();
        unsetenv("MARMOT_ACCELEROMETER_PORT");
    }
    MMAccelerometer accelerometer;
};

} // namespace

TEST(AccelerometerSample, ParsesOnlyWellFormedDatagrams)
{
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"tag,10.5,0.1,-0.2,0.98", true},
        {"tag,10.5,0.1,-0.2,0.98\n", true},
        {",1,2,3,4", true},
        {"tag,10.5,0.1,-0.2", false},        // four fields
        {"tag,10.5,0.1,-0.2,0.98,7", false}, // six fields
        {"tag,10.5,abc,-0.2,0.98", false},   // not a number
        {"tag,10.5,0.1x,-0.2,0.98", false},  // trailing garbage
        {"tag,,0.1,-0.2,0.98", false},       // empty field
        {"tag,nan,0.1,-0.2,0.98", false},
        {"tag,1e999,0.1,-0.2,0.98", false},
        {"", false},
    };
    for (const Case& c : cases) {
        double t = -1, x = -1, y = -1, z = -1;
        EXPECT_EQ(MMAccelerometerSimulation::parseSample(c.text, t, x, y, z), c.ok) << c.text;
    }
    double t, x, y, z;
    ASSERT_TRUE(MMAccelerometerSimulation::parseSample("tag,10.5,0.1,-0.2,0.98", t, x, y, z));
    EXPECT_DOUBLE_EQ(t, 10.5);
    EXPECT_DOUBLE_EQ(x, 0.1);
    EXPECT_DOUBLE_EQ(y, -0.2);
    EXPECT_DOUBLE_EQ(z, 0.98);
    // The explicit length 11 keeps the null byte and the x after it in the string. A parser that
    // stopped at the null would see nine well-formed characters and accept them.
    EXPECT_FALSE(MMAccelerometerSimulation::parseSample(std::string("t,1,2,3,4\0x", 11), t, x, y, z));
}

TEST_F(AccelerometerSimulationTest, DatagramReachesDelegateOnMainThreadInOrder)
{
    // The real port may be held by a client running beside the tests: the
    // default is checked without binding it, the datagrams go to a free port.
    unsetenv("MARMOT_ACCELEROMETER_PORT");
    EXPECT_EQ(MMAccelerometerSimulation::configuredPort(), 10552);
    setenv("MARMOT_ACCELEROMETER_PORT", "0", 1);
    Recorder recorder;
    accelerometer.setDelegate(&recorder);
    ASSERT_TRUE(MMAccelerometerSimulation::getAccelerometer()->isListening());
    const std::uint16_t port = MMAccelerometerSimulation::getAccelerometer()->boundPort();

    sendDatagram("tag,10.5,0.1,-0.2,0.98", port);
    sendDatagram("broken,1,2", port);      // dropped: field count
    sendDatagram("tag,11,zero,0,1", port); // dropped: not a number
    sendDatagram("tag,12,0.3,0.4,0.5", port);
    // The two bad datagrams lie between the good ones, so finding timestamp 12 in second place
    // shows both that they were dropped and that the order was kept.
    pumpUntil(recorder, 2);

    ASSERT_EQ(recorder.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder.samples[0].timestamp, 10.5);
    EXPECT_DOUBLE_EQ(recorder.samples[0].x, 0.1);
    EXPECT_DOUBLE_EQ(recorder.samples[0].y, -0.2);
    EXPECT_DOUBLE_EQ(recorder.samples[0].z, 0.98);
    EXPECT_DOUBLE_EQ(recorder.samples[1].timestamp, 12);
    for (const std::thread::id& id : recorder.threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    // The thread stops cleanly and gives the port back at once.
    MMAccelerometerSimulation::shutdown();
    // Asking for the accelerometer after a shutdown has to give one that listens again.
    EXPECT_TRUE(MMAccelerometerSimulation::getAccelerometer()->isListening());
}

TEST_F(AccelerometerSimulationTest, AxesFollowTheInterfaceOrientation)
{
    Recorder recorder;
    accelerometer.setDelegate(&recorder);
    MMAccelerometerDispatcher* dispatcher = MMAccelerometerDispatcher::sharedAccelerometerDispather();
    // The input is always x 0.1, y -0.2. Upside down gives (-y, -x), landscape right (-y, x) and
    // landscape left (y, -x), while z stays as it is. The two sizes differ, so a swapped axis
    // shows up as well as a wrong sign.
    struct Case {
        MMAccelerometerDispatcher::Orientation orientation;
        double x, y;
    } cases[] = {
        {MMAccelerometerDispatcher::kPortrait, 0.1, -0.2},
        {MMAccelerometerDispatcher::kPortraitUpsideDown, 0.2, -0.1},
        {MMAccelerometerDispatcher::kLandscapeRight, 0.2, 0.1},
        {MMAccelerometerDispatcher::kLandscapeLeft, -0.2, -0.1},
    };
    for (const Case& c : cases) {
        dispatcher->setOrientation(c.orientation);
        // Calling the dispatcher directly reaches the delegate before the call returns, so nothing
        // has to be pumped here.
        dispatcher->didAccelerate(10.5, 0.1, -0.2, 0.98);
        ASSERT_FALSE(recorder.samples.empty());
        EXPECT_DOUBLE_EQ(recorder.samples.back().x, c.x);
        EXPECT_DOUBLE_EQ(recorder.samples.back().y, c.y);
        EXPECT_DOUBLE_EQ(recorder.samples.back().z, 0.98);
    }
}

TEST_F(AccelerometerSimulationTest, ClearedDelegateStopsSamples)
{
    Recorder recorder;
    accelerometer.setDelegate(&recorder);
    accelerometer.setDelegate(nullptr);
    EXPECT_EQ(MMAccelerometerSimulation::getAccelerometer()->delegate(), nullptr);
    MMAccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(1, 0, 0, 1);
    EXPECT_TRUE(recorder.samples.empty());
}

TEST_F(AccelerometerSimulationTest, PortFromTheEnvironment)
{
    // 70000 does not fit in 16 bits and must give the default; merely cutting it to 16 bits would
    // yield 4464.
    setenv("MARMOT_ACCELEROMETER_PORT", "70000", 1);
    EXPECT_EQ(MMAccelerometerSimulation::configuredPort(), 10552);
    setenv("MARMOT_ACCELEROMETER_PORT", "0", 1);
    Recorder recorder;
    accelerometer.setDelegate(&recorder);
    std::uint16_t port = MMAccelerometerSimulation::getAccelerometer()->boundPort();
    // boundPort() has to report the port the system picked, not the 0 that was asked for.
    ASSERT_NE(port, 0);
    sendDatagram("t,1,0.5,0.25,1", port);
    pumpUntil(recorder, 1);
    ASSERT_EQ(recorder.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder.samples[0].x, 0.5);
}
