// The promotion overlay against a loopback file server: entries appear once
// their images are in the image folder, the daily limit and a UTC day change
// (scripted clock), first-run hiding, refused image names, the links handed
// to the URL opener, and a screen taken down while its images are missing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/campaign/Campaign.h"
#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/SystemUrlOpener.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "standin/StandInFileServer.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"

using namespace marmot;
using Campaign::CampaignPrivate;

namespace {

// The bundle id names the folder under "/ios/" that holds both the document and the images.
// kJsonPath is built from kKey, so kKey must stay above it, and it must match the path that
// document() serves, or the request counts would compare with a path nobody asks for.
const std::string kKey = test::LoginTestBed::kBundleId;
const std::string kJsonPath = "/ios/" + kKey + "/campaign.json";
// 2026-12-13 23:59:50 UTC.
const double kLateEvening = 1797206390.0;

// One opaque colour fills the picture and only the red channel varies, which gives images of equal
// size different bytes.
std::string png(int width, int height, uint8_t red)
{
    return test::encodePng(test::solidRGBA(width, height, red, 40, 40, 255), width, height, true);
}

// Any stat() success counts, so a folder at the path passes as well as a file.
bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The overlay menus a node holds at a z-order.
std::vector<MMMenu*> menusAt(MMNode* node, int z)
{
    std::vector<MMMenu*> menus;
    MMObject* child = nullptr;
    MMARRAY_FOREACH(node->getChildren(), child)
    {
        // Other children may share the z-order, so the cast picks out the menus. The pointers are
        // borrowed and stop being valid once the overlay removes a menu.
        auto* menu = dynamic_cast<MMMenu*>(child);
        if (menu && menu->getZOrder() == z) menus.push_back(menu);
    }
    return menus;
}

// The sprite items of a menu, in child order.
std::vector<MMMenuItemSprite*> itemsOf(MMMenu* menu)
{
    std::vector<MMMenuItemSprite*> items;
    MMObject* child = nullptr;
    MMARRAY_FOREACH(menu->getChildren(), child)
    {
        if (auto* item = dynamic_cast<MMMenuItemSprite*>(child)) items.push_back(item);
    }
    return items;
}

// A node's position is given in its parent's space, so the parent converts it. The node must
// already have a parent.
MMPoint worldOf(MMNode* node)
{
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// Serves documents and images from a loopback server and drives the overlay through one pattern:
// put a document, call campaignInit(), announce a screen with enterLayer(), settle(), then look at
// the menus. Buttons hang on the announced screen at z 998, pictures on the scene at z 999, so a
// picture outlives a change of screen while a button belongs to its own.
class CampaignOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server starts before the test bed, because its base URL goes into the configuration
        // the bed is built with.
        ASSERT_TRUE(server.start());
        // The paths the client asks for are what these tests read.
        server.record();
        bed.reset(new test::LoginTestBed(files, "http://127.0.0.1:1", "",
                                         "CampaignAddress=" + server.baseUrl() + "/ios/\n"));
        ASSERT_TRUE(bed->ok());
        // The overlay is a singleton, so one left by an earlier test would bring its record and
        // queues along.
        CampaignPrivate::destroyInstanceForTests();
        // The lambda reads the member at each call, so a test moves time by changing clock. It
        // captures this fixture, and TearDown() has to take it out again.
        CampaignPrivate::setClockForTests([this] { return clock; });
        // With launching off, a tapped link is only recorded. The record is static and outlives a
        // test, hence the clearing.
        SystemUrlOpener::setLaunchEnabled(false);
        SystemUrlOpener::clearRecordForTests();
        // The close image is shared by all keys and lies directly under "ios/", while image() puts
        // the rest in the key's own folder.
        server.put("ios/close.png", png(20, 20, 200));
        image("f1.png", png(40, 40, 10));
        image("f2.png", png(40, 40, 20));
        image("pic.png", png(100, 50, 30));
        // The screen comes last because addScreen() needs the bed's scene.
        screen = addScreen();
    }
    // The overlay goes first, while the scene and the server still exist. GoogleTest runs this
    // even after a failed assertion in SetUp(), so bed may be null here, which reset() accepts.
    void TearDown() override
    {
        CampaignPrivate::destroyInstanceForTests();
        CampaignPrivate::setClockForTests(nullptr);
        SystemUrlOpener::setLaunchEnabled(true);
        bed.reset();
        server.stop();
    }

    void image(const std::string& name, const std::string& bytes) { server.put("ios/" + kKey + "/image/" + name, bytes); }
    void document(const std::string& json) { server.put("ios/" + kKey + "/campaign.json", json); }

    // The scene keeps the layer alive after addChild(); the returned pointer is borrowed.
    MMLayer* addScreen()
    {
        MMLayer* layer = MMLayer::create();
        bed->kit().scene()->addChild(layer);
        return layer;
    }

    // Every answer handled, then one overlay tick.
    void settle()
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(bed->settle());
        bed->frame(0.05);
    }

    // Counts exact matches among the recorded paths, repeats included, so a second download of the
    // same file shows up as 2.
    size_t requests(const std::string& path) const
    {
        const std::vector<std::string> paths = server.requestedPaths();
        return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
    }

    // at() throws for an unknown kind or id, so a missing record entry fails the test instead of
    // passing for a zero.
    int count(const char* kind, const std::string& id) const
    {
        const Campaign::ValueMap& record = CampaignPrivate::getInstance()->getRecord();
        return record.at(kind).asValueMap().at(id).asInt();
    }

    // The server's initialiser reads files.root(), so files must be declared before server.
    // Members are destroyed in reverse, which keeps the folder until the server is gone.
    test::GameResourceFixture files;
    standin::StandInFileServer server{files.root() + "/served"};
    std::unique_ptr<test::LoginTestBed> bed;
    MMLayer* screen = nullptr;
    double clock = kLateEvening;
};

// Covers both forms of "layers", a map with a place for each screen name and a plain list. The
// button needs two frames; "p1" belongs to the main screen with a size to grow to, "p2" to the
// login screen with no size and a link that is not a web address.
const char* const kButtonAndPicture = R"({
  "buttons": {"b1": {"layers": {"mainlayer": "2,20,30"}, "pics": ["f1.png", "f2.png"], "showtime": "1.5",
                     "timesoneday": 3, "ishow": 1, "transadress": "https://promo.example/b1"}},
  "scenepics": {"p1": {"layers": ["mainlayer"], "pic": "pic.png", "size": "2000,2000", "timesoneday": 1,
                       "ishow": 1, "transadress": "http://promo.example/p1"},
                "p2": {"layers": {"loginlayer": ""}, "pic": "pic.png", "timesoneday": 1, "ishow": 1,
                       "transadress": "file:///etc/passwd"}}})";

TEST_F(CampaignOverlayTest, EntriesAppearOnceTheirImagesAreDownloaded)
{
    document(kButtonAndPicture);
    // Only the first request for the second frame fails. That holds the button back now and lets a
    // later attempt succeed.
    server.failNext("/ios/" + kKey + "/image/f2.png", 1, 404);
    Campaign::campaignInit(kKey.c_str());
    Campaign::enterLayer(screen, "mainlayer");  // before the document: remembered, nothing queued
    settle();

    // The picture came with its images; the button waits for its second frame.
    CampaignPrivate* overlay = CampaignPrivate::getInstance();
    EXPECT_EQ(overlay->getPendingButtons(), std::vector<std::string>{"b1"});
    EXPECT_TRUE(menusAt(screen, 998).empty());
    const std::vector<MMMenu*> pictures = menusAt(bed->kit().scene(), 999);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->getTouchPriority(), -9999999);
    std::vector<MMMenuItemSprite*> items = itemsOf(pictures[0]);
    // Item 0 is the picture and item 1 its close button. The limits are 576 x 864, so the width
    // allows 576 / 100 = 5.76 and the height 864 / 50 = 17.28; the smaller factor keeps the
    // proportions.
    ASSERT_EQ(items.size(), 2u);
    // 100 x 50 asked to grow to 2000 x 2000, held to 0.9 of 640 x 960.
    EXPECT_FLOAT_EQ(items[0]->getScale(), 5.76f);
    EXPECT_EQ(worldOf(items[0]).x, 320);
    EXPECT_EQ(worldOf(items[0]).y, 480);
    // The close button sits on the picture's top-right corner. Scaled, the picture is 576 x 288,
    // so the corner lies 288 right of the centre and 144 above it.
    EXPECT_FLOAT_EQ(worldOf(items[1]).x, 320 + 288);
    EXPECT_FLOAT_EQ(worldOf(items[1]).y, 480 + 144);
    EXPECT_EQ(count("scenepics", "p1"), 1);
    EXPECT_TRUE(exists(Campaign::getImagePath() + "/close.png"));
    EXPECT_EQ(requests("/ios/close.png"), 1u);

    // Still missing after more ticks; queued again, the frame is fetched and the button shows.
    bed->frame(0.05);
    EXPECT_TRUE(menusAt(screen, 998).empty());
    Campaign::enterLayer(screen, "mainlayer");  // same screen, same name: nothing new
    // The one request is the failed one: neither the extra tick nor the repeated announcement has
    // asked again.
    EXPECT_EQ(requests("/ios/" + kKey + "/image/f2.png"), 1u);
    MMLayer* other = addScreen();
    // A different layer under the same name counts as a new announcement, which queues the button
    // again and asks for the missing frame.
    Campaign::enterLayer(other, "mainlayer");
    settle();
    EXPECT_TRUE(overlay->getPendingButtons().empty());
    const std::vector<MMMenu*> buttons = menusAt(other, 998);
    ASSERT_EQ(buttons.size(), 1u);
    items = itemsOf(buttons[0]);
    ASSERT_EQ(items.size(), 1u);
    // Anchor 2 measures inwards from the top-right corner: 640 - 20 = 620 and 960 - 30 = 930.
    EXPECT_EQ(worldOf(items[0]).x, 620);
    EXPECT_EQ(worldOf(items[0]).y, 930);
    EXPECT_EQ(items[0]->getContentSize().width, 40);
    EXPECT_EQ(items[0]->getOpacity(), 0);
    EXPECT_EQ(count("buttons", "b1"), 1);
    EXPECT_EQ(count("scenepics", "p1"), 1) << "its one showing of the day is used";
    EXPECT_EQ(menusAt(bed->kit().scene(), 999).size(), 1u);

    // The record on disk holds every scalar as text.
    const Campaign::ValueMap saved = Campaign::valueMapFromJson(Campaign::getCampaignPath() + "/record.json");
    EXPECT_EQ(saved.at("buttons").asValueMap().at("b1").asString(), "1");
    // "p2" has not been shown, yet it has a "0": the record covers the document's entries, not
    // just those shown. That is why count() can look them up.
    EXPECT_EQ(saved.at("scenepics").asValueMap().at("p2").asString(), "0");
    EXPECT_EQ(saved.at("oldcommer").asString(), "true");

    // The button leaves after its show time.
    for (int i = 0; i < 20; i++) bed->frame(0.1);
    // Twenty frames of 0.1 s make 2 s, past the button's 1.5 s.
    EXPECT_TRUE(menusAt(other, 998).empty());
}

TEST_F(CampaignOverlayTest, DailyLimitThenAUtcDayChange)
{
    // The limit of two is shared by both screen names. The show time of 100 keeps earlier buttons
    // up, so the menus on a screen can be added up later in the test.
    document(R"({"buttons": {"b1": {"layers": {"mainlayer": "0,0,0", "shop": "3,0,0"}, "pics": ["f1.png"],
                 "showtime": 100, "timesoneday": 2, "ishow": 1, "transadress": "https://promo.example/b"}}})");
    Campaign::campaignInit(kKey.c_str());
    settle();
    MMLayer* second = addScreen();
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    Campaign::enterLayer(screen, "mainlayer");  // repeat: ignored
    settle();
    Campaign::enterLayer(screen, "shop");  // same screen, another name: queued
    settle();
    // The first announcement and "shop" each used one showing; the repeat used none.
    EXPECT_EQ(count("buttons", "b1"), 2);
    const std::vector<MMMenu*> shown = menusAt(screen, 998);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(worldOf(itemsOf(shown[0])[0]).x, 320) << "anchor 0 is the window's centre";
    EXPECT_EQ(worldOf(itemsOf(shown[1])[0]).x, 0) << "anchor 3 the bottom-left corner";
    Campaign::enterLayer(second, "mainlayer");
    settle();
    EXPECT_TRUE(menusAt(second, 998).empty()) << "two showings a day";
    EXPECT_EQ(requests(kJsonPath), 1u);

    clock += 20;  // 00:00:10 UTC, the next day
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    EXPECT_EQ(requests(kJsonPath), 2u) << "a new day asks for the document again";
    // The new day's document came back and queued the screen's entries afresh.
    EXPECT_EQ(count("buttons", "b1"), 1);
    // Two buttons from the day before are still up, and the new day's first showing makes three.
    EXPECT_EQ(menusAt(screen, 998).size(), 3u);
    Campaign::enterLayer(second, "mainlayer");
    settle();
    // This is the second and last showing of the new day, so the third screen below gets nothing.
    EXPECT_EQ(menusAt(second, 998).size(), 1u);
    MMLayer* third = addScreen();
    Campaign::enterLayer(third, "mainlayer");
    settle();
    EXPECT_TRUE(menusAt(third, 998).empty());

    // The same date a year later is another day too.
    clock += 365 * 86400.0;
    // No 29 February lies in between, so 365 days lead to 14 December 2027, again at 00:00:10. A
    // comparison of day and month alone would still find the limit used up.
    MMLayer* fourth = addScreen();
    Campaign::enterLayer(fourth, "mainlayer");
    settle();
    EXPECT_FALSE(menusAt(fourth, 998).empty());
}

TEST_F(CampaignOverlayTest, ADamagedRecordStartsTheDayAfresh)
{
    // The file has to be there before campaignInit() creates the overlay that reads it. Its save
    // time is no usable date, its count of 9 exceeds the limit of 1, and "scenepics" is text where
    // a map belongs.
    files.writeWritable("campaign/record.json",
                        R"({"oldcommer":"true","savetime":"1e300","buttons":{"b1":"9"},"scenepics":"x"})");
    document(R"({"buttons": {"b1": {"layers": {"mainlayer": "0,0,0"}, "pics": ["f1.png"], "showtime": 5,
                 "timesoneday": 1, "ishow": 1}}})");
    Campaign::campaignInit(kKey.c_str());
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    // The damage does not cost the whole record: "oldcommer" is still honoured.
    EXPECT_FALSE(CampaignPrivate::getInstance()->isFirstRun());
    EXPECT_EQ(menusAt(screen, 998).size(), 1u);
    // The stored 9 was dropped and the showing just made counted from zero; kept, it would have
    // blocked the button.
    EXPECT_EQ(count("buttons", "b1"), 1);
    EXPECT_EQ(CampaignPrivate::getInstance()->getRecord().at("scenepics").getType(), Campaign::Value::Type::MAP);
}

TEST_F(CampaignOverlayTest, FirstRunHidesNewcomerEntries)
{
    // On a first run "xinshoushow" decides together with "ishow": "all" has both set, "later" is
    // held back by its 0, and "off" appears on neither run.
    document(R"({"scenepics": {
        "all": {"layers": ["mainlayer"], "pic": "pic.png", "timesoneday": 5, "ishow": 1, "xinshoushow": 1},
        "later": {"layers": ["mainlayer"], "pic": "pic.png", "timesoneday": 5, "ishow": 1, "xinshoushow": 0},
        "off": {"layers": ["mainlayer"], "pic": "pic.png", "timesoneday": 5, "ishow": 0}}})");
    Campaign::campaignInit(kKey.c_str());
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    EXPECT_TRUE(CampaignPrivate::getInstance()->isFirstRun());
    EXPECT_EQ(CampaignPrivate::getInstance()->getShownEntries(), std::vector<std::string>{"all"});

    // The next run follows "ishow" only.
    CampaignPrivate::destroyInstanceForTests();
    // A new instance stands for a restart. The record on disk survives it and marks this run as a
    // later one.
    Campaign::campaignInit(kKey.c_str());
    Campaign::enterLayer(addScreen(), "mainlayer");
    settle();
    EXPECT_FALSE(CampaignPrivate::getInstance()->isFirstRun());
    std::vector<std::string> shown = CampaignPrivate::getInstance()->getShownEntries();
    // "all" is only at its second of five showings, and "later" now passes on its "ishow" of 1.
    EXPECT_EQ(shown, (std::vector<std::string>{"all", "later"}));
}

TEST_F(CampaignOverlayTest, ImageNamesThatLeaveTheImageFolderAreRefused)
{
    // "c_mixed" pairs a good name with a bad one to show that one refused name drops the whole
    // entry. "d_good" uses the same good image and must still appear.
    document(R"({"scenepics": {
        "a_evil": {"layers": ["mainlayer"], "pic": "../evil.png", "timesoneday": 5, "ishow": 1},
        "b_deep": {"layers": ["mainlayer"], "pic": "sub/deep.png", "timesoneday": 5, "ishow": 1}},
      "buttons": {"c_mixed": {"layers": {"mainlayer": "0,0,0"}, "pics": ["f1.png", "..\\up.png"],
                  "timesoneday": 5, "ishow": 1, "showtime": 9},
                  "d_good": {"layers": {"mainlayer": "0,0,0"}, "pics": ["f1.png"], "timesoneday": 5, "ishow": 1,
                             "showtime": 9}}})");
    // The file really exists where "../evil.png" would lead from the image folder, so a client
    // that followed the name would receive it and the checks below would notice.
    server.put("ios/" + kKey + "/evil.png", png(10, 10, 1));
    Campaign::campaignInit(kKey.c_str());
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    for (const std::string& path : server.requestedPaths()) {
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
        EXPECT_EQ(path.find("sub"), std::string::npos) << path;
    }
    EXPECT_FALSE(exists(Campaign::getCampaignPath() + "/evil.png"));
    EXPECT_EQ(CampaignPrivate::getInstance()->getShownEntries(), std::vector<std::string>{"d_good"});
    // A refused entry is dropped outright; left pending, it would wait for an image that is not
    // asked for.
    EXPECT_TRUE(CampaignPrivate::getInstance()->getPendingPictures().empty());

    // Two dots in a row are refused even inside a name, as are both kinds of slash and the empty
    // name. Single dots pass.
    for (const char* name : {"a.png", "close.png", "x..y", "..", "a/b", "a\\b", ""}) {
        const bool safe = std::string(name) == "a.png" || std::string(name) == "close.png";
        EXPECT_EQ(Campaign::isSafeImageName(name), safe) << name;
    }
}

TEST_F(CampaignOverlayTest, TappedLinksGoToTheUrlOpener)
{
    document(kButtonAndPicture);
    Campaign::campaignInit(kKey.c_str());
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    // Both must be up before the taps, since the test depends on the picture lying over the
    // button.
    ASSERT_EQ(menusAt(screen, 998).size(), 1u);
    ASSERT_EQ(menusAt(bed->kit().scene(), 999).size(), 1u);

    // The dim layer swallows taps; the button under it is not reached.
    bed->kit().tap(620, 930);
    // The scaled picture covers y from 336 to 624, so this tap falls on the dim layer alone. It
    // neither opens a link nor closes the picture.
    bed->kit().tap(320, 100);
    EXPECT_TRUE(SystemUrlOpener::openedUrls().empty());
    bed->kit().tap(320, 480);  // the picture: its link, and the picture goes
    EXPECT_EQ(SystemUrlOpener::openedUrls(), std::vector<std::string>{"http://promo.example/p1"});
    EXPECT_TRUE(menusAt(bed->kit().scene(), 999).empty());
    bed->kit().tap(620, 930);  // the button: its link, and it stays
    EXPECT_EQ(SystemUrlOpener::openedUrls().back(), "https://promo.example/b1");
    EXPECT_EQ(menusAt(screen, 998).size(), 1u);

    // A picture stays over a screen change; its link is its own, not the new screen's
    // entry at the same index. A link that is not a web address is refused.
    MMLayer* login = addScreen();
    Campaign::enterLayer(login, "loginlayer");
    settle();
    ASSERT_EQ(menusAt(bed->kit().scene(), 999).size(), 1u);
    // Back on the main screen, the current entries are those of "mainlayer" again while the
    // picture of "p2" is still up. A link looked up by index at the time of the tap would now give
    // the wrong one.
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    bed->kit().tap(320, 480);
    // openedUrls() lists what was asked for, refused links included, so the refusal has to be
    // checked separately.
    EXPECT_EQ(SystemUrlOpener::openedUrls().back(), "file:///etc/passwd");
    EXPECT_FALSE(SystemUrlOpener::isWebUrl(SystemUrlOpener::openedUrls().back()));
    EXPECT_FALSE(Campaign_openUrl("file:///etc/passwd"));
    EXPECT_TRUE(Campaign_openUrl("https://promo.example/x"));

    // The close button closes without a link.
    clock += 86400;
    // A day has passed, so the single showing of "p2" is available again. The document has nothing
    // for "other".
    Campaign::enterLayer(login, "other");
    Campaign::enterLayer(login, "loginlayer");
    settle();
    const size_t opened = SystemUrlOpener::openedUrls().size();
    // "p2" has no size and stays at 100 x 50, so its 20 x 20 close button is centred on (370, 505)
    // and reaches 10 further out. The tap at (375, 510) hits the button but not the picture.
    ASSERT_EQ(menusAt(bed->kit().scene(), 999).size(), 1u);
    // The close button's corner outside the unscaled 100 x 50 picture.
    bed->kit().tap(320 + 50 + 5, 480 + 25 + 5);
    EXPECT_TRUE(menusAt(bed->kit().scene(), 999).empty());
    EXPECT_EQ(SystemUrlOpener::openedUrls().size(), opened);
}

TEST_F(CampaignOverlayTest, AScreenTakenDownDropsItsPendingEntries)
{
    document(kButtonAndPicture);
    // One failure for each kind leaves both the button and the picture pending when the screen
    // goes.
    server.failNext("/ios/" + kKey + "/image/f2.png", 1, 404);
    server.failNext("/ios/" + kKey + "/image/pic.png", 1, 404);
    Campaign::campaignInit(kKey.c_str());
    Campaign::enterLayer(screen, "mainlayer");
    settle();
    CampaignPrivate* overlay = CampaignPrivate::getInstance();
    ASSERT_EQ(overlay->getPendingButtons().size(), 1u);
    ASSERT_EQ(overlay->getPendingPictures().size(), 1u);

    // Something else still holds the screen: taking it down counts all the same.
    screen->retain();
    screen->removeFromParentAndCleanup(true);
    // The overlay learns of the removal on its next tick, by the screen no longer being on the
    // scene; the layer itself is still alive.
    bed->frame(0.05);
    EXPECT_TRUE(overlay->getPendingButtons().empty());
    EXPECT_TRUE(overlay->getPendingPictures().empty());
    EXPECT_EQ(overlay->getCurrentLayer(), nullptr);
    EXPECT_EQ(overlay->getCurrentName(), "");
    // Only the test's own hold is left, so the overlay keeps no reference to a screen it has
    // dropped.
    EXPECT_EQ(screen->retainCount(), 1u);
    screen->release();

    // A screen announced before it is put on the scene is kept.
    MMLayer* early = MMLayer::create();
    // Nothing else holds the layer until the scene takes it, hence the extra reference.
    early->retain();
    Campaign::enterLayer(early, "mainlayer");
    bed->kit().scene()->addChild(early);
    early->release();
    settle();
    EXPECT_EQ(overlay->getCurrentLayer(), early);
    // Both scripted failures are used up, so the frames arrive and the button shows on this
    // screen.
    EXPECT_EQ(menusAt(early, 998).size(), 1u);
}

TEST_F(CampaignOverlayTest, StartUpAndTheLoginScreenReachItThroughTheirHooks)
{
    document(kButtonAndPicture);
    registerPromotionFeature();
    // The hooks are called directly below, so an unset one must end the test here.
    ASSERT_TRUE(MainSceneHooks::startPromotion);
    ASSERT_TRUE(LoginHooks::enterPromotion);
    MainSceneHooks::startPromotion(kKey);
    LoginHooks::enterPromotion(screen, "loginlayer");
    // The hooks are global and would carry over into later tests. They have done their part by
    // now; what is left runs in settle().
    MainSceneHooks::reset();
    LoginHooks::reset();
    settle();
    EXPECT_EQ(requests(kJsonPath), 1u);
    EXPECT_EQ(CampaignPrivate::getInstance()->getCurrentName(), "loginlayer");
    // Only "p2" names the login screen, so this proves the hook passed the screen name on.
    EXPECT_EQ(CampaignPrivate::getInstance()->getShownEntries(), std::vector<std::string>{"p2"});
    EXPECT_EQ(menusAt(bed->kit().scene(), 999).size(), 1u);
}

// Positions depend on the window size, so a 640 x 960 kit screen must be up before transPoint() is
// called.
TEST(CampaignPlacement, PositionAndSizeTexts)
{
    test::GameResourceFixture files;
    uikit::KitScreen kit(files);
    ASSERT_TRUE(kit.ok());
    struct Case {
        const char* text;
        float x, y;
    };
    // The first number picks the anchor: 0 centre, 1 top left, 2 top right, 3 bottom left, 4
    // bottom right. Corner offsets run inwards, while the centre adds them with their sign: 320 -
    // 20 = 300, 480 - 30 = 450. A lone offset serves both axes, so "1,7" gives 7 and 960 - 7 =
    // 953. The unknown anchor 7 acts like the bottom left.
    const Case cases[] = {{"0,0,0", 320, 480},  {"2,20,30", 620, 930}, {"1,10,20", 10, 940}, {"4,10,20", 630, 20},
                          {"3,10,20", 10, 20},   {"7,10,20", 10, 20},   {"1,7", 7, 953},      {"5", 0, 0},
                          {"0,-20,-30", 300, 450}};
    for (const Case& c : cases) {
        const MMPoint point = CampaignPrivate::transPoint(c.text);
        EXPECT_FLOAT_EQ(point.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(point.y, c.y) << c.text;
    }
    EXPECT_EQ(Campaign::SizeFromString("2000,1500").width, 2000);
    EXPECT_EQ(Campaign::SizeFromString("2000,1500").height, 1500);
    // A single number serves as the height too, whereas a second part that is no number gives 0.
    EXPECT_EQ(Campaign::SizeFromString("30").height, 30);
    EXPECT_EQ(Campaign::SizeFromString("12,x").height, 0);
}

}  // namespace
