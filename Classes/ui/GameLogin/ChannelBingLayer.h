#ifndef CLASSES_UI_GAMELOGIN_CHANNELBINGLAYER_H
#define CLASSES_UI_GAMELOGIN_CHANNELBINGLAYER_H

#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class MessageBoxPanel;

// The modal layer that makes a channel player bind the channel account to a
// game account before playing on: a warning, then the account service's
// check; not bound: the registration layer in binding mode above it; bound:
// "channelBing" = "true", the channel sign-in off and the game-account
// sign-in offered. A failed check is shown and changes nothing: the warning
// comes again and the check can be repeated. Takes every touch below the
// message boxes and popups (-1024). Main thread only.
class ChannelBingLayer : public marmot::MMLayer, public MessageBoxCallBack {
public:
    static constexpr int kTouchPriority = -1024;
    static constexpr const char* kWarning =
        "由于渠道原因，需要绑定官方账号继续游戏！\n\n**点击确定后会先通过渠道鉴权，再绑定官方账号**";

    static ChannelBingLayer* create();

    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    void showWarnMsg();
    // Handler of "UI_LOGIN_SHOW_LOGIN" and "UI_LOGIN_OPT_OK".
    void Callback(marmot::MMObject* unused = nullptr);
    void channelLoginResult(marmot::MMObject* unused = nullptr);
    void isChannelBind(marmot::MMObject* answer);

    void msgBoxCallBackOK(marmot::MMObject* obj) override {}
    void msgBoxCallBackCancel(marmot::MMObject* obj) override {}
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    bool isWarningShown() const { return m_warnBox != nullptr; }
    const std::string& getChannelUid() const { return m_channelUid; }

private:
    ChannelBingLayer() = default;

    enum class Box { None, Warning, Error };

    std::string m_channelUid;
    std::string m_unused;
    // The open warning or error box (the scene owns it); cleared when it is
    // answered.
    MessageBoxPanel* m_warnBox = nullptr;
    Box m_openBox = Box::None;
};

#endif
