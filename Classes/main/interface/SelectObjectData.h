#pragma once

// Mix-in of list entries that a choice or selection screen marks.
class SelectObjectData {
public:
    void setSelected(bool selected) { m_selected = selected; }
    bool getSelected() const { return m_selected; }
    // The entry's index in the list it was picked from; -1 none.
    void setSelectIndex(int index) { m_selectIndex = index; }
    int getSelectIndex() const { return m_selectIndex; }

private:
    bool m_selected = false;
    int m_selectIndex = -1;
};
