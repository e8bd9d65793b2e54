/*
 * Checks that a factory turns registered names into new autoreleased objects, and that names
 * without an entry give null. The factory is one shared instance, so tests that need a name in a
 * known state swap it through a scoped helper that restores the earlier entry at the end of the
 * block. Small marker types show by dynamic_cast which creation function ran. A last test covers
 * creation and tag access of the timeline action data.
 */
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "extensions/MarmotStudio/ActionTimeline/TimelineActionData.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMObject.h"

using marmot::MMObject;
using marmot::extension::ObjectFactory;

namespace {

// Two distinct types with no content, so that a cast tells which creation function made an object.
struct FirstKind : MMObject {};
struct SecondKind : MMObject {};

MMObject* makeFirst()
{
    return (new FirstKind())->autorelease();
}

MMObject* makeSecond()
{
    return (new SecondKind())->autorelease();
}

// Stands for a creation function that fails, as opposed to a name that has no entry.
MMObject* makeNothing()
{
    return nullptr;
}

// Registered by this test program's own static constructor, as a class does.
struct StaticProbe : MMObject {
    static MMObject* createInstance() { return (new StaticProbe())->autorelease(); }
    static ObjectFactory::TInfo Type;
};
ObjectFactory::TInfo StaticProbe::Type("FactoryStaticProbe", &StaticProbe::createInstance);

ObjectFactory* factory()
{
    return ObjectFactory::getInstance();
}

// Stands in for a class name for one test, then puts back what was registered before
// (the widget library may have registered the real class).
class ScopedStandIn {
public:
    ScopedStandIn(const std::string& name, ObjectFactory::Instance fun) : m_name(name)
    {
        if (const ObjectFactory::TInfo* old = factory()->findType(name)) m_saved.reset(new ObjectFactory::TInfo(*old));
        factory()->unregisterType(name);
        // A null function leaves the name without an entry, which is how tests set up an unknown
        // class.
        if (fun) {
            ObjectFactory::TInfo registered(name, fun);  // registers on construction
        }
    }
    ~ScopedStandIn()
    {
        factory()->unregisterType(m_name);
        if (m_saved) factory()->registerType(*m_saved);
    }

private:
    std::string m_name;
    std::unique_ptr<ObjectFactory::TInfo> m_saved;
};

TEST(ObjectFactory, StaticRegistrationMakesAutoreleasedObjects)
{
    MMObject* made = factory()->createObject("FactoryStaticProbe");
    ASSERT_NE(dynamic_cast<StaticProbe*>(made), nullptr);
    // The single reference belongs to the pool, so the caller must retain the object to keep it
    // past the next drain.
    EXPECT_EQ(made->retainCount(), 1u);
    EXPECT_EQ(made->autoreleaseCount(), 1u);
    // The pool has not been drained, so the first object is still alive and its address cannot
    // have been reused.
    EXPECT_NE(factory()->createObject("FactoryStaticProbe"), made);  // a new object each time
}

TEST(ObjectFactory, FirstRegistrationOfANameWins)
{
    ScopedStandIn first("FactoryWins", &makeFirst);
    // Building this record already attempts the registration, which must leave the first function
    // in place.
    ObjectFactory::TInfo second("FactoryWins", &makeSecond);
    EXPECT_NE(dynamic_cast<FirstKind*>(factory()->createObject("FactoryWins")), nullptr);
    EXPECT_EQ(factory()->findType("FactoryWins")->_fun, &makeFirst);
}

TEST(ObjectFactory, UnknownNameGivesNullAndLeavesNoEntry)
{
    ScopedStandIn absent("FactoryLater", nullptr);
    // Both creation calls are tried before the entry check, since either one could leave an empty
    // record behind.
    EXPECT_EQ(factory()->createObject("FactoryLater"), nullptr);
    EXPECT_EQ(factory()->createGUI("FactoryLater"), nullptr);
    EXPECT_EQ(factory()->findType("FactoryLater"), nullptr);
    // So a registration that comes after the failed look-up still takes effect.
    ObjectFactory::TInfo late("FactoryLater", &makeSecond);
    EXPECT_NE(dynamic_cast<SecondKind*>(factory()->createObject("FactoryLater")), nullptr);
    factory()->unregisterType("FactoryLater");
}

TEST(ObjectFactory, EmptyRecordsAndNullResultsGiveNull)
{
    factory()->registerType(ObjectFactory::TInfo());
    EXPECT_EQ(factory()->findType(""), nullptr);
    ScopedStandIn empty("FactoryNothing", &makeNothing);
    // The name is registered here, so the null comes from the creation function and is passed on.
    EXPECT_EQ(factory()->createObject("FactoryNothing"), nullptr);
}

TEST(ObjectFactory, CreateGUIRenamesLegacyWidgetNames)
{
    struct Case {
        const char* legacy;
        const char* current;
    };
    for (const Case& c : {Case{"Panel", "Layout"}, Case{"TextArea", "Label"}, Case{"TextButton", "Button"}}) {
        SCOPED_TRACE(c.legacy);
        {
            // Only the current name has a function and the legacy one has none, so an object can
            // only come from the rename, for example Panel to Layout.
            ScopedStandIn widget(c.current, &makeFirst);
            ScopedStandIn legacy(c.legacy, nullptr);
            EXPECT_NE(dynamic_cast<FirstKind*>(factory()->createGUI(c.legacy)), nullptr);
            EXPECT_EQ(factory()->createObject(c.legacy), nullptr);  // only createGUI renames
        }
        {
            // Without the widget library: null, and the look-up enters nothing.
            ScopedStandIn widget(c.current, nullptr);
            ScopedStandIn legacy(c.legacy, nullptr);
            EXPECT_EQ(factory()->createGUI(c.legacy), nullptr);
            EXPECT_EQ(factory()->findType(c.legacy), nullptr);
            EXPECT_EQ(factory()->findType(c.current), nullptr);
        }
    }
    ScopedStandIn other("Slider", &makeSecond);
    EXPECT_NE(dynamic_cast<SecondKind*>(factory()->createGUI("Slider")), nullptr);  // other names pass unchanged
}

TEST(TimelineActionData, CreateKeepsTheActionTag)
{
    marmotstudio::timeline::TimelineActionData* data = marmotstudio::timeline::TimelineActionData::create(7);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getActionTag(), 7);
    EXPECT_EQ(data->autoreleaseCount(), 1u);
    // Tags are signed, and a negative value must be kept as it is.
    data->setActionTag(-3);
    EXPECT_EQ(data->getActionTag(), -3);
}

}  // namespace
