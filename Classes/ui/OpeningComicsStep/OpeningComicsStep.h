#pragma once

#include <deque>
#include <functional>
#include <string>

#include "marmot/actions/MMActionInterval.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
}

// The pause after a speech line of the opening comic: 1.2 times the seconds
// asked for. Once the line is fully typed it reports itself done soon; a
// sequence that holds it keeps its own fixed timing.
class MMSpeakDelay : public marmot::MMActionInterval {
public:
    static MMSpeakDelay* create(float seconds);
    bool isDone() override;
    void update(float time) override;
};

// The opening comic around the new-player guide, in two acts (show type 0:
// the prologue before the temple; 1: after guide step 5): narration lines
// one a second, then speech lines typed out between an upper and a lower
// speaker, each followed by a fixed pause. It takes every touch (priority
// -16000) and ends by posting "UIShowGameFroPreGuide" with "0", "1" or "2"
// (the string carries one extra reference for the main scene).
class OpeningComicsStep : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -16000;
    static constexpr int kUpTag = 10086;
    static constexpr int kDownTag = 10087;

    // The temple's task index after the prologue; the temple fills it
    // (unset: logged).
    static std::function<void(const char* index)> setTempleTaskIndex;
    // Speech done: the current line is fully typed.
    static bool speechDone();

    static OpeningComicsStep* create();
    OpeningComicsStep();
    ~OpeningComicsStep() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    // Queues the act's lines and starts its narration; any other type
    // removes the layer at once.
    void setShowType(int showType);

    // The script line `index` (0 to 19) with the player's name put in.
    static std::string scriptLine(int index, const std::string& playerName);
    // Bytes of the UTF-8 sequence that starts with `lead`.
    static int sequenceLength(unsigned char lead);

    void scheduleLabelOne(float dt);
    void scheduleLabelTwo(float dt);
    void startChatOneSchedule(float dt);
    void startChatTwoSchedule(float dt);
    std::string getCurrentStr();
    void showLabelByIndex(int index, const std::string& text);
    void startChatOne();
    void startChatTwo();
    void createUpNPC();
    void createDownNPC();
    void setLabelInfo(marmot::MMLabelTTF* label, int fontSize, marmot::MMPoint position, marmot::MMPoint anchor);
    void readUpNpc();
    void readDownNpc();
    void showUpLabelOneMsg();
    void speakBegin(float dt);
    void actionUpOneStep();
    void actionUpOneStepBG();
    void callFunAfterHeroMsg();
    void actionUpTwoStep();
    void callFunToGame();
    void removeSelf();
    void step20();
    void step26();
    void callFunNDHeroShake(marmot::MMNode* node);
    void updateShakePosition(float dt);

    marmot::MMLabelTTF* getSpeechLabel() const { return m_speechLabel; }
    const std::string& getCurrentLine() const { return m_currentLine; }
    int getTypedLength() const { return m_typedLength; }
    marmot::MMPoint getHeroRestPosition() const { return m_heroRest; }

private:
    marmot::MMNode* upperPart(int tag);
    marmot::MMNode* lowerPart(int tag);

    int m_narrationCount = 0;
    marmot::MMLabelTTF* m_speechLabel = nullptr;  // not owned
    int m_typedLength = 0;
    std::string m_currentLine;
    int m_shakeMoves = 0;
    marmot::MMPoint m_heroRest;
    int m_startIndex = 0;
    bool m_heroIsMale = true;
    std::deque<std::string> m_lines;
};
