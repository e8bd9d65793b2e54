#pragma once

#include <functional>
#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMLabelTTF;
class MMLayer;
class MMMenu;
class MMProgressTimer;
class MMSprite;
namespace extension {
class MMScrollView;
}
}  // namespace marmot
class Character;
class CommonInfo;
class MagicWeapon;
class NPC;

// The companion detail popup (layout "NPCInfo" inside the frame
// "CommonInfo"): portrait on its stand, name and grade, level, the four
// stats, battle power, description, the player's experience bar and the
// companion's signature magic item with up to three effect lines; below, in
// the same vertical scroll, the destiny links and the talents. Four fills:
// a member of the player's lineup by index (with replace or evolve, and rank
// up), an owned companion, a template, and another player's companion. The
// popup sends no command; its buttons switch panels. Main thread only.
class NPCInfo : public TipLayer,
                public marmot::extension::MMBMemberVariableAssigner,
                public marmot::extension::MMBSelectorResolver,
                public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kScrollTag = 10087;
    static constexpr int kBaseTag = 10;
    static constexpr int kDestinyTag = 11;
    static constexpr int kTalentTag = 13;
    static constexpr int kExpBarTag = 201;
    static constexpr float kViewHeight = 650;

    NPCInfo();
    ~NPCInfo() override;
    static NPCInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void setTipLayerTouchPriority(int priority) override;
    virtual int getBaseInfoHeight() { return m_baseInfoHeight; }
    virtual void setBaseInfoHeight(int height) { m_baseInfoHeight = height; }
    virtual int getTianmingInfoHeight() { return m_tianmingInfoHeight; }
    virtual void setTianmingInfoHeight(int height) { m_tianmingInfoHeight = height; }
    virtual int getTalentInfoHeight() { return m_talentInfoHeight; }
    virtual void setTalentInfoHeight(int height) { m_talentInfoHeight = height; }
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Member `index` of the player's lineup (lineup order).
    virtual void setData(int index, marmot::MMObject* unused);
    // A template companion (collection book, previews): base stats, "Lv.1", no bar.
    virtual void setData(Character* templateCompanion, int unused);
    // An owned companion.
    virtual void setData(NPC* companion, int unused);
    // A companion of the player whose lineup is being viewed.
    virtual void setDataOfPlayerInfo(NPC* companion);

    // 0 no action buttons, 1 replace and rank up, 2 evolve and rank up.
    void setBtnType(int type, std::string unused);
    int getBtnType() const { return m_btnType; }
    bool canEvolve();
    void showMagicWeaponInfo(MagicWeapon* item, bool isTemplate);
    void showPercentAndScaleUI(marmot::MMProgressTimer* bar, marmot::MMLabelTTF* label, std::string current,
                               std::string maximum);
    void callBackExit(marmot::MMObject* sender);
    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);
    void callBackMagicInfo(marmot::MMObject* sender);

    // The destiny and talent sections and the scroll layout (run once per fill).
    void showTianming(const Character* c);
    void showTianmingInfo(marmot::MMLabelTTF* row, std::string name, std::string description, bool active);
    void showTalent(Character* c);
    void showTalentInfo(marmot::MMLabelTTF* row, std::string name, std::string description, bool unlocked,
                        int grade);
    void updateInfoPosition();

    // ---- What later features give the popup ----
    // Another player's records: their magic item of a type worn by a
    // companion, a magic item by instance id, and their experience figures.
    struct ViewedPlayer {
        std::function<MagicWeapon*(const std::string& typeId, const std::string& npcId)> magicByType;
        std::function<MagicWeapon*(const std::string& id)> magicById;
        std::function<std::string()> exp;
        std::function<std::string()> nextLevelExp;
    };
    static void setViewedPlayer(ViewedPlayer source);
    // Makes the magic item popup (autoreleased, or null) for an item the
    // popup shows; the popup places and stacks it.
    using MagicInfoMaker = std::function<marmot::MMNode*(MagicWeapon* item, bool otherPlayer)>;
    static void setMagicInfoMaker(MagicInfoMaker make);
    // Configures the formation screen that just became current for replacing
    // lineup member `index`; false when the panel is not the formation screen.
    using ReplaceChooser = std::function<bool(marmot::MMNode* panel, int index)>;
    static void setReplaceChooser(ReplaceChooser choose);
    static void resetHooksForTests();

    // Read-only views for tests.
    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::extension::MMScrollView* getScrollView() const;
    marmot::MMLabelTTF* labelNamed(const char* member) const;
    marmot::MMSprite* spriteNamed(const char* member) const;
    marmot::MMProgressTimer* getExpBar() const;
    Character* getShownNpc() const { return m_pShownNpc; }
    bool isTemplateMagic() const { return m_bTemplateMagic; }
    const std::string& getMagicTypeId() const { return m_strMagicTypeId; }

protected:
    // What the collection book's companion page changes: the scroll view's
    // height, the popup's own backdrop (its frame brings one) and the text
    // after a talent the companion's grade has not unlocked yet.
    float m_viewHeight = kViewHeight;
    bool m_ownBackdrop = true;
    virtual std::string lockedTalentText(int grade);

private:
    void keepShown(Character* c);
    void fillBase(Character* c, const std::string& level, bool live);
    void showPortrait(const std::string& code);
    void showQuality(const std::string& quality);
    void showMagicOf(Character* c, const std::string& npcId, bool otherPlayer);
    void showSections(Character* c);
    void disableButton(int which);
    marmot::MMNode* container() const;

    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMSprite* m_pExpSprite = nullptr;
    marmot::MMSprite* m_pClass = nullptr;
    marmot::MMLabelTTF* m_pAttack = nullptr;
    marmot::MMLabelTTF* m_pDefense = nullptr;
    marmot::MMLabelTTF* m_pHp = nullptr;
    marmot::MMLabelTTF* m_pMagic = nullptr;
    marmot::MMLabelTTF* m_pName = nullptr;
    marmot::MMLabelTTF* m_pLv = nullptr;
    marmot::MMLabelTTF* m_pExpLabel = nullptr;
    marmot::MMLabelTTF* m_pWeaponName = nullptr;
    marmot::MMLabelTTF* m_pAttackType = nullptr;
    marmot::MMLabelTTF* m_pDes = nullptr;
    marmot::MMLabelTTF* m_pXianliValue = nullptr;
    marmot::MMSprite* m_pWeaponIconBG = nullptr;
    marmot::MMSprite* m_pWeaponIcon = nullptr;
    marmot::MMSprite* m_sAttackSprite = nullptr;
    marmot::MMSprite* m_sBuffSprite = nullptr;
    marmot::MMSprite* m_sMagicAttackSprite = nullptr;
    marmot::MMLabelTTF* m_lAttackFont = nullptr;
    marmot::MMLabelTTF* m_lBuffFont = nullptr;
    marmot::MMLabelTTF* m_lMagicAttackFont = nullptr;
    marmot::MMSprite* m_sPoint1 = nullptr;
    marmot::MMSprite* m_sPoint2 = nullptr;
    marmot::MMSprite* m_sPoint3 = nullptr;
    marmot::MMLayer* content = nullptr;
    marmot::MMLabelTTF* grade = nullptr;
    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* nodeSubHead = nullptr;
    marmot::MMMenu* m_pInfoMenu = nullptr;
    marmot::MMSprite* groundImg = nullptr;

    int m_baseInfoHeight = 0;
    int m_tianmingInfoHeight = 0;
    int m_talentInfoHeight = 0;
    Character* m_pShownNpc = nullptr;  // retained
    float m_rowWidth = 0;
    int m_btnType = 0;
    marmot::MMPoint m_attackSpriteOrigin;
    marmot::MMPoint m_attackFontOrigin;
    int m_lineupIndex = 0;
    std::string m_strMagicTypeId;
    std::string m_strMagicId;
    bool m_bTemplateMagic = false;
    bool m_bOtherPlayer = false;
    std::string m_portraitPath;  // the portrait file whose texture the popup loaded
};

class NPCInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static NPCInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
