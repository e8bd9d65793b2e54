/*
 * Turns notifications into popups on the tip stack. Handlers connected in onEnter and dropped in
 * onExit lead to showPopup, which looks up the builder registered for the kind, positions what it
 * returns and passes it to TipManager. The builder table is shared by the whole process, so
 * builders must be registered before the first request, while the layer itself holds no popup
 * state. Drawing also keeps the screen veils when no main layer above does so.
 */
#include "Classes/ui/uiMain/AllInfoLayer.h"

#include <map>

#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/ScreenVeils.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

std::map<AllInfoLayer::Popup, AllInfoLayer::PopupBuilder>& builders()
{
    // A local static is built on first use, so a registration made during another file's static
    // initialisation finds a ready table.
    static std::map<AllInfoLayer::Popup, AllInfoLayer::PopupBuilder> table;
    return table;
}

const char* popupName(AllInfoLayer::Popup kind)
{
    switch (kind) {
    case AllInfoLayer::Popup::Horse: return "HorseInfo";
    case AllInfoLayer::Popup::Item: return "ItemInfo";
    case AllInfoLayer::Popup::Equipe: return "EquipInfoPanel";
    case AllInfoLayer::Popup::Magic: return "MagicInfoPanel";
    case AllInfoLayer::Popup::Recharge: return "RechargeInfo";
    case AllInfoLayer::Popup::ChangeName: return "BaseInfoChangeName";
    }
    // Reached only for a value outside the enumerators; the log line then prints an empty name.
    return "";
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

}  // namespace

void AllInfoLayer::registerPopup(Popup kind, PopupBuilder builder)
{
    // A second registration for a kind replaces the first.
    builders()[kind] = std::move(builder);
}

bool AllInfoLayer::hasPopup(Popup kind)
{
    auto found = builders().find(kind);
    // An empty function stored for a kind counts as not registered, the same test showPopup makes
    // before calling it.
    return found != builders().end() && found->second;
}

void AllInfoLayer::clearPopups()
{
    builders().clear();
}

marmot::MMNode* AllInfoLayer::loadPopupLayout(const std::string& layout, marmot::extension::MMNodeLoader* loader,
                                              marmot::MMObject* owner)
{
    return UIHelper::getCCBLayer("mmb/", layout, loader, owner, "CommonInfo", CommonInfoLoader::loader());
}

AllInfoLayer::~AllInfoLayer()
{
    marmot::MMLog("AllInfoLayer进入析构函数");
}

AllInfoLayer* AllInfoLayer::create()
{
    auto* layer = new AllInfoLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AllInfoLayer::init()
{
    return marmot::MMLayer::init();
}

void AllInfoLayer::onEnter()
{
    CommonLayer::onEnter();
    centre()->addObserver(this, callfuncO_selector(AllInfoLayer::showHorseTemplateInfo), "UIShowTemplateHorseInfo",
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(AllInfoLayer::showItemTemplateInfo), "UIShowTemplateItemInfo",
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(AllInfoLayer::showEquipeTemplateInfo),
                          "UIShowTemplateEquipeInfo", nullptr);
    centre()->addObserver(this, callfuncO_selector(AllInfoLayer::showMagicTemplateInfo), "UIShowTemplateMagicInfo",
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(AllInfoLayer::showOnlyRechargeInActivity),
                          "UIShowRechargeInActivity", nullptr);
    centre()->addObserver(this, callfuncO_selector(AllInfoLayer::changeNameNotice), "UIShowChangeNameInfo",
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(AllInfoLayer::showShareOneItem), "UIShowShareOneItemInfo",
                          nullptr);
}

void AllInfoLayer::onExit()
{
    centre()->removeAllObservers(this);
    CommonLayer::onExit();
}

void AllInfoLayer::visit()
{
    // Under the main layer its own pass has already kept the scene's veils
    // this frame; alone (the loading scene, tests) this layer keeps them.
    marmot::MMNode* root = this;
    bool underMain = false;
    while (root->getParent() != nullptr) {
        root = root->getParent();
        // Once a UIMain is found the flag stays set, while the walk goes on to the topmost node,
        // which keepTopmost needs.
        underMain = underMain || dynamic_cast<UIMain*>(root) != nullptr;
    }
    // Runs before the children are drawn, so the veils are settled for this same frame. A hidden
    // layer leaves them alone, and with no parent at all root is this layer itself.
    if (isVisible() && !underMain) ScreenVeils::keepTopmost(root);
    CommonLayer::visit();
}

void AllInfoLayer::showHorseTemplateInfo(marmot::MMObject* object)
{
    showTemplate(Popup::Horse, object);
}

void AllInfoLayer::showItemTemplateInfo(marmot::MMObject* object)
{
    showTemplate(Popup::Item, object);
}

void AllInfoLayer::showEquipeTemplateInfo(marmot::MMObject* object)
{
    showTemplate(Popup::Equipe, object);
}

void AllInfoLayer::showMagicTemplateInfo(marmot::MMObject* object)
{
    showTemplate(Popup::Magic, object);
}

void AllInfoLayer::showOnlyRechargeInActivity(marmot::MMObject* object)
{
    // The flag makes HelpPage::showPanel remove this popup, by its tag, when a panel switch is
    // requested.
    GameInfo::getInstance()->setRechargeOpen(true);
    showPopup(Popup::Recharge, "");
}

void AllInfoLayer::showChangeNameInfo()
{
    showPopup(Popup::ChangeName, "");
}

void AllInfoLayer::changeNameNotice(marmot::MMObject* object)
{
    showChangeNameInfo();
}

void AllInfoLayer::showShareOneItem(marmot::MMObject* object) {}

void AllInfoLayer::showTemplate(Popup kind, marmot::MMObject* object)
{
    // The id must come as an MMString; a null or another type gives null here and the request is
    // dropped.
    auto* id = dynamic_cast<marmot::MMString*>(object);
    if (id == nullptr) return;
    showPopup(kind, id->getString());
}

void AllInfoLayer::showPopup(Popup kind, const std::string& templateId)
{
    auto found = builders().find(kind);
    if (found == builders().end() || !found->second) {
        marmot::MMLog("AllInfoLayer: no popup %s is registered", popupName(kind));
        return;
    }
    TipLayer* popup = found->second(templateId);
    // A builder may decline by returning null, and nothing is stacked.
    if (popup == nullptr) return;
    switch (kind) {
    case Popup::Horse:
    case Popup::Item:
    case Popup::Equipe: popup->setPosition(SmartRes::sharedRes()->getCenter()); break;
    // Only the top-up popup gets a tag, then shares the fixed position (320, 480) with the magic
    // and rename popups; the other kinds take the centre SmartRes reports.
    case Popup::Recharge: popup->setTag(kRechargeTag); [[fallthrough]];
    case Popup::Magic:
    case Popup::ChangeName: popup->setPosition(marmot::MMPoint(320, 480)); break;
    }
    Singleton<TipManager>::getInstance()->addTip(popup);
}
