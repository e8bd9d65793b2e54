#pragma once

#include <string>
#include <vector>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class VIPData;

// One VIP level of the top-up screen's privilege page (cell type 23, layout
// "VIPCell"): "VIP<n>特权", up to five numbered privilege lines cut from the
// level's description at "|", and a button previewing the level's gift pack,
// or the bought mark when the player bought it. The row is kept while shown.
class VIPCell : public TableCell {
public:
    static constexpr int kLines = 5;

    VIPCell() = default;
    ~VIPCell() override;
    static VIPCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a VIPData.
    void setData(marmot::MMObject* row) override;
    void setMenuTouchPriority(int priority) override;

    // The lines of a description: pieces between "|" numbered from 1, at
    // most five (more are logged and dropped); empty slots "10086".
    static std::vector<std::string> cutDownStr(const std::string& text);
    void showAwardLabel(marmot::MMLabelTTF* label, const std::string& text, marmot::MMLabelTTF* anchor);
    void callBackBtn(marmot::MMObject* sender);

    VIPData* getRow() const { return m_pRow; }
    marmot::MMLabelTTF* getTitle() const { return titleFlipLabel; }
    marmot::MMLabelTTF* getLine(int i) const { return (i >= 0 && i < kLines) ? m_pVIPAward[i] : nullptr; }
    marmot::MMSprite* getBoughtMark() const { return m_sBtnFont; }
    marmot::MMMenuItemImage* getButton() const { return m_pBtn; }

private:
    marmot::MMLabelTTF* m_pVIPAward[kLines] = {};
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMLabelTTF* btnFlipLabel = nullptr;
    marmot::MMSprite* m_sBtnFont = nullptr;
    marmot::MMLabelTTF* titleFlipLabel = nullptr;
    VIPData* m_pRow = nullptr;  // retained
};

class VIPCellLoader : public marmot::extension::MMLayerLoader {
public:
    static VIPCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
