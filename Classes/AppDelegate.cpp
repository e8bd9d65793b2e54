/*
 * Configures the engine at launch and handles moves between background and foreground. At launch
 * the view is attached first, because its raw size decides through showsAll which scaling policy
 * the 640 by 960 design gets. Frame pacing, statistics and stored flags follow, and the scene is
 * started last. The two other callbacks mirror each other, except that music comes back only if a
 * stored setting allows it. The class keeps no state of its own; everything lives in shared engine
 * and game objects.
 */
#include "Classes/AppDelegate.h"

#include <cstdio>

#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/AnalyticsCpp.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/AppChannelHooks.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 960;
constexpr float kShapeThreshold = 0.6666667f;

}  // namespace

bool AppDelegate::showsAll(float width, float height)
{
    // Sorting the sides makes the result independent of orientation. 640 x 960 gives 0.6666667 and
    // shows all, 768 x 1024 gives 0.75 and does too, while 1080 x 1920 gives 0.5625 and gets fixed
    // width. The longSide test comes first so that a window without size yields false and not a
    // division by zero.
    const float shortSide = width < height ? width : height;
    const float longSide = width < height ? height : width;
    return longSide > 0 && shortSide / longSide >= kShapeThreshold;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    marmot::MMEGLView* view = marmot::MMEGLView::sharedOpenGLView();
    director->setOpenGLView(view);

    // Before a design resolution is set this is the view's size in pixels.
    const marmot::MMSize size = view->getDesignResolutionSize();
    // These sorted sides serve the log line alone; showsAll sorts for itself.
    const float shortSide = size.width < size.height ? size.width : size.height;
    const float longSide = size.width < size.height ? size.height : size.width;
    std::printf("print-f winSize %f, %f\n", shortSide, longSide);
    std::fflush(stdout);

    SmartRes* res = SmartRes::sharedRes();
    if (showsAll(size.width, size.height)) {
        res->setVirtualScreenWidth(kDesignWidth, false);
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, marmot::kResolutionShowAll);
    } else {
        res->setVirtualScreenWidth(kDesignWidth, true);
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, marmot::kResolutionFixedWidth);
    }
    res->setGlobalHeigthOffset(AutoLayer::shared()->getGlobalOffset());

    // Seconds per frame, so 30 frames a second.
    director->setAnimationInterval(1.0 / 30);
    director->setDepthTest(false);

    char channelId[256];
    // Bundle "my.game" with channel type 3 gives "1_my.game_3". A longer result is cut to 255
    // characters and stays terminated. Both analytics services receive this same id.
    std::snprintf(channelId, sizeof channelId, "1_%s_%d", StoreUtils::shareUtils()->getBundleId().c_str(),
                  AppChannelHooks::callChannelType());
    AnalyticsRecorder::shared()->startGameAnalytics(_getMirvoID(), channelId);
    AnalyticsCpp::init(_getMirvoAdtrakingID().c_str(), channelId);

    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    // When the flag reads false, false is written and flushed so that the key is stored; a stored
    // true is left alone.
    if (!defaults->getBoolForKey("kimbehack")) {
        defaults->setBoolForKey("kimbehack", false);
        defaults->flush();
    }

    // A double click's second click presses nothing its first did not mean.
    Singleton<UILoading>::getInstance()->watchPresses();
    director->runWithScene(UIMain::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    director->pause();
    director->stopAnimation();
    MarmotAudio::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground()
{
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    director->resume();
    director->startAnimation();
    // Depth testing is switched off again after the restart, as at launch.
    director->setDepthTest(false);
    // The pause on entering the background is unconditional, so the player's setting has to be
    // checked here.
    if (marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("musicCtrl"))
        MarmotAudio::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
    GameInfo::getInstance()->sendAppAuth();
}
