/*
 * Lets the player type or draw a new name, checks it and sends the rename command. On loading, the
 * popup places an edit field over the layout's marker and reads the hero's sex and the number of
 * rename cards. onOk tests the text and then the means to pay; a player short of both gets a
 * message box whose OK button leads to recharging. Sending does not close the popup: it stays
 * until "UIUpdateChangeName" arrives or the player cancels.
 */
#include "Classes/ui/panel/homePage/BaseInfoChangeName.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/utils/EditTool.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

void toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

}  // namespace

BaseInfoChangeName::~BaseInfoChangeName()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_menu);
    MM_SAFE_RELEASE(m_editBack);
    MM_SAFE_RELEASE(nameNode);
    MM_SAFE_RELEASE(itemCount);
}

BaseInfoChangeName* BaseInfoChangeName::create()
{
    auto* dialog = new BaseInfoChangeName();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool BaseInfoChangeName::init()
{
    return TipLayer::init();
}

bool BaseInfoChangeName::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (n == "menu") bindLayoutMember(m_menu, node, name);
    else if (n == "editBack") bindLayoutMember(m_editBack, node, name);
    else if (n == "nameNode") bindLayoutMember(nameNode, node, name);
    else if (n == "itemCount") bindLayoutMember(itemCount, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler BaseInfoChangeName::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                          const char* name)
{
    if (target == this && name && std::strcmp(name, "onFresh") == 0) return menu_selector(BaseInfoChangeName::onFresh);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler BaseInfoChangeName::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                         const char* name)
{
    return nullptr;
}

void BaseInfoChangeName::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pInfo) {
        m_pInfo->setLeftRightQuestion("修改名称", this, "取消", menu_selector(BaseInfoChangeName::onCancel), "确定",
                                      menu_selector(BaseInfoChangeName::onOk));
        m_pInfo->setInfoName("BaseInfoChangeName");
    }
    marmot::MMPoint at;
    // The marker's position is relative to its own parent, while the field becomes a child of this
    // popup, so the point goes through world space to get from one to the other. Without a marker
    // the field lands at the default point.
    if (nameNode) at = convertToNodeSpace(nameNode->getParent()->convertToWorldSpace(nameNode->getPosition()));
    if (marmot::extension::MMEditBox* field = EditTool::createPopupEditbox("点击可输入新的名称", at)) {
        // The field is not kept in a member; this tag is how getField finds it again.
        addChild(field, 100, kFieldTag);
    }
    Person* person = PersonManager::shareManager()->getMe();
    NPC* hero = person ? person->getHeroNPC() : nullptr;
    // 1 for a male hero, 0 for a female one or when there is no player or hero. It selects the
    // kind of name that randomName asks for.
    m_sex = hero && hero->isMale() ? 1 : 0;
    sClient::Item* card = person ? person->getItemByType("40043") : nullptr;
    // Counted once at load: the label and the check in onOk both use this figure. No such item
    // counts as 0.
    m_cards = card ? std::atoi(card->count.c_str()) : 0;
    if (itemCount) itemCount->setString(UIHelper::shownFigure(std::to_string(m_cards)).c_str());
}

marmot::extension::MMEditBox* BaseInfoChangeName::getField()
{
    return dynamic_cast<marmot::extension::MMEditBox*>(getChildByTag(kFieldTag));
}

void BaseInfoChangeName::onEnter()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(BaseInfoChangeName::updateChagneName), "UIUpdateChangeName", nullptr);
    marmot::MMLayer::onEnter();
    // Lower numbers are asked first, so a touch is offered to the edit field at -2150, then the
    // menu at -2149, then the frame at -2148. In another order the frame could take touches meant
    // for the field.
    if (marmot::extension::MMEditBox* field = getField()) field->setTouchPriority(-2150);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(-2148, false);
    if (m_menu) m_menu->setTouchPriority(-2149);
}

void BaseInfoChangeName::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateChangeName");
    marmot::MMLayer::onExit();
}

void BaseInfoChangeName::setTipLayerTouchPriority(int p)
{
    setTouchPriority(p);
    // With p = -2000 the frame gets -2001 and the menu -2003. The edit field is not touched here
    // and keeps the priority from onEnter.
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(p - 1, false);
    if (m_menu) m_menu->setTouchPriority(p - 3);
}

std::string BaseInfoChangeName::randomName()
{
    marmot::MMString* name = PersonManager::shareManager()->getRandomHeroName(m_sex);
    // When the manager has no name to give, this returns an empty string, and onFresh then clears
    // the field.
    return name ? name->getString() : std::string();
}

void BaseInfoChangeName::onFresh(marmot::MMObject* sender)
{
    if (marmot::extension::MMEditBox* field = getField()) field->setText(randomName().c_str());
}

void BaseInfoChangeName::onCancel(marmot::MMObject* sender)
{
    removeFromParentAndCleanup(true);
}

void BaseInfoChangeName::onOk(marmot::MMObject* sender)
{
    marmot::extension::MMEditBox* field = getField();
    const char* raw = field ? field->getText() : nullptr;
    // Covers a missing field as well as a field that returns no text, and must come before the
    // string is built from the pointer.
    if (!raw) return toast("名字不能为空");
    const std::string name = raw;
    // One word of the rename command: a tab or a line feed splits it as a space does.
    if (!name.empty() && !UIHelper::isCommandWord(name)) return toast("名称中不能包含空格");
    // The word test above skips an empty name so that it gets this message instead of the one
    // about spaces.
    if (name.empty()) return toast("名称不能为空");
    marmot::MMLog("nameSize==%d", static_cast<int>(name.size()));
    // size() counts bytes, not characters: in UTF-8 a common Chinese character takes three, so six
    // of them make 18.
    if (name.size() > kMaxNameBytes) return toast("名字过长，最多为6个汉字。");
    Person* person = PersonManager::shareManager()->getMe();
    // The gold is read afresh on each press, unlike the card count.
    const int gold = person ? std::atoi(person->dollar.c_str()) : 0;
    // Either means is enough: one card with no gold passes, and so does 100 gold with no card.
    // With no card and 99 gold the player is sent to the recharge question. Nothing is deducted
    // here.
    if (m_cards < 1 && gold < 100) {
        MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
        boxes->setMsg("你的元宝数量不足，无法改名，是否要立即充值？", 1, this, true, false);
        boxes->setMsgLabel("元宝不足", "充    值", "取    消");
        // Marks the open question as the recharge one; msgBoxCallBackOK acts only when it reads
        // this value back.
        setMessageBoxCase(0);
        return;
    }
    // The name follows the command after one space, which is why a name containing a separator was
    // refused above.
    GameManager::shareManager()->sendMessage("ChangeName " + name, false);
}

void BaseInfoChangeName::updateChagneName(marmot::MMObject* object)
{
    // Runs when the rename notification arrives; BaseInfo listens for the same one and redraws the
    // name.
    removeFromParentAndCleanup(true);
}

void BaseInfoChangeName::msgBoxCallBackOK(marmot::MMObject* obj)
{
    if (getMessageBoxCase() == 0)
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIChangeToRecharge");
}

// Declining or closing the question leaves the rename popup open with its text, so the player can
// go on editing.
void BaseInfoChangeName::msgBoxCallBackCancel(marmot::MMObject* obj) {}

void BaseInfoChangeName::msgBoxCallBackClose(marmot::MMObject* obj) {}

BaseInfoChangeNameLoader* BaseInfoChangeNameLoader::loader()
{
    auto* loader = new BaseInfoChangeNameLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* BaseInfoChangeNameLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return BaseInfoChangeName::create();
}
