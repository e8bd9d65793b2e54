#pragma once

#include "Classes/framework/uiControl/MMScrollPanel.h"

// The adventure hub (panel type 4): the daily peach, worship, level award
// and newcomer award pages side by side under their title icons. It builds
// the four pages once, asks on every entry whether the last two have
// anything to offer (dropping each page whose list comes back empty), and
// opens on the page GameInfo remembers, which it resets to the peach page
// when it closes.
class AdventrueScrollPanel : public MMScrollPanel {
public:
    AdventrueScrollPanel() = default;
    ~AdventrueScrollPanel() override;
    static AdventrueScrollPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // To the remembered page, without animation.
    void jump();
    // "UILevelAchievementStatus": drop the level award page or refresh it.
    void initVipLing(marmot::MMObject* object = nullptr);
    // "UINewcomerAwardList": drop the newcomer page or refresh it.
    void initNoviceWelfare(marmot::MMObject* object = nullptr);

    int getVipLingTag() const { return m_vipLingTag; }
    int getNoviceWelfareTag() const { return m_noviceWelfareTag; }

private:
    // Drops the page of the kind and shows the lowest page left.
    void dropPage(int kind);

    int m_vipLingTag = -1;
    int m_noviceWelfareTag = -1;
};
