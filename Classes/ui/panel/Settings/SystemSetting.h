/*
 * Declares a popup that also receives its own layout: one object acts as tip layer, member
 * assigner, selector resolver and loaded listener. The reader fills the private pointers by name,
 * onNodeLoaded dresses them, and the button handlers work on them afterwards. Replies to the
 * binding and download requests return through bingResult and downloadCallback. The getters lend
 * out bound nodes without passing on a reference, and give null for a node that was not bound.
 */
#ifndef CLASSES_UI_PANEL_SETTINGS_SYSTEMSETTING_H
#define CLASSES_UI_PANEL_SETTINGS_SYSTEMSETTING_H

#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
// Only pointers to these types appear below, so their headers are needed in the source file alone.
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMHttpClient;
class MMHttpResponse;
}  // namespace extension
}  // namespace marmot
class CommonInfo;

// The settings popup (layout "SystemSetting"): the music and sound-effect
// switches, the in-game announcements, the gift-code popup (when the server
// opened it), and the channel binding and download link (when the app
// service enabled them).
class SystemSetting : public TipLayer,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener,
                      public MessageBoxCallBack {
public:
    // Ten below the frame's -2148 and nine below the menu's -2149, both set in onEnter, so the
    // bind layer lying over the popup gets touches first. If those numbers move, this one has to
    // stay the lowest.
    static constexpr int kBindLayerPriority = -2158;

    SystemSetting() = default;
    ~SystemSetting() override;

    static SystemSetting* create();
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    void onMusic(marmot::MMObject* sender);
    void onEffect(marmot::MMObject* sender);
    void onAnnounce(marmot::MMObject* sender);
    void onCDKey(marmot::MMObject* sender);
    void onBing(marmot::MMObject* sender);
    // Takes an MMArray holding an MMInteger code and, for codes other than 0 and 1, an MMString
    // message. An object of another shape is dropped silently.
    void bingResult(marmot::MMObject* answer);
    void onDownload(marmot::MMObject* sender);
    void downloadCallback(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    // Static because it works only on the sprite it is given and reads no state of the popup.
    static void showOpenStatus(marmot::MMSprite* sprite, bool on);
    void onClose(marmot::MMObject* sender);

    // The skin download address for a channel: plain HTTP on port 1080 of
    // the configured host ("SkinDownloadHost", 127.0.0.1 when absent).
    static std::string downloadUrl(const std::string& channel);

    marmot::MMSprite* getMusicStatus() const { return musicStatus; }
    marmot::MMSprite* getEffectStatus() const { return effectStatus; }
    marmot::MMNode* getCDKeyNode() const { return CDKeyNode; }
    marmot::MMNode* getBindNode() const { return BangDing; }
    marmot::MMNode* getDownloadNode() const { return Download; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    CommonInfo* getFrame() const { return m_pInfo; }

private:
    // These pointers start null, are filled in onAssignCCBMemberVariable and are released in the
    // destructor. A new one needs an entry in both: without the first it stays null, without the
    // second its node is never given back.
    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* music_lable = nullptr;
    marmot::MMLabelTTF* effect_lable = nullptr;
    marmot::MMNode* CDKeyNode = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* giftBtn = nullptr;
    marmot::MMSprite* musicStatus = nullptr;
    marmot::MMSprite* effectStatus = nullptr;
    marmot::MMSprite* announceStatus = nullptr;
    marmot::MMSprite* giftStatus = nullptr;
    marmot::MMNode* BangDing = nullptr;
    marmot::MMMenuItemImage* bingBtn = nullptr;
    marmot::MMLabelTTF* BingTTF = nullptr;
    marmot::MMNode* Download = nullptr;
    marmot::MMMenuItemImage* downBtn = nullptr;
    marmot::MMLabelTTF* DownTTF = nullptr;
};

#endif
