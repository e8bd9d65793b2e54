#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class CardsPanel;

// One companion draw offer on the shop's companion tab (cell type 6, layout
// "CardsCell"): grade 0 "十里挑一", 1 "百里挑一" or 2 "万里挑一". The row
// shows the grade's art and quality marks, its ingot price, the player's
// summon tokens of the grade and the state of its free draw: the free draws
// of grade 0 left today, or a countdown to the next free draw, measured on
// the player model's wall clock and redrawn by a one-second tick on the
// scheduler. Pressing a row of grade 0 or 1 sends "RecruitNpc <grade>
// <free>" at once (or offers the top-up screen when the player cannot pay);
// the row of grade 2 opens the top-grade draw layer through the shop. The
// reply never comes back to the row: the shop reloads its list on
// "UICardsUpdate". The shop is not retained.
class CardsCell : public TableCell {
public:
    static constexpr int kGrades = 3;

    CardsCell() = default;
    ~CardsCell() override;
    static CardsCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // An MMString holding the grade, "0", "1" or "2".
    void setData(marmot::MMObject* grade) override;
    // The shop (any other panel leaves the row without one).
    void setParentPanel(MMPanel* panel) override;

    void callBackBtn(marmot::MMObject* sender);
    // The three quality marks; a negative rank hides its mark.
    void showAreaQuality(int first, int second, int third);
    void showOneQuality(int position, int rank);
    void showGoldAndCost(bool show);
    void showCountLabel(int grade);
    // The free-draw label for a countdown (below 0: the countdown ran out).
    void updateTimeLabel(int grade, float seconds);
    void updateLowLabelTime(float dt);
    void updateMiddleLabelTime(float dt);
    void updateHighLabelTime(float dt);

    // "hh:mm:ss后免费", each part at least two digits.
    static std::string countdownText(float seconds);
    // Seconds until the player's free draw of a grade: the server's count
    // less the time since it was stored, on the player model's wall clock
    // (0 without a player or for another grade).
    static double freeDrawRemaining(int grade);

    int getGrade() const { return m_grade; }
    float getCountdown(int grade) const { return grade >= 0 && grade < kGrades ? m_countdown[grade] : 0; }
    int getTokenCount(int grade) const { return grade >= 0 && grade < kGrades ? m_tokens[grade] : 0; }
    marmot::MMLabelTTF* getCountLabel() const { return m_pCountLabel; }
    marmot::MMLabelTTF* getPriceLabel() const { return m_pGoldNeed; }
    marmot::MMLabelTTF* getItemLabel() const { return m_lItemLabel; }
    marmot::MMSprite* getGoldSprite() const { return m_sGoalSprite; }
    marmot::MMSprite* getQuality(int position) const;
    marmot::MMMenuItemImage* getButton() const { return m_bgBtn; }

private:
    // Stores the remaining time of a grade's free draw; see setData.
    void storeRemaining(int grade);
    void tick(int grade, float dt);
    void scheduleTick(int grade, bool on);

    marmot::MMSprite* m_pSpriteBg = nullptr;
    marmot::MMLabelTTF* m_pCountLabel = nullptr;
    marmot::MMSprite* m_pQuality[kGrades] = {nullptr, nullptr, nullptr};
    marmot::MMLabelTTF* m_pGoldNeed = nullptr;
    marmot::MMSprite* m_nAreaPic = nullptr;
    marmot::MMSprite* m_sGoalSprite = nullptr;
    marmot::MMLabelTTF* m_lItemLabel = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMMenuItemImage* m_bgBtn = nullptr;
    CardsPanel* m_pParentPanel = nullptr;
    int m_grade = -1;
    float m_countdown[kGrades] = {0, 0, 0};
    int m_freeLow = 0;
    int m_price[kGrades] = {0, 0, 0};
    int m_tokens[kGrades] = {0, 0, 0};
};

class CardsCellLoader : public marmot::extension::MMLayerLoader {
public:
    static CardsCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
