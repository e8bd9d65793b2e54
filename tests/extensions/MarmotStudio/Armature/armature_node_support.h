/*
 * Lets a test script an armature in place of loading an exported one. ArmatureRecords fills bone,
 * display, movement and key-frame records, registerWithManager files them under one name in the
 * shared data manager, and MMArmature::create looks them up there, so registering comes before
 * make. Because the manager is shared by the whole process, ArmatureRuntimeTest purges it around
 * each test. Its tick steps the armature by hand, and EventLog stamps what arrives with the number
 * of that step.
 */
#pragma once
// Shared set-up of the armature runtime tests: armature records built in code
// (exact frame indices and poses) and registered with a fresh data manager, a
// GL context for the shader the armature draws with, and a movement-event log.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/MMConfiguration.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "tests/support/GLTestContext.h"

namespace marmot {
namespace test {

using extension::MMAnimationData;
using extension::MMArmature;
using extension::MMArmatureData;
using extension::MMBone;
using extension::MMBoneData;
using extension::MMFrameData;
using extension::MMMovementBoneData;
using extension::MMMovementData;

// One scripted display frame at 30 frames per second: two data frames.
const float kTick = 1.0f / 30;

// Armature and animation records of one armature, built in code.
class ArmatureRecords {
public:
    // The version decides how poses are read: the rig test passes 0.2f and gets them without the
    // rest pose mixed in, while the default 1.0f combines the two.
    explicit ArmatureRecords(const std::string& name, float version = 1.0f)
    {
        armature = MMArmatureData::create();
        armature->name = name;
        armature->dataVersion = version;
        animation = MMAnimationData::create();
        animation->name = name;
    }

    // Rotation r is skewX = r, skewY = -r (clockwise for positive r).
    MMBoneData* bone(const std::string& name, const std::string& parent, float x, float y, float rotation = 0,
                     int z = 0)
    {
        MMBoneData* data = MMBoneData::create();
        data->name = name;
        data->parentName = parent;
        data->x = x;
        data->y = y;
        data->skewX = rotation;
        data->skewY = -rotation;
        data->zOrder = z;
        armature->addBoneData(data);
        return data;
    }

    // Displays are numbered in the order they are added, from 0; key frames and
    // changeDisplayWithIndex refer to that number.
    static void addSkin(MMBoneData* bone, const std::string& displayName, float x = 0, float y = 0)
    {
        extension::MMSpriteDisplayData* display = extension::MMSpriteDisplayData::create();
        display->displayType = extension::DISPLAY_SPRITE;
        display->displayName = displayName;
        display->skinData.x = x;
        display->skinData.y = y;
        bone->addDisplayData(display);
    }

    static void addNested(MMBoneData* bone, const std::string& armatureName)
    {
        extension::MMArmatureDisplayData* display = extension::MMArmatureDisplayData::create();
        display->displayType = extension::DISPLAY_ARMATURE;
        // Holds just the name, so the inner armature's records have to be registered before the
        // outer armature is created.
        display->displayName = armatureName;
        bone->addDisplayData(display);
    }

    MMMovementData* movement(const std::string& name, int duration, int durationTo, int durationTween, bool loop,
                             int easing = 0)
    {
        MMMovementData* data = MMMovementData::create();
        data->name = name;
        data->duration = duration;
        data->durationTo = durationTo;
        // The played length in data frames. A loop with 10 here, stepped eight times by kTick,
        // runs 16 frames: one round of 10 and 6 more.
        data->durationTween = durationTween;
        data->loop = loop;
        data->tweenEasing = easing;
        animation->addMovement(data);
        return data;
    }

    static MMMovementBoneData* track(MMMovementData* movement, const std::string& bone, float delay = 0)
    {
        MMMovementBoneData* data = MMMovementBoneData::create();
        data->name = bone;
        data->delay = delay;
        movement->addMovementBoneData(data);
        return data;
    }

    // A key frame of pose (x, y, rotation) relative to the rest pose.
    static MMFrameData* key(MMMovementBoneData* track, int frameIndex, float x, float y, float rotation = 0,
                            int displayIndex = 0, int easing = 0, const std::string& event = "")
    {
        MMFrameData* data = MMFrameData::create();
        data->frameIndex = frameIndex;
        data->x = x;
        data->y = y;
        data->skewX = rotation;
        data->skewY = -rotation;
        data->displayIndex = displayIndex;
        // With easing 0 the pose runs evenly between keys: from x 0 at frame 0 to x 10 at frame
        // 10, frame 4 gives x 4.
        data->tweenEasing = easing;
        data->eventName = event;
        // Keys are appended in call order without sorting, so callers add them by rising
        // frameIndex.
        track->addFrameData(data);
        return data;
    }

    void registerWithManager()
    {
        extension::MMArmatureDataManager* manager = extension::MMArmatureDataManager::sharedArmatureDataManager();
        manager->addArmatureData(armature->name.c_str(), armature);
        manager->addAnimationData(animation->name.c_str(), animation);
    }

    // Not retained by this class: register the records before the autorelease pool is emptied.
    MMArmatureData* armature;
    MMAnimationData* animation;
};

// One delivered event.
struct LoggedEvent {
    // Steps are counted before the update runs, so 1 is the first update and 0 means the event
    // came before any.
    int tick;
    int type;
    std::string movement;
};

// Records movement and frame events with the tick they arrived at.
class EventLog : public MMObject {
public:
    void onMovement(MMArmature* armature, extension::MovementEventType type, const char* movement)
    {
        lastArmature = armature;
        // A null name becomes an empty string, as std::string can't be built from null.
        events.push_back({tick, static_cast<int>(type), movement ? movement : ""});
        if (onEvent) onEvent(type);
    }
    void onFrame(MMBone* bone, const char* name, int origin, int current)
    {
        (void)bone;
        // Joins the name and the frame the event belongs to, as in "strike@5"; frameTimes grows in
        // step, so equal indices describe the same event.
        frameEvents.push_back(std::string(name) + "@" + std::to_string(origin));
        frameTimes.push_back(current);
    }
    void listen(MMArmature* armature)
    {
        // Frame events need a separate setFrameEventCallFunc. A log on the stack has to be
        // unhooked before it goes out of scope if the armature is updated after that.
        armature->getAnimation()->setMovementEventCallFunc(this, movementEvent_selector(EventLog::onMovement));
    }

    int tick = 0;
    MMArmature* lastArmature = nullptr;
    std::vector<LoggedEvent> events;
    std::vector<std::string> frameEvents;
    std::vector<int> frameTimes;  // the played time each frame event reports
    std::function<void(int)> onEvent;
};

inline bool armatureGL()
{
    if (!ensureGLContext(64, 64)) return false;
    // The calls from here on need the current context; cached state is dropped because it may
    // describe GL as an earlier test left it.
    mmGLLoadExtensions();
    mmGLInvalidateStateCache();
    MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

class ArmatureRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(armatureGL());
        extension::MMArmatureDataManager::purge();
    }
    void TearDown() override
    {
        // Autoreleased objects go first, then the manager that holds the registered records is
        // purged.
        MMPoolManager::sharedPoolManager()->pop();
        extension::MMArmatureDataManager::purge();
    }
    // Creates and keeps the armature past the pool; the test releases it.
    static MMArmature* make(const char* name)
    {
        MMArmature* armature = MMArmature::create(name);
        // An unknown name gives null, which is passed on for the test to assert on.
        if (armature) armature->retain();
        return armature;
    }
    static void tick(MMArmature* armature, EventLog* log = nullptr, int count = 1, float dt = kTick)
    {
        for (int i = 0; i < count; ++i) {
            if (log) log->tick++;
            armature->update(dt);
        }
    }
};

} // namespace test
} // namespace marmot
