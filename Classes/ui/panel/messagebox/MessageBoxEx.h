#ifndef CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXEX_H
#define CLASSES_UI_PANEL_MESSAGEBOX_MESSAGEBOXEX_H

#include <string>

#include "Classes/ui/panel/messagebox/MessageBox.h"

class DT_MessageEx;
namespace marmot {
class MMDictionary;
}

// The box of the currency prompts (read from the same layout as the plain
// box): rows of coloured text pieces with a currency icon after each price.
// The prompt (DT_MessageEx) is handed over with setData before setMsg; the
// box always has two buttons, the dimming background and the close button.
// Confirming a stamina, qi or god-stamina prompt (kinds 2 to 4) leaves the
// box open: the prompt centre replaces it when the purchase reply arrives.
class MessageBoxEx : public MessageBox {
public:
    static constexpr int kTextSize = 30;

    MessageBoxEx() = default;
    ~MessageBoxEx() override;

    static MessageBoxEx* create();

    void setData(marmot::MMObject* prompt) override;
    using MessageBox::setData;
    // `text` and the two flags are not used; `type` is the prompt kind.
    void setMsg(const char* text, int type, MessageBoxCallBack* callback, bool showBackground,
                bool showClose) override;
    void sure() override;

    virtual int getType();
    virtual void setType(int type);

    // A piece: a node holding one label, anchored at its text's left middle.
    static marmot::MMNode* createNormalNode(const std::string& text);
    static marmot::MMNode* createExtentionNode(const std::string& text, bool withIcon);
    // The message of a refusal for lack of currency (kind 6) of a refused kind.
    static std::string createRechargeMsg(int kind);

    void optPayAtkCount(marmot::MMDictionary* data);
    void optPayTemp(int resource, marmot::MMDictionary* data);
    void optRechargeVip(marmot::MMDictionary* data);
    void optClearTime(marmot::MMDictionary* data);
    void optReviveTime(marmot::MMDictionary* data);

    // The rows' holder (a child of the box); null before the first setMsg.
    marmot::MMNode* getExtensionNode() { return m_extension; }

private:
    // Lays a row of pieces out from `start` and adds them; answers the first
    // piece, from which the next row is placed.
    marmot::MMNode* row(const marmot::MMPoint& start, std::initializer_list<marmot::MMNode*> pieces);
    marmot::MMPoint below(marmot::MMNode* first);

    int m_type = 0;
    marmot::MMNode* m_extension = nullptr;
    DT_MessageEx* m_prompt = nullptr;
};

class MessageBoxExLoader : public marmot::extension::MMLayerLoader {
public:
    static MessageBoxExLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
