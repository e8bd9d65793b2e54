// The login notices: the request to the app service, the list filled in
// order with one line each, kept as one list object across answers, and
// emptied (still announced) by an answer that cannot be read; the request
// goes once its answer is handled.
#include <gtest/gtest.h>

#include <memory>

#include <json/json.h>

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Announce.h"
#include "Classes/ui/tips/announcements/AnnounceHttp.h"
#include "marmot/cocoa/MMArray.h"
#include "standin/StandInAppService.h"
#include "tests/support/DestructionWatch.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"

using namespace marmot;
using standin::StandInAppService;

namespace {

// Flattens each notice to subject, text and panel, as in "A:第一条:-1", so that one comparison covers
// order and content. A notice with other than exactly one line shows "?" as its text. A missing
// list and an empty one both give an empty result.
std::vector<std::string> titles()
{
    std::vector<std::string> out;
    MMArray* list = PersonManager::shareManager()->getAnnounceOfLoginData();
    for (unsigned int i = 0; list && i < list->count(); i++) {
        auto* notice = dynamic_cast<Announce*>(list->objectAtIndex(i));
        out.push_back(notice->subject + ":" + (notice->contentList.size() == 1 ? notice->contentList[0] : "?") + ":" +
                      std::to_string(notice->gotoPanel));
    }
    return out;
}

TEST(AnnounceHttp, NoticesArriveInOrderAndReplaceTheList)
{
    // One service answers four requests in a row, each with the next scripted reply: two notices,
    // an empty list, a text that cannot be parsed and a status 500. The notification counts below
    // add up over all four, so the order of the steps matters.
    standin::StandInAppService service{{"Kq7mVex", "Rb3sLw9Z", "com.vedor.morvane", "op", "us"}};
    ASSERT_TRUE(service.start());
    service.record();
    test::GameResourceFixture files;
    test::LoginTestBed bed(files, service.baseUrl(), "", "Channel=vedor\nChannelCode=\n");
    ASSERT_TRUE(bed.ok());
    test::NotificationLog log({"UIAnnouceOfLogin", "AppIDComplete"});
    service.script("notice", {standin::StandInAppService::resText(R"([{"n_title":"A","n_content":"第一条"},)"
                                                         R"({"n_title":"B","n_content":"第二条\n两行"}])"),
                              standin::StandInAppService::resText("[]"), standin::StandInAppService::reply("crytoerror"),
                              standin::StandInAppService::status(500)});
    service.script("client", {standin::StandInAppService::resText("")});

    test::DestructionWatch gone;
    // Nothing here deletes the request: it has to end itself after its answer, and the watch, set
    // before sending, records whether it did.
    auto* request = new AnnounceHttp();
    gone.watch(request);
    request->sendAnnounceCmd();
    // Sending only starts the transfer. The list, the log and the recorded calls may be read only
    // after this wait.
    ASSERT_TRUE(bed.settle());
    EXPECT_TRUE(gone.destroyed(request)) << "nothing keeps the request once its answer is handled";
    EXPECT_EQ(titles(), (std::vector<std::string>{"A:第一条:-1", "B:第二条\n两行:-1"}));
    EXPECT_EQ(log.count("UIAnnouceOfLogin"), 1u);
    EXPECT_EQ(log.count("AppIDComplete"), 1u) << "the application-id report goes with it";
    const standin::StandInAppService::Call call = service.calls()[0];
    EXPECT_EQ(call.urlType, "notice");
    EXPECT_EQ(call.group, "open");
    EXPECT_EQ(call.tail, "com.vedor.morvane");
    Json::Value content;
    Json::Reader().parse(call.content, content);
    EXPECT_EQ(content["channel"].asString(), "vedor");
    // The settings given to the test bed hold "ChannelCode=" with nothing after it, so the key is
    // missing from the request instead of being sent empty.
    EXPECT_FALSE(content.isMember("channelCode")) << "an empty code is left out";
    EXPECT_EQ(content["version"].asString(), "com.vedor.morvane.1.0.0.1");

    // The pointer is kept from before the second answer. Since titles() cannot tell an emptied
    // list from a missing one, only comparing pointers shows that the same object was emptied, and
    // code holding the list still sees the current one.
    MMArray* list = PersonManager::shareManager()->getAnnounceOfLoginData();
    (new AnnounceHttp())->sendAnnounceCmd();
    ASSERT_TRUE(bed.settle());
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(PersonManager::shareManager()->getAnnounceOfLoginData(), list) << "the same list object";

    (new AnnounceHttp())->sendAnnounceCmd();
    ASSERT_TRUE(bed.settle());
    EXPECT_EQ(log.count("UIAnnouceOfLogin"), 3u) << "an unreadable answer still announces";

    (new AnnounceHttp())->sendAnnounceCmd();
    ASSERT_TRUE(bed.settle());
    // The count stays at the three from the answers before. An answer that arrived but made no
    // sense is announced, while a transfer that failed is not.
    EXPECT_EQ(log.count("UIAnnouceOfLogin"), 3u) << "a failed transfer announces nothing";
    service.stop();
}

}  // namespace
