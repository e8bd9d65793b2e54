#ifndef CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOX_H
#define CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOX_H

#include <string>

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

namespace marmot {
class MMLabelTTF;
class MMLayerColor;
class MMMenu;
class MMMenuItemImage;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// The dialog of a message box, read from the layout "MessageBox" in "mmb/":
// a text (and an optional red second line), a title, one or two buttons, a
// close button and a dimming background. A button answers the callback (held
// weakly) once, then removes the box's panel from the scene.
class MessageBox : public CommonLayer {
public:
    static constexpr int kMenuPriority = -44001;
    static constexpr int kOwnPriority = -44000;
    // Message texts this wide or wider wrap at this width.
    static constexpr float kWrapWidth = 500.0f;

    MessageBox() = default;
    ~MessageBox() override;

    static MessageBox* create();

    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    // Makes the hidden red second line beside the message.
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    virtual void setData(marmot::MMObject* object);
    using CommonLayer::setData;
    virtual void close();
    virtual void sure();
    virtual void cancel();
    // The answer of a player who leaves the box: the one button of a
    // one-button box, Cancel of a box of two. A box without buttons is not
    // the player's to answer and stays; false then.
    bool dismiss();
    virtual void setMsgLabel(const std::string& title, const std::string& confirmCaption,
                             const std::string& cancelCaption);
    // type -1 no buttons, 0 one button, other values two buttons. A null
    // text leaves the box as it is (no callback).
    virtual void setMsg(const char* text, int type, MessageBoxCallBack* callback, bool showBackground,
                        bool showClose);
    virtual void setSpecialMsg(const char* text, const char* specialText, int type, MessageBoxCallBack* callback,
                               bool showBackground, bool showClose);

    void showMsgByType(int type);
    void setCloseLabel(const std::string& caption);

    // Read access for owners and tests.
    marmot::MMLabelTTF* getMessageLabel() { return m_msg; }
    marmot::MMLabelTTF* getSecondLine() { return m_secondLine; }
    marmot::MMLabelTTF* getTitleLabel() { return m_head; }
    marmot::MMLabelTTF* getConfirmCaption() { return m_pMsgOneLabel; }
    marmot::MMLabelTTF* getCancelCaption() { return m_pMsgTwoLabel; }
    marmot::MMLabelTTF* getCloseCaption() { return m_pCloseLabel; }
    marmot::MMMenu* getOneButtonMenu() { return m_pMenu; }
    marmot::MMMenu* getTwoButtonMenu() { return m_cMenu; }
    marmot::MMMenu* getCloseMenu() { return m_pCloseMenu; }
    marmot::MMLayerColor* getBackground() { return m_pBGLayer; }
    MessageBoxCallBack* getCallback() const { return m_callback.get(); }

protected:
    // Menu handlers of the layout's buttons (a menu passes its item): they
    // call close, sure and cancel, so overrides of those still answer.
    void onCloseItem(marmot::MMObject* sender);
    void onSureItem(marmot::MMObject* sender);
    void onCancelItem(marmot::MMObject* sender);

    // Answers through `answer` (unless the box already answered), then takes
    // the panel off the scene.
    void answer(void (MessageBoxCallBack::*answer)(marmot::MMObject*));
    // Steps 1 to 6 of setMsg; false for a null text.
    bool fill(const char* text, int type, MessageBoxCallBack* callback, bool showClose);
    void wrapIfWide();

    marmot::MMLabelTTF* m_msg = nullptr;
    marmot::MMLabelTTF* m_secondLine = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenu* m_cMenu = nullptr;
    marmot::MMLabelTTF* m_head = nullptr;
    marmot::MMLabelTTF* m_pMsgOneLabel = nullptr;
    marmot::MMLabelTTF* m_pMsgTwoLabel = nullptr;
    marmot::MMLabelTTF* m_pCloseLabel = nullptr;
    marmot::extension::MMScale9Sprite* m_sBG = nullptr;
    marmot::MMLayerColor* m_pBGLayer = nullptr;
    marmot::MMMenu* m_pCloseMenu = nullptr;
    marmot::MMMenuItemImage* m_pCloseBtn = nullptr;
    MessageBoxCallBack::Handle m_callback;
    bool m_answered = false;
};

class MessageBoxLoader : public marmot::extension::MMLayerLoader {
public:
    static MessageBoxLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
