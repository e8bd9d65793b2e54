#pragma once

#include "marmot/cocoa/MMObject.h"

#include <string>

// One game server (district) of the server list.
class ServerConfig : public marmot::MMObject {
public:
    static ServerConfig* create();

    const std::string& getName() const { return m_name; }
    void setName(const std::string& value) { m_name = value; }
    const std::string& getServerIP() const { return m_serverIP; }
    void setServerIP(const std::string& value) { m_serverIP = value; }
    // The port as the service sent it, as text.
    const std::string& getServerPort() const { return m_serverPort; }
    void setServerPort(const std::string& value) { m_serverPort = value; }
    const std::string& getServerId() const { return m_serverId; }
    void setServerId(const std::string& value) { m_serverId = value; }
    // The 1-based position in the reply list, in decimal; the dictionary key.
    const std::string& getKey() const { return m_key; }
    void setKey(const std::string& value) { m_key = value; }
    // First character: "1" open, "2" under maintenance, "3" not yet open.
    const std::string& getStatus() const { return m_status; }
    void setStatus(const std::string& value) { m_status = value; }
    const std::string& getResultUrl() const { return m_resultUrl; }
    void setResultUrl(const std::string& value) { m_resultUrl = value; }
    bool getRecommended() const { return m_recommended; }
    void setRecommended(bool value) { m_recommended = value; }

private:
    std::string m_name;
    std::string m_serverIP;
    std::string m_serverPort;
    std::string m_serverId;
    std::string m_key;
    std::string m_status;
    std::string m_resultUrl;
    bool m_recommended = false;
};
