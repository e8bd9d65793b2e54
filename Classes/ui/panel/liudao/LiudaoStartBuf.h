#pragma once

#include "Classes/ui/panel/liudao/LiudaoSubLayer.h"

// The tower's start-buff choice (layout "LiudaoStartBuf"), shown when a run
// starts with a buff inherited from yesterday: yesterday's stars, the
// inherited percent, and four buttons (life, attack, defence, magic by tag)
// that post the buff kind as "UI_LIUDAO_CHOICEBUF". Filled once, when its
// layout has loaded.
class LiudaoStartBuf : public LiudaoSubLayer {
public:
    static LiudaoStartBuf* create();
    ~LiudaoStartBuf() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void refresh();
    // A buff button; its parent's tag picks the kind.
    void onStartBuf(marmot::MMObject* sender, unsigned int event);
    // The buff kind (BuffType) of a button tag: 0 life, 1 attack, 2 defence, 3 magic; -1 otherwise.
    static int kindOfTag(int tag);

    marmot::MMNode* getInfoNode() const { return m_infoNode; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }

private:
    friend class LiudaoSubLayer;
    LiudaoStartBuf() = default;

    marmot::MMNode* m_infoNode = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
};

using LiudaoStartBufLoader = LiudaoSubLayerLoader<LiudaoStartBuf>;
