#ifndef CLASSES_UI_UIMAIN_ALLINFOLAYER_H
#define CLASSES_UI_UIMAIN_ALLINFOLAYER_H

#include <functional>
#include <string>

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

class TipLayer;
namespace marmot {
namespace extension {
class MMNodeLoader;
}
}  // namespace marmot

// The container of the popup stack (TipManager). While it is in the running
// scene it also opens, on request by notification, the popups any screen may
// ask for without knowing their classes: the detail popup of a mount, item,
// equipment or magic item by template id, the top-up popup and the rename
// popup. Those popup classes belong to their features, which register a
// builder per kind at start-up; the container places what the builder returns
// and hands it to the stack. It never takes touches itself.
class AllInfoLayer : public CommonLayer {
public:
    enum class Popup { Horse, Item, Equipe, Magic, Recharge, ChangeName };
    // Tag of the top-up popup, removed on panel switches while top-up is open.
    static constexpr int kRechargeTag = 9998;

    // Loads, fills and returns the popup for a template id ("" for the top-up
    // and rename popups), or null to show nothing. Any template record it makes
    // is its own to delete once the popup has taken what it shows.
    using PopupBuilder = std::function<TipLayer*(const std::string& templateId)>;
    static void registerPopup(Popup kind, PopupBuilder builder);
    static bool hasPopup(Popup kind);
    // The last kind, for a look over every kind.
    static constexpr Popup kLastPopup = Popup::ChangeName;
    static void clearPopups();

    // Reads "mmb/<layout>" with `loader` under the layout's name and the shared
    // frame's loader under "CommonInfo"; the root is tested for the popup class
    // by the caller. Autoreleased, or null.
    static marmot::MMNode* loadPopupLayout(const std::string& layout, marmot::extension::MMNodeLoader* loader,
                                           marmot::MMObject* owner = nullptr);

    AllInfoLayer() = default;
    ~AllInfoLayer() override;

    static AllInfoLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Keeps one veil over the screen (ScreenVeils) wherever popups stack, then draws.
    void visit() override;

    void showHorseTemplateInfo(marmot::MMObject* object);
    void showItemTemplateInfo(marmot::MMObject* object);
    void showEquipeTemplateInfo(marmot::MMObject* object);
    void showMagicTemplateInfo(marmot::MMObject* object);
    void showOnlyRechargeInActivity(marmot::MMObject* object);
    void showChangeNameInfo();
    void showShareOneItem(marmot::MMObject* object);

private:
    // The notification's handler for the rename popup (which takes no object).
    void changeNameNotice(marmot::MMObject* object);
    void showTemplate(Popup kind, marmot::MMObject* object);
    void showPopup(Popup kind, const std::string& templateId);
};

#endif
