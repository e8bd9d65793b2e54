#ifndef CLASSES_FRAMEWORK_UTILS_KEPTRECORD_H
#define CLASSES_FRAMEWORK_UTILS_KEPTRECORD_H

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

#endif
