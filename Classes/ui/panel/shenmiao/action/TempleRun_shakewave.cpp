/*
 * Counts strong accelerometer samples and turns the second one, or a permitted tap, into the
 * task's finishing effect. onEnter starts listening and shows the hint; didAccelerate and
 * mmTouchBegan both lead to finish, which swaps the hint for the effect. The base class then hears
 * that effect end and closes the layer.
 */
#include "Classes/ui/panel/shenmiao/action/TempleRun_shakewave.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/TempleTaskData.h"
#include "marmot/platform/MMAccelerometerDelegate.h"
#include "marmot/platform/MMCommon.h"

namespace {

// The task's finishing effect: its shakeType, else its cutType.
std::string finishingEffect()
{
    // Without a task row the name is empty and plays nothing, so finish reports the task at once.
    TempleTaskData* task = TempleManager::shareManager()->currentTask();
    if (task == nullptr) {
        marmot::MMLog("TempleRun_shakewave: no task row %s",
                      TempleManager::shareManager()->getTempleTaskIndex().c_str());
        return std::string();
    }
    return task->shakeType.empty() ? task->cutType : task->shakeType;
}

}  // namespace

TempleRun_shakewave* TempleRun_shakewave::create()
{
    auto* layer = new TempleRun_shakewave();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void TempleRun_shakewave::onEnter()
{
    TempleRun_action::onEnter();
    setAccelerometerEnabled(true);
    runArmature(this, 1);
}

void TempleRun_shakewave::onExit()
{
    TempleRun_action::onExit();
}

void TempleRun_shakewave::finish()
{
    removeAllChildrenWithCleanup(true);
    const std::string name = finishingEffect();
    runArmature(this, name, kTagFinish);
    if (getChildByTag(kTagFinish) == nullptr) {
        // Without its effect the game would never end: report at once.
        marmot::MMLog("TempleRun_shakewave: finishing effect \"%s\" does not play; the task is reported now",
                      name.c_str());
        removeAnimation();
    }
}

void TempleRun_shakewave::didAccelerate(marmot::MMAcceleration* sample)
{
    if (sample == nullptr) return;
    // Compares the squared length, which needs no root: (1, 1, 0.5) gives 2.25 and counts, (1,
    // 0.5, 0.5) gives 1.5 and is ignored.
    const double sum = sample->x * sample->x + sample->y * sample->y + sample->z * sample->z;
    if (sum < kThreshold) return;
    ++m_shakeCount;
    if (m_shakeCount == 2) {
        // Stops the samples first, so continued shaking cannot restart the finishing effect.
        setAccelerometerEnabled(false);
        finish();
    } else {
        // The first strong sample opens the time window; rstYaoCnt closes it by setting the count
        // back to 0.
        scheduleOnce(schedule_selector(TempleRun_shakewave::rstYaoCnt), kResetDelay);
    }
}

void TempleRun_shakewave::rstYaoCnt(float)
{
    m_shakeCount = 0;
}

bool TempleRun_shakewave::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    // The tag check keeps a second tap from restarting a finishing effect that is already playing.
    if (ConfigTXT().readBool("GravitySensor") && getChildByTag(kTagFinish) == nullptr) finish();
    return true;
}
