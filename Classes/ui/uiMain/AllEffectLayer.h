#ifndef CLASSES_UI_UIMAIN_ALLEFFECTLAYER_H
#define CLASSES_UI_UIMAIN_ALLEFFECTLAYER_H

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

// The clear layer over every panel of the main scene that shows the
// battle-power change figure, one at a time, once per change. The panel
// host makes it once and keeps it at z-order 48000.
class AllEffectLayer : public CommonLayer {
public:
    static constexpr int kFigureTag = 10086;
    static constexpr int kFigureZ = 100001;

    AllEffectLayer() = default;
    ~AllEffectLayer() override;

    static AllEffectLayer* create();
    bool init() override;
    // Observes "UIUpdateBattlePower" and "UIUpdateFightResult".
    void onEnter() override;
    void onExit() override;
    void updateBattlePower(marmot::MMObject* object);
};

#endif
