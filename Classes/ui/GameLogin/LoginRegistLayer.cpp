/*
 * Runs a popup form from layout binding to the server's answer. When the layout has loaded, the
 * shared frame gets its titles and button callbacks, and three edit boxes are created over
 * placeholder nodes; from then on the boxes are found by tag rather than through members. Confirm
 * checks the input locally, then hands a request to a Validation object that calls optResponse
 * back. Success and the two dismiss buttons end in leave, which removes the popup and posts a
 * notification, while a failed answer only shows a toast and keeps the form open. Mode and channel
 * values must be set before Confirm is pressed.
 */
#include "Classes/ui/GameLogin/LoginRegistLayer.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/EditTool.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Validation.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/GameLogin/LoginAccountLayer.h"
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

// Takes a word key, not display text; the lookup happens here.
void toast(const char* key)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(word(key));
}

}  // namespace

LoginRegistLayer* LoginRegistLayer::create()
{
    auto* layer = new LoginRegistLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LoginRegistLayer::~LoginRegistLayer()
{
    releaseMembers();
}

// Called from both onExit and the destructor. Setting each pointer to null after its release makes
// the second call a no-op instead of a double release.
void LoginRegistLayer::releaseMembers()
{
    marmot::MMNode** nodes[] = {reinterpret_cast<marmot::MMNode**>(&m_pInfo), &m_accountNode, &m_passwordNode,
                                &m_repasswordNode};
    for (marmot::MMNode** node : nodes) {
        if (*node != nullptr) (*node)->release();
        *node = nullptr;
    }
}

// Returns true only for the four names handled here and only when this layer is the target;
// anything else is reported as not taken.
bool LoginRegistLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (member == "accountNode") bindLayoutMember(m_accountNode, node, name);
    else if (member == "passwordNode") bindLayoutMember(m_passwordNode, node, name);
    else if (member == "repasswordNode") bindLayoutMember(m_repasswordNode, node, name);
    else return false;
    return true;
}

// Both resolvers return null because the frame's buttons are wired in code, in onNodeLoaded.
marmot::SEL_MenuHandler LoginRegistLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LoginRegistLayer::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                        const char*)
{
    return nullptr;
}

void LoginRegistLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo != nullptr) {
        m_pInfo->setInfoUIType(0);
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setTitle(word("RegisterNewAccount"), true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setLabelString(CommonInfo_BtnLeft, word("Cancel"));
        m_pInfo->setLeftBtnCallBack(this, callfuncO_selector(LoginRegistLayer::onCancel));
        m_pInfo->setLabelString(CommonInfo_BtnRight, word("Confirm"));
        m_pInfo->setRightBtnCallBack(this, callfuncO_selector(LoginRegistLayer::onOk));
        m_pInfo->setCloseBtnCallBack(this, callfuncO_selector(LoginRegistLayer::onQuit));
    }
    const std::pair<marmot::MMNode*, int> places[] = {
        {m_accountNode, kAccountTag}, {m_passwordNode, kPasswordTag}, {m_repasswordNode, kConfirmTag}};
    for (const auto& place : places) {
        if (place.first == nullptr) continue;
        // A placeholder's position is relative to its own parent, while the box becomes a child of
        // this layer, so the point goes through world space to land in the same spot.
        const marmot::MMPoint at =
            convertToNodeSpace(place.first->getParent()->convertToWorldSpace(place.first->getPosition()));
        MMEditBox* box = EditTool::createEditbox(word("MustFill"), at, marmot::MMSize(226, 50), 20);
        if (box == nullptr) continue;
        box->setFontColor(marmot::mmColor3B{238, 227, 217});
        // Password and confirmation are both masked; only the account stays readable.
        if (place.second != kAccountTag) box->setInputFlag(marmot::extension::kEditBoxInputFlagPassword);
        addChild(box, 1, place.second);
    }
}

// Gives null when no child has the tag or the child is not an edit box, so callers check the
// result.
MMEditBox* LoginRegistLayer::getBox(int tag)
{
    return dynamic_cast<MMEditBox*>(getChildByTag(tag));
}

// Keeps each box one below the layer's own touch priority, for example -201 when the layer has
// -200. It has to run again whenever the layer's value changes.
void LoginRegistLayer::setBoxPriorities()
{
    for (int tag : {kAccountTag, kPasswordTag, kConfirmTag}) {
        if (MMEditBox* box = getBox(tag)) box->setTouchPriority(getTouchPriority() - 1);
    }
}

void LoginRegistLayer::onEnter()
{
    TipLayer::onEnter();
    setBoxPriorities();
}

void LoginRegistLayer::onExit()
{
    releaseMembers();
    TipLayer::onExit();
}

// The layer's own priority is set first because setBoxPriorities reads it back. The boxes come
// last, so their value stands whatever the base call did to the children.
void LoginRegistLayer::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    TipLayer::setTipTouchPriority(this, priority);
    setBoxPriorities();
}

// Removal can drop the last reference to this layer, so the extra retain keeps it alive until the
// notification has been posted. Observers run with the popup already detached. The release may
// destroy the layer, so nothing may touch members after it.
void LoginRegistLayer::leave(const char* name)
{
    retain();
    removeFromParentAndCleanup(true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name);
    release();
}

// Closing posts a different notification from Cancel, which asks for the sign-in layer.
void LoginRegistLayer::onQuit(marmot::MMObject*)
{
    leave("UI_LOGIN_OPT_OK");
}

void LoginRegistLayer::onCancel(marmot::MMObject*)
{
    leave("UI_LOGIN_SHOW_LOGIN");
}

void LoginRegistLayer::onOk(marmot::MMObject*)
{
    auto text = [this](int tag) {
        MMEditBox* box = getBox(tag);
        const char* value = box != nullptr ? box->getText() : nullptr;
        return std::string(value != nullptr ? value : "");
    };
    const std::string account = text(kAccountTag);
    const std::string password = text(kPasswordTag);
    const std::string confirmation = text(kConfirmTag);
    // The result is a word key, empty when the input passes, which is why it can go straight to
    // toast.
    const std::string error = accountInputError(account, password, &confirmation);
    if (!error.empty()) {
        toast(error.c_str());
        return;
    }
    // An unknown mode stops here, before a request object is created.
    if (m_mode < 0 || m_mode > 2) return;
    Validation* client = new Validation();
    client->setRespone(this, callfuncO_selector(LoginRegistLayer::optResponse));
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    if (m_mode == 0) {
        client->doit(Validation::kRegister, account, password, false, "");
    } else if (m_mode == 1) {
        // The guest's stored name and password travel as one comma-joined argument: "g7" and "p9"
        // become "g7,p9".
        client->doit(Validation::kRegister, account, password, false,
                     defaults->getStringForKey("GuestA") + "," + defaults->getStringForKey("GuestP"));
    } else {
        client->setChannelBing(account, password, m_channelUid, m_channelPlatform);
    }
    // The loading overlay goes up only when the network check passes; optResponse and optErrorMsg
    // take it down again.
    if (GameManager::shareManager()->checkNet()) Singleton<UILoading>::getInstance()->addLoading(false, false, false);
}

void LoginRegistLayer::optResponse(marmot::MMObject* reply)
{
    auto* text = dynamic_cast<marmot::MMString*>(reply);
    // An answer that is not a string becomes empty text, which ends in the general failure toast.
    const std::string r = text != nullptr ? text->getString() : std::string();
    if (r != "ok" && r != "okl") {
        optErrorMsg(r);
        return;
    }
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    auto boxText = [this](int tag) {
        MMEditBox* box = getBox(tag);
        const char* value = box != nullptr ? box->getText() : nullptr;
        return std::string(value != nullptr ? value : "");
    };
    // The boxes are read here, while they are still children of the layer; leave comes only at the
    // end.
    defaults->setStringForKey("username", boxText(kAccountTag));
    defaults->setStringForKey("password", boxText(kPasswordTag));
    // "okl" means the guest account was merged, so its stored credentials are emptied. A plain
    // "ok" leaves them as they are.
    if (r == "okl") {
        defaults->setStringForKey("GuestA", "");
        defaults->setStringForKey("GuestP", "");
    }
    defaults->flush();
    toast(r == "ok" ? "CRegisterS" : "CCombineS");
    Singleton<UILoading>::getInstance()->removeLoading();
    GameInfo* info = GameInfo::getInstance();
    // After a channel binding the channel login flag is cleared and the channel is logged out
    // before the sign-in layer is requested, so that layer opens with the new state in place.
    if (m_mode == 2 && info->OfferChannelBind) {
        defaults->setStringForKey("channelBing", "true");
        defaults->flush();
        info->IsChannelLogin = false;
        GameChannelManager::getInstance()->logout();
    }
    leave("UI_LOGIN_SHOW_LOGIN");
}

// Picks the toast by the first character, so "3" and "3abc" both give AccountAlreadyExist, while
// "okn" must match in full. Empty or unrecognised text falls back to RegisterF.
void LoginRegistLayer::optErrorMsg(const std::string& reply)
{
    const char first = reply.empty() ? '\0' : reply[0];
    const char* key = "RegisterF";
    if (first == '1') {
        key = "AccountTypeW";
    } else if (first == '2') {
        key = "PasswordTypeW";
    } else if (first == '3') {
        key = "AccountAlreadyExist";
    } else if (reply == "okn") {
        key = "CombineFailure";
        // A failed merge empties only the stored guest password; the guest name in "GuestA" stays.
        marmot::MMUserDefault::sharedUserDefault()->setStringForKey("GuestP", "");
        marmot::MMUserDefault::sharedUserDefault()->flush();
    }
    toast(key);
    Singleton<UILoading>::getInstance()->removeLoading();
}

// The loader is autoreleased, so a caller that keeps it beyond the current pool must retain it.
LoginRegistLayerLoader* LoginRegistLayerLoader::loader()
{
    auto* loader = new LoginRegistLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* LoginRegistLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LoginRegistLayer::create();
}
