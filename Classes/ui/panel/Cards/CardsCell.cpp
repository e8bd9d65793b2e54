/*
 * Shows one draw grade, 0 to 2, as a table row and sends the draw when its button is pressed. The
 * layout binds the parts first; setData then picks the grade and sets art, price, countdown and
 * tokens. The free state lives in m_freeLow and m_countdown, which showCountLabel refreshes from
 * the player's times and tick runs down once a second. callBackBtn reads the same values to choose
 * between a free and a paid command, so label and button agree. Grades 0 and 1 draw directly,
 * while grade 2 hands over to the parent panel.
 */
#include "Classes/ui/panel/Cards/CardsCell.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/GameLimit.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

// The summon tokens of the three grades.
const char* const kTokens[] = {"40021", "40022", "40023"};
// The quality frames by rank.
const char* const kQualityFrames[] = {"bg_051.png", "bg_050.png", "bg_049.png", "bg_048.png", "bg_047.png"};

// The callers all allow for a null player and fall back to zero counts, zero ingots or no token.
Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// A sprite the layout did not supply is passed over. An unknown frame is logged and the old
// picture stays.
void showFrame(marmot::MMSprite* sprite, const char* name)
{
    if (sprite == nullptr) return;
    if (marmot::MMSpriteFrame* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name))
        sprite->setDisplayFrame(frame);
    else
        marmot::MMLog("CardsCell: no frame %s", name);
}

void setText(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

// Pads values below 10, so 7 becomes "07". Larger values keep all their digits, and negative ones
// are not expected: countdownText is only used for times from 0 up.
std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, value < 10 ? "0%d" : "%d", value);
    return text;
}

}  // namespace

// Gives up the cell's hold on each part bound from the layout; null members are skipped. A part
// newly added to onAssignCCBMemberVariable needs its release here too.
CardsCell::~CardsCell()
{
    MM_SAFE_RELEASE(m_pSpriteBg);
    MM_SAFE_RELEASE(m_pCountLabel);
    for (marmot::MMSprite*& quality : m_pQuality) MM_SAFE_RELEASE(quality);
    MM_SAFE_RELEASE(m_pGoldNeed);
    MM_SAFE_RELEASE(m_nAreaPic);
    MM_SAFE_RELEASE(m_sGoalSprite);
    MM_SAFE_RELEASE(m_lItemLabel);
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_bgBtn);
}

CardsCell* CardsCell::create()
{
    auto* cell = new CardsCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool CardsCell::init()
{
    if (!TableCell::init()) return false;
    // Matches no grade, so the row stands for none until setData is called.
    m_grade = -1;
    // Prices in ingots by grade. The first two are compared with the player's ingots in
    // callBackBtn; the third is only displayed by this cell.
    m_price[0] = 500;
    m_price[1] = 1000;
    m_price[2] = 3000;
    Person* person = me();
    m_freeLow = person ? person->getTodayRecruitLowCount() : 0;
    return true;
}

// Answers false for another target or an unknown name, which tells the layout reader that this
// cell did not take the node. Two layout names differ from their members: "btnNode" fills
// m_btnNode and "bg_btn" fills m_bgBtn.
bool CardsCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pSpriteBg") bindLayoutMember(m_pSpriteBg, node, name);
    else if (member == "m_pCountLabel") bindLayoutMember(m_pCountLabel, node, name);
    else if (member == "m_pQuality_0") bindLayoutMember(m_pQuality[0], node, name);
    else if (member == "m_pQuality_1") bindLayoutMember(m_pQuality[1], node, name);
    else if (member == "m_pQuality_2") bindLayoutMember(m_pQuality[2], node, name);
    else if (member == "m_pGoldNeed") bindLayoutMember(m_pGoldNeed, node, name);
    else if (member == "m_nAreaPic") bindLayoutMember(m_nAreaPic, node, name);
    else if (member == "m_sGoalSprite") bindLayoutMember(m_sGoalSprite, node, name);
    else if (member == "m_lItemLabel") bindLayoutMember(m_lItemLabel, node, name);
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, name);
    else if (member == "bg_btn") bindLayoutMember(m_bgBtn, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler CardsCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(CardsCell::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler CardsCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void CardsCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The token line stays hidden until setData finds a token item for the row's grade.
    if (m_lItemLabel) m_lItemLabel->setVisible(false);
}

marmot::MMSprite* CardsCell::getQuality(int position) const
{
    return position >= 0 && position < kGrades ? m_pQuality[position] : nullptr;
}

// The object must be a string holding the grade, such as "1"; anything else leaves the row
// unchanged.
void CardsCell::setData(marmot::MMObject* object)
{
    auto* text = dynamic_cast<marmot::MMString*>(object);
    if (text == nullptr) return;
    Person* person = me();
    // Read before showCountLabel, which uses it to word the label of grade 0.
    m_freeLow = person ? person->getTodayRecruitLowCount() : 0;
    m_grade = strtoi(text->getCString());
    // Rows are reused, so counts from an earlier grade are cleared before the current one is
    // stored.
    for (int& tokens : m_tokens) tokens = 0;
    switch (m_grade) {
    case 0:
        setText(m_pGoldNeed, std::to_string(m_price[0]));
        // The layout's own art, again: a reused row may have shown another grade.
        showFrame(m_nAreaPic, "ft_shangcheng_002.png");
        showFrame(m_pSpriteBg, "bg_shangcheng_004.png");
        showAreaQuality(2, 3, 4);
        showCountLabel(0);
        break;
    case 1:
        setText(m_pGoldNeed, std::to_string(m_price[1]));
        showFrame(m_nAreaPic, "ft_shangcheng_003.png");
        showAreaQuality(1, 2, 3);
        showCountLabel(1);
        showFrame(m_pSpriteBg, "bg_shangcheng_005.png");
        break;
    case 2:
        setText(m_pGoldNeed, std::to_string(m_price[2]));
        showFrame(m_nAreaPic, "ft_shangcheng_004.png");
        showAreaQuality(0, 1, 2);
        showCountLabel(2);
        showFrame(m_pSpriteBg, "bg_shangcheng_006.png");
        break;
    default:
        marmot::MMLog("CardsCell: no draw grade %s", text->getCString());
        // Leaves before kTokens is indexed, which would be out of range for this grade.
        return;
    }
    sClient::Item* token = person ? person->getItemByType(kTokens[m_grade]) : nullptr;
    if (token == nullptr) return;
    setText(m_lItemLabel, "召唤令X" + token->count);
    if (m_lItemLabel) m_lItemLabel->setVisible(true);
    // Kept for callBackBtn, where a token makes a paid draw possible without enough ingots.
    m_tokens[m_grade] = strtoi(token->count);
}

void CardsCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = dynamic_cast<CardsPanel*>(panel);
}

// Takes one rank for each of the three places, and a negative rank hides its place. Grade 0 passes
// 2, 3, 4 and so shows bg_049, bg_048 and bg_047, while grade 2 passes 0, 1, 2 and starts at
// bg_051.
void CardsCell::showAreaQuality(int first, int second, int third)
{
    const int ranks[] = {first, second, third};
    for (int position = 0; position < kGrades; ++position) {
        if (ranks[position] < 0) {
            if (m_pQuality[position]) m_pQuality[position]->setVisible(false);
        } else {
            showOneQuality(position, ranks[position]);
        }
    }
}

void CardsCell::showOneQuality(int position, int rank)
{
    if (position < 0 || position >= kGrades) {
        marmot::MMLog("showOneQuality error nPosition is not exist");
        return;
    }
    marmot::MMSprite* sprite = m_pQuality[position];
    if (rank >= 0 && rank <= 4) showFrame(sprite, kQualityFrames[rank]);
    else marmot::MMLog("showOneQuality error nRanking is not exist");
    // Needed because showAreaQuality may have hidden this place for an earlier row.
    if (sprite) sprite->setVisible(true);
}

// Icon and price change together: they are shown when a draw would cost something and hidden when
// it is free.
void CardsCell::showGoldAndCost(bool show)
{
    if (m_sGoalSprite) m_sGoalSprite->setVisible(show);
    if (m_pGoldNeed) m_pGoldNeed->setVisible(show);
}

// Gives the seconds left as the wait minus the time passed since its base. With a wait of 600, a
// base of 1000 and the clock at 1250, 250 have passed and 350 remain. An overdue draw gives a
// negative number, and an unknown player or grade gives 0, which callers treat as due.
double CardsCell::freeDrawRemaining(int grade)
{
    Person* person = me();
    if (person == nullptr) return 0;
    const time_t now = static_cast<time_t>(Person::wallClock());
    switch (grade) {
    case 0: return person->getNextRecruitLowTime() - std::difftime(now, person->getBaseLowTime());
    case 1: return person->getNextRecruitMiddleTime() - std::difftime(now, person->getBaseMiddleTime());
    case 2: return person->getNextRecruitHighTime() - std::difftime(now, person->getBaseHighTime());
    default: return 0;
    }
}

// Works the value out afresh from the clock, so any drift built up by the ticks is gone after each
// call. The grade is not checked here; showCountLabel does that first.
void CardsCell::storeRemaining(int grade)
{
    // A free draw that came due while nothing ticked (the server says so, or
    // the clock moved on) must not keep an old countdown running.
    m_countdown[grade] = static_cast<float>(freeDrawRemaining(grade));
}

void CardsCell::showCountLabel(int grade)
{
    if (grade < 0 || grade >= kGrades) return;
    storeRemaining(grade);
    // Grade 0 has several free draws a day with a wait between them, so both count and wait
    // matter. With 3 left and 120 seconds to go the label reads 00:02:00 and ticks; with 3 left
    // and no wait it shows 3/5 and hides the price; with 0 left it says they are used up and shows
    // the price, whatever the wait.
    if (grade == 0) {
        if (m_freeLow > 0) {
            char text[64];
            std::snprintf(text, sizeof text, "今日%d/5次免费机会", m_freeLow);
            setText(m_pCountLabel, text);
        } else {
            setText(m_pCountLabel, "今日免费次数已用完");
        }
        if (m_countdown[0] > 0) {
            if (m_freeLow > 0) {
                updateTimeLabel(0, m_countdown[0]);
                scheduleTick(0, true);
            } else {
                // No free draw to count down to today.
                scheduleTick(0, false);
                showGoldAndCost(true);
            }
        } else {
            scheduleTick(0, false);
            showGoldAndCost(m_freeLow <= 0);
        }
        return;
    }
    // The other two grades have a single free draw, so the wait alone decides: while it runs the
    // row shows countdown and price, and afterwards the free text without a price.
    if (m_countdown[grade] <= 0) setText(m_pCountLabel, "今日1次免费机会");
    if (m_countdown[grade] > 0) {
        updateTimeLabel(grade, m_countdown[grade]);
        scheduleTick(grade, true);
        showGoldAndCost(true);
    } else {
        scheduleTick(grade, false);
        showGoldAndCost(false);
    }
}

// Splits the seconds into hours, minutes and seconds: 3725 gives 01:02:05. Fractions are cut off,
// and hours are not wrapped into days, so 90000 gives 25:00:00.
std::string CardsCell::countdownText(float seconds)
{
    const int whole = static_cast<int>(seconds);
    return twoDigits(static_cast<int>(seconds / 3600)) + ":" + twoDigits(whole % 3600 / 60) + ":" +
           twoDigits(whole % 60) + "后免费";
}

// Zero still counts as waiting and reads 00:00:00; only a negative value switches to the free
// text. For grade 0 that text also depends on m_freeLow, because the wait can end with no free
// draw left, and then the price is shown.
void CardsCell::updateTimeLabel(int grade, float seconds)
{
    if (seconds >= 0) {
        setText(m_pCountLabel, countdownText(seconds));
        return;
    }
    if (grade == 1 || grade == 2) {
        setText(m_pCountLabel, "今日还有1次免费机会");
        showGoldAndCost(false);
    } else if (m_freeLow > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "今日%d/5次免费机会", m_freeLow);
        setText(m_pCountLabel, text);
        showGoldAndCost(false);
    } else {
        setText(m_pCountLabel, "今日免费次数已用完");
        showGoldAndCost(true);
    }
}

// Each grade has its own selector, so stopping one countdown leaves the others untouched. The
// grade must be 0 to 2, as it indexes the table directly.
void CardsCell::scheduleTick(int grade, bool on)
{
    static const marmot::SEL_SCHEDULE ticks[] = {schedule_selector(CardsCell::updateLowLabelTime),
                                                 schedule_selector(CardsCell::updateMiddleLabelTime),
                                                 schedule_selector(CardsCell::updateHighLabelTime)};
    if (on) schedule(ticks[grade], 1.0f);
    else unschedule(ticks[grade]);
}

void CardsCell::tick(int grade, float dt)
{
    // The free text shows on the tick that passes zero; the next one stops.
    if (m_countdown[grade] < 0) {
        updateTimeLabel(grade, -1);
        scheduleTick(grade, false);
        return;
    }
    // With 0.5 left and a tick of 1 second the value becomes -0.5 and the free text appears; the
    // following tick sees the negative value and unschedules itself.
    m_countdown[grade] -= dt;
    updateTimeLabel(grade, m_countdown[grade]);
}

// A scheduled selector receives only the elapsed time, so this method and the next two exist to
// supply the grade.
void CardsCell::updateLowLabelTime(float dt)
{
    tick(0, dt);
}

void CardsCell::updateMiddleLabelTime(float dt)
{
    tick(1, dt);
}

void CardsCell::updateHighLabelTime(float dt)
{
    tick(2, dt);
}

// Chooses command and payment by grade, then passes three gates in order: can the player pay, is
// the draw limit reached, and only then is the command sent. The last word of the command is true
// for a free draw and false for a paid one.
void CardsCell::callBackBtn(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    Person* person = me();
    const int ingots = person ? strtoi(person->dollar) : 0;
    bool affordable = false;
    bool counted = false;
    LimitType type = LimitType_Count;
    std::string command;
    switch (m_grade) {
    case 0:
        marmot::MMLog("按下十里挑一按钮");
        // The draw is paid when no free one is left today or the wait still runs, the same two
        // values the label is built from. It then needs 500 ingots or a token.
        if (m_freeLow <= 0 || m_countdown[0] > 0) {
            command = "RecruitNpc 0 false";
            affordable = ingots >= m_price[0];
            counted = true;
            type = LimitType_TenDrawOne;
        } else {
            command = "RecruitNpc 0 true";
            affordable = true;
        }
        if (m_tokens[0] > 0) affordable = true;
        break;
    case 1:
        marmot::MMLog("按下百里挑一按钮");
        if (m_countdown[1] > 0) {
            command = "RecruitNpc 1 false";
            counted = true;
            type = LimitType_HundredDrawOne;
            // Asks the player again instead of relying on m_tokens alone, so tokens gained since
            // the last setData count too.
            sClient::Item* token = person ? person->getItemByType(kTokens[1]) : nullptr;
            affordable = (token && strtoi(token->count) > 0) || ingots >= m_price[1];
        } else {
            command = "RecruitNpc 1 true";
            affordable = true;
        }
        if (m_tokens[1] > 0) affordable = true;
        break;
    case 2:
        marmot::MMLog("按下万里挑一按钮");
        if (m_pParentPanel) m_pParentPanel->showShilianchouLayer();
        // This grade sends nothing itself: the panel's layer takes over, and the checks below do
        // not apply.
        return;
    default: break;
    }
    // Comes before the limit check, so a player who cannot pay is led to recharging and no draw is
    // counted.
    if (!affordable) {
        if (m_pParentPanel) m_pParentPanel->showRechargeCommand(0);
        return;
    }
    GameLimit* limits = GameLimit::getInstance();
    // Only paid draws are held to the limit; free ones skip both this test and the counting below.
    if (counted && limits->isLimit(type, true)) return;
    GameManager::shareManager()->sendMessage(command, false);
    // Counted as soon as the command is sent, without waiting for an answer. The free count and
    // the countdown are not changed here; they are read again when the row is next filled.
    if (counted) limits->addLimitCount(type, 1);
}

CardsCellLoader* CardsCellLoader::loader()
{
    auto* made = new CardsCellLoader();
    made->autorelease();
    return made;
}

// Gives the layout reader the cell whose members and button it then binds. The result is null if
// the cell's init fails.
marmot::MMNode* CardsCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return CardsCell::create();
}
