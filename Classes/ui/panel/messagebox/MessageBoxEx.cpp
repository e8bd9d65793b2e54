/*
 * Builds the content of a currency prompt as rows of coloured nodes. setData hands over the prompt
 * and setType the kind that sure reads; setMsg then clears the old rows, lets one opt method per
 * kind lay out new ones through row and below, and passes on to MessageBox::setMsg for the buttons
 * and callback. Only kind 6 uses the plain message label, the others pass it an empty text. Prices
 * come from the prompt's dictionary, counters and limits from CurrencyPromptSource.
 */
#include "Classes/ui/panel/messagebox/MessageBoxEx.h"

#include <string>

#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"

using marmot::MMNode;
using marmot::MMPoint;
using marmot::MMSize;

namespace {

const char* const kFont = "HYXueJunJ-regular.ttf";
constexpr float kGap = 5.0f;

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

MMNode* piece(const std::string& text, const marmot::mmColor3B& colour)
{
    MMNode* node = MMNode::create();
    auto* label = marmot::MMLabelTTF::create(text.c_str(), kFont, MessageBoxEx::kTextSize);
    label->setColor(colour);
    label->setAnchorPoint(MMPoint(0, 0.5f));
    label->setPosition(MMPoint(0, 0));
    node->addChild(label);
    // The node takes over the label's size, since row reads the width of a piece and below its
    // height.
    node->setContentSize(label->getContentSize());
    return node;
}

// Gives 0 when the dictionary or the price is missing, or when the entry is not an MMInteger.
int priceOf(marmot::MMDictionary* data)
{
    auto* price = data != nullptr ? dynamic_cast<marmot::MMInteger*>(data->objectForKey(DT_MessageEx::kPrice)) : nullptr;
    return price != nullptr ? price->getValue() : 0;
}

}  // namespace

MessageBoxEx::~MessageBoxEx()
{
    MM_SAFE_RELEASE(m_prompt);
}

MessageBoxEx* MessageBoxEx::create()
{
    auto* box = new MessageBoxEx();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

void MessageBoxEx::setData(marmot::MMObject* prompt)
{
    // An object of another class casts to null, which drops the prompt held so far.
    auto* typed = dynamic_cast<DT_MessageEx*>(prompt);
    if (typed == m_prompt) return;
    MM_SAFE_RETAIN(typed);
    MM_SAFE_RELEASE(m_prompt);
    m_prompt = typed;
}

int MessageBoxEx::getType()
{
    return m_type;
}

void MessageBoxEx::setType(int type)
{
    m_type = type;
}

MMNode* MessageBoxEx::createNormalNode(const std::string& text)
{
    return piece(text, marmot::mmc3(134, 71, 0));
}

MMNode* MessageBoxEx::createExtentionNode(const std::string& text, bool withIcon)
{
    MMNode* node = piece(text, marmot::mmc3(233, 158, 61));
    if (!withIcon) return node;
    marmot::MMSprite* icon = marmot::MMSprite::createWithSpriteFrameName("bg_016.png");
    // Without the sprite frame the piece keeps its text and its text-only width.
    if (icon == nullptr) return node;
    const MMSize size = node->getContentSize();
    icon->setAnchorPoint(MMPoint(0, 0.5f));
    icon->setPosition(MMPoint(size.width + 10, 0));
    node->addChild(icon);
    // The icon counts towards the width, so the next piece clears it: a text 60 wide and an icon
    // 40 wide give 60 + 10 + 40 = 110.
    node->setContentSize(MMSize(size.width + 10 + icon->getContentSize().width, size.height));
    return node;
}

// Kinds 1 to 4 share one text and 7 has its own; any other kind gives an empty message.
std::string MessageBoxEx::createRechargeMsg(int kind)
{
    if (kind >= 1 && kind <= 4) return word("CantBuy");
    if (kind == 7) return word("ClearMoneyLess");
    return "";
}

// Needs m_extension, which setMsg creates before it calls an opt method. Each piece starts kGap
// after the end of the one before: from x -240 with a width of 100, the next stands at -240 + 100
// + 5 = -135. An empty list gives null, which below cannot take.
MMNode* MessageBoxEx::row(const MMPoint& start, std::initializer_list<MMNode*> pieces)
{
    MMNode* first = nullptr;
    MMNode* previous = nullptr;
    for (MMNode* node : pieces) {
        if (previous == nullptr) {
            node->setPosition(start);
            first = node;
        } else {
            node->setPosition(
                MMPoint(previous->getPositionX() + previous->getContentSize().width + kGap, previous->getPositionY()));
        }
        m_extension->addChild(node);
        previous = node;
    }
    return first;
}

MMPoint MessageBoxEx::below(MMNode* first)
{
    // Only the first piece's height counts, and x returns to the row's start. A first piece at y
    // 40 and 36 high puts the next row at 40 - 5 - 36 = -1.
    return MMPoint(first->getPositionX(), first->getPositionY() - kGap - first->getContentSize().height);
}

void MessageBoxEx::optPayAtkCount(marmot::MMDictionary* data)
{
    MMNode* first = row(MMPoint(-260, 40), {createNormalNode(word("CostCount")),
                                            createExtentionNode(std::to_string(priceOf(data)), true)});
    row(below(first), {createNormalNode(word("BuyFightCount"))});
}

void MessageBoxEx::optPayTemp(int resource, marmot::MMDictionary* data)
{
    static const char* const kNames[] = {"Strength", "Energey", "Endurance"};
    // The resource runs from 1 to 3 while the source counts kinds from 2 to 4. Prompt kind 3
    // arrives as resource 2, takes the second name and asks todayPurchases for 3 again.
    const int kind = resource + 1;
    const std::string name = resource >= 1 && resource <= 3 ? word(kNames[resource - 1]) : "";
    const int level = CurrencyPromptSource::vipLevel();
    const MMPoint start(-240, 80);
    row(start, {createNormalNode(word("IsCost")), createExtentionNode(std::to_string(priceOf(data)), true),
                createNormalNode(word("Recover")), createExtentionNode("10", false),
                createNormalNode("点" + name + "？")});
    MMNode* second =
        row(MMPoint(start.x, start.y - 95),
            {createNormalNode(word("TodayABuy")), createExtentionNode(CurrencyPromptSource::todayPurchases(kind), false),
             createNormalNode(WordFormat::format(word("TodayBuyLimit").c_str(),
                                                 {CurrencyPromptSource::buyStaminaLimit(level)}))});
    // Advertises the next level: a player at level 3 sees the limit of level 3 in the row above
    // and "VIP4" with the limit of level 4 here.
    row(below(second),
        {createExtentionNode("VIP" + std::to_string(level + 1), false),
         createNormalNode(WordFormat::format(word("BuyCountDay").c_str(),
                                             {CurrencyPromptSource::buyStaminaLimit(level + 1)}))});
}

void MessageBoxEx::optRechargeVip(marmot::MMDictionary* data)
{
    MMNode* first = row(MMPoint(-270, 40), {createNormalNode(word("BuyCountOver")), createExtentionNode("VIP", false)});
    row(below(first), {createNormalNode(word("Level"))});
}

void MessageBoxEx::optClearTime(marmot::MMDictionary* data)
{
    row(MMPoint(-240, 0), {createNormalNode(word("IsCost")), createExtentionNode(std::to_string(priceOf(data)), true),
                           createNormalNode(word("ClearCDTime"))});
}

void MessageBoxEx::optReviveTime(marmot::MMDictionary* data)
{
    row(MMPoint(-200, 75),
        {createNormalNode(word("ChanceIs")), createExtentionNode("0", false), createNormalNode(word("CantGoOn"))});
    row(MMPoint(-237, -35), {createNormalNode(word("IsCost")), createExtentionNode("50", true),
                             createNormalNode(word("Buy")), createExtentionNode("5", false),
                             createNormalNode(word("ChallengeChance"))});
}

void MessageBoxEx::setMsg(const char* text, int type, MessageBoxCallBack* callback, bool showBackground,
                          bool showClose)
{
    if (m_extension != nullptr) {
        // The holder is reused, so a second setMsg replaces the rows instead of drawing over them.
        m_extension->removeAllChildrenWithCleanup(true);
    } else {
        m_extension = MMNode::create();
        addChild(m_extension);
    }
    marmot::MMDictionary* data = m_prompt != nullptr ? m_prompt->getData() : nullptr;
    MMAssert(type >= 1 && type <= 8, "false");
    std::string message;
    switch (type) {
    case 1: optPayAtkCount(data); break;
    case 2:
    case 3:
    // Kinds 2 to 4 become resources 1 to 3.
    case 4: optPayTemp(type - 1, data); break;
    case 5: optRechargeVip(data); break;
    case 6: message = createRechargeMsg(m_prompt != nullptr ? m_prompt->intValue(DT_MessageEx::kRefusedKind, 0) : 0); break;
    case 7: optClearTime(data); break;
    case 8: optReviveTime(data); break;
    default: break;
    }
    // Type 1 selects the two-button form whatever the prompt kind. The message is at worst empty,
    // not null, so the base class does not return early and the callback is stored.
    MessageBox::setMsg(message.c_str(), 1, callback, true, true);
}

void MessageBoxEx::sure()
{
    // Read before the callback runs, as the box may be gone afterwards. This is the value from
    // setType, not the type passed to setMsg, so both have to be given the same kind.
    const int type = m_type;
    if (MessageBoxCallBack* callback = getCallback()) {
        if (type >= 2 && type <= 4) {
            // The answer may replace and release this box: nothing of it is
            // touched afterwards.
            callback->msgBoxCallBackOK(nullptr);
            return;
        }
        // For the other kinds the box is still needed after the callback, to find its panel; the
        // extra reference keeps it alive until then.
        retain();
        callback->msgBoxCallBackOK(nullptr);
    } else {
        // Kinds 2 to 4 stay open even when the callback has died.
        if (type >= 2 && type <= 4) return;
        retain();
    }
    if (MMNode* panel = getParent()) panel->removeFromParentAndCleanup(true);
    release();
}

MessageBoxExLoader* MessageBoxExLoader::loader()
{
    auto* loader = new MessageBoxExLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* MessageBoxExLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return MessageBoxEx::create();
}
