#include "marmot/platform/linux/MMProcessEnd.h"

#include "marmot/platform/linux/MMAccelerometerSimulation.h"
#include "marmot/platform/linux/MMEGLView.h"

#include <SDL.h>
#include <dirent.h>
#include <signal.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace marmot {

namespace {

// Threads of a library that no call ends, left out of the wait. The first
// session bus connection (desktop notifications) starts both: GLib's D-Bus
// worker ("gdbus") and its worker context ("gmain", started as GIO's tasks
// are first set up). GLib keeps them until the process ends and has no call
// that stops them. They wait in poll(), so the leak check stops them like
// any other thread.
const char* const kUnstoppableThreads[] = {"gdbus", "gmain"};

bool unstoppable(const std::string& name)
{
    for (const char* library : kUnstoppableThreads)
        if (name == library)
            return true;
    return false;
}

std::string threadName(const char* task)
{
    std::string path = std::string("/proc/self/task/") + task + "/comm";
    std::string name;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[64] = {0};
        if (std::fgets(buffer, sizeof(buffer), file))
            name = buffer;
        std::fclose(file);
    }
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    return name.empty() ? std::string(task) : name;
}

// How long an asked end may take before the process ends outright.
const unsigned kEndGraceSeconds = 3;

volatile sig_atomic_t s_endAsked = 0;
volatile sig_atomic_t s_ending = 0;
volatile sig_atomic_t s_endSignal = SIGTERM;

// The signal's own end: the process is gone with it as its status.
void endBySignal(int signal)
{
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onEndSignal(int signal)
{
    if (s_ending || s_endAsked) {
        endBySignal(signal);
        return;
    }
    s_endAsked = 1;
    s_endSignal = signal;
    ::alarm(kEndGraceSeconds);
}

void onGraceOver(int)
{
    endBySignal(s_endSignal);
}

} // namespace

void MMProcessEnd::handleEndSignals()
{
    // A new frame loop: neither asked to end nor ending (a program may run
    // several, one after another).
    s_endAsked = 0;
    s_ending = 0;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = onGraceOver;
    sigaction(SIGALRM, &action, nullptr);
}

bool MMProcessEnd::endAsked()
{
    return s_endAsked != 0;
}

void MMProcessEnd::endingBegins()
{
    s_ending = 1;
}

void MMProcessEnd::keepLoadedModules()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

void MMProcessEnd::endPlatform()
{
    MMAccelerometerSimulation::shutdown();
    MMEGLView::sharedOpenGLView()->end();
    // The subsystems only (video ends the GL driver's display): SDL_Quit
    // would also shut down the bus library SDL's X11 video uses, which starts
    // no thread.
    SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING));
}

std::vector<std::string> MMProcessEnd::otherThreads()
{
    std::vector<std::string> names;
    const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return names;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.' || self == entry->d_name)
            continue;
        names.push_back(threadName(entry->d_name));
    }
    closedir(tasks);
    return names;
}

std::vector<std::string> MMProcessEnd::waitForOtherThreads(int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (true) {
        std::vector<std::string> running = otherThreads();
        running.erase(std::remove_if(running.begin(), running.end(), unstoppable), running.end());
        if (running.empty() || std::chrono::steady_clock::now() >= deadline)
            return running;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace marmot
