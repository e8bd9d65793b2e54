#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMLayer;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class Speaks;

// One row of the chat list (cell type 34, layout "ChatCell"): a chat line in
// one of three bubbles, a system line (channel 4), the player's own line or
// another player's line, the last two with the speaker's portrait. Tapping
// another player's portrait hands the line to the panel, which opens the
// player popup. The row keeps its line alive while it shows it; the panel is
// not retained.
class ChatCell : public TableCell {
public:
    // Bytes of text a bubble shows at most (a character that starts at or
    // before this byte is kept whole).
    static constexpr int kContentLimit = 144;

    ChatCell() = default;
    ~ChatCell() override;
    static ChatCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a Speaks line; any other object leaves the row as it is.
    void setData(marmot::MMObject* object) override;
    void setParentPanel(MMPanel* panel) override;
    // The row's tap button answers one step before the list.
    void setMenuTouchPriority(int priority) override;

    void callBackBtn(marmot::MMObject* sender);
    void showSystemMsg();
    void showMyselfMsg();
    void showOthersMsg();
    // The UTF-8 prefix of `text` made of the characters that start at byte
    // `limit` or earlier, each kept whole.
    static std::string cutDownContent(const std::string& text, int limit);
    // The name a player's line is headed by (and its popup titled with).
    static std::string speakerShownName(const Speaks& line);

    Speaks* getRecord() const { return m_pRecord; }
    marmot::MMLayer* othersGroup() const { return m_pOthersChat; }
    marmot::MMLayer* myselfGroup() const { return m_pMyselfChat; }
    marmot::MMLayer* systemGroup() const { return m_pSystemChat; }
    marmot::MMLabelTTF* othersName() const { return m_lOthersName; }
    marmot::MMLabelTTF* othersContent() const { return m_lOthersContent; }
    marmot::MMLabelTTF* myselfName() const { return m_lMyselfName; }
    marmot::MMLabelTTF* myselfContent() const { return m_lMyselfContent; }
    marmot::MMLabelTTF* systemName() const { return m_lSystemName; }
    marmot::MMLabelTTF* systemContent() const { return m_lSystemContent; }
    marmot::MMSprite* othersIcon() const { return m_sOthersIcon; }
    marmot::MMMenuItemImage* othersButton() const { return m_pOthersBtn; }

private:
    // The speaker's portrait over its quality background.
    void showPortrait(marmot::MMSprite* icon, marmot::MMSprite* background);

    marmot::MMLayer* m_pOthersChat = nullptr;
    marmot::MMSprite* m_sOthersIconBG = nullptr;
    marmot::MMSprite* m_sOthersIcon = nullptr;
    marmot::extension::MMScale9Sprite* m_sOthersChatBG = nullptr;
    marmot::MMLabelTTF* m_lOthersName = nullptr;
    marmot::MMLabelTTF* m_lOthersContent = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pOthersBtn = nullptr;
    marmot::MMLayer* m_pMyselfChat = nullptr;
    marmot::MMSprite* m_sMyselfIconBG = nullptr;
    marmot::MMSprite* m_sMyselfIcon = nullptr;
    marmot::extension::MMScale9Sprite* m_sMyselfChatBG = nullptr;
    marmot::MMLabelTTF* m_lMyselfName = nullptr;
    marmot::MMLabelTTF* m_lMyselfContent = nullptr;
    marmot::MMLayer* m_pSystemChat = nullptr;
    marmot::extension::MMScale9Sprite* m_sSystemBg = nullptr;
    marmot::MMLabelTTF* m_lSystemContent = nullptr;
    marmot::MMLabelTTF* m_lSystemName = nullptr;
    Speaks* m_pRecord = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class ChatCellLoader : public marmot::extension::MMLayerLoader {
public:
    static ChatCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
