#pragma once

#include <google/protobuf/repeated_field.h>

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMLayerColor;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
namespace Vx {
namespace Protocol {
class Award;
class CurrentTempleTask;
}  // namespace Protocol
}  // namespace Vx
class AwardData;
class MessageCenter;
class TipLayer;

// The temple screen (panel type 17, layout "TempleRun"): the player's
// temple (name, level, merit, believers against the next level's
// requirement), the figure of the current task and the manifest button,
// which opens the task dialogue. It takes the completion replies ("won
// battle: 1 s; no battle: the thank-you effect first; lost: straight to the
// next task"), shows the award popup, offers a beaten mount for capture,
// stores the next task and fades the figure; the button works again 3 s
// after the fade starts. VIP 3 and above may run it automatically: every
// second a watchdog answers the dialogue and clears popups left standing.
// Mount encounters are queued for the encounter button. In the new-player
// guide it fills itself and obeys "UINewPlayerTemple". Main thread only.
class TempleRun : public MMPanel,
                  public marmot::extension::MMBMemberVariableAssigner,
                  public marmot::extension::MMBSelectorResolver,
                  public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kPanelType = 17;
    static constexpr int kShineTag = 250;
    static constexpr int kGhostTag = 9;
    static constexpr int kMenuPriority = -150;
    static constexpr int kRedDotTag = 1000;

    TempleRun() = default;
    ~TempleRun() override;
    static TempleRun* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    bool onAssignCCBCustomProperty(marmot::MMObject* target, const char* name, marmot::extension::MMBValue* value) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // ---- The screen and its task loop ----
    // Fills the labels (the task message may be null), the figure on the
    // first fill, the red dots and the queued encounter.
    void setData(Vx::Protocol::CurrentTempleTask* task);
    using MMPanel::setData;
    void updateBaseInfo(marmot::MMObject* ignored);
    void onXianLingClick(marmot::MMObject* sender = nullptr);
    void updateCompleteTaskData(marmot::MMObject* message);
    void __updateCompleteTaskData(marmot::MMNode* ignored, marmot::MMObject* message);
    void forceNextTask(marmot::MMObject* message);
    void fadeCCSprite(marmot::MMObject* ignored, bool mid);
    void fadeItem(marmot::MMObject* ignored, bool end);
    void showMan();
    void updateTempleRankPoint();
    void updateTempleRankPointObserved(marmot::MMObject* ignored);
    void updataTemple(marmot::MMObject* ignored = nullptr);
    void showTempleResult(marmot::MMObject* ignored = nullptr);
    void paihang(marmot::MMObject* sender = nullptr);
    void hufa(marmot::MMObject* sender = nullptr);
    void showUINewPlayerTemple(marmot::MMObject* command);
    void firstAward(marmot::MMObject*) {}
    void changeToSectarianPanel(marmot::MMObject*) {}

    // ---- The automatic run, awards and mount captures ----
    void toggleAutoRun(marmot::MMObject* sender = nullptr);
    void autoRun();
    void stopAutoRun(marmot::MMObject* sender = nullptr);
    void autoRunSchedule(float dt);
    void setItemCtrl(bool on) { m_itemCtrl = on; }
    bool getItemCtrl() const { return m_itemCtrl; }
    void dealWithAward(google::protobuf::RepeatedPtrField<Vx::Protocol::Award> awards);
    void callBackFromAward();
    // Mount type ids stay 64-bit here.
    void showCatchHorseUI(long long typeId, int mode);
    void qiyu(marmot::MMObject* sender = nullptr);
    void showNextCatchHorseUI(marmot::MMObject* ignored = nullptr);
    void updateQiyuPoint();
    void showCatchHorseAward(marmot::MMObject* instanceId);

    // One award entry of the table by entity type (autoreleased), or null
    // for a kind that shows none or a row that is missing (logged).
    static AwardData* awardEntry(const Vx::Protocol::Award& award);

    int getBelieverAdd() const { return m_nBelieverAdd; }
    int getMeritAdd() const { return m_nMeritAdd; }
    marmot::MMMenuItemImage* getMan() const { return man; }
    marmot::MMMenuItemImage* getXianLing() const { return xianLing; }
    // In guide mode: the guide's shine over the manifest button.
    void showGuideShine();
    marmot::MMMenuItemImage* getQiyu() const { return m_qiyu; }
    marmot::MMMenuItemImage* getRankButton() const { return m_pTempleRankBtn; }
    marmot::MMLabelTTF* getBelieverLabel() const { return m_believerLabel; }
    marmot::MMLabelTTF* getMeritLabel() const { return gongdeLabel; }
    marmot::MMLabelTTF* getLevelLabel() const { return templeLevel; }
    marmot::MMLabelTTF* getNameLabel() const { return name; }
    TipLayer* getAutoRunOverlay() const { return m_autoRunOverlay; }
    // Tests: the watchdog's counters start again.
    static void resetWatchdogForTests();

private:
    static bool guideMode();
    static void startWatchdog();
    // The watchdog's clean-up of popups left standing (see autoRunSchedule).
    void clearStalePopups();
    void completeLater(marmot::MMObject* message);
    void startFades();
    void fadeManMid();
    void fadeItemEnd();
    void removeAutoRunOverlay();
    void addObservers();

    marmot::MMSprite* background = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMMenuItemImage* man = nullptr;
    marmot::MMLabelTTF* m_believerLabel = nullptr;
    marmot::MMMenuItemImage* xianLing = nullptr;
    marmot::MMMenu* m1 = nullptr;
    marmot::MMMenu* m_pAllBtnMenu = nullptr;
    marmot::MMLabelTTF* templeLevel = nullptr;
    marmot::MMLabelTTF* gongdeLabel = nullptr;
    marmot::MMLayerColor* newPlayerGuideLayer = nullptr;
    marmot::MMMenuItemImage* m_pTempleRankBtn = nullptr;
    marmot::MMNode* m_fireEffect = nullptr;
    marmot::MMNode* m_baseInfoNode = nullptr;
    marmot::MMNode* m_templeHeader = nullptr;
    marmot::MMMenuItemImage* m_qiyu = nullptr;
    marmot::MMNode* guaji = nullptr;
    marmot::MMNode* lilianbtn = nullptr;
    marmot::MMLabelTTF* guaji_word = nullptr;

    bool m_itemCtrl = false;
    int m_nBelieverAdd = 0;
    int m_nMeritAdd = 0;
    bool m_firstFill = true;
    bool m_pendingCapture = false;
    long long m_pendingHorseType = 0;
    bool m_guideObserved = false;
    TipLayer* m_autoRunOverlay = nullptr;        // retained while the run is on
    MessageCenter* m_buyPrompt = nullptr;        // retained while on stage
};

class TempleRunLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleRunLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
