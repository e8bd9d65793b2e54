/*
 * Loads the account's sub-accounts, lets the player add one, and reports the chosen one or a
 * log-out to the delegate. Both the first list request and a successful add end in replaceList,
 * which swaps the whole list. The page does not redraw itself: its node compares the name, list
 * and busy flag with what it last showed. Network callbacks hold a weak pointer to m_alive and
 * return early once the chooser is destroyed.
 */
#include "publisher-account/DQLogin/PnvSubNameVC.h"

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/API/DQServicePaths.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/NetWorkManager/HTTPFields.h"
#include "publisher-account/NetWorkManager/PnvNetTool.h"
#include "publisher-account/Tool/PnvMessage.h"

const char* const PnvSubNameVC::kAddTitle = "添加新小号";
const char* const PnvSubNameVC::kAddPlaceholder = "名称不能超过8个字符";
const char* const PnvSubNameVC::kInvalidName = "请输入有效字符";

PnvSubNameVC* PnvSubNameVC::create()
{
    auto* chooser = new PnvSubNameVC();
    chooser->autorelease();
    return chooser;
}

PnvSubNameVC::PnvSubNameVC() : m_alive(std::make_shared<bool>(true))
{
    m_addBtn.setTitle("添加小号");
}

PnvSubNameVC::~PnvSubNameVC()
{
    *m_alive = false;
}

void PnvSubNameVC::viewDidLoad()
{
    DQBaseVC::viewDidLoad();
    // The node reads this colour once, when it is built, so it has to be set before createView;
    // until then it is white.
    m_background = marmot::mmc4f(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1);
    m_nameL = ShareVale::sharedInstance()->userName();
    std::weak_ptr<bool> alive = m_alive;
    DQLoginAPI::getSubNameListWithUserName(
        ShareVale::sharedInstance()->userName(),
        [this, alive](const std::vector<PnvSubNameModel>& list) {
            if (alive.expired()) return;
            replaceList(list);
        },
        nullptr);
}

void PnvSubNameVC::replaceList(std::vector<PnvSubNameModel> list)
{
    m_dataSource = std::move(list);
    // Only ever hidden: nothing shows it again while the chooser lives.
    if (m_dataSource.size() == kMaxSubAccounts) m_addBtn.setHidden(true);
}

void PnvSubNameVC::tableViewDidSelectRow(size_t row)
{
    // A row past the end is ignored, and without a callback the page stays open.
    if (row >= m_dataSource.size() || !m_delegate.didSelectedPnvSubNameVCTableViewWithResponse) return;
    // Copied because the callback may lead to a new list, which would leave a reference into
    // m_dataSource dangling.
    const PnvSubNameModel model = m_dataSource[row];
    auto report = m_delegate.didSelectedPnvSubNameVCTableViewWithResponse;
    // Dismissing may drop the last other reference to the chooser, so it holds its own until the
    // callback has returned.
    retain();
    dismissViewControllerAnimated(true);
    report(model);
    release();
}

void PnvSubNameVC::addSubName()
{
    DQAlertController* alert = DQAlertController::create(kAddTitle, "");
    alert->addTextField(kAddPlaceholder);
    alert->addAction("取消", DQAlertController::kDestructive, nullptr);
    std::weak_ptr<bool> alive = m_alive;
    // The alert is captured as a plain pointer: it owns this handler, so a counted reference would
    // keep it alive for good. tapAction retains it while the handler runs.
    alert->addAction("确认", DQAlertController::kDefault, [this, alive, alert] {
        if (alive.expired()) return;
        endEditing();
        const std::string nickname = alert->textFields().front()->text();
        // The limit counts UTF-16 units, not bytes: eight Chinese characters from the basic plane
        // make 8 and pass, while five emoji of two units each make 10 and are refused.
        const int units = DQTextField::utf16Length(nickname);
        if (units >= 1 && units <= kMaxNicknameUnits) {
            addSubNameWithNickName(nickname);
        } else {
            // tapAction has already closed the dialog, so after this message the player has to
            // open it again.
            PnvMessage::showMessage(std::string(kInvalidName));
        }
    });
    presentViewController(alert, true);
}

// Sends the name as given; its length is checked in addSubName, so another caller has to check it
// first. The busy flag goes up before the request, and both callbacks lower it.
void PnvSubNameVC::addSubNameWithNickName(const std::string& nickname)
{
    m_hudShown = true;
    ShareVale* values = ShareVale::sharedInstance();
    Json::Value parameters(Json::objectValue);
    HTTPFields::setTextForField(parameters, values->userName(), "z");
    HTTPFields::setTextForField(parameters, values->gameID(), "c");
    HTTPFields::setTextForField(parameters, values->chanelid(), "e");
    HTTPFields::setTextForField(parameters, values->appID(), "f");
    HTTPFields::setTextForField(parameters, nickname, "x");
    std::weak_ptr<bool> alive = m_alive;
    PnvNetTool::sharedInstance()->POST(
        SerVerURL() + AddSubNameURL, parameters,
        [this, alive](const Json::Value& reply) {
            if (alive.expired()) return;
            m_hudShown = false;
            // A reply of another shape (an array, say) is a refusal without a message.
            if (JsonAccess::textMember(reply, "code") == "1") {
                // The reply carries the full list, not just the new record. Data that is not an
                // array gives an empty list.
                std::vector<PnvSubNameModel> list;
                const Json::Value& data = JsonAccess::member(reply, "data");
                if (data.isArray()) {
                    for (const Json::Value& record : data) list.emplace_back(record);
                }
                replaceList(std::move(list));
            } else {
                PnvMessage::showMessage("小号" + JsonAccess::textMember(reply, "msg"));
            }
        },
        [this, alive](const DQNetError&) {
            if (alive.expired()) return;
            m_hudShown = false;
        });
}

// Unlike choosing a row, this closes the page even when the delegate has no callback.
void PnvSubNameVC::loginOut()
{
    auto report = m_delegate.PnvSubNameVCLoginOut;
    retain();
    dismissViewControllerAnimated(true);
    if (report) report();
    release();
}
