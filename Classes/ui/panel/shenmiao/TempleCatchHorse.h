#pragma once

#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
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
}  // namespace marmot
class CommonInfo;
class HorseData;

// The mount capture popup (layout "TempleCatchHorse" in the shared frame,
// title "降伏坐骑", popup tag 1): a mount's portrait, name, quality and
// talents, a capture for silver and one for ingots priced by its quality.
// Each capture asks first (not while the guide runs) and then sends, for a
// mount beaten in a task, "CaptureDefeatedHorse false" or "… true", and for
// a queued encounter (S_AUTO_TEMPLE_NEXT_HORSE_EVENT) "CaptureHorseEvent 1"
// or "… 2"; closing an encounter declines it once with "CaptureHorseEvent 0".
// A quality outside 0 to 5 has no price: both captures are refused with a
// log line. The popup owns its mount record while on stage.
class TempleCatchHorse : public TipLayer,
                         public marmot::extension::MMBMemberVariableAssigner,
                         public marmot::extension::MMBSelectorResolver,
                         public marmot::extension::MMNodeLoaderListener,
                         public MessageBoxCallBack {
public:
    // Message-box cases.
    enum { kCaseRecharge = 0, kCaseSilver = 1, kCaseIngots = 2 };

    TempleCatchHorse() = default;
    ~TempleCatchHorse() override;
    static TempleCatchHorse* create();
    bool init() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Own p, the frame p - 1 (its menu p - 2), the buttons' menu p - 2.
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Shows the mount kind `typeId` (the mode is not used).
    virtual void setData(long long typeId, int mode);
    long long getTypeId() const { return m_typeId; }
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    void callBackLeftBtn(marmot::MMObject* sender = nullptr);
    void callBackRightBtn(marmot::MMObject* sender = nullptr);
    void callBackInfo(marmot::MMObject* sender = nullptr);
    void callBackExit(marmot::MMObject* sender = nullptr);
    // Silver (kind 0) or ingots (other kinds) for a mount quality, as
    // decimal text; empty for a quality that is not a number from 0 to 5.
    static std::string getPriceOfHorseByType(int kind, const std::string& quality);

    const std::string& getSilverPrice() const { return m_silverPrice; }
    const std::string& getIngotPrice() const { return m_ingotPrice; }
    marmot::MMLabelTTF* getNameLabel() const { return m_lName; }
    marmot::MMLabelTTF* getTalentLabel() const { return m_lTalentLabel; }
    marmot::MMLabelTTF* getLeftLabel() const { return m_lLeftLabel; }
    marmot::MMLabelTTF* getRightLabel() const { return m_lRightLabel; }

private:
    // False, with a log line, when the shown mount has no price.
    bool priced(const char* action) const;

    CommonInfo* m_pInfo = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pLeftBtn = nullptr;
    marmot::MMMenuItemImage* m_pRightBtn = nullptr;
    marmot::MMMenuItemImage* m_sIconBG = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* m_lName = nullptr;
    marmot::MMLabelTTF* m_lLeftLabel = nullptr;
    marmot::MMLabelTTF* m_lRightLabel = nullptr;
    HorseData* m_horse = nullptr;  // owned
    long long m_typeId = 0;
    std::string m_silverPrice;
    std::string m_ingotPrice;
};

class TempleCatchHorseLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleCatchHorseLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
