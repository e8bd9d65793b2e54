#pragma once
// Stands in for motion hardware: samples arrive as text datagrams
// "tag,timestamp,x,y,z" on UDP port 10552 of the loopback address. A receiving
// thread queues them; the main thread delivers them (deliverPending).
// MARMOT_ACCELEROMETER_PORT picks another port (0: any free one), for running
// two clients side by side.
#include <cstdint>
#include <memory>
#include <string>

namespace marmot {

class MMAccelerometerDispatcher;

class MMAccelerometerSimulation {
public:
    static const std::uint16_t kPort = 10552;
    static const int kMaxDatagram = 1024;

    // The shared simulation; opens the socket and starts its thread on first use.
    static MMAccelerometerSimulation* getAccelerometer();
    // Stops the thread and closes the socket (the next getAccelerometer opens anew).
    static void shutdown();
    // Main thread: hands every queued sample to the delegate, in arrival order.
    static void deliverPending();

    void setDelegate(MMAccelerometerDispatcher* delegate);
    MMAccelerometerDispatcher* delegate() const;
    // True while the socket is bound and the thread runs.
    bool isListening() const;
    // The bound port (0 when not listening).
    std::uint16_t boundPort() const;
    // 10552 unless MARMOT_ACCELEROMETER_PORT says otherwise.
    static std::uint16_t configuredPort();

    // "tag,timestamp,x,y,z": exactly five fields, the last four decimal numbers.
    static bool parseSample(const std::string& text, double& timestamp, double& x, double& y, double& z);

    ~MMAccelerometerSimulation();

private:
    MMAccelerometerSimulation();
    void start();
    void stop();
    void threadLoop();
    void deliver();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace marmot
