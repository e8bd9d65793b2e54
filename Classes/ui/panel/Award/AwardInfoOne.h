#ifndef CLASSES_UI_PANEL_AWARD_AWARDINFOONE_H
#define CLASSES_UI_PANEL_AWARD_AWARDINFOONE_H

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
}  // namespace marmot
class AwardData;
class CommonInfo;

// The popup for one award just received (layout "AwardInfoOne", which embeds
// the shared frame): the award's icon on its quality background, name,
// description and a congratulation line, a confirm button, and the icon as a
// button to the award's detail. Openers register AwardInfoOneLoader under
// "AwardInfoOne" and CommonInfoLoader under "CommonInfo", fill it with
// setData, place it and hand it to the popup stack.
//
// It enters as a plain layer (all touches at once), so the embedded frame,
// a popup itself, is what claims single touches; the stack's priority p goes
// to the popup, p - 1 to the frame and the popup's menu.
class AwardInfoOne : public TipLayer,
                     public marmot::extension::MMBMemberVariableAssigner,
                     public marmot::extension::MMBSelectorResolver,
                     public marmot::extension::MMNodeLoaderListener {
public:
    AwardInfoOne() = default;
    ~AwardInfoOne() override;

    // Autoreleased; null when init fails.
    static AwardInfoOne* create();
    // Enables touches and adds the dim layer.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Type 0: the frame of 548 x 588 with the middle button alone, whose
    // middle and close buttons close the popup.
    void showUIbyType(int type);
    // Show type 0 writes the congratulation by the award's kind, 1 shows the
    // award's second text, other types leave the line as loaded.
    void setData(AwardData* award, int showType);
    // Closes the popup, then posts the close notification when one is set.
    void callBackBtn(marmot::MMObject* sender);
    // The award's detail popup.
    void callBackInfo(marmot::MMObject* sender);

    // Name of a notification posted after the popup closes; empty: none.
    std::string m_closeNotification;

    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getSubTitle() const { return m_lSubTitle; }
    marmot::MMLabelTTF* getItemName() const { return m_lItemName; }
    marmot::MMLabelTTF* getDescription() const { return m_lDes; }
    marmot::MMSprite* getIcon() const { return m_sIconSprite; }
    marmot::MMSprite* getIconBackground() const { return m_sIconSpriteBG; }
    marmot::MMSprite* getFragmentSprite() const { return fragmentSprite; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }

private:
    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* m_lSubTitle = nullptr;
    marmot::MMLabelTTF* m_lItemName = nullptr;
    marmot::MMLabelTTF* m_lDes = nullptr;
    marmot::MMSprite* m_sIconSprite = nullptr;
    marmot::MMSprite* m_sIconSpriteBG = nullptr;
    marmot::MMSprite* fragmentSprite = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    int m_showType = 0;
    int m_awardKind = 0;
    std::string m_typeId;
};

class AwardInfoOneLoader : public marmot::extension::MMLayerLoader {
public:
    static AwardInfoOneLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
