// Feeds arbitrary bytes to the handlers of the account service's replies and
// of the login notices, on the login screens that read their answers: the
// login screen and the account and registration popups, loaded from this
// build's layouts onto a headless scene, as the login tests load them.
//
// The first byte picks the reply (low three bits, modulo 5: server list,
// sign-in, registration, channel binding, login notices), whether the rest
// is the reply as sent (bit 3) or its clear text, scrambled here the way
// the service scrambles it, so the fuzzer works on the JSON itself, and
// (bits 4 to 6) the screen that asked and reads the answer, as that screen
// asks: for a sign-in none, the login screen's stored account or its guest,
// or the account popup; for a registration none, the registration popup or
// its guest turned into an account; for a binding none or the binding
// popup. The server list and the notices are read by the login screen
// through the notifications their handlers post. With bit 7 the next byte
// says how the transfer ended: its HTTP status (low four bits, from a list
// of statuses and none), whether it failed (bit 4: no answer at all) and how
// many failed answers the same request had before (bits 5 and 6: each
// failure asks for the server list again, the fourth shows the error box).
//
// Nothing leaves the machine: the service address is empty, so every
// request the screens send fails at once, and what is still queued is
// dropped at the end of each input. What the answers start beyond that (a
// sign-in's token starts the game connection, to the server a fuzzed server
// list named: 10.0.0.9:2346 once) meets the target's own network calls
// (tests/fuzz/LoopbackOnly.cpp): a connection outside 127.0.0.0/8 is
// refused as an unreachable network, and no name is looked up.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/framework/Encrypt.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/Validation.h"
#include "Classes/ui/GameLogin/LoginAccountLayer.h"
#include "Classes/ui/GameLogin/LoginFeature.h"
#include "Classes/ui/GameLogin/LoginPanel.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/announcements/AnnounceHttp.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "FuzzSupport.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"

using namespace marmot::extension;

namespace {

marmot::test::GameResourceFixture* files = nullptr;
marmot::test::LoginTestBed* bed = nullptr;
// The screens, kept from one input to the next (loading one costs); each
// retained, and put back on the scene when an answer took it away.
LoginPanel* panel = nullptr;
LoginAccountLayer* accountLayer = nullptr;
LoginRegistLayer* registLayer = nullptr;
// A frame (toasts ending, the connection's events) once in this many inputs.
const long kFrameEvery = 16;
long inputs = 0;

const int kStatuses[] = {200, 0, -1, 201, 204, 301, 302, 400, 401, 403, 404, 408, 500, 502, 503, 504};

// A layout loaded with its loader, retained, the root at the screen's centre.
template <typename T>
T* load(const char* name, MMNodeLoader* loader, bool withFrame)
{
    marmot::MMNode* node = withFrame ? UIHelper::getCCBLayer("mmb/", name, loader, nullptr, "CommonInfo",
                                                             CommonInfoLoader::loader())
                                     : UIHelper::getCCBLayer("mmb/", name, loader, nullptr);
    T* screen = dynamic_cast<T*>(node);
    if (screen == nullptr) {
        std::fprintf(stderr, "account_replies: the layout %s did not load\n", name);
        std::abort();
    }
    screen->retain();
    screen->setPosition(SmartRes::sharedRes()->getCenter());
    return screen;
}

void onScene(marmot::MMNode* screen)
{
    if (screen->getParent() == nullptr) bed->kit().scene()->addChild(screen);
}

void stop()
{
    for (marmot::MMNode* screen : {static_cast<marmot::MMNode*>(panel), static_cast<marmot::MMNode*>(accountLayer),
                                   static_cast<marmot::MMNode*>(registLayer)}) {
        if (screen == nullptr) continue;
        screen->removeFromParentAndCleanup(true);
        screen->release();
    }
    panel = nullptr;
    accountLayer = nullptr;
    registLayer = nullptr;
    delete bed;
    bed = nullptr;
    delete files;
    files = nullptr;
}

// The screen that asks (`reader`, already reduced to the reply's choices):
// the client it asks through, its answer's target set as that screen sets
// it, its request sent; the client alone (no screen, nothing sent) for 0.
Validation* askingClient(unsigned pick, unsigned reader)
{
    Validation* client = new Validation();
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    if (pick == 1 && reader == 1) {
        onScene(panel);
        client->doit(Validation::kLogin, defaults->getStringForKey("username"), defaults->getStringForKey("password"),
                     false, "");
        client->setRespone(panel, callfuncO_selector(LoginPanel::optLogin));
    } else if (pick == 1 && reader == 2) {
        onScene(panel);
        client->doit(Validation::kLogin, defaults->getStringForKey("GuestA"), defaults->getStringForKey("GuestP"),
                     true, "");
        client->setRespone(panel, callfuncO_selector(LoginPanel::optGuestLogin));
    } else if (pick == 1 && reader == 3) {
        onScene(accountLayer);
        client->setRespone(accountLayer, callfuncO_selector(LoginAccountLayer::optResponse));
        client->doit(Validation::kLogin, accountLayer->getAccountBox()->getText(),
                     accountLayer->getPasswordBox()->getText(), false, "");
    } else if ((pick == 2 || pick == 3) && reader != 0) {
        onScene(registLayer);
        const int mode = pick == 3 ? 2 : static_cast<int>(reader) - 1;
        registLayer->setMode(mode);
        client->setRespone(registLayer, callfuncO_selector(LoginRegistLayer::optResponse));
        const std::string account = registLayer->getBox(250)->getText();
        const std::string password = registLayer->getBox(251)->getText();
        if (mode == 2) {
            client->setChannelBing(account, password, "channel-uid", "channel");
        } else {
            client->doit(Validation::kRegister, account, password, false,
                         mode == 1 ? defaults->getStringForKey("GuestA") + "," + defaults->getStringForKey("GuestP")
                                   : std::string());
        }
    }
    return client;
}

}  // namespace

// Unless the command line says otherwise, libFuzzer does not look for leaks
// after each input: the handlers and screens keep state between inputs, so
// most inputs allocate more than they free, and each such input ran twice
// plus a heap scan. The sanitizer's leak check at exit stays, after the
// screens and the test bed are gone.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    marmot::fuzz::addDefaultOptions(argc, argv, {{"-detect_leaks=", "0"}});
    marmot::fuzz::headlessSDL();
    setenv("ALSOFT_DRIVERS", "null", 0);
    files = new marmot::test::GameResourceFixture();
    bed = new marmot::test::LoginTestBed(*files, "");
    if (!bed->ok()) {
        std::fprintf(stderr, "account_replies: no headless screen\n");
        std::abort();
    }
    bed->kit().harness().drawFramesOnlyWhenRead();
    registerLoginFeature();
    std::atexit(stop);
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    defaults->setStringForKey("username", "hero01");
    defaults->setStringForKey("password", "pw1234");
    defaults->setStringForKey("GuestA", "guest7");
    defaults->setStringForKey("GuestP", "pw7");
    panel = load<LoginPanel>("LoginPanel", LoginPanelLoader::loader(), false);
    onScene(panel);
    accountLayer = load<LoginAccountLayer>("LoginAccountLayer", LoginAccountLayerLoader::loader(), true);
    accountLayer->getAccountBox()->setText("hero01");
    accountLayer->getPasswordBox()->setText("pw1234");
    registLayer = load<LoginRegistLayer>("LoginRegistLayer", LoginRegistLayerLoader::loader(), true);
    registLayer->getBox(250)->setText("newhero");
    registLayer->getBox(251)->setText("abc123");
    registLayer->getBox(252)->setText("abc123");
    bed->frame(0.0);
    MMHttpClient::destroyInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t head = data[0];
    const unsigned pick = (head & 7u) % 5;
    int status = 200;
    bool succeed = true;
    int failedBefore = 0;
    size_t at = 1;
    if ((head & 0x80) != 0 && size > 1) {
        const uint8_t outcome = data[1];
        status = kStatuses[outcome & 15];
        succeed = (outcome & 16) == 0;
        failedBefore = (outcome >> 5) & 3;
        at = 2;
    }
    std::string body(reinterpret_cast<const char*>(data + at), size - at);
    if (!(head & 8)) {
        Encrypt* encrypt = Encrypt::shareEncrypt();
        body = encrypt->DataXor(encrypt->UrlEncode(body));
    }
    static const unsigned kReaders[] = {1, 4, 3, 2, 1};
    const unsigned reader = ((head >> 4) & 7u) % kReaders[pick];

    static const char* const tags[] = {"getService", "login", "register", "chanelBing"};
    MMHttpRequest* request = new MMHttpRequest();
    request->setTag(pick < 4 ? tags[pick] : "");
    auto answer = [request](bool succeeded, int code, const std::string& bytes) {
        MMHttpResponse* response = new MMHttpResponse(request);
        response->setSucceed(succeeded);
        response->setResponseCode(code);
        response->getResponseData()->assign(bytes.begin(), bytes.end());
        return response;
    };
    MMHttpResponse* response = answer(succeed, status, body);
    if (pick < 4) {
        Validation* client = askingClient(pick, reader);
        for (int i = 0; i < failedBefore; ++i) {
            MMHttpResponse* failed = answer(false, -1, "");
            client->onHttpRequestCompleted(nullptr, failed);
            failed->release();
        }
        client->onHttpRequestCompleted(nullptr, response);
    } else {
        AnnounceHttp* notices = new AnnounceHttp();
        notices->onHttpRequestCompleted(nullptr, response);
    }
    response->release();
    request->release();
    // What the answer sent (the server list asked again) is dropped; the
    // boxes and the loading wheels it showed are closed.
    MMHttpClient::destroyInstance();
    Singleton<MessageBoxManager>::getInstance()->dismissAll();
    Singleton<UILoading>::getInstance()->removeLoading();
    if (inputs++ % kFrameEvery == 0) bed->frame(5.0);
    marmot::MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
