#pragma once
// One row of the sub-account chooser: the sub-account's nickname.

#include <string>

#include "extensions/GUI/MMScrollView/MMTableViewCell.h"

namespace marmot {
class MMLabelTTF;
}
class PnvSubNameModel;

class PnvSubNameCell : public marmot::extension::MMTableViewCell {
public:
    static const char* const kReuseIdentifier;  // "PnvSubNameCell"

    // A row of the given size in design units (autoreleased).
    static PnvSubNameCell* create(const marmot::MMSize& size);

    // The label shows the model's nickname.
    void setModel(const PnvSubNameModel& model);
    const std::string& nickNameL() const { return m_nickname; }

private:
    bool build(const marmot::MMSize& size);

    marmot::MMLabelTTF* m_label = nullptr;
    std::string m_nickname;
};
