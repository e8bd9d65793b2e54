#pragma once
// The navigation controller that wraps the login controller and the web
// pages: a stack of pages, a bar with white items, and the back gesture.

#include <vector>

#include "marmot/MMTypes.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"

class DQBaseNav : public DQBaseVC {
public:
    // Retains the root page.
    explicit DQBaseNav(DQBaseVC* root);
    ~DQBaseNav() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Bar item titles and the bar's tint become white.
    void initView();

    void pushViewController(DQBaseVC* page, bool animated);
    void popViewControllerAnimated(bool animated);
    const std::vector<DQBaseVC*>& viewControllers() const { return m_pages; }
    DQBaseVC* topViewController() const { return m_pages.empty() ? nullptr : m_pages.back(); }

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden) { m_barHidden = hidden; }
    bool barItemsWhite() const { return m_barItemsWhite; }
    // The colour of the bar's items (its back button): white from initView.
    const marmot::mmColor4F& tintColor() const { return m_tint; }
    void setTintColor(const marmot::mmColor4F& tint) { m_tint = tint; }

    // Lets a pan anywhere on the page drive going back (once per process).
    void overrideGesture();
    bool isPanBackEnabled() const;
    // Whether the back gesture may start: not on the only page, not while a
    // push or pop runs.
    bool gestureRecognizerShouldBegin() const;
    bool isTransitioning() const { return m_transitioning; }

    void endEditing() override;
    // A touch no view takes goes to the top page.
    void touchesBegan() override;
    DQViewNode* createView() override;

    // How long an animated push or pop runs.
    static constexpr float kTransitionSeconds = 0.35f;
    // The bar's height in points; a page shown under it starts below it.
    static constexpr float kBarPoints = 44;
    // Where the back button lies across the bar, in points from its left.
    static constexpr float kBackLeftPoints = 15;
    static constexpr float kBackWidthPoints = 30;

private:
    void startTransition(bool animated);

    std::vector<DQBaseVC*> m_pages;
    bool m_barHidden = false;
    bool m_barItemsWhite = false;
    marmot::mmColor4F m_tint{1, 1, 1, 1};
    bool m_transitioning = false;
};
