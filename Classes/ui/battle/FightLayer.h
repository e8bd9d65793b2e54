#ifndef CLASSES_UI_BATTLE_FIGHTLAYER_H
#define CLASSES_UI_BATTLE_FIGHTLAYER_H

#include <cstdint>
#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMArray;
class MMCallFuncO;
class MMInteger;
class MMMenu;
class MMNode;
class MMSprite;
}  // namespace marmot

class DT_BattleResult;
class FightActionCenter;
class FightActionFramework;
class FightDataCenter;

// The battle screen: one battle that the server computed, replayed on a popup
// layer. Background and music by battle type, the two groups of fighter
// cells, the round counter, the skip button; the level's lines before the
// battle, the start banner, the replay (each step's cells handed to its
// player), the lines after a won battle, the finish banner; then a tap (or
// the skip button) replaces the screen by the settlement, which takes over
// the completion callback.
class FightLayer : public TipLayer {
public:
    static constexpr int kRoundTag = 250;
    static constexpr int kLeftNameTag = 251;
    static constexpr int kRightNameTag = 252;
    static constexpr int kStartTipTag = 253;
    static constexpr int kFinishTipTag = 254;
    static constexpr int kDataCenterTag = 255;
    static constexpr int kTouchPriority = -16384;
    static constexpr float kSkipDelay = 5;

    // Autoreleased; null when init fails.
    static FightLayer* create();
    FightLayer();
    ~FightLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Claims every touch; once the finish banner shows, goes to the settlement.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    virtual marmot::MMCallFuncO* getCbk();
    virtual void setCbk(marmot::MMCallFuncO* cbk);

    // Takes a DT_BattleResult: background, groups, skip button, sequencer, music.
    void setData(marmot::MMObject* result);

    // Step notifications of the sequencer.
    void showMifaAction(marmot::MMObject* player);
    void showPrepareAction(marmot::MMObject* player);
    void showAttackAction(marmot::MMObject* player);
    void showHurtAction(marmot::MMObject* player);
    void showMoveBackAction(marmot::MMObject* player);
    void battleEnd(marmot::MMObject* result);
    void optRoundInfo(marmot::MMObject* count);
    void battleStart(marmot::MMObject* object);

    void onSkip(marmot::MMObject* sender);
    void optSkipBtn(int type);
    void skipBtn(float dt);

    void setGroupData(marmot::MMObject* group, int side);
    marmot::MMPoint getPositionInNode(int count, int index, bool leftSide);
    FightDataCenter* getDataCenter();
    FightActionCenter* getActionCenter();
    // The cell of a record with getLeaderId and getActorId (null when none).
    template <typename Record>
    marmot::MMSprite* getBattleCell(Record* record);
    void optActionFrame(FightActionFramework* action, bool raise);
    // Hurt call-back: [cell, damage].
    void onHurtOPT(marmot::MMObject* args);

    void optPreTalk();
    void optSpeak(marmot::MMObject* object);
    void optEndTalk();
    void onSpeakOver();

    void showBattleFinish(marmot::MMObject* result);
    void gotoSettlement(marmot::MMObject* result);
    void playMusicBg();

    // What tests look at.
    int getTalkStage() const { return m_talkStage; }
    marmot::MMSprite* getBgSprite() const { return m_bgSprite; }
    marmot::MMNode* getLeftNode() const { return m_leftNode; }
    marmot::MMNode* getRightNode() const { return m_rightNode; }
    marmot::MMMenu* getSkipMenu() const { return m_skipMenu; }
    marmot::MMArray* getTalkArr() const { return m_talkArr; }
    // The background picture shown ("" for the default one).
    const std::string& getBgFile() const { return m_bgFile; }

private:
    marmot::MMSprite* cellIn(int64_t leaderId, int64_t actorId);
    // The picture hangs from the top of the design area.
    void hangBackground(const std::string& file);
    // The settlement could not be shown: the player gets the scene back.
    void abandonSettlement(DT_BattleResult* result);

    marmot::MMCallFuncO* m_cbk;
    marmot::MMSprite* m_bgSprite;
    int m_talkStage;
    marmot::MMNode* m_leftNode;
    marmot::MMNode* m_rightNode;
    marmot::MMMenu* m_skipMenu;
    FightActionCenter* m_actionCenter;
    marmot::MMArray* m_talkArr;
    std::string m_bgFile;
    bool m_leaving;
};

#endif
