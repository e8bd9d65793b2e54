#ifndef CLASSES_UI_PANEL_MESSAGEBOX_MESSAGECENTER_H
#define CLASSES_UI_PANEL_MESSAGEBOX_MESSAGECENTER_H

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/cocoa/MMObject.h"

class DT_MessageEx;
class MessageBoxEx;
namespace marmot {
class MMCallFuncO;
}

// Turns currency-purchase requests ("UI_Task_MessageBox" with a
// DT_MessageEx, "UIBuyStamina", "UIBuyQi", "UIBuyGodStamina") into extended
// boxes and carries out the answer: checks the price against the player's
// premium currency and the VIP level's daily limit, sends the purchase, or
// raises the next prompt (limit reached, currency short, leading to top-up).
// The screens that sell these create one while they are on stage; its
// observers go with it. Player values come through CurrencyPromptSource.
class MessageCenter : public marmot::MMObject, public MessageBoxCallBack {
public:
    MessageCenter();
    ~MessageCenter() override;

    static MessageCenter* create();
    bool init();

    virtual marmot::MMCallFuncO* getCbk();
    virtual void setCbk(marmot::MMCallFuncO* action);
    virtual MessageBoxEx* getKeepedBox();
    virtual void setKeepedBox(MessageBoxEx* box);

    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    void optMessage(marmot::MMObject* object);
    void optMessageBuyStamina(marmot::MMObject* object);
    void optMessageBuyQi(marmot::MMObject* object);
    void optMessageBuyGodStamina(marmot::MMObject* object);
    void optMessageBuyTemp(int kind);
    void optBuyTemp(int kind);
    void removeOldBox();

    // The prompt whose box is open and unanswered; borrowed.
    DT_MessageEx* getPendingPrompt() { return m_pending; }

private:
    marmot::MMCallFuncO* m_action = nullptr;
    MessageBoxEx* m_keptBox = nullptr;
    DT_MessageEx* m_pending = nullptr;
    // The box of the latest prompt (retained), taken off the stage when a
    // newer prompt replaces an unanswered one.
    MessageBoxEx* m_openBox = nullptr;
};

#endif
