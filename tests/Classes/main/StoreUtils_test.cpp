/*
 * Checks the store, update, device-id, attribution and review helpers against a fake bundle, a
 * fake config file and in-memory stores, with no URL launched and no report sent. The helpers are
 * shared singletons, so SetUp resets what an earlier test may have left and TearDown drops them
 * again before the scheduler goes. Tests drive time by calling update() on their own scheduler,
 * and they read results from message boxes, from the record of opened addresses and from the
 * attribution request count.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/main/AttributionClient.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/IOSUtils.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/PlatformStore.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/SystemUrlOpener.h"
#include "Classes/main/controller/WordController.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/support/MMNotificationCenter.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

using marmot::MMObject;
using marmot::test::GameResourceFixture;

namespace {

// Counts the posts that reach its selector, so the review test can tell at which step the answer
// is sent, not just that it was sent.
class Counter : public MMObject {
public:
    void onPingjia(MMObject*) { count++; }
    int count = 0;
};

class StoreUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.writeBundleInfo("a.b", "1.2", "7", "Game Name");
        fixture.writeResource("game.cfg", "appleid=42\nStoreAddress=https://store.test/\n");
        scheduler = new marmot::MMScheduler();
        MainScheduler::setForTests(scheduler);
        // With launching off, openedUrls() still records each address, and that record is what the
        // tests read.
        SystemUrlOpener::setLaunchEnabled(false);
        SystemUrlOpener::clearRecordForTests();
        AttributionClient::resetForTests();
        IOSUtils::shareUtils()->resetForTests();
        // The report itself is not sent in these tests.
        GameInfo::getInstance()->IdfaSent = true;
    }

    void TearDown() override
    {
        // The singletons are dropped while the scheduler still exists. MainScheduler's pointer is
        // cleared before the release, so it is not left naming a scheduler that the release may
        // destroy. The pool is popped last, which lets go of objects autoreleased during the test.
        StoreUtils::resetForTests();
        GameInfo::destroyInstanceForTests();
        AttributionClient::resetForTests();
        MainScheduler::setForTests(nullptr);
        scheduler->release();
        marmot::MMPoolManager::sharedPoolManager()->pop();
    }

    GameResourceFixture fixture;
    // Built from fixture, so it has to stay declared after it: members are initialised in
    // declaration order.
    uikit::KitScreen kit{fixture};
    marmot::MMScheduler* scheduler = nullptr;
};

std::string text(marmot::MMLabelTTF* label)
{
    // A missing label yields a text that no caption equals, so the check fails readably and does
    // not crash on a null pointer.
    return label != nullptr ? label->getString() : "<none>";
}

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

}  // namespace

TEST_F(StoreUtilsTest, BundleIdentity)
{
    StoreUtils* utils = StoreUtils::shareUtils();
    EXPECT_EQ(StoreUtils::shareUtils(), utils);
    EXPECT_EQ(utils->getBundleId(), "a.b");
    EXPECT_EQ(utils->getShortVersion(), "1.2");
    // The id joins bundle id, short version and build number with dots: "a.b", "1.2" and "7" give
    // "a.b.1.2.7".
    EXPECT_EQ(utils->getAppVersionId(), "a.b.1.2.7");
    // Read again on every call.
    fixture.writeBundleInfo("c.d", "2.0", "9");
    EXPECT_EQ(utils->getAppVersionId(), "c.d.2.0.9");
}

TEST_F(StoreUtilsTest, UpdatePrompt)
{
    StoreUtils* utils = StoreUtils::shareUtils();
    utils->auth(false, "newer", "https://example.test/update");
    ASSERT_EQ(kit.boxTexts(), std::vector<std::string>{"newer"});
    MessageBox* box = kit.boxes().back();
    EXPECT_TRUE(box->getTwoButtonMenu()->isVisible());
    EXPECT_EQ(text(box->getTitleLabel()), word("SystemTips"));
    EXPECT_EQ(text(box->getConfirmCaption()), word("gengxin"));
    EXPECT_EQ(text(box->getCancelCaption()), word("Cancel"));
    // Cancelling an optional update only takes the box down; the empty record below shows that no
    // address was opened.
    box->cancel();
    EXPECT_TRUE(kit.boxTexts().empty());
    EXPECT_TRUE(SystemUrlOpener::openedUrls().empty());

    // A second optional prompt is not shown; a forced one always is.
    utils->auth(false, "again", "https://example.test/two");
    EXPECT_TRUE(kit.boxTexts().empty());
    utils->auth(true, "must", "https://example.test/forced");
    ASSERT_EQ(kit.boxTexts(), std::vector<std::string>{"must"});
    box = kit.boxes().back();
    EXPECT_TRUE(box->getOneButtonMenu()->isVisible());
    EXPECT_FALSE(box->getTwoButtonMenu()->isVisible());
    EXPECT_EQ(text(box->getCloseCaption()), word("gengxin"));
    box->close();
    // The direct call passes a null sender and still opens the forced address, so the address
    // comes from the last shown prompt. The record therefore holds it twice: once for closing the
    // box, once for this call.
    utils->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(SystemUrlOpener::openedUrls(),
              (std::vector<std::string>{"https://example.test/forced", "https://example.test/forced"}));

    // Only web addresses reach the desktop.
    EXPECT_TRUE(SystemUrlOpener::isWebUrl("https://a.test/x?y=1"));
    EXPECT_FALSE(SystemUrlOpener::isWebUrl("file:///etc/passwd"));
    EXPECT_FALSE(SystemUrlOpener::isWebUrl("https://a.test/x y"));
    EXPECT_FALSE(SystemUrlOpener::isWebUrl("-n https://a.test"));
}

TEST_F(StoreUtilsTest, UrlEncodeOfTheDeviceReport)
{
    // A space becomes "+", while "-" and "~" stay as they are. The byte E4 is negative where char
    // is signed, so expecting exactly "%E4" also checks that it is encoded as an unsigned byte.
    EXPECT_EQ(UrlEncode("a b-c~\xE4"), "a+b-c~%E4");
    EXPECT_EQ(getUrlEncode("x/y"), "x%2Fy");
}

TEST_F(StoreUtilsTest, DeviceIdIsKeptInThreePlaces)
{
    StoreUtils* utils = StoreUtils::shareUtils();
    const std::string id = utils->getPhoneId();
    // Two 36-character halves make 72; the second half, from offset 36, is the vendor identifier.
    EXPECT_EQ(id.size(), 72u);
    EXPECT_EQ(id.substr(36), PlatformStore::vendorIdentifier());
    EXPECT_EQ(utils->getPhoneId(), id);
    // The same id must be in all three stores. The keychain entry is addressed as service/key, the
    // pasteboard by its service name and then the key, the defaults by the key alone.
    EXPECT_EQ(PlatformStore::keychain().get("com.udidservice.draumo/com.udidkey.draumo"), id);
    EXPECT_EQ(PlatformStore::pasteboard("com.udidservice.draumo").get("com.udidkey.draumo"), id);
    EXPECT_EQ(PlatformStore::systemDefaults().get("com.udidkey.draumo"), id);

    // Cleared defaults: taken from the keychain and written back.
    PlatformStore::systemDefaults().remove();
    EXPECT_EQ(utils->getPhoneId(), id);
    EXPECT_EQ(PlatformStore::systemDefaults().get("com.udidkey.draumo"), id);
    // Only the pasteboard left.
    PlatformStore::systemDefaults().remove();
    PlatformStore::keychain().remove();
    EXPECT_EQ(utils->getPhoneId(), id);
    EXPECT_EQ(PlatformStore::keychain().get("com.udidservice.draumo/com.udidkey.draumo"), id);

    // The advertising id is made once and kept.
    const std::string idfa = utils->getIDFA();
    EXPECT_EQ(idfa.size(), 36u);
    EXPECT_EQ(utils->getIDFA(), idfa);
    EXPECT_NE(idfa, PlatformStore::vendorIdentifier());
}

TEST_F(StoreUtilsTest, AttributionRetriesAfter10ThenAfter100Seconds)
{
    StoreUtils* utils = StoreUtils::shareUtils();
    utils->iAdDetails(0);
    EXPECT_EQ(AttributionClient::requestCount(), 1);
    ASSERT_TRUE(AttributionClient::answerError(0));
    // The first failure has already armed the 10 second retry; this value is the delay that the
    // failure after it will use.
    EXPECT_FLOAT_EQ(utils->nextAttributionRetry(), 100.0f);
    scheduler->update(0.0f);  // starts the timer's clock
    scheduler->update(9.9f);
    EXPECT_EQ(AttributionClient::requestCount(), 1);
    // 9.9 + 0.2 = 10.1 seconds, just past the first delay, so the second request goes out here and
    // not one step earlier.
    scheduler->update(0.2f);
    EXPECT_EQ(AttributionClient::requestCount(), 2);
    scheduler->update(50.0f);
    EXPECT_EQ(AttributionClient::requestCount(), 2);  // fires once

    ASSERT_TRUE(AttributionClient::answerError(0));
    scheduler->update(0.0f);
    scheduler->update(99.0f);
    EXPECT_EQ(AttributionClient::requestCount(), 2);
    // 99 + 1.5 = 100.5 seconds passes the longer delay. The zero step before it is needed again
    // because the second failure armed a new timer.
    scheduler->update(1.5f);
    EXPECT_EQ(AttributionClient::requestCount(), 3);

    // Another error code stops; details are kept.
    ASSERT_TRUE(AttributionClient::answerError(5));
    scheduler->update(0.0f);
    // 5000 seconds is far beyond both delays, so an unchanged count means that no retry was armed.
    // Only the explicit iAdDetails call below sends another request.
    scheduler->update(5000.0f);
    EXPECT_EQ(AttributionClient::requestCount(), 3);
    utils->iAdDetails(0);
    ASSERT_TRUE(AttributionClient::answerDetails("{campaign = spring;}"));
    EXPECT_EQ(utils->getAttribution(), "{campaign = spring;}");
}

TEST_F(StoreUtilsTest, ReviewPrompt)
{
    Counter* counter = new Counter();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        counter, callfuncO_selector(Counter::onPingjia), "pinJiaCallback", nullptr);
    IOSUtils* ios = IOSUtils::shareUtils();

    // "Later" answers at once.
    StoreUtils::shareUtils()->givePingjia();
    EXPECT_EQ(ios->shownAlertTag(), 1);
    ios->alertClickedButtonAtIndex(1, 0);
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(SystemUrlOpener::openedUrls().empty());

    // "Now": no store view here, so the answer comes and the web page opens.
    StoreUtils::shareUtils()->givePingjia();
    // Button 1 is "now" and button 0, used above, is "later"; the first argument is the tag of the
    // alert.
    ios->alertClickedButtonAtIndex(1, 1);
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(ios->lastProductId(), "42");
    ASSERT_EQ(SystemUrlOpener::openedUrls().size(), 1u);
    // The address starts with StoreAddress and carries appleid as its id, both read from the
    // game.cfg written in SetUp. StoreAddress ends in a slash, so the path is appended without
    // one.
    EXPECT_EQ(SystemUrlOpener::openedUrls()[0],
              "https://store.test/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=42"
              "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8");

    // A store view that loads answers when the player closes it.
    ios->setStoreLoadSucceeds(true);
    StoreUtils::shareUtils()->givePingjia();
    ios->alertClickedButtonAtIndex(1, 1);
    // Still 2: with a store view that loads, the answer waits for
    // productViewControllerDidFinish().
    EXPECT_EQ(counter->count, 2);
    EXPECT_TRUE(ios->isStoreViewShown());
    ios->productViewControllerDidFinish();
    EXPECT_EQ(counter->count, 3);

    // The observer is removed while the counter is still alive, so no later post can be sent to a
    // released target.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(counter);
    counter->release();
}

TEST_F(StoreUtilsTest, Base64OfTheAttributionText)
{
    EXPECT_EQ(IOSUtils::encodeBase64String(""), "");
    // Padding fills the last group of four: one leftover byte gives "==", two give "=", and a
    // multiple of three gives none.
    EXPECT_EQ(IOSUtils::encodeBase64String("f"), "Zg==");
    EXPECT_EQ(IOSUtils::encodeBase64String("fo"), "Zm8=");
    EXPECT_EQ(IOSUtils::encodeBase64String("foo"), "Zm9v");
    EXPECT_EQ(IOSUtils::encodeBase64String("foobar"), "Zm9vYmFy");
}
