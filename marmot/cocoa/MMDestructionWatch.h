#pragma once
// For classes that point at objects they do not own (call-back targets, animated
// widgets): a table of (object, watcher) pairs per watcher class T. When a watched
// object is destroyed, each of its watchers hears of it, before anything else of
// the object goes, through T::watchedObjectDestroyed(MMObject*), and the object's
// pairs are gone. T makes this class a friend:
//
//     template <class T> class MMDestructionWatch;
//     class Widget... { friend class MMDestructionWatch<Widget>; void watchedObjectDestroyed(MMObject*); };
//
// Main thread only.

#include <unordered_map>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

template <class T>
class MMDestructionWatch {
public:
    // Null objects are ignored; a watcher may watch an object more than once.
    static void watch(MMObject* object, T* watcher)
    {
        if (object == nullptr) return;
        MMObject::setDestructionHook(&MMDestructionWatch::destroyed);
        object->watchDestruction();
        table().emplace(object, watcher);
    }

    // Drops one pair (object, watcher), if there is one.
    static void unwatch(MMObject* object, T* watcher)
    {
        if (object == nullptr) return;
        auto range = table().equal_range(object);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == watcher) {
                table().erase(it);
                return;
            }
        }
    }

private:
    // Never destroyed: objects may still die while the program exits.
    static std::unordered_multimap<MMObject*, T*>& table()
    {
        static auto* s_table = new std::unordered_multimap<MMObject*, T*>();
        return *s_table;
    }

    static void destroyed(MMObject* object)
    {
        auto range = table().equal_range(object);
        if (range.first == range.second) return;
        std::vector<T*> watchers;
        for (auto it = range.first; it != range.second; ++it) watchers.push_back(it->second);
        table().erase(object);
        for (T* watcher : watchers) watcher->watchedObjectDestroyed(object);
    }
};

}  // namespace marmot
