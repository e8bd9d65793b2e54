// Frame time of 100 armatures of 20 bones each, headless (SDL offscreen driver):
// every bone shows a skin from one texture and every bone's track moves, so each
// frame advances 100 movements, recomposes 2,000 bone transforms and draws
// 2,000 skin quads (one atlas draw call per armature).
//   BM_ArmatureFrame:      update and draw through the director, as a game frame.
//   BM_ArmatureUpdateOnly: the armatures' updates alone (animation, tweens, bones).
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_armature_bench
#include <benchmark/benchmark.h>

#include "BenchView.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

using namespace marmot;
using namespace marmot::extension;

const int kArmatures = 100;
const int kBones = 20;
const int kWidth = 640;
const int kHeight = 960;

MMScene* g_scene = nullptr;

// One 64x64 texture cut into 16 skins of 16x16, registered as sprite frames.
bool makeSkins()
{
    std::vector<unsigned char> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = &px[(y * 64 + x) * 4];
            p[0] = static_cast<unsigned char>(x * 4);
            p[1] = static_cast<unsigned char>(y * 4);
            p[2] = 160;
            p[3] = 255;
        }
    }
    MMImage* image = new MMImage();
    image->initWithImageData(px.data(), static_cast<int>(px.size()), MMImage::kFmtRawData, 64, 64, 8);
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addUIImage(image, "bench_skins");
    image->release();
    if (!texture) return false;
    for (int i = 0; i < 16; ++i) {
        MMSpriteFrame* frame =
            MMSpriteFrame::createWithTexture(texture, MMRect((i % 4) * 16.0f, (i / 4) * 16.0f, 16, 16));
        MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, ("skin" + std::to_string(i) + ".png").c_str());
    }
    return true;
}

// "dancer": 20 bones, four chains of five under one another; a looping movement
// of 40 frames in which every bone moves and turns.
void registerDancer()
{
    MMArmatureData* armature = MMArmatureData::create();
    armature->name = "dancer";
    armature->dataVersion = 1.0f;
    MMAnimationData* animation = MMAnimationData::create();
    animation->name = "dancer";
    MMMovementData* dance = MMMovementData::create();
    dance->name = "dance";
    dance->duration = 40;
    dance->durationTween = 40;
    dance->durationTo = 0;
    dance->loop = true;
    dance->tweenEasing = 0;
    for (int i = 0; i < kBones; ++i) {
        MMBoneData* bone = MMBoneData::create();
        bone->name = "bone" + std::to_string(i);
        bone->parentName = (i % 5 == 0) ? "" : "bone" + std::to_string(i - 1);
        bone->x = (i % 5 == 0) ? (i / 5) * 12.0f - 18 : 8;
        bone->y = (i % 5 == 0) ? 0 : 4;
        bone->zOrder = i;
        MMSpriteDisplayData* skin = MMSpriteDisplayData::create();
        skin->displayType = DISPLAY_SPRITE;
        skin->displayName = "skin" + std::to_string(i % 16) + ".png";
        bone->addDisplayData(skin);
        armature->addBoneData(bone);

        MMMovementBoneData* track = MMMovementBoneData::create();
        track->name = bone->name;
        const int keys[] = {0, 13, 27};
        for (int k = 0; k < 3; ++k) {
            MMFrameData* frame = MMFrameData::create();
            frame->frameIndex = keys[k];
            frame->x = static_cast<float>(k);
            frame->skewX = 0.2f * k;
            frame->skewY = -0.2f * k;
            frame->tweenEasing = k == 1 ? Sine_EaseInOut : TWEEN_LINEAR;
            frame->displayIndex = 0;
            track->addFrameData(frame);
        }
        dance->addMovementBoneData(track);
    }
    animation->addMovement(dance);
    MMArmatureDataManager::sharedArmatureDataManager()->addArmatureData("dancer", armature);
    MMArmatureDataManager::sharedArmatureDataManager()->addAnimationData("dancer", animation);
}

bool start()
{
    static bool s_started = false;
    static bool s_ok = false;
    if (s_started) return s_ok;
    s_started = true;
    if (!bench::openHeadlessView(kWidth, kHeight))
        return false;
    MMDirector* director = MMDirector::sharedDirector();
    g_scene = MMScene::create();
    g_scene->retain();
    director->runWithScene(g_scene);
    if (!makeSkins()) return false;
    registerDancer();
    s_ok = true;
    return s_ok;
}

std::vector<MMArmature*> populate()
{
    g_scene->removeAllChildrenWithCleanup(true);
    std::vector<MMArmature*> armatures;
    for (int i = 0; i < kArmatures; ++i) {
        MMArmature* armature = MMArmature::create("dancer");
        armature->setPosition(40.0f + (i % 10) * 60, 60.0f + (i / 10) * 90);
        armature->getAnimation()->play("dance");
        // Spread the armatures over the movement so their key frames do not coincide.
        armature->getAnimation()->gotoAndPlay(i % 40);
        g_scene->addChild(armature);
        armatures.push_back(armature);
    }
    return armatures;
}

void BM_ArmatureFrame(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no GL view");
        return;
    }
    populate();
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    caller->doCaller();
    glFinish();
    for (auto _ : state) {
        caller->doCaller();
        glFinish();  // the software rasteriser defers work; a frame counts once drawn
    }
    state.SetItemsProcessed(state.iterations() * kArmatures * kBones);
    g_scene->removeAllChildrenWithCleanup(true);
    caller->doCaller();
}

void BM_ArmatureUpdateOnly(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no GL view");
        return;
    }
    std::vector<MMArmature*> armatures = populate();
    for (auto _ : state) {
        for (MMArmature* armature : armatures) armature->update(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * kArmatures * kBones);
    g_scene->removeAllChildrenWithCleanup(true);
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
}

}  // namespace

BENCHMARK(BM_ArmatureFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArmatureUpdateOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // As in the sprite benchmark: keep the heap so the rasteriser's large blocks are not
    // handed back and faulted in again every frame.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
