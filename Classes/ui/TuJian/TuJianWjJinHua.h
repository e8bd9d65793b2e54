#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
namespace extension {
class MMScrollView;
}
}  // namespace marmot
class TuJianCell1;
class TuJianNormal;

// The evolution chain strip (layout "TuJianWjJinHuaContainer", the
// container of the evolution page's scroll view): up to four heads of the
// chain from "JinHua.dat", right-aligned in the slots, the arrows between
// them and the marker under the page's own form. Main thread only.
class TuJianWjJinHuaContainer : public MMPanel,
                                public marmot::extension::MMBMemberVariableAssigner,
                                public marmot::extension::MMBSelectorResolver,
                                public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kHeads = 4;

    TuJianWjJinHuaContainer() = default;
    ~TuJianWjJinHuaContainer() override;
    static TuJianWjJinHuaContainer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void load(const std::string& typeId);
    void setTouch(int priority);

    TuJianCell1* getHead(int slot) const { return head[slot]; }
    marmot::MMSprite* getArrow(int i) const { return m_jian[i]; }
    marmot::MMLabelTTF* getMarker() const { return m_curNpc; }

private:
    TuJianCell1* head[kHeads] = {};
    marmot::MMSprite* m_jian[kHeads - 1] = {};
    marmot::MMLabelTTF* m_curNpc = nullptr;
};

class TuJianWjJinHuaContainerLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianWjJinHuaContainerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// The evolution page of a collection entry (layout "TuJianWjJinHua",
// "showTujian" kind 36): level and evolution level, the player's pills
// (item 40019) and merit, the bonuses of the current evolution level beside
// those of the next ("--" at the highest) and the chain strip. An unowned
// companion shows level 1, evolution level 0 and no bonuses. Main thread only.
class TuJianWjJinHua : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    TuJianWjJinHua() = default;
    ~TuJianWjJinHua() override;
    static TuJianWjJinHua* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // False (after closing the page, with a log line) for a type without a template.
    bool loadNPC(std::string typeId);
    void showPercent(marmot::MMLabelTTF* label, const std::string& value, int unused = 0);
    void close(marmot::MMObject* sender = nullptr);

    TuJianNormal* getFrame() const { return m_normalInfo; }
    TuJianWjJinHuaContainer* getStrip() const;
    marmot::extension::MMScrollView* getScrollView() const { return m_scrollJinhua; }
    marmot::MMLabelTTF* labelNamed(const std::string& member) const;

private:
    TuJianNormal* m_normalInfo = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* m_name = nullptr;
    marmot::MMLabelTTF* m_pLv = nullptr;
    marmot::MMLabelTTF* m_pHuaDanCount = nullptr;
    marmot::MMLabelTTF* m_pGongDe = nullptr;
    marmot::MMLabelTTF* m_pHuaLv = nullptr;
    marmot::MMLabelTTF* m_lHuashenExp = nullptr;
    marmot::MMLabelTTF* m_pCurrentHP = nullptr;
    marmot::MMLabelTTF* m_pCurrentAttack = nullptr;
    marmot::MMLabelTTF* m_pCurrentDefense = nullptr;
    marmot::MMLabelTTF* m_pCurrentMagic = nullptr;
    marmot::MMLabelTTF* m_pNextHP = nullptr;
    marmot::MMLabelTTF* m_pNextAttack = nullptr;
    marmot::MMLabelTTF* m_pNextDefense = nullptr;
    marmot::MMLabelTTF* m_pNextMagic = nullptr;
    marmot::extension::MMScrollView* m_scrollJinhua = nullptr;
    TuJianCell1* head0 = nullptr;
};

class TuJianWjJinHuaLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianWjJinHuaLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
