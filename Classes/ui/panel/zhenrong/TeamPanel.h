#ifndef CLASSES_UI_PANEL_ZHENRONG_TEAMPANEL_H
#define CLASSES_UI_PANEL_ZHENRONG_TEAMPANEL_H

#include <functional>
#include <string>

#include "Classes/framework/uiControl/MMPanel.h"

class HorseOne;
class MMTableViewLayer;
namespace marmot {
class MMArray;
}

// The formation screen (panel type 25): choose a bench companion for a
// lineup slot (show type 0 replaces the member at the replace position, 1
// adds one), or drag the members' heads onto each other to rearrange the
// slots (2). Confirming sends one command and waits: the reply moves the
// companions and makes the panel host go back. Main thread only.
class TeamPanel : public MMPanel {
public:
    enum Show_Type { Show_Replace = 0, Show_Add = 1, Show_Arrange = 2 };
    // Tags of the draggable heads (1000 + slot) and of the card on each head.
    static constexpr int kHeadTag = 1000;
    static constexpr int kCardTag = 100;
    static constexpr int kHorseInfoTag = 10087;

    TeamPanel() = default;
    ~TeamPanel() override;

    // Autoreleased; null when init fails.
    static TeamPanel* create();
    bool init() override;
    // Hides the bottom menu.
    void onEnter() override;
    // Shows the top and bottom menus again.
    void onExit() override;

    // Builds the screen; called once, right after the panel became current.
    void setShowType(Show_Type type);
    // The 0-based lineup index show type 0 replaces.
    void setReplacePositon(int index);
    // Slot i (0 to 7) relative to the panel's origin.
    static marmot::MMPoint getPositionInNode(int slot);
    // A candidate row's select button.
    void selectOne(int row);
    // "UIUpdateNPC": the candidates refilled from the player model where the
    // list stood; a picked companion he no longer holds is no longer picked.
    void updateCandidates(marmot::MMObject* unused);
    // The mount detail over the screen (for mount rows).
    void showHorseInfo(HorseOne* horse);
    void makeSureChange(marmot::MMObject* sender = nullptr);
    void cancelChange(marmot::MMObject* sender = nullptr);

    int getShowType() const { return m_showType; }
    int getSelectedRow() const { return m_selectedRow; }
    int getReplacePosition() const { return m_replacePosition; }
    bool hasNoCandidate() const { return m_noCandidate; }
    MMTableViewLayer* getCandidateTable() const { return m_table; }

    // What "back" means for the panel host (start-up points it at the
    // host's backToPanel); empty: "uiBackPanel" is posted.
    static void setBackHandler(std::function<void(marmot::MMNode* host)> back);

private:
    marmot::MMArray* candidates();
    void showZeroCommand(const char* text);
    void buildArrange();
    void addButtons();

    int m_showType = Show_Replace;
    int m_selectedRow = -1;
    std::string m_selectedId;  // looked up by id: the companion picked
    int m_replacePosition = -1;
    bool m_noCandidate = false;
    MMTableViewLayer* m_table = nullptr;  // a child
    marmot::MMSize m_rowSize;
};

#endif
