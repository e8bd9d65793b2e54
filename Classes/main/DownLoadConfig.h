#pragma once

#include "marmot/cocoa/MMObject.h"

#include <string>

// One downloadable resource file of "downConfig.csv".
class DownLoadConfig : public marmot::MMObject {
public:
    const std::string& getId() const { return m_id; }
    void setId(const std::string& value) { m_id = value; }
    const std::string& getSize() const { return m_size; }
    void setSize(const std::string& value) { m_size = value; }
    const std::string& getMD5() const { return m_md5; }
    void setMD5(const std::string& value) { m_md5 = value; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& value) { m_name = value; }
    const std::string& getServerPath() const { return m_serverPath; }
    void setServerPath(const std::string& value) { m_serverPath = value; }
    // Folder under the writable folder, ending in "/".
    const std::string& getClientPath() const { return m_clientPath; }
    void setClientPath(const std::string& value) { m_clientPath = value; }
    // Set by the updater when the local manifest already holds the file.
    bool getInManifest() const { return m_inManifest; }
    void setInManifest(bool value) { m_inManifest = value; }

private:
    std::string m_id;
    std::string m_size;
    std::string m_md5;
    std::string m_name;
    std::string m_serverPath;
    std::string m_clientPath;
    bool m_inManifest = false;
};
