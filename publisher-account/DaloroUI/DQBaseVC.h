#pragma once
// The base of every page of the account client: title bar state, the back
// button, keyboard rules for its text fields and modal presentation through
// the overlay. The logic runs without drawing; createView() makes the page's
// node when the overlay is drawn.

#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"
#include "publisher-account/DaloroUI/DQTextField.h"

class DQBaseNav;
class DQViewNode;

class DQBaseVC : public marmot::MMObject, public DQTextFieldDelegate {
public:
    // The tag of the custom title view in the navigation bar.
    static constexpr int kTitleViewTag = 10001;

    DQBaseVC();
    ~DQBaseVC() override;

    // Runs viewDidLoad once, before the first appearance.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_viewLoaded; }
    // The base: the back button.
    virtual void viewDidLoad();
    // The base: a new (not yet shown) title label every time.
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated) {}

    DQBaseNav* navigationController() const { return m_navigationController; }
    void setNavigationController(DQBaseNav* nav) { m_navigationController = nav; }
    void hiddenNavBar(bool hidden);

    // The text goes into the current title label, which becomes the title
    // view; before the first appearance there is no label and nothing shows.
    void setTitle(const std::string& title);
    // A bar title of an image and a bold text (tag 10001).
    void SetBarTitleViewWithTitle(const std::string& title, const std::string& imageName);
    enum TitleView { kNoTitleView, kTitleLabel, kCustomTitleView };
    TitleView titleView() const { return m_titleView; }
    const std::string& titleText() const { return m_titleView == kCustomTitleView ? m_customTitle : m_titleLabel; }
    const std::string& titleImage() const { return m_customTitleImage; }
    // Takes the custom title view (tag 10001) off the bar.
    void removeBarTitleView();

    // The back button ("dalo_baseNav"); hidden; its action.
    void createLeftItem();
    void hiddenLeftBtn();
    bool isLeftItemShown() const { return m_leftItemShown; }
    const std::string& leftItemImage() const { return m_leftItemImage; }
    // Dismisses the navigation controller when this is its only page (or this
    // page when it has none), otherwise goes back one page.
    virtual void popAction();

    // Keyboard rules of the page's fields: the return key as a replacement
    // text hides the keyboard and is refused; editing may always begin.
    bool textFieldShouldChangeCharacters(DQTextField* field, int start, int length,
                                         const std::string& replacement) override;
    bool textFieldShouldBeginEditing(DQTextField* field) override { return true; }
    // A touch no subview takes: the keyboard goes away.
    virtual void touchesBegan() { endEditing(); }
    // Every field of the page gives up the keyboard.
    virtual void endEditing();

    // Modal presentation above everything shown (the overlay retains it).
    void presentViewController(DQBaseVC* page, bool animated);
    void dismissViewControllerAnimated(bool animated);
    DQBaseVC* presentingViewController() const { return m_presenting; }

    // The page's node for drawing (autoreleased); the base draws an empty page.
    virtual DQViewNode* createView();

protected:
    // Fields that endEditing resigns.
    void addTextField(DQTextField* field) { m_fields.push_back(field); }

private:
    bool m_viewLoaded = false;
    DQBaseNav* m_navigationController = nullptr;
    DQBaseVC* m_presenting = nullptr;
    bool m_hasTitleLabel = false;
    std::string m_titleLabel;
    TitleView m_titleView = kNoTitleView;
    std::string m_customTitle;
    std::string m_customTitleImage;
    bool m_leftItemShown = false;
    std::string m_leftItemImage;
    std::vector<DQTextField*> m_fields;
};
