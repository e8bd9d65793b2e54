#ifndef CLASSES_UI_BATTLE_DATA_DT_BUFFEFFECT_H
#define CLASSES_UI_BATTLE_DATA_DT_BUFFEFFECT_H

#include <cstdint>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMObject.h"

// One secret-art activation on a fighter. HasActiviate tells whether the
// server said anything about the icon at all.
// Object fields are retained by their setters and released with the record.
class DT_BuffEffect : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_BuffEffect)
    DT_BuffEffect();
    ~DT_BuffEffect() override;
    bool init() { return true; }

    MM_SYNTHESIZE(int64_t, m_actorId, ActorId)
    MM_SYNTHESIZE(int64_t, m_leaderId, LeaderId)
    MM_SYNTHESIZE(int64_t, m_mifaTypeId, MifaTypeId)
    MM_SYNTHESIZE(bool, m_iconActiviated, IconActiviated)
    MM_SYNTHESIZE(bool, m_hasActiviate, HasActiviate)
};

#endif
