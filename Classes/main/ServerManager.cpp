/*
 * Holds two reference-counted containers, one of server records and one of download entries, and
 * fills them from separate sources. The server dictionary is emptied first and filled later,
 * record by record, by whoever answers the request hook; the download list is read in one pass
 * from a CSV file. Both pointers stay null until first use and are released in the destructor.
 */
#include "Classes/main/ServerManager.h"

#include "Classes/framework/ConfigHelper.h"
#include "Classes/main/DownLoadConfig.h"
#include "Classes/main/ServerConfig.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

std::function<void()> ServerManager::requestServerList = [] {
    marmot::MMLog("server list: no account client to ask");
};

ServerManager::~ServerManager()
{
    if (m_serverDic) m_serverDic->release();
    if (m_downLoadAry) m_downLoadAry->release();
}

void ServerManager::queryServices()
{
    if (m_serverDic) m_serverDic->release();
    m_serverDic = new marmot::MMDictionary();
    // The new dictionary is in place before the request starts, so an answer finds it empty. An
    // empty std::function would throw when called, hence the test.
    if (requestServerList) requestServerList();
}

void ServerManager::addServiceInfo(ServerConfig* config)
{
    if (config == nullptr) return;
    if (m_serverDic == nullptr) m_serverDic = new marmot::MMDictionary();
    m_serverDic->setObject(config, config->getKey());
}

void ServerManager::releaseAllServiceInfo()
{
    if (m_serverDic) m_serverDic->removeAllObjects();
}

void ServerManager::initDownLoad(CSVFile* unused, ConfigHelper* helper)
{
    (void)unused;
    if (m_downLoadAry) m_downLoadAry->release();
    m_downLoadAry = new marmot::MMArray();
    // From here on the list exists, so a null helper or an unreadable file leaves it empty rather
    // than null.
    if (helper == nullptr) return;
    const std::string path = marmot::MMFileUtils::sharedFileUtils()->getWritablePath() + "downConfig.csv";
    if (helper->analysis(path) == nullptr) return;
    while (helper->CSVReadNextRow()) {
        auto* config = new DownLoadConfig();
        std::string value;
        if (helper->CSVRead("id", value)) config->setId(value);
        // Emptied between columns so that one column's text cannot carry over into the next.
        value.clear();
        if (helper->CSVRead("size", value)) config->setSize(value);
        value.clear();
        if (helper->CSVRead("MD5", value)) config->setMD5(value);
        value.clear();
        if (helper->CSVRead("name", value)) config->setName(value);
        value.clear();
        if (helper->CSVRead("clientPath", value)) config->setClientPath(value);
        value.clear();
        if (helper->CSVRead("serverPath", value)) config->setServerPath(value);
        m_downLoadAry->addObject(config);
        // Gives up the reference from new; the array keeps its own.
        config->release();
    }
    helper->close();
}
