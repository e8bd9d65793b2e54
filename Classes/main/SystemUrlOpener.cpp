#include "Classes/main/SystemUrlOpener.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "marmot/platform/MMCommon.h"

namespace {

bool s_launch = true;
std::vector<std::string> s_opened;

bool hasPrefix(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

void launch(const std::string& url)
{
    pid_t child = ::fork();
    if (child < 0) {
        marmot::MMLog("open url: fork failed");
        return;
    }
    if (child == 0) {
        // Detach from the game through a second fork so nothing is left to reap.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            ::execvp("xdg-open", argv);
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

bool SystemUrlOpener::isWebUrl(const std::string& url)
{
    if (!hasPrefix(url, "http://") && !hasPrefix(url, "https://")) {
        return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool SystemUrlOpener::open(const std::string& url)
{
    s_opened.push_back(url);
    if (!isWebUrl(url)) {
        marmot::MMLog("open url: not a web address, ignored");
        return false;
    }
    if (s_launch) {
        launch(url);
    }
    return true;
}

void SystemUrlOpener::setLaunchEnabled(bool enabled)
{
    s_launch = enabled;
}

const std::vector<std::string>& SystemUrlOpener::openedUrls()
{
    return s_opened;
}

void SystemUrlOpener::clearRecordForTests()
{
    s_opened.clear();
}
