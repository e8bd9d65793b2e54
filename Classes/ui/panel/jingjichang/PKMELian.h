#pragma once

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
class MMSprite;
}  // namespace marmot
class CommonInfo;
class MMTableViewLayer;
class PKAwardData;

// The ten challenges' results (layout "PKMELian"), opened by the panel host
// on "UIOneAttackArena": the player and the opponent side by side (name,
// battle power, portrait in its quality frame) above one PKMELianCell row
// per fight. "Continue" asks again about up to ten challenges (as many as
// the challenge energy allows) and sends "OneAttackArena <id>" on yes; no
// energy asks for the purchase prompt ("UIBuyQi"). Each answer opens a new
// popup; this one goes once it has asked.
class PKMELian : public TipLayer,
                 public marmot::extension::MMBMemberVariableAssigner,
                 public marmot::extension::MMBSelectorResolver,
                 public marmot::extension::MMNodeLoaderListener,
                 public MessageBoxCallBack {
public:
    static constexpr int kEnterTouchPriority = -2148;

    PKMELian() = default;
    ~PKMELian() override;
    static PKMELian* create();
    bool init() override;
    void onEnter() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    virtual PKAwardData* getPKData() { return m_data; }
    // Retains the new record, releases the old one.
    virtual void setPKData(PKAwardData* data);
    // Fills the popup from a PKAwardData.
    void setData(marmot::MMObject* data);
    void closeLayer(marmot::MMObject* sender = nullptr);
    void fightContinue(marmot::MMObject* sender = nullptr);

    MMTableViewLayer* getTable() const { return m_table; }
    marmot::MMLabelTTF* selfName() const { return m_selfName; }
    marmot::MMLabelTTF* selfPower() const { return m_selfPower; }
    marmot::MMLabelTTF* enemyName() const { return m_enemyName; }
    marmot::MMLabelTTF* enemyPower() const { return m_enemyPower; }
    marmot::MMSprite* selfIcon() const { return m_selfIcon; }
    marmot::MMSprite* enemyIcon() const { return m_enemyIcon; }
    marmot::MMMenu* menu() const { return m_pMenu; }

private:
    PKAwardData* m_data = nullptr;        // retained
    MMTableViewLayer* m_table = nullptr;  // a child
    CommonInfo* m_pInfo = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* m_selfName = nullptr;
    marmot::MMLabelTTF* m_selfPower = nullptr;
    marmot::MMLabelTTF* m_enemyName = nullptr;
    marmot::MMLabelTTF* m_enemyPower = nullptr;
    marmot::MMSprite* m_selfIcon = nullptr;
    marmot::MMSprite* m_enemyIcon = nullptr;
    marmot::MMSprite* m_selfIconBG = nullptr;
    marmot::MMSprite* m_enemyIconBG = nullptr;
};

class PKMELianLoader : public marmot::extension::MMLayerLoader {
public:
    static PKMELianLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
