/*
 * Duplicates a piece by assigning its template fields one by one to a fresh object. A field added
 * to the class reaches the duplicate only if it is also listed here.
 */
#include "Classes/main/object/Equipe.h"

Equipe* Equipe::copy() const
{
    auto* equip = new Equipe();
    equip->id = id;
    equip->name = name;
    equip->code = code;
    equip->description = description;
    equip->quality = quality;
    equip->type = type;
    equip->baseAttack = baseAttack;
    equip->baseDefense = baseDefense;
    equip->baseHp = baseHp;
    equip->baseMagic = baseMagic;
    equip->baseStrengthenCost = baseStrengthenCost;
    equip->growth = growth;
    equip->talentTypeId = talentTypeId;
    equip->gallaryIndex = gallaryIndex;
    equip->canDessemble = canDessemble;
    equip->satisfied = satisfied;
    return equip;
}
