#pragma once

#include "Classes/ui/tips/TipLayer.h"

namespace marmot {
namespace extension {
class MMNodeLoader;
}
}  // namespace marmot
class CommonInfo;
class TaskAwardTable;

// The sweep result popup: the shared frame titled "扫荡获得" with one button
// "确定" over a list of the sweep's runs (TaskAwardTable). Closing posts
// "UIUpdateFightResult" (the host then shows a level-up the sweep brought),
// then "UI_Task_RefreshLevel", and removes the popup.
class TaskAttackInfo : public TipLayer {
public:
    TaskAttackInfo() = default;
    ~TaskAttackInfo() override;

    // Autoreleased; null when init fails.
    static TaskAttackInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The frame p - 1 (its menu p - 2), the list p - 2.
    void setTipLayerTouchPriority(int priority) override;
    virtual void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader);

    // Hands an MMArray of TaskAttackAwardData to the list; anything else
    // leaves the list empty.
    void setData(marmot::MMObject* array);
    void callBackClose(marmot::MMObject* sender);

    // Borrowed.
    CommonInfo* getFrame() const { return m_frame; }
    TaskAwardTable* getTable() const { return m_table; }

private:
    CommonInfo* m_frame = nullptr;  // a child
    TaskAwardTable* m_table = nullptr;
};
