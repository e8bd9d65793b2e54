// The panel host's global popups: award reminders, reveals, information,
// collection-book pages, results, the gift preview and the top-up popup.

#include "Classes/ui/uiMain/HelpPage.h"

#include <map>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"

using marmot::MMObject;

namespace {

// Indexed by the numeric value of Popup, so the order must follow the enum: Recharge is 11 and
// picks "RechargeInfo". A new kind needs its name at the same position, or the log names the wrong
// popup or reads past the end.
const char* kPopupNames[] = {
    "SendMailPanel", "CardInfo", "CardHorseInfo", "ShilianchouActionInfo", "AwardInfoAll", "AwardInfoOne",
    "TaskAttackInfo", "NPCInfo", "PlayerInfo", "TuJian pages", "PKMELian", "RechargeInfo", "LvUpAwardPanel",
    "NewFunPanel",
};

// A static inside a function is built on first use, so a feature can register a builder from its
// own static initialiser without depending on the order in which source files are initialised.
std::map<HelpPage::Popup, HelpPage::PopupBuilder>& popupBuilders()
{
    static std::map<HelpPage::Popup, HelpPage::PopupBuilder> builders;
    return builders;
}

HelpPage::EffectPlayer& effectPlayer()
{
    static HelpPage::EffectPlayer player;
    return player;
}

std::function<void()>& dimmingRemover()
{
    static std::function<void()> remover;
    return remover;
}

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

marmot::MMPoint windowMiddle()
{
    const marmot::MMSize size = marmot::MMDirector::sharedDirector()->getWinSize();
    return marmot::MMPoint(size.width / 2, size.height / 2);
}

// A non-empty array of the notification, or null.
marmot::MMArray* nonEmptyArray(MMObject* object)
{
    // The cast gives null for a null object as well as for one of another type, so callers need
    // one test for these and for an empty array.
    auto* array = dynamic_cast<marmot::MMArray*>(object);
    return array != nullptr && array->count() > 0 ? array : nullptr;
}

}  // namespace

// Registering a kind again replaces its builder. An empty function leaves an entry in the map,
// which is why the lookups test the function as well as the entry.
void HelpPage::setPopupBuilder(Popup kind, PopupBuilder build)
{
    popupBuilders()[kind] = std::move(build);
}

bool HelpPage::hasPopupBuilder(Popup kind)
{
    auto it = popupBuilders().find(kind);
    return it != popupBuilders().end() && it->second;
}

// Both are needed together: the player dims the screen, and the remover is what onArmatureOver
// calls to lift it again.
bool HelpPage::hasRevealEffects()
{
    return effectPlayer() && dimmingRemover();
}

void HelpPage::setRevealEffectPlayer(EffectPlayer play)
{
    effectPlayer() = std::move(play);
}

void HelpPage::setRevealDimmingRemover(std::function<void()> remove)
{
    dimmingRemover() = std::move(remove);
}

// Panel builders are cleared one type at a time through their setter, for types -1 to 40. A type
// outside that range would survive, so widen the loop when adding one.
void HelpPage::clearRegistrationsForTests()
{
    for (int type = -1; type <= 40; ++type) setPanelBuilder(type, nullptr);
    popupBuilders().clear();
    effectPlayer() = nullptr;
    dimmingRemover() = nullptr;
}

// Gives null both when no builder is registered, which is logged, and when the builder itself
// declines. Callers must therefore test the result or pass it to addTip, which accepts null.
marmot::MMNode* HelpPage::buildPopup(Popup kind, MMObject* data, int arg)
{
    auto it = popupBuilders().find(kind);
    if (it == popupBuilders().end() || !it->second) {
        MainSceneHooks::missing(kPopupNames[static_cast<int>(kind)]);
        return nullptr;
    }
    return it->second(this, data, arg);
}

// A null popup is dropped quietly, so callers can hand over the result of buildPopup directly. A
// node of another type is logged and dropped, because TipManager takes TipLayer objects.
void HelpPage::addTip(marmot::MMNode* popup, const marmot::MMPoint& position)
{
    auto* tip = dynamic_cast<TipLayer*>(popup);
    if (tip == nullptr) {
        if (popup != nullptr) marmot::MMLog("HelpPage: a popup that is no TipLayer is not shown");
        return;
    }
    tip->setPosition(position);
    Singleton<TipManager>::getInstance()->addTip(tip);
}

void HelpPage::showResponse(MMObject* data)
{
    marmot::MMNode* popup = buildPopup(Popup::MailComposer, data, 0);
    if (popup == nullptr) return;
    popup->setAnchorPoint(marmot::MMPoint(0, 0));
    addTip(popup, windowMiddle());
}

// ---- Reveals ----

void HelpPage::queueReveal(int effect, MMObject* object)
{
    // The reveal may wait behind others long after the notification has ended, so the queue holds
    // its own reference. onArmatureOver releases it once the card is built.
    if (object != nullptr) object->retain();
    m_reveals.push_back(Reveal{effect, object});
    if (!m_revealPlaying) playNextReveal();
}

// Starts the effect of the head, which stays in the queue until onArmatureOver removes it. The
// playing mark is set before the effect starts, so a reveal queued meanwhile waits its turn.
void HelpPage::playNextReveal()
{
    if (m_reveals.empty()) return;
    m_revealPlaying = true;
    if (!effectPlayer()) MainSceneHooks::missing("UIEffectsManager");
    // True means an effect is running and its completion event will continue the queue through
    // onArmatureOver.
    if (effectPlayer() && effectPlayer()(m_reveals.front().effect, this)) return;
    // No effect to wait for: the card shows at once and the queue moves on.
    onArmatureOver(nullptr, marmot::extension::MOVEMENT_COMPLETE, "");
}

void HelpPage::showDiscipleInfo(MMObject* companion)
{
    queueReveal(0, companion);
}

void HelpPage::optHuashenOk(MMObject* companion)
{
    showDiscipleInfo(companion);
}

// Differs from a plain companion reveal in its effect and in what follows: once the card is added,
// the host changes to panel 12.
void HelpPage::ShowCombineBuddaUI(MMObject* companion)
{
    queueReveal(11, companion);
}

void HelpPage::showHorseInfo(MMObject* mount)
{
    queueReveal(18, mount);
}

// Finishes the head reveal and starts the next. Movement events other than completion are ignored.
// It is also called directly with a null armature when there was no effect, so the armature must
// be tested before use. Without effects, it and playNextReveal call each other until the queue is
// empty.
void HelpPage::onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                              const char* movement)
{
    (void)movement;
    if (type != marmot::extension::MOVEMENT_COMPLETE) return;
    if (m_reveals.empty()) {
        // An effect that completes with nothing stored shows no card.
        if (armature != nullptr) armature->removeFromParentAndCleanup(true);
        return;
    }
    Reveal reveal = m_reveals.front();
    // Taken out before the card is built, while the playing mark is still set. A reveal queued by
    // the builder then waits at the back and does not start a second effect.
    m_reveals.pop_front();
    // The stored reveal decides the card, so a mount is never filled in as a
    // companion whatever armature reports the end.
    const int effect = reveal.effect;

    if (effect == 0 || effect == 11) {
        // The card is filled from the stored companion by its kind; a mount
        // waiting behind it is never taken for one.
        if (marmot::MMNode* card = buildPopup(Popup::CompanionCard, reveal.object, effect)) {
            card->setPosition(SmartRes::sharedRes()->getCenter());
            if (effect == 0) {
                // The tag lets guide step 11 find and remove this card.
                addChild(card, kCardZ, kCardTag);
            } else {
                addChild(card, kCardZ);
                // Reached when the fusion card could be built; without a card the current panel
                // stays.
                changePanel(12);
            }
        }
    } else if (effect == 18) {
        if (marmot::MMNode* card = buildPopup(Popup::MountCard, reveal.object, 0)) {
            card->setPosition(windowMiddle());
            addChild(card, kCardZ);
        }
    }
    // Runs for every finished reveal, even when no card was built, so a failed card does not leave
    // the screen dark.
    if (dimmingRemover()) dimmingRemover()();
    if (armature != nullptr) armature->removeFromParentAndCleanup(true);
    // Balances the retain in queueReveal, and must come after the builders have read the object.
    if (reveal.object != nullptr) reveal.object->release();

    // Must be cleared before moving on. With an empty queue playNextReveal returns at once, and a
    // mark left set would keep queueReveal from starting any later reveal.
    m_revealPlaying = false;
    playNextReveal();
}

// Shown at once, without the reveal queue or its effect. It shares the tag of the companion card,
// so guide step 11 removes either one.
void HelpPage::showShilianchouNPC(MMObject* object)
{
    (void)object;
    marmot::MMNode* reveal = buildPopup(Popup::TenDrawReveal, nullptr, 0);
    if (reveal == nullptr) return;
    reveal->setPosition(windowMiddle());
    addChild(reveal, kCardZ, kCardTag);
}

// ---- Award reminders ----

void HelpPage::showAwardList(MMObject* awards, const char* titleKey, const char* subtitleKey)
{
    marmot::MMNode* popup = buildPopup(Popup::AwardList, awards, 0);
    if (popup == nullptr) return;
    // The titles are set when the popup is a CommonInfo frame; another popup is passed on without
    // them.
    if (auto* frame = dynamic_cast<CommonInfo*>(popup)) {
        frame->setTitle(word(titleKey), true);
        if (subtitleKey != nullptr) frame->setSubTitle(word(subtitleKey), true);
    }
    addTip(popup, marmot::MMPoint(320, 480));
}

// Picks the form by the number of awards. Three entries open the list with its titles. A single
// entry with isPlayerValue 0 opens the one-award popup, and with 1 it becomes a short message,
// such as kind 103 with "Congratule_GetEnergy" and its count. A null, empty or wrongly typed
// argument shows nothing.
void HelpPage::showAwards(MMObject* awards, const char* titleKey, const char* subtitleKey)
{
    marmot::MMArray* array = nonEmptyArray(awards);
    if (array == nullptr) return;
    if (array->count() > 1) {
        showAwardList(array, titleKey, subtitleKey);
        return;
    }
    auto* award = dynamic_cast<AwardData*>(array->objectAtIndex(0));
    if (award == nullptr) return;
    if (award->isPlayerValue == 0) {
        addTip(buildPopup(Popup::AwardOne, award, 0), marmot::MMPoint(320, 480));
        return;
    }
    if (award->isPlayerValue != 1) return;
    const char* key = nullptr;
    switch (award->kind) {
    case 102: key = "Congratule_GetHp"; break;
    case 103: key = "Congratule_GetEnergy"; break;
    case 107: key = "Congratule_GetFightCount"; break;
    case 108: key = "Congratule_GetMagic"; break;
    default: break;
    }
    // A kind outside the four above leaves the key null, and this test keeps it from being looked
    // up as a word.
    const std::string text =
        key ? WordFormat::format(100, WordFormat::Cut::Character, word(key), {award->count}) : std::string();
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

void HelpPage::showGetAwardRemind(MMObject* awards)
{
    showAwards(awards, "RewardTips", nullptr);
}

// The subtitle appears when there are several awards; a single one takes the same short forms as
// showGetAwardRemind.
void HelpPage::showhuigui(MMObject* awards)
{
    showAwards(awards, "Back_Tip", "Back_Instro");
}

// The type is checked but not the count, so an empty array still reaches the builder.
void HelpPage::showSweepLevel(MMObject* array)
{
    if (dynamic_cast<marmot::MMArray*>(array) == nullptr) return;
    addTip(buildPopup(Popup::SweepResult, array, 0), marmot::MMPoint(320, 480));
}

// Goes straight to the list, so even a single award is previewed there and not in the one-award
// popup or as a message.
void HelpPage::showPreViewVIPAwardUI(MMObject* awards)
{
    if (dynamic_cast<marmot::MMArray*>(awards) == nullptr) return;
    showAwardList(awards, "Preview", "Package_Tip");
}

// Takes the awards as one string, splits it into an array and continues as an ordinary preview.
void HelpPage::showVIPAwardList(MMObject* text)
{
    auto* awards = dynamic_cast<marmot::MMString*>(text);
    if (awards == nullptr) return;
    marmot::MMArray* array = marmot::MMArray::create();
    UIHelper::cutDownStr(array, awards->getString());
    showPreViewVIPAwardUI(array);
}

// ---- Information, pages and results ----

void HelpPage::showAllNPCInfo(MMObject* object)
{
    (void)object;
    // The notification's object is not used; the builder finds the companion itself.
    addTip(buildPopup(Popup::CompanionInfo, nullptr, 0), marmot::MMPoint(320, 480));
}

void HelpPage::showPlayerInfo(MMObject* object)
{
    (void)object;
    addTip(buildPopup(Popup::PlayerInfo, nullptr, 0), SmartRes::sharedRes()->getCenter());
}

// Expects an array with the page as MMInteger first and the companion id as MMString second;
// further entries are ignored. Pages 36 to 39 are accepted, so 37 opens and 40 is dropped without
// a message.
void HelpPage::showTujian(MMObject* pageAndId)
{
    auto* array = dynamic_cast<marmot::MMArray*>(pageAndId);
    if (array == nullptr || array->count() < 2) return;
    auto* page = dynamic_cast<marmot::MMInteger*>(array->objectAtIndex(0));
    auto* id = dynamic_cast<marmot::MMString*>(array->objectAtIndex(1));
    if (page == nullptr || id == nullptr) return;
    if (page->getValue() < 36 || page->getValue() > 39) return;
    addTip(buildPopup(Popup::CollectionPage, id, page->getValue()), marmot::MMPoint(320, 480));
}

// The data is passed on unchecked, so the builder has to cope with null or an unexpected type.
void HelpPage::tenChanllenge(MMObject* data)
{
    addTip(buildPopup(Popup::TenChallenge, data, 0), marmot::MMPoint(320, 480));
}

void HelpPage::showRechargeInfo(MMObject* object)
{
    (void)object;
    // In modes 2 and 3 the top-up popup is withheld, and the builder is not even called.
    const int mode = GameInfo::getInstance()->AbMode;
    if (mode == 2 || mode == 3) return;
    marmot::MMNode* popup = buildPopup(Popup::Recharge, nullptr, 0);
    if (popup == nullptr) return;
    // Set before the tip is handed over, so the popup already carries its tag when TipManager
    // receives it.
    popup->setTag(kRechargeTag);
    addTip(popup, marmot::MMPoint(320, 480));
}
