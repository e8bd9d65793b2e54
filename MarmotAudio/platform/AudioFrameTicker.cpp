/*
 * Keeps a single ticker object registered with the director's scheduler and passes each frame's
 * time step to the platform audio engine. s_ticker doubles as the running flag, so repeated
 * start() or stop() calls do nothing.
 */
#include "MarmotAudio/platform/AudioFrameTicker.h"

#include "MarmotAudio/platform/SimpleAudioEngine.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"

namespace MarmotAudio {
namespace platform {

namespace {
AudioFrameTicker* s_ticker = nullptr;
}

void AudioFrameTicker::start() {
    if (s_ticker) return;
    marmot::MMScheduler* scheduler = marmot::MMDirector::sharedDirector()->getScheduler();
    // Without a scheduler nothing is created, running() stays false and a later start() can try
    // again.
    if (!scheduler) return;
    s_ticker = new AudioFrameTicker();
    // The scheduler is kept so that the ticker leaves the one it joined.
    s_ticker->scheduler_ = scheduler;
    scheduler->retain();
    scheduler->scheduleUpdateForTarget(s_ticker, 0, false);
}

void AudioFrameTicker::stop() {
    if (!s_ticker) return;
    AudioFrameTicker* ticker = s_ticker;
    // Cleared before unscheduling, so running() is already false while the ticker is being taken
    // out.
    s_ticker = nullptr;
    ticker->scheduler_->unscheduleUpdateForTarget(ticker);
    ticker->release();
}

bool AudioFrameTicker::running() { return s_ticker != nullptr; }

AudioFrameTicker::~AudioFrameTicker() {
    // Balances the retain() in start().
    if (scheduler_) scheduler_->release();
}

void AudioFrameTicker::update(float dt) {
    if (SimpleAudioEngine::exists()) SimpleAudioEngine::sharedEngine()->update(dt);
}

}  // namespace platform
}  // namespace MarmotAudio
