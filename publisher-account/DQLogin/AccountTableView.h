#pragma once
// The drop-down list of stored accounts under the sign-in page's user-name
// field: the three accounts stored last, newest first, read once when the
// list is made. It unfolds downwards from its top edge over 0.3 s.

#include <functional>
#include <vector>

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"
#include "publisher-account/API/DQLoginAPI.h"

class DQViewNode;

class AccountTableView : public marmot::MMObject {
public:
    static constexpr float kRowHeight = 42;
    static constexpr float kUnfoldSeconds = 0.3f;
    static constexpr size_t kShownAccounts = 3;

    // Loaded from "DQ_accounts"; autoreleased.
    static AccountTableView* create();

    const std::vector<DQStoredAccount>& dataArray() const { return m_dataArray; }
    void setDataArray(std::vector<DQStoredAccount> rows) { m_dataArray = std::move(rows); }

    // Frame in points inside the sign-in view (origin top left); sets the
    // row height as well.
    void setFrame(const marmot::MMRect& frame);
    const marmot::MMRect& frame() const { return m_frame; }
    float rowHeight() const { return m_rowHeight; }
    void setBackgroundColor(const marmot::mmColor4F& color) { m_background = color; }
    const marmot::mmColor4F& backgroundColor() const { return m_background; }

    int numberOfRowsInSection() const { return static_cast<int>(m_dataArray.size()); }
    // The user name shown in a row.
    const std::string& textForRow(int row) const { return m_dataArray.at(static_cast<size_t>(row)).userName; }

    // The owner's "row chosen" (the table delegate's operation).
    void setDidSelectRow(std::function<void(int row)> handler) { m_didSelectRow = std::move(handler); }
    // A tap on a row.
    void selectRow(int row);

    DQViewNode* createView();

private:
    AccountTableView() = default;

    std::vector<DQStoredAccount> m_dataArray;
    marmot::MMRect m_frame;
    float m_rowHeight = 0;
    marmot::mmColor4F m_background{1, 1, 1, 1};
    std::function<void(int row)> m_didSelectRow;
};
