#ifndef CLASSES_UI_UIMAIN_UIMAIN_H
#define CLASSES_UI_UIMAIN_UIMAIN_H

#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMScene;
class MMSprite;
namespace extension {
class MMHttpClient;
class MMHttpResponse;
}  // namespace extension
}  // namespace marmot

class HelpPage;

// The layer of the one game scene. Start-up: the configuration into the
// session state, the logo held for a second, the splash decision (the
// application-id report, the review check, or on a first start the "进  入"
// button), then on the app service's answer the loading of the text table,
// the managers and every data table, a 1.5-second fade of the logo and the
// hand-over to the login screen. Afterwards it hosts the login screen (tag
// 10), hero creation (11), the panel host (12), the opening comic (13) and
// the battle replay (15), and returns to the login screen on "uiQuit".
class UIMain : public marmot::MMLayer, public MessageBoxCallBack {
public:
    static constexpr int kSceneTag = 250;
    static constexpr int kLoginTag = 10;
    static constexpr int kLogoTag = 11;
    static constexpr int kHeroCreateTag = 11;
    static constexpr int kHelpPageTag = 12;
    static constexpr int kComicTag = 13;
    static constexpr int kBattleTag = 15;
    static constexpr int kAnnouncementTag = 10086;
    // Children of the logo on a first start.
    static constexpr int kStartMenuTag = 1;
    static constexpr int kStartBandTag = 2;

    // A scene holding a new UIMain (tag 250); autoreleased.
    static marmot::MMScene* scene();
    static UIMain* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Keeps one veil over the screen (ScreenVeils), then draws.
    void visit() override;

    void initLogin();
    void initMain();
    void showSplashLayer();
    void onLogoShowhOver(marmot::MMObject* sender, void* data);
    // The "进  入" button.
    void startApp(marmot::MMObject* sender);
    void onPingOver(marmot::MMObject* object);
    // The start-up of the game side: the text table, the managers, the tables.
    void test();
    void onLogoFinishOver(marmot::MMObject* sender, void* data);

    void updataPanel(marmot::MMObject* object);
    void battlePanelShow(marmot::MMObject* result);
    void battlePanelCbk(marmot::MMObject* choice);
    void quit(marmot::MMObject* object);
    void showOpeningComicsOve(marmot::MMObject* object);
    void showOpeningComics();
    void showHelpPageFromPreGuide(marmot::MMObject* step);
    void downloadOver(marmot::MMObject* object);
    void restartDownLoadConfig(marmot::MMObject* object);
    void thereNeedDownload(marmot::MMObject* totals);
    void showCreateHeroPanel();
    void responseCallback(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);

    void keyBackClicked() override;
    void keyMenuClicked() override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    // Borrowed; null until the main interface exists.
    HelpPage* getHelpPage() const { return m_helpPage; }
    bool isExitPromptOpen() const { return m_exitPrompt; }
    bool isDownloadRunning() const { return m_downloadRunning; }
    // Whether the logo has faded and the login screen was asked for.
    bool isHandedOverToLogin() const { return m_handedOver; }

    // Whether the running scene's main layer shows a battle replay (tag 15).
    static bool isBattleScreenOpen();

    // The guide-variant answer's body into the tutorial key and the temple's
    // opening level.
    static void applyGuideVariant(const std::string& body);

private:
    UIMain() = default;
    ~UIMain() override;

    void addLogo(const char* file);
    // End of the logo's fade: the login hand-over.
    void logoFaded();
    // Creates the panel host (tag 12) when none exists; answers it.
    HelpPage* ensureHelpPage();
    // The panel host finishing the guide at once (message-box case -1).
    void helpPageFinishingGuide();
    // The exit prompt of the back and menu keys.
    void askToExit();

    HelpPage* m_helpPage = nullptr;
    bool m_exitPrompt = false;
    bool m_downloadRunning = false;
    bool m_handedOver = false;
    // The start-up logo while it is a child (tag 11 is reused afterwards).
    marmot::MMSprite* m_logo = nullptr;
};

#endif
