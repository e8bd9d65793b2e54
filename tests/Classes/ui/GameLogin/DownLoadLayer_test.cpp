// The download progress screen: the bar creeps but asks for the next file
// only after a saved file was announced, the figures follow the progress,
// and the screen leaves when the update ends.
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include "Classes/ui/DownLoadLayer.h"
#include "Classes/ui/GameLogin/NumLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

using namespace marmot;
using namespace logintest;

namespace {

class DownLoadLayerTest : public LoginScreenTest {
protected:
    void progress(int bytes, int files)
    {
        MMArray* values = MMArray::create();
        values->addObject(MMString::create(std::to_string(bytes)));
        values->addObject(MMString::create(std::to_string(files)));
        values->addObject(MMString::create("50.000000"));
        MMNotificationCenter::sharedNotificationCenter()->postNotification("DownLoadProgress", values);
    }
};

TEST_F(DownLoadLayerTest, TheNextFileIsAskedForOnlyAfterASavedOne)
{
    // Start-up has loaded the common sheet with the digit pictures.
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
    DownLoadLayer* screen = DownLoadLayer::create();
    screen->initialEnvironment(3 * 1024 * 1024, 2);
    bed->kit().scene()->addChild(screen);
    ASSERT_NE(screen->getBar(), nullptr);
    // "/3.00" then the suffix; "/2" in set 2.
    EXPECT_EQ(screen->getBytesTotal()->getChildrenCount(), 6u);
    EXPECT_EQ(screen->getFilesTotal()->getChildrenCount(), 2u);

    // Long enough for any cap: the bar never fills on its own.
    for (int i = 0; i < 120; i++) bed->frame();
    EXPECT_LT(screen->getBar()->getPercentage(), 100);
    EXPECT_EQ(log->count("DownLoadNext"), 0u);

    progress(1024 * 1024, 1);
    EXPECT_EQ(screen->getFilesDone()->getChildrenCount(), 1u);
    EXPECT_EQ(screen->getBytesDone()->getChildrenCount(), 5u) << "1.00 and the suffix";
    bed->frame();
    EXPECT_EQ(screen->getBar()->getPercentage(), 100);
    EXPECT_EQ(log->count("DownLoadNext"), 0u);
    bed->frame();
    EXPECT_EQ(log->count("DownLoadNext"), 1u);
    EXPECT_LT(screen->getBar()->getPercentage(), 100);
    for (int i = 0; i < 120; i++) bed->frame();
    EXPECT_EQ(log->count("DownLoadNext"), 1u);

    screen->retain();
    MMNotificationCenter::sharedNotificationCenter()->postNotification("DownloadComplete");
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    screen->release();
}

}  // namespace
