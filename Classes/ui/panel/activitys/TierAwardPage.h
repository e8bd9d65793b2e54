#pragma once

#include <cstdint>
#include <string>

#include "Classes/framework/uiControl/MMTablePanel.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

class AwardV;
class Person;
class TopUpAwardData;
namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot

// The tier pages of the events hub (accumulated top-up, accumulated
// spending): the event's amount so far with the ingot mark after it, the
// time left counted down every second, and one row per tier with the tiers
// not yet taken first. The page asks for its list on entry and after every
// credited top-up, and leads to the top-up screen.
class TierAwardPage : public MMTablePanel,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener {
public:
    // Where the two pages differ.
    struct Event {
        int kind;                          // page kind
        int cellType;                      // row type of the list
        const char* query;                 // list query, in the background
        const char* listed;                // notification of the list and claim replies
        bool askOnDollarChange;            // "UIDollarChange" asks again as well
        marmot::MMArray* (*tiers)(Person&);
        int64_t* (*seconds)(Person&);
        const std::string* (*amount)(Person&);
    };
    static const int kRowsPerPage = 3;

    explicit TierAwardPage(const Event& event);
    ~TierAwardPage() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void msgBoxCallBackOK(marmot::MMObject*) override {}
    void msgBoxCallBackCancel(marmot::MMObject*) override {}
    void msgBoxCallBackClose(marmot::MMObject*) override {}

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // The list reply: the countdown (scheduled while time is left), then showData.
    void getData(marmot::MMObject* object = nullptr);
    // Amount, ingot mark and the rows, taken tiers last.
    void showData();
    void setTimeLabel(long seconds);
    void showTotalTime(float delta);
    // Asks for the list again.
    void updateUITopUp(marmot::MMObject* object = nullptr);
    void pre(marmot::MMObject* sender);
    void next(marmot::MMObject* sender);
    void callBackRecharge(marmot::MMObject* sender);

    // The rows as shown (borrowed; null before the first list).
    marmot::MMArray* getShownRows() const { return m_rows; }
    int getPageIndex() const { return m_pageIndex; }
    bool isCountingDown() const { return m_countingDown; }
    marmot::MMLabelTTF* getAmountLabel() const { return m_lCurrentRecharge; }
    marmot::MMSprite* getDollarMark() const { return m_sDollar; }
    marmot::MMNode* getTimeNode() const { return m_timeNode; }
    marmot::MMArray* getEmbeddedCells() const { return m_cells; }

    // Untaken tiers first, then taken ones, each group in server order.
    static void takenLast(marmot::MMArray* rows);

private:
    int tierCount() const;

    const Event& m_event;
    marmot::MMNode* m_c[3] = {nullptr, nullptr, nullptr};
    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMMenuItemImage* m_m2 = nullptr;
    marmot::MMLabelTTF* m_lCurrentRecharge = nullptr;
    marmot::MMSprite* m_lCurrentRechargeLabel = nullptr;
    marmot::MMSprite* m_sDollar = nullptr;
    marmot::MMNode* m_timeNode = nullptr;
    marmot::MMArray* m_cells = nullptr;  // retained: the embedded rows
    marmot::MMArray* m_rows = nullptr;   // retained: the page's own copy of the tiers
    int m_pageIndex = 0;
    unsigned int m_rowsPerPage = kRowsPerPage;
    bool m_countingDown = false;
};

// One tier row (cell types 49 and 50): the tier's text, up to three awards
// and a claim button that looks enabled once the amount reaches the tier.
class TierAwardCell : public TableCell, public MessageBoxCallBack {
public:
    struct Kind {
        const char* description;  // printf text with the requirement
        const char* claim;        // claim command, followed by the tier's index
        bool companionFrames;     // companions and soul stones get the companion frame
    };

    explicit TierAwardCell(const Kind& kind);
    ~TierAwardCell() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* data) override;
    void msgBoxCallBackOK(marmot::MMObject*) override {}
    void msgBoxCallBackCancel(marmot::MMObject*) override {}
    void msgBoxCallBackClose(marmot::MMObject*) override {}

    void info(marmot::MMObject* sender);
    void lingqu(marmot::MMObject* sender = nullptr);
    void showOneAward(AwardV* award, marmot::MMLabelTTF* count, marmot::MMMenuItemImage* icon,
                      marmot::MMSprite* quality, marmot::MMSprite* iconFrame, marmot::MMSprite* soulStone);

    // "数量:%d万" from 10000 on, else "数量:%s".
    static std::string countText(const std::string& count);

    TopUpAwardData* getRow() const { return m_row; }
    bool isReached() const { return m_reached; }
    marmot::MMMenuItemImage* getClaimButton() const { return m_m1; }
    marmot::MMSprite* getTakenMark() const { return m_s2; }
    marmot::MMLabelTTF* getDescription() const { return m_des; }
    marmot::MMMenuItemImage* getIcon(int slot) const { return m_item[slot]; }
    marmot::MMLabelTTF* getCountLabel(int slot) const { return m_its[slot]; }

private:
    void clearAwards();

    const Kind& m_kind;
    marmot::MMLabelTTF* m_des = nullptr;
    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMLabelTTF* m_s1 = nullptr;
    marmot::MMSprite* m_s2 = nullptr;
    marmot::MMMenuItemImage* m_item[3] = {nullptr, nullptr, nullptr};
    marmot::MMSprite* m_itemBg[3] = {nullptr, nullptr, nullptr};
    marmot::MMLabelTTF* m_its[3] = {nullptr, nullptr, nullptr};
    marmot::MMSprite* m_iconFrame[3] = {nullptr, nullptr, nullptr};
    marmot::MMSprite* m_fragment[3] = {nullptr, nullptr, nullptr};
    marmot::MMLabelTTF* m_lCountLabel = nullptr;
    TopUpAwardData* m_row = nullptr;  // retained
    bool m_reached = false;
    AwardV* m_awards[3] = {nullptr, nullptr, nullptr};  // owned
};
