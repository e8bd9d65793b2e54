/*
 * Turns what a socket session reports into queued messages and game state. Events and frames go
 * into MessageHandler's queue, which hands out at most one message per update, so a frame takes
 * effect later than it arrives. The connected flag, the sequence value and the default address are
 * kept in GameInfo.
 */
#include "Classes/main/GameSocketSession.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/Msg.h"
#include "Classes/main/Msgs.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/ui/uiMain/UILoading.h"

#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/user_default/MMUserDefault.h"

GameSocketSession& GameSocketSession::shared()
{
    static GameSocketSession* session = new GameSocketSession();
    return *session;
}

void GameSocketSession::postEvent(const char* name)
{
    MessageHandler::shareMessageHandler()->postEvent(name);
}

bool GameSocketSession::isPlayerState(int typeId)
{
    // "CharacterLogin", "CharacterInfo", "CharacterAllInfo"; "AllNpc" to "AllFragment".
    return typeId == 1 || typeId == 2 || typeId == 4 || (typeId >= 401 && typeId <= 407);
}

void GameSocketSession::postFrame(int typeId, char* body, int length)
{
    auto* msg = new Msg();
    msg->setName(Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(typeId)));
    msg->setTypeId(typeId);
    msg->setBody(body, length);
    // postAndRelease takes over the reference made by new, so msg must not be used after this
    // call; a message without a name is released there and never queued.
    MessageHandler::shareMessageHandler()->postAndRelease(msg);
}

void GameSocketSession::connectionLost()
{
    GameInfo::getInstance()->setSocketConnect(false);
}

int GameSocketSession::sequenceValue()
{
    return GameInfo::getInstance()->getproID();
}

void GameSocketSession::commandDropped()
{
    Singleton<UILoading>::getInstance()->removeLoading();
}

void GameSocketSession::chooseServer(std::string& host, int& port)
{
    GameInfo* info = GameInfo::getInstance();
    const std::string key = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s1");
    ServerManager* servers = Singleton<ServerManager>::getInstance();
    if (!key.empty() && servers->getServerDic() != nullptr) {
        // A missing entry and one of another type both give null here, and the default address
        // below is used.
        auto* config = dynamic_cast<ServerConfig*>(servers->getServerDic()->objectForKey(key));
        if (config != nullptr) {
            host = config->getServerIP();
            port = strtoi(config->getServerPort());
            info->ServerId = config->getServerId();
            if (port < 1 || port > 65535) {
                // Cut to 16 bits it would name another server's port.
                marmot::MMLog("Socket: server %s refused: port \"%s\" is outside 1-65535", key.c_str(),
                              config->getServerPort().c_str());
                // Port "70000" comes out as 0 with host and ServerId already set; the return that
                // follows keeps the default address from replacing the chosen server.
                port = 0;
            }
            return;
        }
    }
    const char* ip = info->getServerIP();
    // A std::string cannot be assigned from a null pointer, so no address becomes an empty host.
    host = ip ? ip : "";
    port = info->getServerPort();
}
