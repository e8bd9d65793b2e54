#ifndef CLASSES_FRAMEWORK_UICONTROL_TABLECELLSELECTED_H
#define CLASSES_FRAMEWORK_UICONTROL_TABLECELLSELECTED_H

// What a strip of heads tells its screen: a head was selected, or clicked.
class TableCellSelected {
public:
    virtual void select(int index) = 0;
    virtual void click(int index) = 0;

protected:
    TableCellSelected() = default;
    ~TableCellSelected() = default;
};

#endif
