#pragma once

#include <functional>

namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot

class CSVFile;
class ConfigHelper;
class ServerConfig;

// The game servers offered by the account service (a dictionary keyed "1",
// "2", … in reply order) and the resource files offered by the download
// server. Reached through Singleton<ServerManager>::getInstance().
class ServerManager {
public:
    ServerManager() = default;
    ~ServerManager();

    ServerManager(const ServerManager&) = delete;
    ServerManager& operator=(const ServerManager&) = delete;

    // Installs a new, empty dictionary and starts the server-list request.
    void queryServices();
    // Stores the record under its key, replacing (and releasing) an older one.
    void addServiceInfo(ServerConfig* config);
    void releaseAllServiceInfo();
    // The dictionary itself; null before the first queryServices().
    marmot::MMDictionary* getServerDic() { return m_serverDic; }

    // Rebuilds the download list from the writable folder's "downConfig.csv";
    // the first argument is not read.
    void initDownLoad(CSVFile* unused, ConfigHelper* helper);
    // Null before the first initDownLoad().
    marmot::MMArray* getDownLoadAry() { return m_downLoadAry; }

    // Sends the server-list request (way 3 of the account client). The
    // account client installs it; until then the request is only logged.
    static std::function<void()> requestServerList;

private:
    marmot::MMDictionary* m_serverDic = nullptr;
    marmot::MMArray* m_downLoadAry = nullptr;
};
