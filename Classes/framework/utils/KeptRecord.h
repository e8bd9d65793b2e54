#ifndef CLASSES_FRAMEWORK_UTILS_KEPTRECORD_H
#define CLASSES_FRAMEWORK_UTILS_KEPTRECORD_H

#include <string>

#include "marmot/cocoa/MMArray.h"

// A screen that shows a model record keeps it alive while it shows it: the
// lists the records come from are replaced by replies at any moment, and a
// bare pointer into one is read after the reply has freed it. `keepRecord`
// retains `record` in `member` and releases the record kept before (either
// may be null); the owner releases the member when it goes.
template <typename T>
void keepRecord(T*& member, T* record)
{
    if (record == member) return;
    if (record != nullptr) record->retain();
    if (member != nullptr) member->release();
    member = record;
}

// What a press acts on is found again in the list as it stands now: the
// record of `list` whose `field` reads `id` (borrowed), or null once the
// list no longer holds one.
template <typename T, typename Base>
T* listedRecord(marmot::MMArray* list, const std::string& id, std::string Base::*field)
{
    if (list == nullptr || id.empty()) return nullptr;
    for (unsigned int i = 0; i < list->count(); ++i) {
        auto* record = dynamic_cast<T*>(list->objectAtIndex(i));
        if (record != nullptr && record->*field == id) return record;
    }
    return nullptr;
}

#endif
