#pragma once

#include "Classes/framework/uiControl/MMScrollPanel.h"

// The trials hub (panel type 3): a pager of the trials' pages, each under its
// title icon. The tower (level 25) and the demon lords (level 30) are built
// with the hub; the three alchemy pages come with the alchemy status (level
// 20), the debate's worship or fight page with the debate status (level 45),
// the ranked event's home or bracket page with its status (never in review
// mode). A repeated status refreshes or replaces its page in place. Once the
// statuses the visit asked for are in, the hub turns to the page GameInfo
// remembers (the Lilian sub-index), which it resets to 1 when the player
// leaves normally.
class LilianPanel : public MMScrollPanel {
public:
    LilianPanel() = default;
    // Drops the sheets of the trials the last visit asked about.
    ~LilianPanel() override;
    // Autoreleased; null when init fails.
    static LilianPanel* create();
    // The pager, panel type 3 and the pages fixed by the player's level.
    bool init() override;
    // Observes the statuses and asks for them.
    void onEnter() override;
    void onExit() override;

    // "UIUpdateAlchemy": the three alchemy pages, then the turn.
    void showAlchemyStatus(marmot::MMObject* object = nullptr);
    // "UIUpdateLundao": the debate's worship or fight page, then the turn.
    void showLundaoStatus(marmot::MMObject* object = nullptr);
    // "XianWangStatus" (the wire message): the ranked event's home page for
    // types 1 and 2, its bracket page for 3 and 4, nothing for 5.
    void onXianwangMsg(marmot::MMObject* object);
    // To the remembered page, once the statuses asked for are in.
    void changeTo();

    bool lundaoAsked() const { return m_lundaoAsked; }
    bool alchemyAsked() const { return m_alchemyAsked; }
    bool alchemyShown() const { return m_alchemyShown; }
    bool lundaoShown() const { return m_lundaoShown; }
    // 0 no ranked-event page, 1 its home page, 2 its bracket page.
    int xianwangPage() const { return m_xianwangPage; }

private:
    bool m_lundaoAsked = false;
    bool m_alchemyAsked = false;
    bool m_alchemyShown = false;
    bool m_lundaoShown = false;
    int m_xianwangPage = 0;
};
