#pragma once

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot

// One ranked player of the merit ranking (layout "TempleRun_rankContent"):
// a medal for ranks 1 to 3, a picture number from rank 4 on, the name,
// believers, award amount and temple level, and a button that sends a
// friend request. Taps reach only its menu. Main thread only.
class TempleRun_rankContent : public marmot::MMLayer,
                              public marmot::extension::MMBMemberVariableAssigner,
                              public marmot::extension::MMBSelectorResolver,
                              public marmot::extension::MMNodeLoaderListener {
public:
    TempleRun_rankContent() = default;
    ~TempleRun_rankContent() override;
    // Autoreleased; null when init fails.
    static TempleRun_rankContent* create();
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    bool onAssignCCBCustomProperty(marmot::MMObject* target, const char* name,
                                   marmot::extension::MMBValue* value) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // `rankData` is a Vx::Protocol::TempleRankData; not kept.
    void setData(const void* rankData);
    // The row's menu gets priority - 1.
    void setMenuTouchPriority(int priority);
    // Sends "AddFriend <id>".
    void onClick(marmot::MMObject* sender = nullptr);

    // Read-only views for tests.
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    marmot::MMMenuItemImage* getButton() const { return m_pBtn; }
    marmot::MMSprite* getMedal() const { return m_sNameSprite; }
    marmot::MMLabelTTF* getRankAnchor() const { return rank; }
    marmot::MMLabelTTF* getNameLabel() const { return name; }
    marmot::MMLabelTTF* getBelieverLabel() const { return xinTuNum; }
    marmot::MMLabelTTF* getAwardLabel() const { return awardNum; }
    marmot::MMLabelTTF* getLevelLabel() const { return levelLabel; }
    long long getPlayerId() const { return m_playerId; }

private:
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMSprite* m_sNameSprite = nullptr;
    marmot::MMLabelTTF* rank = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* btnFont = nullptr;
    marmot::MMLabelTTF* xinTuNum = nullptr;
    marmot::MMLabelTTF* awardNum = nullptr;
    marmot::MMLabelTTF* levelLabel = nullptr;
    long long m_playerId = 0;
};

class TempleRun_rankContentLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleRun_rankContentLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
