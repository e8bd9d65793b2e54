#pragma once

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
}
class CommonInfo;
class MMTableViewLayer;

// The tower's ranking popup (layout "LiudaoRankLayer" in the shared frame):
// the player's own rank and a list of ranking rows (cell type 20). Asks for
// "GetLiudaoRanks" on entry; every "uiUpdataLiudaoRank" reloads the list in
// place, keeping the scroll position.
class LiudaoRankLayer : public TipLayer,
                        public marmot::extension::MMBMemberVariableAssigner,
                        public marmot::extension::MMBSelectorResolver,
                        public marmot::extension::MMNodeLoaderListener {
public:
    LiudaoRankLayer() = default;
    ~LiudaoRankLayer() override;
    static LiudaoRankLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The frame p (its menu p - 1) and the list p.
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void updataRank(marmot::MMObject* object = nullptr);
    void close(marmot::MMObject* sender = nullptr);

    marmot::MMLabelTTF* getRankLabel() const { return m_rankLabel; }
    MMTableViewLayer* getTable() const;
    CommonInfo* getInfo() const { return m_commonInfo; }

private:
    marmot::MMLabelTTF* m_rankLabel = nullptr;
    marmot::MMNode* m_listNode = nullptr;
    CommonInfo* m_commonInfo = nullptr;
};

class LiudaoRankLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static LiudaoRankLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
