// Moving settings out of the legacy file while the process is killed, again
// and again, at whatever point it has reached: every key survives with its
// value (the legacy one, or the new one of a key that was being written).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include "tests/support/ResourceFixture.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"

extern char** environ;

using namespace marmot;

namespace {

constexpr int kKeys = 48;
const char* const kProgressFd = "MARMOT_TEST_PROGRESS_FD";
const char* const kFirstKey = "MARMOT_TEST_FIRST_KEY";

std::string keyName(int i)
{
    return "key" + std::to_string(i);
}
std::string legacyValue(int i)
{
    return "legacy-" + std::to_string(i) + std::string(static_cast<size_t>(i % 7) * 9, 'x');
}
std::string newValue(int i)
{
    return "new-" + std::to_string(i);
}
// Every third key is written by the child; the others are read.
bool isWritten(int i)
{
    return i % 3 == 0;
}

// What the files on disk say, as the next start would read them: the store
// wins over a legacy entry of the same key.
std::map<std::string, std::string> settingsOnDisk(const std::string& storePath, const std::string& legacyPath,
                                                  std::string& problem)
{
    std::map<std::string, std::string> out;
    if (std::filesystem::exists(legacyPath)) {
        tinyxml2::XMLDocument legacy;
        if (legacy.LoadFile(legacyPath.c_str()) != tinyxml2::XML_SUCCESS || legacy.RootElement() == nullptr) {
            problem = "the legacy file does not parse";
            return out;
        }
        for (auto* e = legacy.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            out[e->Name()] = e->GetText() ? e->GetText() : "";
        }
    }
    (void)storePath;
    MMUserDefaultStore::reset();
    for (int i = 0; i < kKeys; ++i) {
        std::string value;
        if (MMUserDefaultStore::shared().getString(keyName(i), value)) out[keyName(i)] = value;
    }
    MMUserDefaultStore::reset();
    return out;
}

}  // namespace

// The child: started by the test below on the same data folder; moves the
// keys from the first one not yet done, one byte reported per key, until it
// is killed.
TEST(UserDefaultMigrationChild, DISABLED_MigratesUntilKilled)
{
    const char* fdText = std::getenv(kProgressFd);
    if (fdText == nullptr) GTEST_SKIP() << "run by UserDefaultMigration only";
    const int fd = std::atoi(fdText);
    const char* firstText = std::getenv(kFirstKey);
    MMUserDefault* defaults = MMUserDefault::sharedUserDefault();
    for (int i = firstText ? std::atoi(firstText) : 0; i < kKeys; ++i) {
        if (isWritten(i)) {
            defaults->setStringForKey(keyName(i).c_str(), newValue(i));
        } else {
            defaults->getStringForKey(keyName(i).c_str());
        }
        const char done = 1;
        if (::write(fd, &done, 1) != 1) break;
    }
    defaults->flush();
}

TEST(UserDefaultMigration, RepeatedKillsLoseNoKey)
{
    test::ResourceFixture fixture;
    const std::string legacyPath = MMFileUtilsLinux::cachesPath() + "UserDefault.xml";
    const std::string storePath = fixture.writablePath("UserDefaults.plist");
    std::string entries;
    for (int i = 0; i < kKeys; ++i) entries += "<" + keyName(i) + ">" + legacyValue(i) + "</" + keyName(i) + ">";
    test::writeFile(legacyPath, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + entries +
                                    "</userDefaultRoot>\n");

    char self[4096];
    const ssize_t selfLength = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(selfLength, 0);
    self[selfLength] = '\0';

    int kills = 0;
    int firstKey = 0;
    bool finished = false;
    for (int round = 0; round < 200 && !finished; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ::setenv(kProgressFd, std::to_string(pipeFds[1]).c_str(), 1);
        ::setenv(kFirstKey, std::to_string(firstKey).c_str(), 1);
        char filter[] = "--gtest_filter=UserDefaultMigrationChild.*";
        char disabled[] = "--gtest_also_run_disabled_tests";
        char* argv[] = {self, filter, disabled, nullptr};
        // The child's own test report would only clutter this one's.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = ::posix_spawn(&child, self, &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0);
        ::unsetenv(kProgressFd);
        ::unsetenv(kFirstKey);
        ::close(pipeFds[1]);

        // Kill after a few keys, a different number each round; the kill lands
        // wherever the child has got to with the next one. That one is done
        // again by the next child.
        const int wanted = 1 + round % 3;
        int seen = 0;
        char byte;
        while (seen < wanted && ::read(pipeFds[0], &byte, 1) == 1) ++seen;
        firstKey += seen;
        if (seen == wanted) {
            ::kill(child, SIGKILL);
            ++kills;
        } else {
            finished = true;  // it moved every key and ended
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);

        std::string problem;
        const auto onDisk = settingsOnDisk(storePath, legacyPath, problem);
        ASSERT_TRUE(problem.empty()) << problem << " after kill " << kills;
        for (int i = 0; i < kKeys; ++i) {
            auto it = onDisk.find(keyName(i));
            ASSERT_NE(it, onDisk.end()) << keyName(i) << " lost after kill " << kills;
            const bool expected =
                it->second == legacyValue(i) || (isWritten(i) && it->second == newValue(i));
            ASSERT_TRUE(expected) << keyName(i) << " = " << it->second << " after kill " << kills;
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(kills, 8);

    // What the child wrote stands; everything else kept its legacy value.
    test::ResourceFixture::resetEngineFiles();
    for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(MMUserDefault::sharedUserDefault()->getStringForKey(keyName(i).c_str()),
                  isWritten(i) ? newValue(i) : legacyValue(i))
            << keyName(i);
    }
}
