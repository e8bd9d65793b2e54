#ifndef CLASSES_UI_PANEL_MESSAGEBOX_DT_MESSAGEEX_H
#define CLASSES_UI_PANEL_MESSAGEBOX_DT_MESSAGEEX_H

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMDictionary;
}

// A currency prompt: its kind (1 to 8) and its values under integer keys
// (kPrice, kArgument, kRefusedKind).
class DT_MessageEx : public marmot::MMObject {
public:
    static constexpr int kPrice = 9;
    static constexpr int kArgument = 10;
    static constexpr int kRefusedKind = 11;

    DT_MessageEx() = default;
    ~DT_MessageEx() override;

    static DT_MessageEx* create();

    // Borrowed; null when the poster gave none.
    virtual marmot::MMDictionary* getData();
    // Retains the new dictionary, releases the old one.
    virtual void setData(marmot::MMDictionary* data);
    virtual int getType();
    virtual void setType(int type);

    // The integer under `key`, or `fallback` when there is none.
    int intValue(int key, int fallback) const;
    bool hasInt(int key) const;
    // The text under `key`, or "".
    std::string textValue(int key) const;

private:
    int m_type = 0;
    marmot::MMDictionary* m_data = nullptr;
};

#endif
