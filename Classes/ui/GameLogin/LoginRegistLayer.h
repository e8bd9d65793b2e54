#ifndef CLASSES_UI_GAMELOGIN_LOGINREGISTLAYER_H
#define CLASSES_UI_GAMELOGIN_LOGINREGISTLAYER_H

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

class CommonInfo;
namespace marmot {
namespace extension {
class MMEditBox;
}
}  // namespace marmot

// The registration popup (layout "LoginRegistLayer" around the shared frame):
// account (tag 250), password (251) and confirmation (252). Mode 0 registers
// a new account, 1 turns the stored guest account into a registered one, 2
// binds a channel account (opened by the channel binding layer). A good
// answer stores the account and opens the sign-in layer with it. Main thread
// only.
class LoginRegistLayer : public TipLayer,
                         public marmot::extension::MMBMemberVariableAssigner,
                         public marmot::extension::MMBSelectorResolver,
                         public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kAccountTag = 250;
    static constexpr int kPasswordTag = 251;
    static constexpr int kConfirmTag = 252;

    static LoginRegistLayer* create();
    ~LoginRegistLayer() override;

    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void onOk(marmot::MMObject* sender = nullptr);
    void onCancel(marmot::MMObject* sender = nullptr);
    void onQuit(marmot::MMObject* sender = nullptr);
    void optResponse(marmot::MMObject* reply);
    void optErrorMsg(const std::string& reply);

    int getMode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    void setChannelUid(const std::string& uid) { m_channelUid = uid; }
    void setChannelPlatform(const std::string& platform) { m_channelPlatform = platform; }
    CommonInfo* getInfo() { return m_pInfo; }
    marmot::extension::MMEditBox* getBox(int tag);

private:
    LoginRegistLayer() = default;
    void releaseMembers();
    void setBoxPriorities();
    // Removes the layer and posts `name`.
    void leave(const char* name);

    int m_mode = 0;
    std::string m_channelUid;
    std::string m_channelPlatform;
    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* m_accountNode = nullptr;
    marmot::MMNode* m_passwordNode = nullptr;
    marmot::MMNode* m_repasswordNode = nullptr;
};

class LoginRegistLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static LoginRegistLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
