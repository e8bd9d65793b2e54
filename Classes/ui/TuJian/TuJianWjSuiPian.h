#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMLayer;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class MMTableViewLayer;
class TuJianCell1;
class TuJianNormal;

// The fragment sources page of a companion's collection entry (layout
// "TuJianWjSuiPian", "showTujian" kind 37): the spirit stones held and needed
// and one row per source of "SoulFrom.dat" (cell type 54). The level
// records are asked for once per login ("GetLevelRecords"); their reply,
// "TujianSuipian", builds the list, and a later one rebuilds it with fresh
// attack counts. Main thread only.
class TuJianWjSuiPian : public TipLayer,
                        public marmot::extension::MMBMemberVariableAssigner,
                        public marmot::extension::MMBSelectorResolver,
                        public marmot::extension::MMNodeLoaderListener {
public:
    TuJianWjSuiPian() = default;
    ~TuJianWjSuiPian() override;
    static TuJianWjSuiPian* create();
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
    bool loadNPC(std::string id);
    void loadData(marmot::MMObject* unused = nullptr);
    void close(marmot::MMObject* sender = nullptr);

    TuJianNormal* getFrame() const { return m_normalInfo; }
    TuJianCell1* getHead() const { return soulHead; }
    MMTableViewLayer* getList() const { return m_tableLayer; }
    marmot::MMArray* getSources() const { return m_stageArr; }
    marmot::MMLabelTTF* labelNamed(const std::string& member) const;

private:
    marmot::MMLabelTTF* FragmentName = nullptr;
    marmot::MMLabelTTF* heroDes = nullptr;
    marmot::MMLabelTTF* heroNums = nullptr;
    marmot::MMLabelTTF* noWay = nullptr;
    marmot::MMNode* getWayCellNode = nullptr;
    TuJianNormal* m_normalInfo = nullptr;
    TuJianCell1* soulHead = nullptr;
    marmot::MMLayer* tableViewParent = nullptr;
    std::string m_npcId;
    marmot::MMArray* m_stageArr = nullptr;     // retained
    MMTableViewLayer* m_tableLayer = nullptr;  // a child of tableViewParent
};

class TuJianWjSuiPianLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianWjSuiPianLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// One source of spirit stones (layout "TuJianWjSuiPianCell"): the draw
// ("chou") or a campaign level with its scene, today's attacks and its go
// button; a level of a scene not open yet, or one missing from the level
// table, shows the not-open mark instead of the button. Main thread only.
class TuJianWjSuiPianCell : public TableCell {
public:
    TuJianWjSuiPianCell() = default;
    ~TuJianWjSuiPianCell() override;
    static TuJianWjSuiPianCell* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // A MMString: "chou" or a level id.
    void setData(marmot::MMObject* entry) override;
    void callBackBtn(marmot::MMObject* sender);

    int getGroupId() const { return m_groupId; }
    const std::string& getSource() const { return m_source; }
    marmot::MMLabelTTF* labelNamed(const std::string& member) const;
    marmot::MMSprite* getOpenMark() const { return open; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    TuJianCell1* getHead() const { return characterNode; }

private:
    TuJianCell1* characterNode = nullptr;
    marmot::MMLabelTTF* drop = nullptr;
    marmot::MMLabelTTF* passName = nullptr;
    marmot::MMLabelTTF* mainFbName = nullptr;
    marmot::MMLabelTTF* mainFbNums = nullptr;
    marmot::MMMenuItemImage* m_pFightBtn = nullptr;
    marmot::MMLabelTTF* m_sChallengeTtf = nullptr;
    marmot::MMSprite* open = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    int m_groupId = 0;
    std::string m_npcId;
    std::string m_source;
    // The level row's caption as laid out, given back when a reused row
    // that showed the draw shows a level.
    std::string m_levelCaption;
};

class TuJianWjSuiPianCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianWjSuiPianCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
