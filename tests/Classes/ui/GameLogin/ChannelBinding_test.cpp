// The channel binding layer against the stand-in app service: the warning,
// the check with "cavlo", "sdkuuid" and "VEdor", and the answers 0 (register
// in binding mode), 1 (bound) and 2 (the failure is shown, nothing marked).
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include <json/json.h>

#include "Classes/main/channel/FakeChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/ui/GameLogin/ChannelBingLayer.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/support/MMNotificationCenter.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"

using namespace marmot;
using namespace logintest;

namespace {

// open() puts the layer up with its warning, and confirmWarning() closes that warning and waits
// for the service's answer. Answers are scripted before the warning is closed, because closing it
// is what sends the check.
class ChannelBindingTest : public LoginScreenTest {
protected:
    // The stored id and the two channel flags are set before the manager's init() and the layer's
    // creation, so that both start from a player signed in through a channel. The id "12_abc"
    // comes back later as "usernameOld" in the check.
    ChannelBingLayer* open()
    {
        defaults()->setStringForKey("sdkuuid", "12_abc");
        info()->IsChannelLogin = true;
        info()->OfferChannelBind = true;
        GameChannelManager::getInstance()->init();
        ChannelBingLayer* layer = ChannelBingLayer::create();
        bed->kit().scene()->addChild(layer, 99999);
        return layer;
    }
    // Answers the warning (its one button) and lets the check come back.
    void confirmWarning()
    {
        // A failed ASSERT returns from this helper only, and the calling test goes on after it.
        ASSERT_NE(lastBox(), nullptr);
        lastBox()->close();
        ASSERT_TRUE(bed->settle());
    }
    // Looks through the layer's direct children only and returns null when no registration layer
    // is among them. The list itself may be null, so the loop tests it before asking for its
    // count.
    LoginRegistLayer* registrationIn(ChannelBingLayer* layer)
    {
        MMArray* children = layer->getChildren();
        for (unsigned int i = 0; children && i < children->count(); i++) {
            if (auto* regist = dynamic_cast<LoginRegistLayer*>(children->objectAtIndex(i))) return regist;
        }
        return nullptr;
    }
};

TEST_F(ChannelBindingTest, NotBoundOpensRegistrationInBindingMode)
{
    service.script("isBind", {standin::StandInAppService::resText(R"(["false"])")});
    ChannelBingLayer* layer = open();
    ASSERT_EQ(boxes(), std::vector<std::string>{ChannelBingLayer::kWarning});
    // "UI_LOGIN_OPT_OK" while the warning is open shows no second box.
    MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_LOGIN_OPT_OK");
    EXPECT_EQ(boxes().size(), 1u);
    confirmWarning();
    const standin::StandInAppService::Call check = service.calls().back();
    EXPECT_EQ(check.urlType, "isBind");
    Json::Value content;
    Json::Reader().parse(check.content, content);
    EXPECT_EQ(content["platformOld"].asString(), "cavlo");
    EXPECT_EQ(content["usernameOld"].asString(), "12_abc");
    EXPECT_EQ(content["platform"].asString(), "VEdor");

    LoginRegistLayer* regist = registrationIn(layer);
    ASSERT_NE(regist, nullptr);
    // Mode 2 is the binding form; the login screen opens the same layer in mode 0 to register and
    // in mode 1 to turn a guest into an account.
    EXPECT_EQ(regist->getMode(), 2);
    // The binding succeeds: the layer closes on the sign-in offer.
    service.script("bindPlatform", {standin::StandInAppService::resText(R"(["okl"])")});
    regist->getBox(250)->setText("bound1");
    regist->getBox(251)->setText("abc123");
    regist->getBox(252)->setText("abc123");
    // Success takes the layer off the scene, which may hold the last reference. The extra retain
    // keeps the object alive so that getParent() can be read afterwards.
    layer->retain();
    regist->onOk();
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(defaults()->getStringForKey("channelBing"), "true");
    EXPECT_EQ(layer->getParent(), nullptr);
    layer->release();
    EXPECT_EQ(log->count("uiQuit"), 0u) << "the channel sign-out after binding keeps the player";
}

TEST_F(ChannelBindingTest, BoundClosesTheLayerAndSignsOutOfTheChannelOnly)
{
    service.script("isBind", {standin::StandInAppService::resText(R"(["true"])")});
    ChannelBingLayer* layer = open();
    // Closing the warning already brings the answer that removes the layer, so the retain has to
    // come before confirmWarning().
    layer->retain();
    confirmWarning();
    EXPECT_EQ(layer->getParent(), nullptr);
    layer->release();
    EXPECT_EQ(defaults()->getStringForKey("channelBing"), "true");
    EXPECT_FALSE(info()->IsChannelLogin);
    EXPECT_EQ(toast(), "该账号已绑定");
    EXPECT_EQ(log->count("UI_LOGIN_SHOW_LOGIN"), 1u);
    EXPECT_EQ(FakeChannelService::shared()->logoutCount(), 1);
    // Settling once more gives a late "uiQuit" time to arrive before the count is read.
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(log->count("uiQuit"), 0u);
}

TEST_F(ChannelBindingTest, AFailedCheckIsShownMarksNothingAndCanBeRepeated)
{
    // The answers are used up in order, one for each confirmed warning: the HTTP 500 gives a fixed
    // failure text, "err" shows the text that came with it, and "true" marks the account as bound.
    service.script("isBind", {standin::StandInAppService::status(500), standin::StandInAppService::resText(R"(["err","维护中"])"),
                              standin::StandInAppService::resText(R"(["true"])")});
    ChannelBingLayer* layer = open();
    confirmWarning();
    EXPECT_EQ(boxes(), std::vector<std::string>{"绑定请求失败"});
    EXPECT_EQ(defaults()->getStringForKey("channelBing"), "");
    EXPECT_TRUE(info()->IsChannelLogin);
    EXPECT_EQ(layer->getParent(), bed->kit().scene());
    EXPECT_EQ(FakeChannelService::shared()->logoutCount(), 0);

    // Its button brings the warning back, and with it a new check.
    lastBox()->close();
    ASSERT_EQ(boxes(), std::vector<std::string>{ChannelBingLayer::kWarning});
    confirmWarning();
    EXPECT_EQ(boxes(), std::vector<std::string>{"维护中"});
    lastBox()->close();
    confirmWarning();
    EXPECT_EQ(defaults()->getStringForKey("channelBing"), "true");
    EXPECT_EQ(service.urlTypes(), (std::vector<std::string>{"isBind", "isBind", "isBind"}));
}

TEST_F(ChannelBindingTest, TheLayerTakesEveryTouchBelowTheBoxes)
{
    ChannelBingLayer* layer = open();
    EXPECT_EQ(layer->getTouchPriority(), ChannelBingLayer::kTouchPriority);
    EXPECT_TRUE(layer->isTouchEnabled());
    // Both arguments are null, so the layer has to claim the touch without looking at where it
    // fell.
    EXPECT_TRUE(layer->mmTouchBegan(nullptr, nullptr));
}

}  // namespace
