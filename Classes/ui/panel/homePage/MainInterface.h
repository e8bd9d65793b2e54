/*
 * Declares the home screen as the owner its layout binds to. While a layout is read, the MMBReader
 * interfaces hand over nodes by name and ask for the handler behind a button by name, so the node
 * pointers and the onXxx methods are the two ends of that link. The refresh methods redraw from
 * data and the handlers react to taps. Two static hooks let other features supply a popup and an
 * overlay without this header knowing their classes. The loader at the end is what the reader uses
 * to make the screen.
 */
#ifndef CLASSES_UI_PANEL_HOMEPAGE_MAININTERFACE_H
#define CLASSES_UI_PANEL_HOMEPAGE_MAININTERFACE_H

#include <functional>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/TableCellSelected.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
// Forward declarations are enough here because the class only holds and passes pointers to these
// types. A source file that calls methods on them has to include their headers itself.
class MMLabelTTF;
class MMMenu;
class MMProgressTimer;
class MMSprite;
}  // namespace marmot
class TipLayer;

// The home screen (panel type 0, layout "MainInterface"): the player's bar,
// stamina, energy and battle power, and the buttons that open the feature
// screens, with red points, the chat indicator and the ranked-event button.
// It changes nothing in the player model.
class MainInterface : public MMPanel,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener,
                      public TableCellSelected {
public:
    static constexpr int kPointTag = 100;

    MainInterface() = default;
    ~MainInterface() override;

    static MainInterface* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    // The target tells which object the layout means and the name which member. A true result
    // claims the node, and false says the name is not one of this screen's.
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    // The returned handler must have the SEL_MenuHandler shape, one MMObject* argument and no
    // result. That is why every button handler below takes a sender, whether or not it needs one.
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void select(int index) override;
    void click(int index) override;

    void changePanel(int type);
    void showPoint(marmot::MMNode* item, int on);
    // The object argument gives the method the shape of a notification or menu selector, and the
    // null default lets other code ask for a refresh directly. An implementation therefore has to
    // accept null.
    void refreshData(marmot::MMObject* object = nullptr);
    void refreshMail(marmot::MMObject* object = nullptr);
    void updataUnOpitionStatusUI(marmot::MMObject* object = nullptr);
    void speak(marmot::MMObject* object);
    // One float argument is the shape the scheduler calls, with the time since the last call.
    void flashing(float dt);
    void onXianwangMsg(marmot::MMObject* message);

    // From here to onXianWang the signatures have to stay alike, since a member can only be turned
    // into a menu handler if it has this exact shape.
    void onEquip(marmot::MMObject* sender);
    void onMagicTool(marmot::MMObject* sender);
    void onHorse(marmot::MMObject* sender);
    void onProp(marmot::MMObject* sender);
    void onFriends(marmot::MMObject* sender);
    void onDisciple(marmot::MMObject* sender);
    void onMail(marmot::MMObject* sender);
    void onPraise(marmot::MMObject* sender);
    void onChat(marmot::MMObject* sender);
    void onActivity(marmot::MMObject* sender);
    void onKarma(marmot::MMObject* sender);
    void onFane(marmot::MMObject* sender);
    void onSell(marmot::MMObject* sender);
    void onTopup(marmot::MMObject* sender);
    void callBackBaseInfo(marmot::MMObject* sender);
    void onTuJian(marmot::MMObject* sender);
    void onXianWang(marmot::MMObject* sender);

    bool isFlashing() const { return m_flashing; }
    // These getters return borrowed pointers: the caller must not release them, and must expect
    // null until the member has been set.
    marmot::MMMenu* getTopMenu() const { return m_pTopMenu; }
    marmot::MMNode* getXianWangButton() const { return m_btnXianWang; }
    marmot::MMNode* getSpeakNode() const { return m_speakNode; }
    marmot::MMLabelTTF* label(const char* layoutName) const;
    marmot::MMProgressTimer* getExpTimer() const { return m_expTimer; }

    // The companion-set goals popup (its feature installs the maker; the
    // popup comes filled and autoreleased, or null).
    static void setKarmaPopupMaker(std::function<TipLayer*()> maker);
    // The promotion overlay over a screen (the promotion feature installs it).
    static void setPromotionEntry(std::function<void(marmot::MMNode* owner, const char* screen)> entry);

private:
    // All node pointers start as null, so a screen made without its layout, or with a layout that
    // lacks a name, holds null there and not a stray address.
    marmot::MMNode* m_topNode = nullptr;
    marmot::MMNode* m_bottomNode = nullptr;
    marmot::MMNode* m_speakNode = nullptr;
    marmot::MMLabelTTF* m_powerTTF = nullptr;
    marmot::MMLabelTTF* m_staminaTTF = nullptr;
    marmot::MMLabelTTF* m_energyTTF = nullptr;
    marmot::MMMenu* m_pTopMenu = nullptr;
    marmot::MMLabelTTF* m_pTempleName = nullptr;
    marmot::MMNode* m_pBGNode = nullptr;
    marmot::MMNode* m_stsrNode = nullptr;
    marmot::MMLabelTTF* m_top_yinyuan = nullptr;
    marmot::MMLabelTTF* m_top_yuanbao = nullptr;
    marmot::MMLabelTTF* m_top_mingzi = nullptr;
    marmot::MMLabelTTF* m_top_lv = nullptr;
    marmot::MMLabelTTF* m_top_VIP = nullptr;
    marmot::MMSprite* m_top_touxiang = nullptr;
    marmot::MMSprite* m_top_jindutiao = nullptr;
    marmot::MMNode* lightEffect = nullptr;
    marmot::MMNode* Praise = nullptr;
    marmot::MMNode* m_btnXianWang = nullptr;
    // Since no reference is held, the pointer is good only while the node tree keeps the timer
    // alive. Releasing it in the destructor would take away a reference that belongs to someone
    // else.
    marmot::MMProgressTimer* m_expTimer = nullptr;  // not retained
    // Starts false, and outside code can only read it, through isFlashing.
    bool m_flashing = false;
};

// Takes the layer loading from MMLayerLoader and replaces only the step that makes the node, so
// that a layout gets a MainInterface and not a plain layer.
class MainInterfaceLoader : public marmot::extension::MMLayerLoader {
public:
    static MainInterfaceLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
