#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMLayer;
class MMMenu;
class MMMenuItemImage;
class MMProgressTimer;
class MMSprite;
namespace extension {
class MMScale9Sprite;
class MMScrollView;
}  // namespace extension
}  // namespace marmot

// The collection book's list content (layout "TuJianCellOriginal", the
// container of the book's scroll view): six group blocks from the top tier
// (quality 5, block 1) down to quality 0 (block 6), each a title bar with
// owned/total and a layer of rows of five portraits. The counts are taken
// once, when the layout is loaded. Counts are not membership: a group counts
// every owned companion of its quality, the top tier only the owned members
// of its fixed list. Main thread only.
class TuJianCellOriginal : public MMPanel,
                           public marmot::extension::MMBMemberVariableAssigner,
                           public marmot::extension::MMBSelectorResolver,
                           public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kGroups = 6;
    static constexpr float kWidth = 610;
    static constexpr float kRowHeight = 136;
    static constexpr float kTitleHeight = 64;

    TuJianCellOriginal() = default;
    ~TuJianCellOriginal() override;
    static TuJianCellOriginal* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void layoutContentTujian();
    // Loads the rows of every block and gives them the scroll view.
    void cellContentDisplay(marmot::extension::MMScrollView* scrollView);
    void setMenuTouchPriority(int priority);

    // By quality (0 to 5).
    int getTypeCount(int quality) const { return typeCount[quality]; }
    int getLineCount(int quality) const { return lineCount[quality]; }
    int getOwnCount(int quality) const { return ownCount[quality]; }
    int getAllCount() const { return allCount; }
    // By block (0 to 5, block i shows quality 5 - i).
    marmot::MMNode* getBlock(int i) const { return nodeNPC[i]; }
    marmot::MMNode* getTitleBar(int i) const { return node[i]; }
    marmot::MMLayer* getRowLayer(int i) const { return layer[i]; }
    marmot::MMLabelTTF* getBlockCount(int i) const { return num[i]; }

private:
    marmot::MMNode* nodeNPC[kGroups] = {};
    marmot::MMNode* node[kGroups] = {};
    marmot::MMLayer* layer[kGroups] = {};
    marmot::extension::MMScale9Sprite* jm[kGroups] = {};
    marmot::MMLabelTTF* num[kGroups] = {};
    float cellHeight = 0;
    float titleHeight = 0;
    int allCount = 0;
    int typeCount[kGroups] = {};
    int lineCount[kGroups] = {};
    int ownCount[kGroups] = {};
};

class TuJianCellOriginalLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianCellOriginalLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// One row of up to five portraits of a quality group (layout "TuJianCell").
// A portrait the player does not own is masked (never in the top tier); a
// tap that is not the end of a drag keeps the list's position for the next
// visit and asks the panel host for the companion page. Main thread only.
class TuJianCell : public TableCell {
public:
    static constexpr int kSlots = 5;

    TuJianCell() = default;
    ~TuJianCell() override;
    static TuJianCell* create();
    bool init() override;
    void onEnter() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setMenuTouchPriority(int priority) override;

    // Row `row` of group `group`; the object is not used.
    void setData(marmot::MMObject* unused, int group, int row);
    void callBackBtn(marmot::MMObject* sender);

    marmot::MMMenuItemImage* getButton(int slot) const { return m_pIconBtn[slot]; }
    marmot::MMSprite* getIcon(int slot) const { return mIcons[slot]; }
    marmot::MMLabelTTF* getName(int slot) const { return mNames[slot]; }
    marmot::MMSprite* getMask(int slot) const { return mMask[slot]; }
    int getGroup() const { return mType; }

private:
    marmot::MMMenuItemImage* m_pIconBtn[kSlots] = {};
    marmot::MMSprite* mIcons[kSlots] = {};
    marmot::MMLabelTTF* mNames[kSlots] = {};
    marmot::MMSprite* mFrames[kSlots] = {};
    marmot::MMSprite* mMask[kSlots] = {};
    int mType = 0;
};

class TuJianCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// The collection book, panel 19 (layout "TuJianPanel"): the overall
// owned/total with its bar over the scroll view of the group blocks. The
// overall owned count is the player's companion list without the player's
// own character; a book without companions shows 0 %. Main thread only.
class TuJianPanel : public MMPanel,
                    public marmot::extension::MMBMemberVariableAssigner,
                    public marmot::extension::MMBSelectorResolver,
                    public marmot::extension::MMNodeLoaderListener {
public:
    TuJianPanel() = default;
    ~TuJianPanel() override;
    static TuJianPanel* create();
    bool init() override;
    // Reopens the fusion page the book left for the fusion screen.
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // 0 leaves the list where it is.
    void setContainerPosY(float y);
    void setMenuTouchPriority(int priority);
    // Closes the book and goes back to the screen it was opened from
    // (setOpenedFrom), the home screen when none is known.
    void onCloseBtn(marmot::MMObject* sender);
    void setOpenedFrom(int panelType) { m_openedFrom = panelType; }
    marmot::MMMenu* getCloseMenu() const { return m_close; }

    marmot::extension::MMScrollView* getScrollView() const { return m_TuJianScrollView; }
    TuJianCellOriginal* getContent() const;
    marmot::MMLabelTTF* getCountLabel() const { return m_TuJianNums; }
    marmot::MMProgressTimer* getProgress() const { return m_expProgressTimer; }

private:
    // The header lifted by `lift` and the list of `viewHeight` under it, on a
    // window taller than 960 points.
    void standTall(float lift, float viewHeight);

    marmot::MMNode* TuJianNode = nullptr;
    marmot::MMNode* m_iconNode = nullptr;
    marmot::MMMenu* m_close = nullptr;
    marmot::extension::MMScale9Sprite* m_pScale9Bg = nullptr;
    marmot::MMSprite* m_expProgress = nullptr;
    marmot::MMLabelTTF* m_TuJianNums = nullptr;
    marmot::extension::MMScrollView* m_TuJianScrollView = nullptr;
    marmot::MMProgressTimer* m_expProgressTimer = nullptr;  // owned by its parent
    int m_openedFrom = -1;
};

class TuJianPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
