// The account popups: the input checks in their order, the sign-in answer,
// the registration answers (new, guest turned, binding) and their errors.
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include <json/json.h>

#include "Classes/ui/GameLogin/LoginAccountLayer.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"

using namespace marmot;
using namespace logintest;

namespace {

// accountInputError returns the key of the message to show, and an empty key means the input
// passed. Each row with several faults fixes the order: with "a", "" and "x" the password is empty
// and the confirmation differs, yet PasswordNoEmpty wins.
TEST(AccountInput, TheFirstFailingCheckIsShown)
{
    struct Case {
        const char* account;
        const char* password;
        const char* confirmation;  // null: the sign-in's checks
        const char* key;
    };
    // Empty fields are reported before blanks or a mismatch. "b c" typed twice matches but still
    // fails on its blank, and "Abc" against "abc" shows that the comparison is case-sensitive.
    const Case cases[] = {
        {"", "", nullptr, "AccountNoEmpty"},
        {"a", "", nullptr, "PasswordNoEmpty"},
        {"a b", "pw", nullptr, "AccountNoBlank"},
        {"ab", "p w", nullptr, "PasswordNoBlank"},
        {"ab", "pw", nullptr, ""},
        {"a", "", "x", "PasswordNoEmpty"},
        {"a", "b", "", "MustNoEmptyP"},
        {"a", "b c", "b c", "PasswordNoBlank"},
        {"a", "Abc", "abc", "PasswordNoSameC"},
        {"a", "abc", "abc", ""},
    };
    for (const Case& c : cases) {
        const std::string confirmation = c.confirmation ? c.confirmation : "";
        // The pointer, not the text, selects the checks. A null confirmation skips the repeat
        // checks, while a pointer to an empty string gives MustNoEmptyP.
        EXPECT_EQ(accountInputError(c.account, c.password, c.confirmation ? &confirmation : nullptr), c.key)
            << c.account << "/" << c.password;
    }
}

// Adds nothing to LoginScreenTest; it only gives these tests their own suite name.
class AccountLayersTest : public LoginScreenTest {};

TEST_F(AccountLayersTest, SignInStoresTheAccountOnlyOnAGoodAnswer)
{
    // The name has to be stored before the layer is loaded, because the account box is expected to
    // show it right after loading.
    defaults()->setStringForKey("username", "kept");
    auto* layer = load<LoginAccountLayer>("LoginAccountLayer", LoginAccountLayerLoader::loader(), true);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getAccountBox(), nullptr);
    EXPECT_STREQ(layer->getAccountBox()->getText(), "kept");
    EXPECT_EQ(layer->getAccountBox()->getMaxLength(), 20);
    EXPECT_EQ(layer->getInfo()->getBtnByType(CommonInfo_BtnMiddle)->isVisible(), false) << "no guest account";
    EXPECT_EQ(layer->getTouchPriority(), -2048);
    EXPECT_EQ(layer->getPasswordBox()->getTouchPriority(), -2049);

    // The refusal is expected without bed->settle(), so the empty account must be caught inside
    // onLogin() itself. No login answer has been scripted yet.
    layer->getAccountBox()->setText("");
    layer->onLogin();
    EXPECT_EQ(toast(), word("AccountNoEmpty"));

    // One answer is used per onLogin(), in this order: "2" gives AccountOrPasswordW, "9" gives
    // LoginFailureR, and the 32-character token signs in.
    service.script("login", {standin::StandInAppService::resText("2"), standin::StandInAppService::resText("9"),
                             standin::StandInAppService::resText("0123456789abcdef0123456789abcdef")});
    layer->getAccountBox()->setText("hero01");
    layer->getPasswordBox()->setText("pw1234");
    layer->onLogin();
    EXPECT_TRUE(bed->kit().loadingShown());
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(toast(), word("AccountOrPasswordW"));
    EXPECT_FALSE(bed->kit().loadingShown());
    layer->onLogin();
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(toast(), word("LoginFailureR"));
    // The box has held hero01 through both refusals, so finding "kept" here shows that typed text
    // is not stored before a good answer.
    EXPECT_EQ(defaults()->getStringForKey("username"), "kept");
    EXPECT_EQ(layer->getParent(), bed->kit().scene()) << "the layer stays open";

    // A successful sign-in detaches the layer from the scene. The extra reference keeps it alive
    // for the getParent() check below and is given back by release() at the end.
    layer->retain();
    layer->onLogin();
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(toast(), word("LoginSuccess"));
    EXPECT_EQ(defaults()->getStringForKey("username"), "hero01");
    EXPECT_EQ(defaults()->getStringForKey("password"), "pw1234");
    EXPECT_TRUE(info()->getLogined());
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(log->count("UI_LOGIN_OPT_OK"), 1u);
    layer->release();
}

TEST_F(AccountLayersTest, AStoredGuestCanBeTurnedIntoARegisteredAccount)
{
    // The guest pair must be in the defaults before loading, as the middle button's visibility is
    // checked straight afterwards.
    defaults()->setStringForKey("GuestA", "guest7");
    defaults()->setStringForKey("GuestP", "pw7");
    auto* layer = load<LoginAccountLayer>("LoginAccountLayer", LoginAccountLayerLoader::loader(), true);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getInfo()->getBtnByType(CommonInfo_BtnMiddle)->isVisible());
    layer->onBind();
    EXPECT_EQ(log->count("UI_LOGIN_SHOW_REGIST"), 1u);
    EXPECT_NE(log->entries().back().object, nullptr) << "with the layer as object: the guest mode";

    auto* regist = load<LoginRegistLayer>("LoginRegistLayer", LoginRegistLayerLoader::loader(), true);
    ASSERT_NE(regist, nullptr);
    // In mode 1 the register request also carries the stored guest, joined by a comma in oklStr:
    // guest7 and pw7 become "guest7,pw7".
    regist->setMode(1);
    service.script("register", {standin::StandInAppService::resText("okn"), standin::StandInAppService::resText("okl")});
    regist->getBox(250)->setText("newhero");
    regist->getBox(251)->setText("abc123");
    regist->getBox(252)->setText("abc123");
    regist->onOk();
    ASSERT_TRUE(bed->settle());
    Json::Value content;
    Json::Reader().parse(service.calls().back().content, content);
    EXPECT_EQ(content["oklStr"].asString(), "guest7,pw7");
    EXPECT_EQ(toast(), word("CombineFailure"));
    EXPECT_EQ(defaults()->getStringForKey("GuestA"), "guest7") << "okn clears only the guest password";
    EXPECT_EQ(defaults()->getStringForKey("GuestP"), "");

    // The okn answer emptied the guest password, so it is put back to give the second attempt a
    // full pair. The boxes keep their text.
    defaults()->setStringForKey("GuestP", "pw7");
    regist->retain();
    regist->onOk();
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(toast(), word("CCombineS"));
    EXPECT_EQ(defaults()->getStringForKey("GuestA"), "");
    EXPECT_EQ(defaults()->getStringForKey("GuestP"), "");
    EXPECT_EQ(defaults()->getStringForKey("username"), "newhero");
    EXPECT_EQ(regist->getParent(), nullptr);
    EXPECT_EQ(log->count("UI_LOGIN_SHOW_LOGIN"), 1u);
    regist->release();
}

TEST_F(AccountLayersTest, RegistrationErrorsKeepTheLayerAndABindingMarksTheChannelBound)
{
    auto* regist = load<LoginRegistLayer>("LoginRegistLayer", LoginRegistLayerLoader::loader(), true);
    ASSERT_NE(regist, nullptr);
    EXPECT_EQ(regist->getTouchPriority(), -2038);
    EXPECT_EQ(regist->getBox(252)->getTouchPriority(), -2039);
    // The boxes must follow when the layer's priority changes, staying one below it: -2038 gives
    // -2039, and -2158 gives -2159.
    regist->setTipLayerTouchPriority(-2158);
    EXPECT_EQ(regist->getBox(250)->getTouchPriority(), -2159);

    struct Case {
        const char* answer;
        const char* toast;
    };
    const Case cases[] = {{"1", "AccountTypeW"}, {"2", "PasswordTypeW"}, {"3", "AccountAlreadyExist"}, {"9", "RegisterF"}};
    std::vector<standin::StandInAppService::Answer> answers;
    // Answers are queued in the order of cases, so the loop below must send exactly one request
    // per row to keep each answer with its toast.
    for (const Case& c : cases) answers.push_back(standin::StandInAppService::resText(c.answer));
    service.script("register", answers);
    regist->getBox(250)->setText("taken");
    regist->getBox(251)->setText("abc123");
    regist->getBox(252)->setText("abc123");
    for (const Case& c : cases) {
        regist->onOk();
        ASSERT_TRUE(bed->settle());
        EXPECT_EQ(toast(), word(c.toast)) << c.answer;
        EXPECT_EQ(regist->getParent(), bed->kit().scene());
    }

    // Binding mode with the offer set: bound, the channel sign-in off, signed out.
    info()->OfferChannelBind = true;
    // Set to true first so that the false expected at the end proves the binding cleared it.
    info()->IsChannelLogin = true;
    regist->setMode(2);
    regist->setChannelUid("12_abc");
    regist->setChannelPlatform("cavlo");
    // The binding's answer is a JSON array holding okl, unlike the bare okl of a registration. The
    // boxes still hold "taken" and its password from the loop.
    service.script("bindPlatform", {standin::StandInAppService::resText(R"(["okl"])")});
    regist->onOk();
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(service.urlTypes().back(), "bindPlatform");
    EXPECT_EQ(defaults()->getStringForKey("channelBing"), "true");
    EXPECT_FALSE(info()->IsChannelLogin);
    // The count covers the whole test, so the four refusals and the binding together may post this
    // only once.
    EXPECT_EQ(log->count("UI_LOGIN_SHOW_LOGIN"), 1u);
}

}  // namespace
