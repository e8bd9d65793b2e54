#pragma once

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScrollView;
}
}  // namespace marmot
class CommonInfo;

// The merit ranking popup (layout "TempleRun_rank" in the shared frame,
// title "功德排行"): the ranked players of the current period, the player's
// own rank of the previous one, the believers gained, the time left in the
// period and the ranking award, claimable once the gained believers reach
// the threshold. Every "TempleRanks" that arrives while it is on stage
// refills it; the claim's reply is shown by the temple controller. Its own
// touch handler sits at -600 and swallows everything. Main thread only.
class TempleRun_rank : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kListTag = 1;
    static constexpr int kTouchPriority = -600;
    static constexpr float kRowWidth = 550;
    static constexpr float kRowHeight = 126;

    TempleRun_rank() = default;
    ~TempleRun_rank() override;
    // Autoreleased; null when init fails.
    static TempleRun_rank* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Own p; the frame p - 1; the menu p - 2; the list p - 1, its rows' menus p - 2.
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Observer of "TempleRanks": the received Msg.
    void setData(marmot::MMObject* message);
    // The countdown's one-second tick.
    void showTotalTime(float dt);
    // Days, hours, minutes and seconds of `seconds` (whole days, however many).
    void setTimeLabel(long seconds);
    void callBackBtn(marmot::MMObject* sender = nullptr);
    void callBackIcon(marmot::MMObject* sender = nullptr);
    void onClosedClick(marmot::MMObject* sender = nullptr);

    // Read-only views for tests.
    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getRankLabel() const { return rankLabel; }
    marmot::MMLabelTTF* getBelieverLabel() const { return believerLabel; }
    marmot::MMLabelTTF* getCountLabel() const { return countLabel; }
    marmot::MMLabelTTF* getBtnLabel() const { return btnLabel; }
    marmot::MMMenuItemImage* getClaimButton() const { return m_pBtn; }
    marmot::MMSprite* getTakenStamp() const { return hasTakenSprite; }
    marmot::MMNode* getBelieverNode() const { return believerNode; }
    marmot::MMNode* getTimeNode() const { return timeNode; }
    // The list's scroll view; null when the last reply had no entries.
    marmot::extension::MMScrollView* getList();
    bool isCountingDown() const { return m_counting; }
    int getSecondsLeft() const { return m_secondsLeft; }

private:
    void showList(const void* ranks);

    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* believerLabel = nullptr;
    marmot::MMLabelTTF* rankLabel = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMMenuItemImage* m_pIconBg = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMLabelTTF* countLabel = nullptr;
    marmot::MMNode* believerNode = nullptr;
    marmot::MMLabelTTF* btnLabel = nullptr;
    marmot::MMNode* timeNode = nullptr;
    marmot::MMSprite* hasTakenSprite = nullptr;

    int m_priority = -2048;
    bool m_counting = false;
    int m_secondsLeft = 0;
    int m_awardKind = 0;
    std::string m_awardId;
    int m_addBeliever = 0;
    int m_needBeliever = 0;
    bool m_taken = false;  // today's award taken
};

class TempleRun_rankLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleRun_rankLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
