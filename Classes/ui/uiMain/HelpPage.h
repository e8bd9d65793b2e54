#ifndef CLASSES_UI_UIMAIN_HELPPAGE_H
#define CLASSES_UI_UIMAIN_HELPPAGE_H

#include <deque>
#include <functional>
#include <vector>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMSprite;
}
class MMPanel;

// The panel host of the main interface (child tag 12 of UIMain). It holds
// one full-screen panel at a time (child tag 1), the top and bottom menus,
// the popup container and the effect layer; it builds the panel of a panel
// type on "uiChangePanel" (level gates first), returns to the last main
// panel on "uiBackPanel", opens the popups any screen may ask for by
// notification (award reminders, reveals of new companions and mounts,
// information and collection-book popups, sweep and ten-challenge results,
// the gift preview, the top-up popup), shows the level-up award and the
// announcement of a new feature, carries out the guide's numbered steps and
// finishes the guide.
//
// Panels and popups belong to their features: each registers a builder by
// panel type or popup kind at start-up; the host decides when, where and how
// they show. A type or kind without a builder shows the "NetError_Refresh"
// toast (panels) or nothing (popups), with a log line.
class HelpPage : public marmot::MMLayer, public MessageBoxCallBack {
public:
    static constexpr int kPanelTag = 1;
    static constexpr int kEffectLayerZ = 48000;
    static constexpr int kMenuZ = 400;
    static constexpr int kContainerZ = 800;
    static constexpr int kCardZ = 800;
    static constexpr int kCardTag = 1000;
    static constexpr int kLevelUpTag = 501;
    static constexpr int kNewFunZ = 700;
    static constexpr int kFadeTag = 10001;
    static constexpr int kFadeZ = 100010;
    static constexpr int kRechargeTag = 9998;
    // The guide-finish case of the message-box answers.
    static constexpr int kFinishGuideCase = -1;

    // ---- What the features register ----

    // Builds the panel of a type (autoreleased), with the host as the owner
    // of its layout where it has one; null when it could not be built.
    using PanelBuilder = std::function<marmot::MMNode*(HelpPage* host)>;
    static void setPanelBuilder(int type, PanelBuilder build);
    static bool hasPanelBuilder(int type);

    // The popups the host opens for its notifications.
    enum class Popup {
        MailComposer,    // SendMailPanel, data: the reply's data
        CompanionCard,   // CardInfo filled from a companion (data), by its kind
        MountCard,       // CardHorseInfo, data: the mount
        TenDrawReveal,   // ShilianchouActionInfo
        AwardList,       // AwardInfoAll in "CommonInfo", data: MMArray of AwardData
        AwardOne,        // AwardInfoOne, data: one AwardData
        SweepResult,     // TaskAttackInfo, data: MMArray
        CompanionInfo,   // NPCInfo filled from the player model's choice
        PlayerInfo,      // PlayerInfo
        CollectionPage,  // the collection book's pages, arg: page 36 to 39, data: MMString companion id
        TenChallenge,    // PKMELian, data: the reply's data
        Recharge,        // RechargeInfo
        LevelUpAward,    // LvUpAwardPanel, arg: the award type
        NewFunction,     // NewFunPanel, arg: the new-function index
    };
    // Builds and fills a popup (autoreleased), with the host as owner where
    // the layout binds one; null opens nothing.
    using PopupBuilder = std::function<marmot::MMNode*(HelpPage* host, marmot::MMObject* data, int arg)>;
    static void setPopupBuilder(Popup kind, PopupBuilder build);
    static bool hasPopupBuilder(Popup kind);
    // The last kind, for a look over every kind.
    static constexpr Popup kLastPopup = Popup::NewFunction;

    // Plays a reveal effect (0 companion, 11 fusion, 18 mount) on the host,
    // dimming the screen; the host is called back with the armature's
    // movement events. False when the effect could not be made: the card
    // then shows at once. The main scene's feature installs the UI effects.
    using EffectPlayer = std::function<bool(int effect, HelpPage* host)>;
    static void setRevealEffectPlayer(EffectPlayer play);
    // Lifts the dimming of a reveal.
    static void setRevealDimmingRemover(std::function<void()> remove);
    // Whether both of the reveal's hooks above are installed.
    static bool hasRevealEffects();

    // Tests: forgets every builder and player registered above.
    static void clearRegistrationsForTests();

    // ---- The host ----

    static HelpPage* create();
    bool init() override;
    void initUI();
    void initData();
    void onEnter() override;
    void onExit() override;

    void changePanel(int type);
    void showPanel(marmot::MMObject* type);
    void backToPanel(marmot::MMObject* object);
    bool isSubPanel(int type) const;
    // The child with tag 1 as a panel; null when none or no panel.
    MMPanel* getCurPanel();
    int getCurrentPanelType() const { return m_currentPanelType; }
    // The screen shown before the current one (-1 before the second): a
    // screen that closes itself goes back there.
    int getPreviousPanelType() const { return m_previousPanelType; }
    void showBgByType(int type);
    virtual int getMessageBoxCase();
    virtual void setMessageBoxCase(int messageBoxCase);
    static void sendIDFA();

    void changeToRecharge(marmot::MMObject* object);
    void showFightFailedChangeToEquipe(marmot::MMObject* choice);
    void setTujianPos(marmot::MMObject* offset);
    // The stored collection-book offset, given up once (type 19's builder
    // restores its list with it).
    float takeTujianOffset();
    void showTemple(marmot::MMObject* message);

    // Global popups.
    void showResponse(marmot::MMObject* data);
    void showDiscipleInfo(marmot::MMObject* companion);
    void optHuashenOk(marmot::MMObject* companion);
    void ShowCombineBuddaUI(marmot::MMObject* companion);
    void showHorseInfo(marmot::MMObject* mount);
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* movement);
    void showShilianchouNPC(marmot::MMObject* object);
    void showGetAwardRemind(marmot::MMObject* awards);
    void showhuigui(marmot::MMObject* awards);
    void showSweepLevel(marmot::MMObject* array);
    void showPreViewVIPAwardUI(marmot::MMObject* awards);
    void showVIPAwardList(marmot::MMObject* text);
    void showAllNPCInfo(marmot::MMObject* object);
    void showPlayerInfo(marmot::MMObject* object);
    void showTujian(marmot::MMObject* pageAndId);
    void tenChanllenge(marmot::MMObject* data);
    void showRechargeInfo(marmot::MMObject* object);

    // Level-up, new functions, guide steps.
    void levelUpAward(marmot::MMObject* object);
    void showLvUp(marmot::MMObject* object);
    void showRealLvUp(float dt);
    void newFuction(marmot::MMObject* object);
    void showNewFunUI(marmot::MMObject* object);
    void showNewPlaerGuide(marmot::MMObject* step);
    void updateOpacity(float dt);
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    // Role information to the channel sign-in service (kind 2 a new role);
    // true when there was nothing to do or it was sent, false without a
    // player record.
    static bool upInfoToChannel(int kind);

    bool isNewFunctionPending() const { return m_newFunctionPending; }
    // Reveals waiting for their effect, the playing one first.
    size_t pendingReveals() const { return m_reveals.size(); }

private:
    HelpPage() = default;
    ~HelpPage() override;

    struct Reveal {
        int effect;
        marmot::MMObject* object;  // retained
    };
    void queueReveal(int effect, marmot::MMObject* object);
    void playNextReveal();
    // Opens the award list popup with a title (and subtitle) key.
    void showAwardList(marmot::MMObject* awards, const char* titleKey, const char* subtitleKey);
    void showAwards(marmot::MMObject* awards, const char* titleKey, const char* subtitleKey);
    marmot::MMNode* buildPopup(Popup kind, marmot::MMObject* data, int arg);
    void addTip(marmot::MMNode* popup, const marmot::MMPoint& position);
    void finishGuide();

    int m_messageBoxCase = 0;
    marmot::MMSprite* m_background = nullptr;
    std::vector<int> m_subPanelTypes;
    bool m_newFunctionPending = false;
    int m_currentPanelType = -1;
    int m_previousPanelType = -1;
    // Reveals in arrival order: the head's effect plays, the rest wait, so a
    // second reveal during the first is shown after it, never lost.
    std::deque<Reveal> m_reveals;
    bool m_revealPlaying = false;
    float m_tujianOffset = 0;
};

#endif
