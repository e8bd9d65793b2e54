// The battle replay joins start-up with its controller and the main scene's
// battle screen.

#include <functional>
#include <utility>

#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/actions/MMCallFuncO.h"

namespace {

// Carries the main scene's close call into the screens' completion callback.
class CloseCall : public marmot::MMObject {
public:
    explicit CloseCall(std::function<void(marmot::MMObject*)> call) : m_call(std::move(call)) {}
    void run(marmot::MMObject* choice)
    {
        if (m_call) m_call(choice);
    }

private:
    std::function<void(marmot::MMObject*)> m_call;
};

marmot::MMNode* makeBattleLayer(marmot::MMObject* result, std::function<void(marmot::MMObject*)> onClose)
{
    FightLayer* layer = FightLayer::create();
    if (layer == nullptr) return nullptr;
    auto* call = new CloseCall(std::move(onClose));
    call->autorelease();
    layer->setData(result);
    layer->setCbk(marmot::MMCallFuncO::create(call, callfuncO_selector(CloseCall::run), nullptr));
    return layer;
}

}  // namespace

void registerBattleReplayFeature()
{
    GameManager::setControllerFactory("BattleController", [] { return BattleController::create(); });
    MainSceneHooks::makeBattleLayer = makeBattleLayer;
}
