/*
 * Declares a popup that the layout reader assembles. The loader supplies an object of the dialog's
 * own class, the assigner and resolver overrides connect the layout's names to its members and
 * handlers, and onNodeLoaded runs once the layout has been read. After that, control comes from
 * the menu handlers, from object-taking callbacks such as updateChagneName, and from the message
 * box.
 */
#ifndef CLASSES_UI_PANEL_HOMEPAGE_BASEINFOCHANGENAME_H
#define CLASSES_UI_PANEL_HOMEPAGE_BASEINFOCHANGENAME_H

#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
namespace extension {
class MMEditBox;
class MMScale9Sprite;
}  // namespace extension
}  // namespace marmot
class CommonInfo;

// The rename dialog (layout "BaseInfoChangeName"): a name field with a
// random-name button and the count of rename cards. Confirming checks the
// name and sends "ChangeName"; without a card or 100 gold it offers top-up.
class BaseInfoChangeName : public TipLayer,
                           public marmot::extension::MMBMemberVariableAssigner,
                           public marmot::extension::MMBSelectorResolver,
                           public marmot::extension::MMNodeLoaderListener,
                           public MessageBoxCallBack {
public:
    static constexpr int kFieldTag = 250;
    // The longest name in bytes: six characters of three bytes.
    static constexpr size_t kMaxNameBytes = 18;

    BaseInfoChangeName() = default;
    ~BaseInfoChangeName() override;

    static BaseInfoChangeName* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // These three answer a message box, which lets the dialog pass itself as the listener when it
    // asks the player something.
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    void onFresh(marmot::MMObject* sender);
    void onCancel(marmot::MMObject* sender);
    void onOk(marmot::MMObject* sender);
    void updateChagneName(marmot::MMObject* object);
    std::string randomName();

    marmot::extension::MMEditBox* getField();
    int getRenameCards() const { return m_cards; }
    int getSex() const { return m_sex; }
    CommonInfo* getFrame() const { return m_pInfo; }
    marmot::MMMenu* getMenu() const { return m_menu; }

private:
    // The pointers start null and hold nothing until the layout is bound, so getFrame and getMenu
    // can return null on a dialog made by create alone.
    CommonInfo* m_pInfo = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    marmot::extension::MMScale9Sprite* m_editBack = nullptr;
    marmot::MMNode* nameNode = nullptr;
    marmot::MMLabelTTF* itemCount = nullptr;
    int m_sex = 0;
    int m_cards = 0;
};

class BaseInfoChangeNameLoader : public marmot::extension::MMLayerLoader {
public:
    static BaseInfoChangeNameLoader* loader();

protected:
    // Must yield a BaseInfoChangeName: the popup registration in HomeFeature casts the loaded node
    // to that class, and any other type would turn into a null popup.
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
