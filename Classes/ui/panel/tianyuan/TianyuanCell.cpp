/*
 * Shows one collection goal as a table row: a portrait, the name, the progress and either a claim
 * button or a mark that the award is taken. init builds the nodes once with neutral contents, and
 * setData fills them from a goal, so the same row can be fed again whenever the goal's state
 * changes. Two touch targets lead out of it: the invisible tap area posts "UIShowTianyuanInfo"
 * with the row's tag, and the button sends the claim command for the goal kept by setData. The row
 * does not update itself after a claim; it has to be given the new state.
 */
#include "Classes/ui/panel/tianyuan/TianyuanCell.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const marmot::mmColor3B kProgressColour = marmot::mmc3(209, 110, 0);
const marmot::mmColor3B kWhite = marmot::mmc3(255, 255, 255);
const char* const kRowBackground = "image/ui/common/disable/bg_003.png";

// Hands back an empty sprite when the frame is unknown, so callers can place and add the result
// without a null test.
marmot::MMSprite* frameSprite(const char* frame)
{
    marmot::MMSprite* sprite = marmot::MMSprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        marmot::MMLog("TianyuanCell: no sprite frame %s", frame);
        sprite = marmot::MMSprite::create();
    }
    return sprite;
}

}  // namespace

TianyuanCell::~TianyuanCell()
{
    marmot::MMLog("TianyuanCell进入析沟");
    MM_SAFE_RELEASE(m_pGoal);
}

TianyuanCell* TianyuanCell::create()
{
    auto* cell = new TianyuanCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TianyuanCell::init()
{
    if (!TableCell::init()) return false;
    m_touchPriority = kTouchPriority;

    m_pTapArea = new extool::MMSpriteEx();
    if (!m_pTapArea->init() || !m_pTapArea->initWithSpriteFrameName("bt_999.png"))
        marmot::MMLog("TianyuanCell: no sprite frame bt_999.png");
    m_pTapArea->autorelease();
    m_pTapArea->setScaleX(2.2f);
    // A touch target only: the frame is the select-all button's box, which
    // would stand as a dark box behind the goal's name.
    m_pTapArea->setOpacity(0);
    m_pTapArea->setSelectorWithTarget(this, static_cast<extool::MMSpriteEx::TapSelector>(&TianyuanCell::callBackCellBtn),
                                      false);
    m_pTapArea->setTouchPriority(kButtonPriority);
    m_pTapArea->setTouchEnable(true);
    // Starts with no scroll view and a 640 by 960 rectangle; the setParentScrollView override
    // replaces both.
    m_pTapArea->setParentScrollView(nullptr, marmot::MMRect(0, 0, 640, 960));
    addChild(m_pTapArea);

    // Has no picture yet; setData loads it and sets its size.
    m_pBackground = marmot::extension::MMScale9Sprite::create();
    addChild(m_pBackground);

    m_pPortraitFrame = frameSprite("bg_020.png");
    m_pPortraitFrame->setPosition(marmot::MMPoint(-197, 0));
    addChild(m_pPortraitFrame);
    m_pPortrait = frameSprite("bg_026.png");
    m_pPortrait->setPosition(marmot::MMPoint(-197, 0));
    addChild(m_pPortrait);
    // Lies at z 10 above the portrait, whose picture showPortrait changes. This one stays as it
    // is, so no member keeps it.
    marmot::MMSprite* overlay = frameSprite("bg_026.png");
    overlay->setPosition(marmot::MMPoint(-197, 0));
    addChild(overlay, 10);

    m_pTitle = marmot::MMLabelTTF::create("boss", "Arial", 28);
    m_pTitle->setAnchorPoint(marmot::MMPoint(0, 0.5f));
    m_pTitle->setPosition(marmot::MMPoint(-134, 0));
    m_pTitle->setHorizontalAlignment(marmot::kMMTextAlignmentLeft);
    m_pTitle->setColor(marmot::mmc3(135, 71, 0));
    addChild(m_pTitle);

    // Added before the progress label so that it draws behind the text; it stays hidden until
    // showNumBg turns it on.
    m_pBadge = frameSprite("bg_chengjiu_001.png");
    m_pBadge->setPosition(marmot::MMPoint(100, 0));
    m_pBadge->setVisible(false);
    addChild(m_pBadge);
    m_pProgress = marmot::MMLabelTTF::create("0/4", "Arial", 28);
    m_pProgress->setPosition(marmot::MMPoint(100, 0));
    m_pProgress->setColor(kProgressColour);
    m_pProgress->setString(" ");
    addChild(m_pProgress);

    m_pMenu = marmot::MMMenu::create();
    m_pMenu->setPosition(marmot::MMPoint(0, 0));
    m_pMenu->setTouchPriority(kButtonPriority);
    addChild(m_pMenu);
    m_pButton = marmot::MMMenuItemSprite::create(frameSprite("bt_normal_001.png"), frameSprite("bt_down_001.png"),
                                                 frameSprite("bt_disable_001.png"), this,
                                                 menu_selector(TianyuanCell::callBackTaskBtn));
    m_pButton->setPosition(marmot::MMPoint(200, 0));
    m_pButton->setScale(0.6f);
    m_pMenu->addChild(m_pButton);
    // The caption is a child of the row, not of the button, so the 0.6 scale does not shrink it,
    // but setData has to hide it separately.
    m_pCaption = marmot::MMLabelTTF::create("领奖", "Helvetica-Bold", 26);
    m_pCaption->setPosition(marmot::MMPoint(200, 1));
    // White, as every caption on the dark orange row button (and its grey look): dark ink does not read on them.
    m_pCaption->setColor(kWhite);
    addChild(m_pCaption);
    m_pTaken = frameSprite("bg_006.png");
    m_pTaken->setPosition(marmot::MMPoint(200, 0));
    m_pTaken->setVisible(false);
    addChild(m_pTaken);
    return true;
}

void TianyuanCell::onEnter()
{
    TableCell::onEnter();
}

void TianyuanCell::onExit()
{
    TableCell::onExit();
}

void TianyuanCell::registerWithTouchDispatcher()
{
    // The last argument leaves touches unswallowed, so other receivers, such as a scroll view
    // around the row, still get them.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void TianyuanCell::setParentScrollView(marmot::extension::MMScrollView* view, marmot::MMRect visible)
{
    TableCell::setParentScrollView(view);
    // The tap area handles touches by itself, so it needs the view as well; the visible rectangle
    // goes to it alone.
    m_pTapArea->setParentScrollView(view, visible);
}

void TianyuanCell::setData(marmot::MMObject* object)
{
    auto* goal = dynamic_cast<TianyuanCollectData*>(object);
    // Null or an object of another type is ignored, and the row keeps what it shows.
    if (goal == nullptr) return;
    keepRecord(m_pGoal, goal);
    m_pTitle->setString(goal->name.c_str());
    // With 2 of 4 characters active the label reads "2/4".
    const std::string progress = std::to_string(goal->activeNpcCount) + "/" + std::to_string(goal->npcCount);
    m_pProgress->setString(progress.c_str());
    // Loading the picture resets the sprite to the picture's own size, so the 550 by 120 has to be
    // set after each load.
    if (m_pBackground->initWithFile(kRowBackground))
        m_pBackground->setPreferredSize(marmot::MMSize(550, 120));
    else
        marmot::MMLog("TianyuanCell: no picture %s", kRowBackground);

    m_pButton->setVisible(!goal->hasTakenAward);
    m_pCaption->setVisible(!goal->hasTakenAward);
    m_pTaken->setVisible(goal->hasTakenAward);
    // The rows are fed again after every status: a goal that became
    // claimable gets the live images back.
    const bool idle = !goal->hasTakenAward && !goal->canTakeAward;
    // An unclaimable goal gets the grey picture in both looks, but the button is not disabled: a
    // tap still reaches callBackTaskBtn, which answers with a message. For a taken goal idle is
    // false, which does not matter because the button is hidden.
    m_pButton->setNormalImage(frameSprite(idle ? "bt_disable_001.png" : "bt_normal_001.png"));
    m_pButton->setSelectedImage(frameSprite(idle ? "bt_disable_001.png" : "bt_down_001.png"));
    showPortrait();
}

// Uses the first of the goal's characters for the picture, so m_pGoal must be set and its npcIds
// must have a first entry; setData keeps the goal before calling this. If the character's own
// frame is not loaded, friend000_b.png stands in, and if that is absent too the portrait keeps its
// present picture. The character's quality is then applied to the frame around it.
void TianyuanCell::showPortrait()
{
    Character* kind = PersonManager::shareManager()->getCharacterByType(m_pGoal->npcIds[0]);
    if (kind == nullptr) {
        marmot::MMLog("配置表出错啦，没有该typeid的npc");
        return;
    }
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    const std::string name = UIHelper::getCodeByType(3, kind->code, "image/element/character/renwu/");
    marmot::MMSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
    if (frame == nullptr) frame = cache->spriteFrameByName("friend000_b.png");
    if (frame) m_pPortrait->setDisplayFrame(frame);
    UIHelper::setNpcQualityBgFrame(kind->quality, m_pPortraitFrame, m_pPortrait);
}

void TianyuanCell::showNumBg(bool show)
{
    m_pBadge->setVisible(show);
    // The text turns white on the badge and goes back to orange without it.
    m_pProgress->setColor(show ? kWhite : kProgressColour);
}

void TianyuanCell::callBackCellBtn(marmot::MMObject* sender)
{
    if (dynamic_cast<extool::MMSpriteEx*>(sender) == nullptr) return;
    // The row's tag is sent as text, 3 as "3", so the owner has to set the tag to the row's index
    // before a tap can be told apart from one on another row.
    auto* index = marmot::MMString::createWithFormat("%d", getTag());
    // The receiver releases it once it has read the index.
    index->retain();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowTianyuanInfo", index);
}

void TianyuanCell::callBackTaskBtn(marmot::MMObject*)
{
    if (isConditionTrue()) {
        marmot::MMLog("闯关按钮");
        return;
    }
    if (m_pGoal == nullptr) return;
    // Answers the tap on a greyed button here, before anything is sent.
    if (!m_pGoal->canTakeAward) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("不满足条件，无法领取");
        return;
    }
    // A downloaded table must not add arguments to the command.
    if (!TaskManager::isCommandId(m_pGoal->id)) {
        marmot::MMLog("TianyuanCell: goal \"%s\" has no plain id; nothing sent", m_pGoal->id.c_str());
        return;
    }
    // The id follows the command word after one space, so a goal with id "12" sends
    // "TakeTianYuanAward 12". The button stays as it is until setData is called with the goal's
    // new state.
    GameManager::shareManager()->sendMessage("TakeTianYuanAward " + m_pGoal->id, false);
}
