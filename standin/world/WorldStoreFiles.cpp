/*
 * Makes names from the UTC second, numbered on a clash, and syncs a folder so that a new or
 * renamed entry outlasts a crash.
 */
#include "standin/world/WorldStoreFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace standin {

std::string worldStoreStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::string worldStoreFreshName(const std::string& file, const std::string& kind)
{
    const std::string stamp = worldStoreStamp();
    std::string name = file + kind + stamp;
    std::error_code ignored;
    // The status is the link's own, so a dangling link also counts as taken.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ignored)); ++n)
        name = file + kind + stamp + "-" + std::to_string(n);
    return name;
}

void worldStoreFlushFolderOf(const std::string& file)
{
    std::string folder = std::filesystem::path(file).parent_path().string();
    // A bare name like "world.db" has no parent path: its folder is the working directory.
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the caller learns of no failure.
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace standin
