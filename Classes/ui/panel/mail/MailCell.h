#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class MailInfo;

// One row of the mailbox (cell type 8, layout "MailCell"): the mail's
// subject, content and local send time and one action button captioned by
// the mail's type ("回复", "决斗", "关注" or "留言", "领取"; none for types 4,
// 5, 7 and 8). A tap on the button hands the mail to the panel. The mail is
// kept while shown; the panel is not retained.
class MailCell : public TableCell {
public:
    MailCell() = default;
    ~MailCell() override;
    static MailCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a MailInfo; any other object leaves the row as it is.
    void setData(marmot::MMObject* object) override;
    void setParentPanel(MMPanel* panel) override;

    // Shows a send time (seconds since 1970, UTC) as local "%Y/%m/%d %X" and
    // fits the background to it.
    static void showTimeLabel(marmot::MMLabelTTF* label, const std::string& sendTime,
                              marmot::extension::MMScale9Sprite* background);
    // The local time text of a send time (the time of day as %X reads in the C
    // locale, whatever locale the process runs in).
    static std::string timeText(const std::string& sendTime);
    void callBackBtnMail(marmot::MMObject* sender);

    MailInfo* getMail() const { return m_pMail; }
    marmot::MMLabelTTF* subjectLabel() const { return m_pSender; }
    marmot::MMLabelTTF* contentLabel() const { return m_pContentLabel; }
    marmot::MMLabelTTF* timeLabel() const { return m_pTimeLabel; }
    marmot::MMLabelTTF* buttonCaption() const { return m_sRightBtnFont; }
    marmot::MMMenuItemImage* button() const { return m_pResBtn; }
    marmot::extension::MMScale9Sprite* timeBackground() const { return m_sTimeBg; }

private:
    void showButton(bool shown, const char* caption);

    marmot::MMLabelTTF* m_pTitleLabel = nullptr;
    marmot::MMLabelTTF* m_pContentLabel = nullptr;
    marmot::MMLabelTTF* m_pSender = nullptr;
    marmot::MMMenuItemImage* m_pResBtn = nullptr;
    marmot::MMLabelTTF* m_pTimeLabel = nullptr;
    marmot::MMLabelTTF* m_sRightBtnFont = nullptr;
    marmot::extension::MMScale9Sprite* m_sTimeBg = nullptr;
    MailInfo* m_pMail = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class MailCellLoader : public marmot::extension::MMLayerLoader {
public:
    static MailCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
