/*
 * Makes a folder by trying mkdir directly and, when that fails, climbing towards the root until
 * some ancestor can be created, then trying the full path again.
 */
#include "Classes/main/CreateAFolder.h"

#include <sys/stat.h>
#include <sys/types.h>

std::string interceptionLastDiagonal(std::string path)
{
    size_t last = path.rfind('/');
    if (last == std::string::npos) {
        return "/";
    }
    std::string shorter = path.substr(0, last);
    size_t parent = shorter.rfind('/');
    if (parent == std::string::npos) {
        return "/";
    }
    // For "/a/b/c/" the last slash is at 6 and the one before at 4, so "/a/b" plus "/" is
    // returned.
    return path.substr(0, parent) + "/";
}

bool CreateAFolder::createFolder(std::string path)
{
    if (path.empty()) {
        return false;
    }
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    std::string p = path;
    while (true) {
        p = interceptionLastDiagonal(p);
        if (p.size() <= 1) {
            return false;
        }
        if (createFolder(p)) {
            return ::mkdir(path.c_str(), 0777) == 0;
        }
    }
}
