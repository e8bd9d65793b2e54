/*
 * Listens for purchase prompts, shows them as extended boxes and acts on the answer. The three buy
 * notifications are priced in optMessageBuyTemp and then join the general path in optMessage,
 * which keeps the prompt in m_pending until a box callback takes it. On OK the centre sends a
 * command, opens the recharge screen, or posts a follow-up prompt that returns through its own
 * "UI_Task_MessageBox" observer.
 */
#include "Classes/ui/panel/messagebox/MessageCenter.h"

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "Classes/ui/panel/messagebox/MessageBoxEx.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/mmUtils.h"

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

int toInt(const std::string& text)
{
    return marmot::mmTextToInt(text.c_str());
}

// Null marks a kind without a purchase command; optBuyTemp checks for it before reading any
// counts.
const char* buyCommand(int kind)
{
    switch (kind) {
    case 2: return "BuyStamina";
    case 3: return "BuyQi";
    case 4: return "BuyGodStamina";
    default: return nullptr;
    }
}

// The notification is delivered before this returns, so optMessage runs inside the call and
// m_pending must already be settled. The data may be null, as for the limit prompt.
void postPrompt(int kind, marmot::MMDictionary* data)
{
    DT_MessageEx* prompt = DT_MessageEx::create();
    prompt->setType(kind);
    prompt->setData(data);
    centre()->postNotification("UI_Task_MessageBox", prompt);
}

}  // namespace

MessageCenter::MessageCenter() = default;

MessageCenter::~MessageCenter()
{
    // The notification centre keeps plain pointers to its observers, so they have to go before the
    // object does.
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_action);
    MM_SAFE_RELEASE(m_keptBox);
    MM_SAFE_RELEASE(m_pending);
    MM_SAFE_RELEASE(m_openBox);
}

MessageCenter* MessageCenter::create()
{
    auto* center = new MessageCenter();
    if (!center->init()) {
        delete center;
        return nullptr;
    }
    center->autorelease();
    return center;
}

bool MessageCenter::init()
{
    centre()->addObserver(this, callfuncO_selector(MessageCenter::optMessage), "UI_Task_MessageBox", nullptr);
    centre()->addObserver(this, callfuncO_selector(MessageCenter::optMessageBuyStamina), "UIBuyStamina", nullptr);
    centre()->addObserver(this, callfuncO_selector(MessageCenter::optMessageBuyQi), "UIBuyQi", nullptr);
    centre()->addObserver(this, callfuncO_selector(MessageCenter::optMessageBuyGodStamina), "UIBuyGodStamina",
                          nullptr);
    return true;
}

marmot::MMCallFuncO* MessageCenter::getCbk()
{
    return m_action;
}

void MessageCenter::setCbk(marmot::MMCallFuncO* action)
{
    if (action == m_action) return;
    MM_SAFE_RETAIN(action);
    MM_SAFE_RELEASE(m_action);
    m_action = action;
}

MessageBoxEx* MessageCenter::getKeepedBox()
{
    return m_keptBox;
}

void MessageCenter::setKeepedBox(MessageBoxEx* box)
{
    if (box == m_keptBox) return;
    MM_SAFE_RETAIN(box);
    MM_SAFE_RELEASE(m_keptBox);
    m_keptBox = box;
}

void MessageCenter::optMessageBuyStamina(marmot::MMObject* object)
{
    optMessageBuyTemp(2);
}

void MessageCenter::optMessageBuyQi(marmot::MMObject* object)
{
    optMessageBuyTemp(3);
}

void MessageCenter::optMessageBuyGodStamina(marmot::MMObject* object)
{
    optMessageBuyTemp(4);
}

void MessageCenter::optMessageBuyTemp(int kind)
{
    DT_MessageEx* prompt = DT_MessageEx::create();
    prompt->setType(kind);
    // The price follows from how often this kind was bought today: with 3 purchases the cost is
    // looked up for 3. The count is per kind, while the cost lookup is shared by all three.
    const int bought = toInt(CurrencyPromptSource::todayPurchases(kind));
    const int price = toInt(CurrencyPromptSource::staminaCostByTimes(bought));
    marmot::MMDictionary* data = marmot::MMDictionary::create();
    data->setObject(marmot::MMInteger::create(price), DT_MessageEx::kPrice);
    prompt->setData(data);
    optMessage(prompt);
}

void MessageCenter::optMessage(marmot::MMObject* object)
{
    auto* prompt = dynamic_cast<DT_MessageEx*>(object);
    if (prompt == nullptr) return;
    // The action carries the latest prompt as its object, ready for msgBoxCallBackOK to execute
    // it.
    if (m_action != nullptr) m_action->setObject(object);
    const int kind = prompt->getType();
    if (kind < 1 || kind > 8) {
        marmot::MMLog("MessageCenter: prompt kind %d is unknown; ignored", kind);
        return;
    }
    // A late purchase reply can ask again while a prompt is open: the newer
    // prompt replaces the older one, which counts as cancelled.
    if (m_pending != nullptr) {
        MM_SAFE_RELEASE_NULL(m_pending);
        // The box's parent is the panel that swallows touches. Removing the box alone would leave
        // the screen blocked, so the whole panel goes; a null parent means it is already off the
        // stage.
        if (m_openBox != nullptr && m_openBox->getParent() != nullptr) {
            m_openBox->getParent()->removeFromParentAndCleanup(true);
        }
    }
    // Held until an answer callback or a newer prompt releases it.
    prompt->retain();
    m_pending = prompt;
    removeOldBox();

    auto* box = dynamic_cast<MessageBoxEx*>(UIHelper::getCCBLayer("mmb/", "MessageBox", MessageBoxExLoader::loader(), this));
    if (box == nullptr) {
        marmot::MMLog("MessageCenter: the layout MessageBox cannot be read");
        MM_SAFE_RELEASE_NULL(m_pending);
        return;
    }
    box->setTouchPriority(-44000);
    box->setPosition(marmot::MMPoint(0, 0));
    box->setType(kind);
    box->setData(prompt);
    // Boxes of kinds 2 to 4 are also kept for removeOldBox. After OK on a stamina box m_pending is
    // null, so a follow-up prompt skips the replacement above, yet removeOldBox still takes that
    // panel down if it is attached.
    if (kind >= 2 && kind <= 4) setKeepedBox(box);
    // This hold keeps m_openBox valid after its panel has gone, so the getParent check on the next
    // prompt reads a live object.
    box->retain();
    MM_SAFE_RELEASE(m_openBox);
    m_openBox = box;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    // The prepared box must be set before setMsg, which would otherwise show the standard layout.
    // The kind doubles as the button type: 1 to 8 are neither -1 nor 0, so the box gets OK and
    // Cancel.
    boxes->setMessageBox(box);
    boxes->setMsg("", kind, this, true, false);
}

void MessageCenter::removeOldBox()
{
    if (m_keptBox == nullptr) return;
    if (marmot::MMNode* panel = m_keptBox->getParent()) panel->removeFromParentAndCleanup(true);
    MM_SAFE_RELEASE_NULL(m_keptBox);
}

void MessageCenter::msgBoxCallBackOK(marmot::MMObject* obj)
{
    // An answer without a pending prompt does nothing, so a second OK cannot buy twice.
    if (m_pending == nullptr) return;
    DT_MessageEx* prompt = m_pending;
    // Ownership moves to the local variable before anything is posted. A follow-up prompt reaches
    // optMessage during this call and would otherwise find this one unanswered and release it;
    // both exits below release it instead.
    m_pending = nullptr;
    const int kind = prompt->getType();

    // A price of 50 against 30 held raises prompt 6 with the refused kind and returns without
    // running m_action; 30 against 30 passes. A prompt without a price skips the check.
    if (prompt->hasInt(DT_MessageEx::kPrice) &&
        prompt->intValue(DT_MessageEx::kPrice, 0) > toInt(CurrencyPromptSource::premiumCurrency())) {
        marmot::MMDictionary* data = marmot::MMDictionary::create();
        data->setObject(marmot::MMInteger::create(kind), DT_MessageEx::kRefusedKind);
        postPrompt(6, data);
        prompt->release();
        return;
    }
    GameManager* manager = GameManager::shareManager();
    switch (kind) {
    case 1: manager->sendMessage("BuyAttackLevelTimes " + prompt->textValue(DT_MessageEx::kArgument), false); break;
    case 2:
    case 3:
    case 4: optBuyTemp(kind); break;
    case 5:
    case 6:
        GameInfo::getInstance()->setRechargeOpen(true);
        centre()->postNotification("ShowRechargeInfo");
        break;
    case 7: manager->sendMessage("CoolDownSweepLevel", false); break;
    case 8: manager->sendMessage("BuyLiudaoReviveTime", false); break;
    default: break;
    }
    prompt->release();
    // Runs after every answer that passed the price check, including one where optBuyTemp raised
    // the limit prompt instead of sending a purchase.
    if (m_action != nullptr) m_action->execute();
}

void MessageCenter::optBuyTemp(int kind)
{
    const char* command = buyCommand(kind);
    if (command == nullptr) {
        marmot::MMLog("MessageCenter: kind %d buys nothing", kind);
        return;
    }
    // The count is read again at the moment of the answer, since it may have changed while the box
    // was open. With a limit of 3, a count of 2 still sends the command and a count of 3 raises
    // prompt 5.
    const int count = toInt(CurrencyPromptSource::todayPurchases(kind));
    const int limit = toInt(CurrencyPromptSource::buyStaminaLimit(CurrencyPromptSource::vipLevel()));
    if (count < limit) {
        GameManager::shareManager()->sendMessage(command, false);
    } else {
        postPrompt(5, nullptr);
    }
}

void MessageCenter::msgBoxCallBackCancel(marmot::MMObject* obj)
{
    // Declining only drops the prompt: no command is sent and m_action does not run.
    MM_SAFE_RELEASE_NULL(m_pending);
}

void MessageCenter::msgBoxCallBackClose(marmot::MMObject* obj)
{
    MM_SAFE_RELEASE_NULL(m_pending);
}
