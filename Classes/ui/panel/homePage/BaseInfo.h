#ifndef CLASSES_UI_PANEL_HOMEPAGE_BASEINFO_H
#define CLASSES_UI_PANEL_HOMEPAGE_BASEINFO_H

#include <functional>
#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
}  // namespace marmot
class CommonInfo;

// The player information popup (layout "BaseInfo"): portrait, name, id,
// level, experience, VIP, lineup size, merit, the three regenerating figures
// with the time to full, the temple's believers and the local clock; rename,
// settings, sign-out (channel sign-in only) and close.
class BaseInfo : public TipLayer,
                 public marmot::extension::MMBMemberVariableAssigner,
                 public marmot::extension::MMBSelectorResolver,
                 public marmot::extension::MMNodeLoaderListener {
public:
    BaseInfo() = default;
    ~BaseInfo() override;

    static BaseInfo* create();
    // Touches on, the clock ticking every second.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void refreshData(marmot::MMObject* object = nullptr);
    void updateTime();
    // Without `picture`: value, or value "/" max unless max reads 0.
    // With it: a picture pair (or number) as the label's only child.
    static void showLabelFont(marmot::MMLabelTTF* label, const std::string& value, int style, const std::string& max,
                              bool picture);
    void onTurnName(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender);
    void onLogout(marmot::MMObject* sender);
    void onSystemSet(marmot::MMObject* sender);

    CommonInfo* getFrame() const { return m_pInfo; }
    marmot::MMMenu* getMenu() const { return m_menu; }
    marmot::MMLabelTTF* label(const std::string& layoutName) const;

    // "believerRequirement" of the temple level row (the temple feature
    // installs it; "" until then).
    static void setBelieverRequirementSource(std::function<std::string(int templeLevel)> source);

private:
    CommonInfo* m_pInfo = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    marmot::MMLabelTTF* m_teamTTF = nullptr;
    marmot::MMLabelTTF* m_levelTTF = nullptr;
    marmot::MMLabelTTF* m_expTTF = nullptr;
    marmot::MMLabelTTF* m_vipTTF = nullptr;
    marmot::MMLabelTTF* m_meritTTF = nullptr;
    marmot::MMLabelTTF* m_staminaTTF = nullptr;
    marmot::MMLabelTTF* m_magicTTF = nullptr;
    marmot::MMLabelTTF* m_energyTTF = nullptr;
    marmot::MMLabelTTF* m_nameTTF = nullptr;
    marmot::MMLabelTTF* m_timeTTF = nullptr;
    marmot::MMLabelTTF* m_staminaDes = nullptr;
    marmot::MMLabelTTF* m_magicDes = nullptr;
    marmot::MMLabelTTF* m_energyDes = nullptr;
    marmot::MMLabelTTF* idTTF = nullptr;
    marmot::MMLabelTTF* believerTTF = nullptr;
    marmot::MMSprite* m_pIconBG = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
};

class BaseInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static BaseInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// The settings popup's loader (SystemSetting).
class SystemSettingLoader : public marmot::extension::MMLayerLoader {
public:
    static SystemSettingLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
