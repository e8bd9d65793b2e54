#pragma once

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMMenu;
}
class CommonInfo;
class LiudaoArena;

// The popup about a player of the tower ranking (layout "LiudaoRankTip" in
// the shared frame), titled with his name: his lineup ("ViewTeam <id>") or a
// mail ("MailResponse", the panel host opens the composer). Keeps its row's
// record while open.
class LiudaoRankTip : public TipLayer,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener {
public:
    LiudaoRankTip() = default;
    ~LiudaoRankTip() override;
    static LiudaoRankTip* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The frame p (its menu p - 1) and the menu p.
    void setTipLayerTouchPriority(int priority) override;
    virtual LiudaoArena* getData() const { return m_data; }
    // Retains the new record, releases the old one.
    virtual void setData(LiudaoArena* data);

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void onAsk(marmot::MMObject* sender);
    void onInfo(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender = nullptr);
    CommonInfo* getInfo() const { return m_commonInfo; }

private:
    CommonInfo* m_commonInfo = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    LiudaoArena* m_data = nullptr;  // retained
};

class LiudaoRankTipLoader : public marmot::extension::MMLayerLoader {
public:
    static LiudaoRankTipLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
