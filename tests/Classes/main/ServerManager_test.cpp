/*
 * Exercises the server manager's two collections: the server list, a dictionary keyed by position,
 * and the download list, an array read from a CSV file in the writable folder. Both start out null
 * and exist only after queryServices or initDownLoad has run. The manager is a singleton, so each
 * test releases it at the end and the next one starts from null again.
 */
#include "SessionTestHarness.h"

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/DownLoadConfig.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"

#include <gtest/gtest.h>

#include <fstream>

using sessiontest::Harness;

namespace {

ServerConfig* entry(int position, const std::string& name, bool recommended)
{
    auto* config = ServerConfig::create();
    // The position becomes a text key, so entry 2 is found under "2".
    config->setKey(std::to_string(position));
    config->setName(name);
    config->setRecommended(recommended);
    return config;
}

ServerConfig* lookUp(ServerManager* servers, const std::string& key)
{
    return dynamic_cast<ServerConfig*>(servers->getServerDic()->objectForKey(key));
}

}  // namespace

TEST(ServerManager, ServerListIsKeyedByPositionAndReplacedByTheNextReply)
{
    Harness h;
    ServerManager* servers = Singleton<ServerManager>::getInstance();
    EXPECT_EQ(servers->getServerDic(), nullptr);
    int requests = 0;
    // Stands in for the real request and counts calls; it refers to a local variable, so it must
    // not outlive this test.
    ServerManager::requestServerList = [&requests] { ++requests; };
    servers->queryServices();
    EXPECT_EQ(requests, 1);
    ASSERT_NE(servers->getServerDic(), nullptr);
    EXPECT_EQ(servers->getServerDic()->count(), 0u);

    for (int i = 1; i <= 3; ++i) servers->addServiceInfo(entry(i, "first-" + std::to_string(i), i == 2));
    EXPECT_EQ(servers->getServerDic()->count(), 3u);
    EXPECT_EQ(lookUp(servers, "2")->getName(), "first-2");
    EXPECT_TRUE(lookUp(servers, "2")->getRecommended());

    servers->releaseAllServiceInfo();
    // The same keys 1 to 3 are used again, so the count stays 3 either way and only the names show
    // that the old entries are gone.
    for (int i = 1; i <= 3; ++i) servers->addServiceInfo(entry(i, "second-" + std::to_string(i), false));
    EXPECT_EQ(servers->getServerDic()->count(), 3u);
    EXPECT_EQ(lookUp(servers, "1")->getName(), "second-1");
    EXPECT_EQ(lookUp(servers, "3")->getName(), "second-3");

    // The hook is static and would otherwise keep a reference to the dead counter.
    ServerManager::requestServerList = [] {};
    Singleton<ServerManager>::release();
}

TEST(ServerManager, DownloadListFromTheWritableFolder)
{
    Harness h;
    ServerManager* servers = Singleton<ServerManager>::getInstance();
    EXPECT_EQ(servers->getDownLoadAry(), nullptr);
    ConfigHelper helper;

    // No file: an empty list.
    servers->initDownLoad(nullptr, &helper);
    ASSERT_NE(servers->getDownLoadAry(), nullptr);
    EXPECT_EQ(servers->getDownLoadAry()->count(), 0u);

    {
        // The inner block closes the stream, so the rows are on disk before initDownLoad reads
        // them.
        std::ofstream out(h.folder() + "/Documents/downConfig.csv");
        out << "id,size,name,serverPath,clientPath\n"
               "1,120,a.png,res/img,image/ui/\n"
               "2,5,b.csv,res/cfg,config/\n";
    }
    servers->initDownLoad(nullptr, &helper);
    // Three lines give two entries, because the header is not counted; index 1 is therefore the
    // row with id 2.
    ASSERT_EQ(servers->getDownLoadAry()->count(), 2u);
    auto* second = dynamic_cast<DownLoadConfig*>(servers->getDownLoadAry()->objectAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getId(), "2");
    EXPECT_EQ(second->getSize(), "5");
    EXPECT_EQ(second->getName(), "b.csv");
    EXPECT_EQ(second->getServerPath(), "res/cfg");
    EXPECT_EQ(second->getClientPath(), "config/");
    EXPECT_EQ(second->getMD5(), "") << "a missing column leaves the field empty";
    EXPECT_FALSE(second->getInManifest());
    Singleton<ServerManager>::release();
}
