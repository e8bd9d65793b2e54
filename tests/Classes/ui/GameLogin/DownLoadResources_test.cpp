// The resource update against a loopback file server: the comparison with the
// local manifest, the files saved one by one (a failed one tried once more at
// the end), the manifest and its update counter, the refused paths, the
// checked size and MD5, and one transfer at a time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/framework/CLibxml2.h"
#include "Classes/framework/MD5.h"
#include "Classes/ui/GameLogin/DownLoadResources.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/support/MMNotificationCenter.h"
#include "standin/StandInFileServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/Waits.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"

using namespace marmot;

namespace {

const std::string kVersion = "/achieve-kq-slave/version/";

struct Row {
    std::string name;
    std::string clientPath;
    std::string bytes;
    std::string size;  // "" = the bytes' count
    std::string md5;   // "" = the bytes' digest, lower case
};

std::string md5(const std::string& bytes)
{
    MD5 digest;
    digest.update(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return digest.finalize().hexdigest();
}

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class DownLoadResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The paths the client asks for are what these tests read.
        server.record();
        bed.reset(new test::LoginTestBed(files, "http://127.0.0.1:1", server.baseUrl()));
        ASSERT_TRUE(bed->ok());
        files.useWritableFirst();
        log.reset(new test::NotificationLog({"DownLoadLayerShow", "DownLoadProgress", "DownloadComplete"}));
    }
    void TearDown() override
    {
        log.reset();
        bed.reset();
        server.stop();
    }

    // Serves the rows' files and the manifest listing them, in order.
    void serve(const std::vector<Row>& rows)
    {
        std::string csv = "id,size,MD5,name,clientPath,serverPath\n";
        int id = 1;
        for (const Row& row : rows) {
            const std::string serverPath = "files/" + std::to_string(id) + ".bin";
            server.put(kVersion.substr(1) + serverPath, row.bytes);
            csv += std::to_string(id++) + "," + (row.size.empty() ? std::to_string(row.bytes.size()) : row.size) +
                   "," + (row.md5.empty() ? md5(row.bytes) : row.md5) + "," + row.name + "," + row.clientPath + "," +
                   serverPath + "\n";
        }
        server.put(kVersion.substr(1) + "downConfig.csv", csv);
    }

    // Runs until the updater waits; `next` plays the progress screen's
    // "DownLoadNext" after each saved file, as long as the run goes on.
    void run(bool next = true)
    {
        for (int i = 0; i < 20; i++) {
            ASSERT_TRUE(bed->settle(3));
            if (log->count("DownloadComplete") > 0 || !next) return;
            MMNotificationCenter::sharedNotificationCenter()->postNotification("DownLoadNext");
        }
    }

    std::string last(const std::string& name) { return test::LoginTestBed::lastText(*log, name); }

    _XML_INFO manifest()
    {
        _XML_INFO info;
        CLibxml2 file(files.writablePath("localResConfig.xml").c_str(), true);
        file.parse_xml_file(info);
        return info;
    }

    test::GameResourceFixture files;
    standin::StandInFileServer server{files.root() + "/served"};
    std::unique_ptr<test::LoginTestBed> bed;
    std::unique_ptr<test::NotificationLog> log;
};

TEST_F(DownLoadResourcesTest, ThreeFilesTheSecondFailingTwiceAndARefusedPath)
{
    serve({{"a.txt", "cfg/", "alpha"},
           {"b.txt", "cfg/", "bravo!"},
           {"evil.txt", "../", "outside"},
           {"c.png", "img/new/", "charlie-bytes"},
           {"passwd", "/tmp/", "rooted"}});
    server.failNext(kVersion + "files/2.bin", 2);

    DownLoadResources::getInstance()->initialize();
    run();

    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{kVersion + "downConfig.csv", kVersion + "files/1.bin", kVersion + "files/2.bin",
                                        kVersion + "files/4.bin", kVersion + "files/2.bin"}));
    EXPECT_EQ(last("DownLoadLayerShow"), "3|" + std::to_string(5 + 6 + 13) + "|3");
    EXPECT_EQ(log->count("DownLoadProgress"), 2u);
    EXPECT_EQ(last("DownLoadProgress"), "18|2|66.666672");
    EXPECT_EQ(log->count("DownloadComplete"), 1u);
    EXPECT_EQ(test::readFile(files.writablePath("cfg/a.txt")), "alpha");
    EXPECT_EQ(test::readFile(files.writablePath("img/new/c.png")), "charlie-bytes");
    EXPECT_FALSE(exists(files.writablePath("cfg/b.txt")));
    EXPECT_FALSE(exists(files.writablePath("cfg/b.txt.download")));
    EXPECT_FALSE(exists(files.root() + "/data/evil.txt"));
    EXPECT_FALSE(exists("/tmp/passwd") && test::readFile("/tmp/passwd") == "rooted");

    const _XML_INFO saved = manifest();
    EXPECT_EQ(saved.update, 3) << "one for each saved file, one at the end";
    EXPECT_EQ(saved.itemCount, 2);
    ASSERT_EQ(saved.items.size(), 2u);
    EXPECT_EQ(saved.items.at("cfg/a.txt"), std::make_pair(std::string("5"), md5("alpha")));
    EXPECT_EQ(saved.items.at("img/new/c.png"), std::make_pair(std::string("13"), md5("charlie-bytes")));

    // The HTTP client keeps the updater's time-outs; a new updater is made.
    EXPECT_EQ(extension::MMHttpClient::getInstance()->getTimeoutForConnect(), 5);
    EXPECT_EQ(extension::MMHttpClient::getInstance()->getTimeoutForRead(), 10);
}

TEST_F(DownLoadResourcesTest, AFileIsCurrentOnlyWhenItsSizeAndDigestMatch)
{
    files.writeWritable("cfg/kept.txt", "old text");
    serve({{"kept.txt", "cfg/", "new text", "", md5("something else")}, {"short.txt", "", "12345", "9"}});
    DownLoadResources::getInstance()->initialize();
    run();
    EXPECT_EQ(test::readFile(files.writablePath("cfg/kept.txt")), "old text") << "a damaged file replaces nothing";
    EXPECT_FALSE(exists(files.writablePath("short.txt")));
    EXPECT_FALSE(exists(files.writablePath("cfg/kept.txt.download")));
    EXPECT_EQ(log->count("DownLoadProgress"), 0u);
    EXPECT_EQ(server.requestedPaths().size(), 5u) << "each tried twice";
    // The packaged-or-present copy was listed by its own digest, not the server's.
    EXPECT_EQ(manifest().items.at("cfg/kept.txt").second, upper(md5("old text")));
}

TEST_F(DownLoadResourcesTest, UpToDateFilesAreNotFetchedAndPresentCopiesJoinTheManifest)
{
    files.writeResource("cfg/packaged.txt", "shipped");
    // An unreadable manifest counts as a new one.
    files.writeWritable("localResConfig.xml", "<config_Information");
    serve({{"packaged.txt", "cfg/", "shipped", "", upper(md5("shipped"))},
           {"lower.txt", "cfg/", "shipped", "", md5("shipped")}});
    files.writeResource("cfg/lower.txt", "shipped");
    DownLoadResources::getInstance()->initialize();
    run();
    // The upper-case digest of the packaged copy matches; the lower-case one never does.
    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{kVersion + "downConfig.csv", kVersion + "files/2.bin"}));
    EXPECT_EQ(last("DownLoadLayerShow"), "1|7|1");
    const _XML_INFO after = manifest();
    EXPECT_EQ(after.items.at("cfg/packaged.txt").second, upper(md5("shipped")));
    EXPECT_EQ(after.items.at("cfg/lower.txt").second, md5("shipped")) << "the server's text after the download";

    // The next start matches both and fetches nothing.
    log->clear();
    DownLoadResources::getInstance()->initialize();
    run();
    EXPECT_EQ(last("DownLoadLayerShow"), "0|0|0");
    EXPECT_EQ(log->names(), (std::vector<std::string>{"DownLoadLayerShow", "DownloadComplete"}));
}

TEST_F(DownLoadResourcesTest, AManifestThatCannotBeFetchedEndsTheRunAtOnce)
{
    DownLoadResources::getInstance()->initialize();
    run();
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{kVersion + "downConfig.csv"});
    EXPECT_EQ(log->names(), std::vector<std::string>{"DownloadComplete"});
    EXPECT_TRUE(exists(files.writablePath("localResConfig.xml"))) << "a new manifest was written";
}

TEST_F(DownLoadResourcesTest, DownLoadNextNeverStartsASecondTransfer)
{
    serve({{"a.txt", "", "alpha"}, {"b.txt", "", "bravo"}});
    server.hold(kVersion + "files/1.bin", true);
    DownLoadResources* updater = DownLoadResources::getInstance();
    updater->initialize();
    // The manifest arrives; the first file's answer is held, so the frames
    // (of no time) go on until its request has reached the server.
    const auto end = std::chrono::steady_clock::now() + test::kFaultWait;
    while (server.requestedPaths().size() < 2 && std::chrono::steady_clock::now() < end) {
        extension::MMHttpClient::getInstance()->waitForTransfers(50);
        bed->frame(0.0);
    }
    ASSERT_EQ(server.requestedPaths().size(), 2u);
    EXPECT_TRUE(updater->isTransferring());
    for (int i = 0; i < 3; i++) {
        MMNotificationCenter::sharedNotificationCenter()->postNotification("DownLoadNext");
        bed->frame(0.0);
    }
    server.releaseHeld();
    run();
    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{kVersion + "downConfig.csv", kVersion + "files/1.bin", kVersion + "files/2.bin"}));
    EXPECT_EQ(test::readFile(files.writablePath("a.txt")), "alpha");
    EXPECT_EQ(test::readFile(files.writablePath("b.txt")), "bravo");
    EXPECT_EQ(log->count("DownloadComplete"), 1u);
}

}  // namespace
