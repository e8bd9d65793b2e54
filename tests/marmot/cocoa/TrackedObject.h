#pragma once
// Test objects that record when they are destroyed, and a copyable record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace test {

// Names of tracked objects in the order they were destroyed.
inline std::vector<std::string>& destroyedLog()
{
    static std::vector<std::string> log;
    return log;
}

class TrackedObject : public MMObject {
public:
    explicit TrackedObject(std::string name) : name(std::move(name)) {}
    ~TrackedObject() override { destroyedLog().push_back(name); }
    std::string name;
};

// Copyable record with contents, as the game's model records are.
class Record : public MMObject {
public:
    explicit Record(int v) : value(v) {}
    MMObject* copyWithZone(MMZone*) override { return new Record(value); }
    int value;
};

// Fresh pool manager and an empty log around each test.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MMPoolManager::purgePoolManager();
        destroyedLog().clear();
    }
    void TearDown() override
    {
        MMPoolManager::purgePoolManager();
        destroyedLog().clear();
    }
};

}  // namespace test
}  // namespace marmot
