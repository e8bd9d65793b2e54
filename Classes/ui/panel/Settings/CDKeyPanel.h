#ifndef CLASSES_UI_PANEL_SETTINGS_CDKEYPANEL_H
#define CLASSES_UI_PANEL_SETTINGS_CDKEYPANEL_H

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
namespace extension {
class MMEditBox;
}
}  // namespace marmot
class CommonInfo;

// The gift-code popup (layout "CDKeyPanel"): a code field, "关闭" and
// "兑换". Redeeming sends "UseActivationCode"; the reply's result shows as a
// toast and a success hands its awards to the award popups and closes.
class CDKeyPanel : public TipLayer,
                   public marmot::extension::MMBMemberVariableAssigner,
                   public marmot::extension::MMBSelectorResolver,
                   public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kFieldTag = 0;
    // Texts with this marker are local switches, never a code.
    static const char* const kDebugMarker;

    CDKeyPanel() = default;
    ~CDKeyPanel() override;

    static CDKeyPanel* create();
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void onCloseClick(marmot::MMObject* sender);
    void onDuihuanClick(marmot::MMObject* sender);
    // The "UseActivationCode" reply (a Msg).
    void dealCallBack(marmot::MMObject* message);
    // Leaves the touch dispatcher.
    void destroy();

    // A text holding the marker: true, with the command word (between the
    // marker and the last two characters) and the switch (the last
    // character's number); false with an empty word when too short.
    static bool parseDebugCommand(const std::string& text, std::string& word, int& value);

    marmot::extension::MMEditBox* getField();
    CommonInfo* getFrame() const { return m_pInfo; }

private:
    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* cdkeyNode = nullptr;
};

class CDKeyPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static CDKeyPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
