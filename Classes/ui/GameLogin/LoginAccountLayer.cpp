/*
 * Runs the account sign-in popup, from layout binding to the stored login. Once the layout is
 * bound, onNodeLoaded labels the frame's buttons, ties them to the handlers and lays two edit
 * boxes over the placeholder nodes, filled from the stored account. onLogin checks the texts and
 * sends them through Validation, and optResponse sorts the answer into failure, missing token or
 * success. The popup never opens another view itself: it takes itself off the screen and posts a
 * notification that the login panel observes.
 */
#include "Classes/ui/GameLogin/LoginAccountLayer.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/EditTool.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Validation.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

using marmot::extension::MMEditBox;

namespace {

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

void toast(const char* key)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(word(key));
}

// Reads an edit box by its tag; a missing owner, a missing box, a child of another type and a null
// text all come back as an empty string.
std::string boxText(marmot::MMNode* owner, int tag)
{
    auto* box = owner != nullptr ? dynamic_cast<MMEditBox*>(owner->getChildByTag(tag)) : nullptr;
    const char* text = box != nullptr ? box->getText() : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace

// Empty fields are looked for before spaces, and spaces before the comparison, so account "a b"
// with an empty password gives "PasswordNoEmpty", not "AccountNoBlank". A null confirmation, as
// the sign-in popup passes, skips both confirmation checks.
std::string accountInputError(const std::string& account, const std::string& password,
                              const std::string* confirmation)
{
    if (account.empty()) return "AccountNoEmpty";
    if (password.empty()) return "PasswordNoEmpty";
    if (confirmation != nullptr && confirmation->empty()) return "MustNoEmptyP";
    if (account.find(' ') != std::string::npos) return "AccountNoBlank";
    if (password.find(' ') != std::string::npos) return "PasswordNoBlank";
    if (confirmation != nullptr && *confirmation != password) return "PasswordNoSameC";
    return std::string();
}

LoginAccountLayer* LoginAccountLayer::create()
{
    auto* layer = new LoginAccountLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LoginAccountLayer::~LoginAccountLayer()
{
    releaseMembers();
}

// Called from onExit and again from the destructor. Nulling each pointer after its release makes
// the second call do nothing instead of releasing twice.
void LoginAccountLayer::releaseMembers()
{
    if (m_pInfo != nullptr) m_pInfo->release();
    if (m_accountNode != nullptr) m_accountNode->release();
    if (m_passwordNode != nullptr) m_passwordNode->release();
    m_pInfo = nullptr;
    m_accountNode = nullptr;
    m_passwordNode = nullptr;
}

bool LoginAccountLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Returning false tells the loader that the name was not taken here; only names asked of this
    // very object are matched.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (member == "accountNode") bindLayoutMember(m_accountNode, node, name);
    else if (member == "passwordNode") bindLayoutMember(m_passwordNode, node, name);
    else return false;
    return true;
}

void LoginAccountLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo != nullptr) {
        m_pInfo->setInfoUIType(3);
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setTitle(word("AccountLogin"), true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setLabelString(CommonInfo_BtnLeft, word("Register"));
        m_pInfo->setLeftBtnCallBack(this, callfuncO_selector(LoginAccountLayer::onRegist));
        // The third button is offered only while a guest password is stored; it takes the middle
        // place and leads to onBind.
        if (!marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestP").empty()) {
            m_pInfo->showBtnByType(3);
            m_pInfo->setLabelString(CommonInfo_BtnMiddle, word("OneKeyCombine"));
            m_pInfo->setMiddleBtnCallBack(this, callfuncO_selector(LoginAccountLayer::onBind));
        }
        m_pInfo->setLabelString(CommonInfo_BtnRight, word("Login"));
        m_pInfo->setRightBtnCallBack(this, callfuncO_selector(LoginAccountLayer::onLogin));
        m_pInfo->setCloseBtnCallBack(this, callfuncO_selector(LoginAccountLayer::onQuit));
    }
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    struct Box {
        marmot::MMNode* place;
        int tag;
        const char* placeholder;
        bool password;
        std::string text;
    };
    const Box boxes[] = {{m_accountNode, kAccountTag, "EnterAccount", false, defaults->getStringForKey("username")},
                         {m_passwordNode, kPasswordTag, "EnterPassword", true, defaults->getStringForKey("password")}};
    // A box whose placeholder the layout did not bind is left out, and getAccountBox or
    // getPasswordBox then gives null.
    for (const Box& b : boxes) {
        if (b.place == nullptr) continue;
        // The placeholder's position is relative to its own parent, while the box becomes a child
        // of this layer, so the point goes through world space into the layer's space.
        const marmot::MMPoint at = convertToNodeSpace(b.place->getParent()->convertToWorldSpace(b.place->getPosition()));
        MMEditBox* box = EditTool::createEditbox(word(b.placeholder), at, marmot::MMSize(280, 55), 20);
        if (box == nullptr) continue;
        box->setFontColor(marmot::mmColor3B{238, 227, 217});
        if (b.password) box->setInputFlag(marmot::extension::kEditBoxInputFlagPassword);
        box->setText(b.text.c_str());
        addChild(box, 1, b.tag);
    }
}

MMEditBox* LoginAccountLayer::getAccountBox()
{
    return dynamic_cast<MMEditBox*>(getChildByTag(kAccountTag));
}

MMEditBox* LoginAccountLayer::getPasswordBox()
{
    return dynamic_cast<MMEditBox*>(getChildByTag(kPasswordTag));
}

void LoginAccountLayer::onEnter()
{
    CommonLayer::onEnter();
    setTouchPriority(kTouchPriority);
    // The boxes get -2049 against the layer's -2048, which ranks them ahead of the popup that
    // would otherwise take their touches.
    if (MMEditBox* box = getAccountBox()) box->setTouchPriority(kTouchPriority - 1);
    if (MMEditBox* box = getPasswordBox()) box->setTouchPriority(kTouchPriority - 1);
}

void LoginAccountLayer::onExit()
{
    releaseMembers();
    CommonLayer::onExit();
}

void LoginAccountLayer::onRegist(marmot::MMObject*)
{
    // Removal from the parent may drop the last reference, so the layer holds itself until the
    // notification is out.
    retain();
    removeFromParentAndCleanup(true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_LOGIN_SHOW_REGIST");
    release();
}

void LoginAccountLayer::onBind(marmot::MMObject*)
{
    retain();
    removeFromParentAndCleanup(true);
    // The sender is what sets this apart from onRegist: LoginPanel::showRegist takes a non-null
    // object as the wish to bind the guest and a null one as a plain registration.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_LOGIN_SHOW_REGIST", this);
    release();
}

void LoginAccountLayer::onQuit(marmot::MMObject*)
{
    retain();
    removeFromParentAndCleanup(true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_LOGIN_OPT_OK");
    release();
}

void LoginAccountLayer::onLogin(marmot::MMObject*)
{
    const std::string account = boxText(this, kAccountTag);
    const std::string password = boxText(this, kPasswordTag);
    const std::string error = accountInputError(account, password, nullptr);
    if (!error.empty()) {
        toast(error.c_str());
        return;
    }
    Validation* client = new Validation();
    // The answer's target is set before the request starts, so that a reply finds its handler.
    client->setRespone(this, callfuncO_selector(LoginAccountLayer::optResponse));
    client->doit(Validation::kLogin, account, password, false, "");
    // The wheel goes up only when checkNet reports a connection; each way through optResponse
    // takes it down again.
    if (GameManager::shareManager()->checkNet()) Singleton<UILoading>::getInstance()->addLoading(false, false, false);
}

void LoginAccountLayer::optResponse(marmot::MMObject* reply)
{
    auto* text = dynamic_cast<marmot::MMString*>(reply);
    const std::string r = text != nullptr ? text->getString() : std::string();
    // Length alone tells a refusal from a success: a reply of up to 10 characters, or one that is
    // no string at all, goes to optErrorMsg.
    if (r.size() < 11) {
        optErrorMsg(r);
        return;
    }
    GameInfo* info = GameInfo::getInstance();
    // The token is taken from GameInfo, not from the reply, so even a long reply counts as a
    // failure while no token is there.
    if (info->getToken().empty()) {
        toast("ServerMaintainLoginGL");
        Singleton<UILoading>::getInstance()->removeLoading();
        return;
    }
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    // The texts are read again from the boxes, which must happen before onQuit removes the layer.
    // Only an accepted account gets this far, so a refused one does not replace what is stored.
    defaults->setStringForKey("username", boxText(this, kAccountTag));
    defaults->setStringForKey("password", boxText(this, kPasswordTag));
    defaults->flush();
    info->setLogined(true);
    toast("LoginSuccess");
    Singleton<UILoading>::getInstance()->removeLoading();
    onQuit();
}

void LoginAccountLayer::optErrorMsg(const std::string& reply)
{
    // Only the first character decides: "3" blames the account or password, while "7" or an empty
    // reply gives the general failure text. The popup stays open for another try.
    const char first = reply.empty() ? '\0' : reply[0];
    toast(first >= '1' && first <= '4' ? "AccountOrPasswordW" : "LoginFailureR");
    Singleton<UILoading>::getInstance()->removeLoading();
}

LoginAccountLayerLoader* LoginAccountLayerLoader::loader()
{
    auto* loader = new LoginAccountLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* LoginAccountLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LoginAccountLayer::create();
}
