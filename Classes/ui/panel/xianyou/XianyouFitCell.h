#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
}  // namespace marmot
class CombineBuddaData;

// One fusion recipe on the companion screen's fusion tab (cell type 21,
// layout "XianyouFitCell"): the target's name, portrait and quality, and
// "可合成" when the player holds as many matching companions as the recipe
// has ingredients, else "合成" with the count. Every matching companion
// counts (two of one required type count two). The fusion button hands the
// target type to the fusion screen through GameInfo; the portrait opens the
// target's detail. The recipe is kept while shown; the panel is not retained.
// Main thread only.
class XianyouFitCell : public TableCell {
public:
    XianyouFitCell() = default;
    ~XianyouFitCell() override;
    static XianyouFitCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a CombineBuddaData.
    void setData(marmot::MMObject* recipe) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;

    virtual int getCombineCount() { return m_combineCount; }
    virtual void setCombineCount(int count) { m_combineCount = count; }
    virtual int getCurrentCount() { return m_currentCount; }
    virtual void setCurrentCount(int count) { m_currentCount = count; }

    void callBackBtnFit(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);

    CombineBuddaData* getRecipe() const { return m_pRecipe; }
    marmot::MMLabelTTF* getExplainLabel() const { return m_pFitExplainLabel; }
    marmot::MMLabelTTF* getFitCount() const { return m_pFitCount; }

private:
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* m_pNameLabel = nullptr;
    marmot::MMLabelTTF* m_pFitExplainLabel = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMSprite* m_pIconBG = nullptr;
    marmot::MMLabelTTF* m_pFitCount = nullptr;
    marmot::MMLabelTTF* btnFont = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    int m_combineCount = 0;
    int m_currentCount = 0;
    std::string m_sTargetType;
    CombineBuddaData* m_pRecipe = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class XianyouFitCellLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouFitCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
