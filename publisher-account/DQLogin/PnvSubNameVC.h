#pragma once
// The sub-account chooser, the last page of a sign-in: it lists the signed-in
// account's sub-accounts, adds one (a name of 1 to 8 units; the add button goes
// at ten) and hands the chosen one to its delegate, whose user name, login
// time and sign become the sign-in result. Log-out backs out to the sign-in page.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "marmot/MMTypes.h"
#include "publisher-account/DQLogin/PnvSubNameModel.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQButton.h"

// The chooser's delegate: either operation may be left out, and the chooser
// checks before sending it.
struct PnvSubNameVCDelegate {
    std::function<void(const PnvSubNameModel& model)> didSelectedPnvSubNameVCTableViewWithResponse;
    std::function<void()> PnvSubNameVCLoginOut;
};

class PnvSubNameVC : public DQBaseVC {
public:
    static constexpr size_t kMaxSubAccounts = 10;
    static constexpr int kMaxNicknameUnits = 8;
    static constexpr float kRowHeight = 50;

    // Autoreleased.
    static PnvSubNameVC* create();
    ~PnvSubNameVC() override;

    void setDelegate(PnvSubNameVCDelegate delegate) { m_delegate = std::move(delegate); }

    // Colours and the main account's name, then the list request.
    void viewDidLoad() override;

    const std::string& nameL() const { return m_nameL; }
    const std::vector<PnvSubNameModel>& dataSource() const { return m_dataSource; }
    DQButton& addBtn() { return m_addBtn; }
    bool isHudShown() const { return m_hudShown; }
    const marmot::mmColor4F& backgroundColor() const { return m_background; }

    // A tap on a row.
    void tableViewDidSelectRow(size_t row);
    // The add button: the dialog asking for the new name.
    void addSubName();
    // Sends the add request.
    void addSubNameWithNickName(const std::string& nickname);
    // The log-out control.
    void loginOut();

    DQViewNode* createView() override;

    // The dialog's texts.
    static const char* const kAddTitle;        // "添加新小号"
    static const char* const kAddPlaceholder;  // "名称不能超过8个字符"
    static const char* const kInvalidName;     // "请输入有效字符"

private:
    PnvSubNameVC();
    void replaceList(std::vector<PnvSubNameModel> list);

    PnvSubNameVCDelegate m_delegate;
    std::string m_nameL;
    std::vector<PnvSubNameModel> m_dataSource;
    DQButton m_addBtn;
    bool m_hudShown = false;
    marmot::mmColor4F m_background{1, 1, 1, 1};
    // Replies that come after the chooser is gone change nothing.
    std::shared_ptr<bool> m_alive;
};
