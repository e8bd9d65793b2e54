#pragma once

// A session wired for tests: a temp resource tree and writable folder, a
// scheduler driven by hand, the message-type table, recorders for
// notifications, the UI kit on a headless screen (loading indicator, boxes
// and toasts as the player sees them), and a stand-in game server on 127.0.0.1.

#include "Classes/framework/Socket.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/Msg.h"
#include "Classes/main/Msgs.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/UserController.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"
#include "standin/StandInGameServer.h"
#include "tests/support/game/WireQuiet.h"

#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

#include <google/protobuf/message_lite.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sessiontest {

struct Event {
    std::string name;
    std::string body;
    std::string object;  // text of an MMString object, "true"/"false" of an MMBool, the number of an MMInteger
};

// Observes one name and appends what arrives to a shared log.
class NameRecorder : public marmot::MMObject {
public:
    NameRecorder(std::string name, std::vector<Event>* log) : m_name(std::move(name)), m_log(log) {}

    void on(marmot::MMObject* object)
    {
        Event event;
        event.name = m_name;
        if (auto* msg = dynamic_cast<Msg*>(object)) {
            if (msg->getBody()) event.body.assign(msg->getBody(), static_cast<size_t>(msg->getLength()));
        } else if (auto* text = dynamic_cast<marmot::MMString*>(object)) {
            event.object = text->getString();
        } else if (auto* flag = dynamic_cast<marmot::MMBool*>(object)) {
            event.object = flag->getValue() ? "true" : "false";
        } else if (auto* number = dynamic_cast<marmot::MMInteger*>(object)) {
            event.object = std::to_string(number->getValue());
        }
        m_log->push_back(event);
    }

private:
    std::string m_name;
    std::vector<Event>* m_log;
};

class Harness {
public:
    // `windowHeight`: the headless window's height in points (640 wide); a
    // taller one than 960 is laid out as a tall phone's.
    explicit Harness(const std::vector<std::string>& observed = {}, int windowHeight = 960)
        : kit(files, 640, windowHeight, static_cast<float>(windowHeight))
    {
        m_folder = files.root() + "/data";
        Socket::resetForTests();
        m_scheduler = new marmot::MMScheduler();
        MainScheduler::setForTests(m_scheduler);
        Msgs::initProtocolDic();

        // What the client sends is what these tests read.
        server.record();
        GameInfo* info = GameInfo::getInstance();
        info->setServerIP("127.0.0.1");
        info->setServerPort(server.port());

        MessageHandler::shareMessageHandler();
        // A new timer lets its first tick pass; spend it on the empty queue.
        frame();
        for (const std::string& name : observed) observe(name);
    }

    ~Harness()
    {
        GameManager::resetForTests();
        // Before the scheduler goes: the indicator's timer runs on it.
        uikit::KitScreen::resetKit();
        if (m_userController) {
            m_userController->unsubscribeAll();
            m_userController->release();
        }
        for (NameRecorder* recorder : m_recorders) {
            marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(recorder);
            recorder->release();
        }
        MessageHandler::resetForTests();
        Socket::resetForTests();
        GameInfo::destroyInstanceForTests();
        marmot::MMUserDefault::purgeSharedUserDefault();
        MainScheduler::setForTests(nullptr);
        m_scheduler->release();
    }

    void observe(const std::string& name)
    {
        auto* recorder = new NameRecorder(name, &events);
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            recorder, callfuncO_selector(NameRecorder::on), name.c_str(), nullptr);
        m_recorders.push_back(recorder);
    }

    // One controller at a time: a second sign-in in the same test replaces
    // the first, which would otherwise act on every event twice and leak.
    void withUserController()
    {
        dropUserController();
        m_userController = UserController::create();
        m_userController->retain();
    }

    // Stops acting on events (they are still recorded).
    void dropUserController()
    {
        if (!m_userController) return;
        m_userController->unsubscribeAll();
        m_userController->release();
        m_userController = nullptr;
    }

    // One frame of the main loop.
    void frame() { advance(1.0f / 30.0f); }
    // One frame that took `seconds`. It first waits for the wire to go quiet,
    // so a frame sees every reply to what came before it, as on a fast
    // machine, and no test depends on how fast this one is.
    void advance(float seconds)
    {
        if (!waitQuiet()) ADD_FAILURE() << "the stand-in server and the client never caught up";
        m_seconds += seconds;
        m_scheduler->update(seconds);
    }
    // Scripted time run so far, in seconds.
    double seconds() const { return m_seconds; }

    size_t pending() { return MessageHandler::shareMessageHandler()->pendingCount(); }

    // Dispatches one message through the queue, as a frame would.
    void deliver(const char* name, const google::protobuf::MessageLite* body = nullptr)
    {
        if (body) {
            deliverBytes(name, body->SerializePartialAsString());
            return;
        }
        auto* msg = new Msg();
        msg->setName(name);
        postAndDispatch(msg);
    }
    // A body as it comes off the wire, damaged or not.
    void deliverBytes(const char* name, const std::string& bytes)
    {
        auto* msg = new Msg();
        msg->setName(name);
        char* copy = new char[bytes.size() + 1];
        std::memcpy(copy, bytes.data(), bytes.size());
        msg->setBody(copy, static_cast<int>(bytes.size()));
        postAndDispatch(msg);
    }

    // Waits for the socket threads to queue `count` messages; false only
    // after a wait that a fault alone reaches.
    bool waitQueued(size_t count, std::chrono::milliseconds timeout = marmot::test::kFaultWait)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (pending() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Waits until the server has answered every command the client wrote and
    // the client has queued every frame the server wrote (see WireQuiet.h).
    bool waitQuiet() { return marmot::test::waitWireQuiet(server); }

    // Hands out every message on its way, one frame each, waiting for it (and
    // for what the commands of its handlers bring), until the wire is quiet
    // and nothing is left; false after `limit` frames or a fault's wait.
    bool deliverAll(int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            if (!waitQuiet()) return false;
            if (pending() == 0) return true;
            frame();
        }
        return false;
    }

    // Runs frames, handing out what arrived in between, until `name` has been
    // delivered `times` times; false after `frames` frames, or once nothing
    // is on its way and nothing is left to hand out. While a paced reconnect
    // waits, the scripted clock moves on in quarter seconds instead.
    bool runUntil(const std::string& name, int times = 1, int frames = 200)
    {
        for (int i = 0; i < frames; ++i) {
            if (count(name) >= times) return true;
            if (GameManager::shareManager()->reconnectPending()) {
                advance(0.25f);
                continue;
            }
            if (!waitQuiet() || pending() == 0) return count(name) >= times;
            frame();
        }
        return count(name) >= times;
    }

    int count(const std::string& name) const
    {
        int n = 0;
        for (const Event& event : events) n += event.name == name ? 1 : 0;
        return n;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Event& event : events) out.push_back(event.name);
        return out;
    }

    std::string writableFile(const std::string& name) const
    {
        std::ifstream in(m_folder + "/Documents/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder() const { return m_folder; }

    // What the player sees.
    bool loadingShown() const { return kit.loadingShown(); }
    bool hasBox(const std::string& text) const
    {
        const std::vector<std::string> texts = kit.boxTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    size_t boxCount() const { return kit.boxTexts().size(); }
    std::string toast() const { return kit.toastText(); }
    // Whether a visible label of the scene (the toast's aside) reads `text`.
    bool showsText(const std::string& text) const
    {
        const std::vector<std::string> texts = kit.labelTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static std::string word(const char* key) { return WordController::GetInstance()->GetWordByKey(key); }
    static UILoading* loading() { return Singleton<UILoading>::getInstance(); }

    // First, so the screen and the writable folder outlive everything else.
    marmot::test::GameResourceFixture files;
    uikit::KitScreen kit;
    standin::StandInGameServer server;
    std::vector<Event> events;

private:
    // The scheduler may let a new timer's first tick pass.
    void postAndDispatch(Msg* msg)
    {
        MessageHandler::shareMessageHandler()->postAndRelease(msg);
        for (int i = 0; i < 3 && pending() > 0; ++i) frame();
    }

    std::string m_folder;
    marmot::MMScheduler* m_scheduler = nullptr;
    double m_seconds = 0.0;
    UserController* m_userController = nullptr;
    std::vector<NameRecorder*> m_recorders;
};

}  // namespace sessiontest
