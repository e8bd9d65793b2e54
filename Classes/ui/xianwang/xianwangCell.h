/*
 * Declares a table row with three text labels and the loader that lets the layout reader create
 * it. The labels come from the layout by name, and the owner then supplies the content through
 * setUIData, not through the generic setData, whose body is empty.
 */
#pragma once

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
}

// A row of the ranked event's players popup (layout "xianwangCell", cell
// type 57): edition or place, server and name.
class xianwangCell : public TableCell {
public:
    xianwangCell() = default;
    ~xianwangCell() override;
    static xianwangCell* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* data) override;

    // "第 %d 届" with `number` in history mode, "第 %d 名" otherwise.
    void setUIData(Vx::Protocol::XianWangOther other, int number, bool isHistory);

    // Borrowed pointer, null until the layout has bound the label; a caller that keeps it beyond
    // the row's life must retain it. The same holds for the two getters below.
    marmot::MMLabelTTF* number() const { return m_jienum; }
    marmot::MMLabelTTF* server() const { return m_server; }
    marmot::MMLabelTTF* name() const { return m_name; }

private:
    // The three labels start null so that setUIData can skip, and the destructor can pass over,
    // those the layout never supplied.
    marmot::MMLabelTTF* m_jienum = nullptr;
    marmot::MMLabelTTF* m_server = nullptr;
    marmot::MMLabelTTF* m_name = nullptr;
};

class xianwangCellLoader : public marmot::extension::MMLayerLoader {
public:
    static xianwangCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
