#ifndef CLASSES_UI_GAMELOGIN_HEROCREATEPANEL_H
#define CLASSES_UI_GAMELOGIN_HEROCREATEPANEL_H

#include <string>

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
class MMString;
}  // namespace marmot

// Hero creation (layout "HeroCreatePanel"): the player picks the man (1) or
// the lady (2), takes a random name or types one (no wider than six Chinese
// characters on the name label), and starts: "CreateCharacter <name>
// 10901|10902". A name that is empty or holds a space is refused here; the
// server refuses the rest. Main thread only.
class HeroCreatePanel : public CommonLayer {
public:
    static constexpr const char* kReferenceName = "拓拔野与姑射";

    static HeroCreatePanel* create();
    ~HeroCreatePanel() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override {}
    virtual void setData() {}

    void onSelectHero(marmot::MMObject* sender);
    void callBackRandomName(marmot::MMObject* sender = nullptr);
    void callBackName(marmot::MMObject* sender = nullptr);
    void updateName(marmot::MMObject* text);
    void callBackStart(marmot::MMObject* sender = nullptr);
    void createResultError(marmot::MMObject* unused = nullptr);
    void showHeroName(marmot::MMString* name);
    void showBtnFocus(int hero);
    void showHeroPic(int hero);
    void changePic();

    int getSelectedHero() const { return m_selectedHero; }
    float getMaxNameWidth() const { return m_maxNameWidth; }
    std::string getHeroName() const;
    marmot::MMMenu* getMenu() { return m_pMenu; }
    marmot::MMMenuItemImage* getHeroButton(int hero) { return hero == 1 ? m_pHeroMan : m_pHeroLady; }
    marmot::MMSprite* getHeroPicture() { return m_sHeroPic; }
    marmot::MMSprite* getCaption() { return m_typeName; }

    // The name list and pictures of a hero value (1 man, 2 lady).
    static const char* captionFrame(int hero) { return hero == 1 ? "ft_juese_02.png" : "ft_juese_03.png"; }
    static const char* pictureFrame(int hero) { return hero == 1 ? "bg_juese_05.png" : "bg_juese_06.png"; }

private:
    HeroCreatePanel() = default;
    // Skips the guide (or not) and sends the creation.
    void create(bool skipGuide);
    // The creation's wait ran out with no reply: the menu answers again.
    void requestUnanswered(float dt);

    marmot::MMSprite* m_sHeroPic = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pHeroMan = nullptr;
    marmot::MMMenuItemImage* m_pHeroLady = nullptr;
    marmot::MMLabelTTF* m_lHeroNameLabel = nullptr;
    marmot::MMMenuItemImage* m_pNameBtn = nullptr;
    marmot::MMSprite* m_typeName = nullptr;
    int m_selectedHero = 1;
    float m_maxNameWidth = 0;
};

class HeroCreatePanelLoader : public marmot::extension::MMLayerLoader {
public:
    static HeroCreatePanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
