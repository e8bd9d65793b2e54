#ifndef CLASSES_UI_GAMELOGIN_LOGINACCOUNTLAYER_H
#define CLASSES_UI_GAMELOGIN_LOGINACCOUNTLAYER_H

#include <string>

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

class CommonInfo;
namespace marmot {
namespace extension {
class MMEditBox;
}
}  // namespace marmot

// The game-account sign-in popup of the login screen (layout
// "LoginAccountLayer" around the shared frame): account (tag 250) and
// password (251) boxes, "register", "sign in", and, while a guest account is
// stored, "turn the guest account into a registered one". A good answer
// stores the account, marks the player signed in and returns to the start
// view. Main thread only.
class LoginAccountLayer : public CommonLayer {
public:
    static constexpr int kAccountTag = 250;
    static constexpr int kPasswordTag = 251;
    static constexpr int kTouchPriority = -2048;

    static LoginAccountLayer* create();
    ~LoginAccountLayer() override;

    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void onRegist(marmot::MMObject* sender = nullptr);
    void onLogin(marmot::MMObject* sender = nullptr);
    void onQuit(marmot::MMObject* sender = nullptr);
    void onBind(marmot::MMObject* sender = nullptr);

    void optResponse(marmot::MMObject* reply);
    void optErrorMsg(const std::string& reply);

    CommonInfo* getInfo() { return m_pInfo; }
    marmot::extension::MMEditBox* getAccountBox();
    marmot::extension::MMEditBox* getPasswordBox();

private:
    LoginAccountLayer() = default;
    void releaseMembers();

    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* m_accountNode = nullptr;
    marmot::MMNode* m_passwordNode = nullptr;
};

class LoginAccountLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static LoginAccountLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// The checks both account popups make, in order: the word key of the first
// that fails, or "" when the texts may be sent.
std::string accountInputError(const std::string& account, const std::string& password,
                              const std::string* confirmation);

#endif
