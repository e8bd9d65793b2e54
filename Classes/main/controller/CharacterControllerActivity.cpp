// The character controller's event replies: the first, second and daily
// top-up award claims and the month card's status and daily claim.
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/object/YuekaData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMString.h"

using namespace charactercontroller;

namespace {

// Creates the card on first use and returns the same object afterwards, so the status reply and
// the daily claim both write into one record held by the player. The person must not be null; both
// callers check that first.
YuekaData* yuekaOf(Person* person)
{
    if (person->yuekaData == nullptr) person->yuekaData = new YuekaData();
    return person->yuekaData;
}

}  // namespace

// ---- Top-up award claims ----

void CharacterController::getGetFirstTopUpAwardData(marmot::MMObject* msg)
{
    Vx::Protocol::GetFirstTopUpAward reply;
    // A body that fails to parse ends the handler here, so neither the awards nor the notification
    // go out.
    if (!parseBody(msg, reply, "getGetFirstTopUpAwardData")) return;
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    // Posted after the awards are handed over, so observers run once dealWithAward has returned.
    post("UIGetFirstTopUpAward");
}

void CharacterController::getGetSecongTopUpAwardData(marmot::MMObject* msg)
{
    Vx::Protocol::GetSecondTopUpAward reply;
    if (!parseBody(msg, reply, "getGetSecongTopUpAwardData")) return;
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    post("UIGetSecondTopUpAward", marmot::MMString::create("1"));
}

void CharacterController::getGetDailyTopUpAwardData(marmot::MMObject* msg)
{
    Vx::Protocol::GetDailyTopUpAward reply;
    if (!parseBody(msg, reply, "getGetDailyTopUpAwardData")) return;
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    post("UIGetAwardDayFirst", marmot::MMString::create("1"));
}

// ---- Month card ----

void CharacterController::getMonthStatus(marmot::MMObject* msg)
{
    Vx::Protocol::MonthVipStatus reply;
    if (!parseBody(msg, reply, "getMonthStatus")) return;
    // The card hangs off the player record, so without one the whole status is dropped and nothing
    // is posted.
    Person* person = me("getMonthStatus");
    if (person == nullptr) return;
    YuekaData* card = yuekaOf(person);
    card->vipDollarNeeded = dec(reply.vipdollarneeded());
    card->vipLastDays = dec(reply.viplastdays());
    card->activated = reply.activated();
    // An absent optional amount is stored as the text "0", the same as for the remaining days
    // below.
    card->accDollar = reply.has_accdollar() ? dec(reply.accdollar()) : "0";
    card->remainingDays = reply.has_remainingdays() ? dec(reply.remainingdays()) : "0";
    card->canTakeAward = reply.cantakeaward();
    post("UIMonthVipStatus");
}

void CharacterController::getDailyMonthAward(marmot::MMObject* msg)
{
    Vx::Protocol::TakeDailyMonthVipAward reply;
    if (!parseBody(msg, reply, "getDailyMonthAward")) return;
    Person* person = me("getDailyMonthAward");
    if (person == nullptr) return;
    // The claim reply's amounts come in tenths of the status reply's: the
    // server's unit, kept as it is.
    const Vx::Protocol::MonthVipStatus& status = reply.status();
    YuekaData* card = yuekaOf(person);
    // Only the two dollar amounts are divided: 300 in the reply is stored as "30", while the day
    // counts are copied unscaled.
    card->vipDollarNeeded = dec(status.vipdollarneeded() / 10);
    card->vipLastDays = dec(status.viplastdays());
    card->activated = status.activated();
    // Absent values become empty text here, not the "0" that getMonthStatus stores, so code
    // reading these fields meets both forms.
    card->accDollar = status.has_accdollar() ? dec(status.accdollar() / 10) : "";
    card->remainingDays = status.has_remainingdays() ? dec(status.remainingdays()) : "";
    card->canTakeAward = status.cantakeaward();
    // Comes after the last card field is written, so observers read the complete new state; the
    // awards follow it, the reverse of the top-up claims.
    post("UIMonthVipStatus");
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
}
