/*
 * Tests meta objects: finding them by class, the step a setter runs when a value changes, the
 * listeners and dependents that step calls, access to members by name, and ordering by name. Most
 * tests make objects with Make, call a setter, and then compare Journal() and hub.saveNeeded with
 * what the step should have left there. Both are shared state that earlier setters also touch, so
 * tests clear them before the change they mean to observe.
 */
#include <cmath>
#include <limits>

#include "TestMetaClasses.h"

namespace MetaTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MetaObjectTest : public MetaTest {};

// A meta object that is also something else, laid out before its meta object part.
class Tagged {
public:
    virtual ~Tagged() = default;
    int tag = 7;
};
class TestTaggedPart : public Tagged, public TestPart {};

// The objects of a class are sought once and remembered: what comes later, what goes, and a
// class reached through another base must still be found as they are now, in order.
TEST_F(MetaObjectTest, TheRegistryFindsTheObjectsOfAClassAsTheyAreNow) {
    // The cast to MetaObject lets one helper read metaID through whatever class was searched for,
    // const or not.
    auto ids = [](const auto& found) {
        std::vector<std::string> names;
        for (const auto* object : found) names.push_back(dynamic_cast<const MetaObject*>(object)->metaID());
        return names;
    };
    Make<TestPart>("PartA");
    Make<TestCar>("CarA");
    // This first search fills what the registry remembers for TestItem. PartB and PartC are made
    // after it, so the later search shows that the remembered list is brought up to date.
    EXPECT_THAT(ids(objects.FindObjects<TestItem>()), ElementsAre("PartA"));
    EXPECT_THAT(ids(objects.FindObjects<const TestItem>()), ElementsAre("PartA"));
    // Searching Tagged while no such object exists checks that an empty result is not remembered
    // for good; PartB must turn up under Tagged later.
    EXPECT_THAT(objects.FindObjects<Tagged>(), IsEmpty());
    TestTaggedPart& tagged = Make<TestTaggedPart>("PartB");
    Make<TestPart>("PartC");
    EXPECT_THAT(ids(objects.FindObjects<TestItem>()), ElementsAre("PartA", "PartB", "PartC")) << "the added ones too";
    EXPECT_THAT(ids(objects.FindObjects<TestTaggedPart>()), ElementsAre("PartB"));
    // The MetaObject part of PartB does not start where its Tagged part does, so the registry must
    // adjust the pointer on a cast. Handing out the MetaObject address unchanged would fail the
    // address check.
    const std::vector<Tagged*> found = objects.FindObjects<Tagged>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], static_cast<Tagged*>(&tagged)) << "at the address of its Tagged part";
    EXPECT_EQ(found[0]->tag, 7);
    objects.Clear();
    EXPECT_THAT(objects.FindObjects<TestItem>(), IsEmpty()) << "none after a clear";
    // After the clear only CarB may be found; CarA, made before it, must not come back.
    Make<TestCar>("CarB");
    EXPECT_THAT(ids(objects.FindObjects<TestCar>()), ElementsAre("CarB"));
}

TEST_F(MetaObjectTest, ChangeStepRunsOnlyForAChangedValue) {
    TestCar& car = Make<TestCar>("CarA");
    TestPart& part = Make<TestPart>("PartA");
    // Owned here and not made through Make, so that one row can destroy it while the car still
    // refers to it.
    auto doomed = std::make_unique<TestPart>();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> change;
        bool changes;
    };
    // The rows fix what counts as equal. NaN equals NaN, unlike with ==, and minus zero equals
    // zero. Strings differ by case. A reference to a destroyed object already counts as none, so
    // setting null changes nothing. Arrays are compared by instance: assigning the same one again
    // is no change, but a new array with equal contents is.
    const Case cases[] = {
        {"same int", [&] { car.SetCarLevel(3); }, [&] { car.SetCarLevel(3); }, false},
        {"other int", [&] { car.SetCarLevel(3); }, [&] { car.SetCarLevel(4); }, true},
        {"same float", [&] { car.SetSpeed(1.5f); }, [&] { car.SetSpeed(1.5f); }, false},
        {"NaN again", [&] { car.SetSpeed(nan); }, [&] { car.SetSpeed(nan); }, false},
        {"minus zero", [&] { car.SetSpeed(0.0f); }, [&] { car.SetSpeed(-0.0f); }, false},
        {"same enum", [&] { car.SetMode(TestMode::Hard); }, [&] { car.SetMode(TestMode::Hard); }, false},
        {"other enum", [&] { car.SetMode(TestMode::Hard); }, [&] { car.SetMode(TestMode::Normal); }, true},
        {"same string", [&] { car.SetPlayerName("a"); }, [&] { car.SetPlayerName("a"); }, false},
        {"other string", [&] { car.SetPlayerName("a"); }, [&] { car.SetPlayerName("A"); }, true},
        {"same object", [&] { car.SetFavourite(&part); }, [&] { car.SetFavourite(&part); }, false},
        {"object to none", [&] { car.SetFavourite(&part); }, [&] { car.SetFavourite(nullptr); }, true},
        {"destroyed object to none",
         [&] {
             car.SetFavourite(doomed.get());
             doomed.reset();
         },
         [&] { car.SetFavourite(nullptr); }, false},
        {"same array instance", [&] { car.SetInstalledItems({&part}); }, [&] { car.ReassignInstalledItems(); }, false},
        {"new array, equal contents", [&] { car.SetInstalledItems({&part}); },
         [&] { car.SetInstalledItems({&part}); }, true},
    };
    for (const Case& c : cases) {
        c.prepare();
        // The rows share one car, and prepare runs setters that may write to the journal and raise
        // the flag. Both are cleared after prepare so that only change is measured.
        Journal().clear();
        hub.saveNeeded = false;
        c.change();
        // An empty journal for an equal value means that not even the "will" entry was written:
        // the comparison comes before the veto is asked.
        EXPECT_EQ(!Journal().empty(), c.changes) << c.what;
        EXPECT_EQ(hub.saveNeeded, c.changes) << c.what;
    }

    // Nullables get their own check, on the flag alone: empty to empty is no change, empty to a
    // date is one.
    TestKey& key = Make<TestKey>("KeyA");
    hub.saveNeeded = false;
    key.SetLastKeyTime(std::nullopt);
    EXPECT_FALSE(hub.saveNeeded) << "two empty nullables are equal";
    key.SetLastKeyTime(DateTime::FromParts(2024, 1, 31));
    EXPECT_TRUE(hub.saveNeeded);
}

TEST_F(MetaObjectTest, ChangeStepOrder) {
    TestCar& car = Make<TestCar>("CarA");
    TestStage& stageA = Make<TestStage>("StageA");
    TestStage& stageB = Make<TestStage>("StageB");
    // The stages are called in the order in which they declare their dependency, StageA before
    // StageB.
    stageA.DependsOn(car);
    stageB.DependsOn(car);
    // The lambda keeps only the pointer, which is enough because the notes passed in are string
    // literals and outlive the listeners.
    const auto note = [](const char* text) {
        return MetaAction([text](MetaObject&, const std::string&) { Journal().push_back(text); });
    };
    // Registered in the reverse of the dispatch order, to show the groups are not
    // registration order.
    hub.listeners.AddTypeListener(typeid(TestCar), note("type any"));
    hub.listeners.AddTypePropertyListener(typeid(TestCar), "carLevel", note("type carLevel"));
    hub.listeners.AddObjectListener(car, note("object any"));
    hub.listeners.AddObjectPropertyListener(car, "carLevel", note("object carLevel 1"));
    hub.listeners.AddObjectPropertyListener(car, "carLevel", note("object carLevel 2"));

    car.SetCarLevel(7);

    EXPECT_EQ(car.carLevel(), 7);
    // The order is the veto, the object's own reaction, its dependents, the hub, and then the
    // listeners from the narrowest key to the widest: object with property, object, class with
    // property, class. Listeners under the same key run in the order they were added, as "object
    // carLevel 1" and "2" show.
    EXPECT_THAT(Journal(), ElementsAre("will carLevel 0>7", "changed carLevel", "dependency StageA CarA.carLevel",
                                       "dependency StageB CarA.carLevel", "hub CarA.carLevel", "object carLevel 1",
                                       "object carLevel 2", "object any", "type carLevel", "type any"));
    EXPECT_TRUE(hub.saveNeeded);
}

TEST_F(MetaObjectTest, VetoAndEventsOffStopTheStep) {
    TestCar& car = Make<TestCar>("CarA");
    TestStage& stage = Make<TestStage>("StageA");
    stage.DependsOn(car);
    hub.listeners.AddObjectListener(car, MetaAction([](MetaObject&, const std::string&) { Journal().push_back("L"); }));

    car.allowChanges = false;
    car.SetCarLevel(5);
    EXPECT_EQ(car.carLevel(), 0);
    // The refused change stops right after the veto: the value stays 0, and neither the stage nor
    // the listener leaves an entry.
    EXPECT_THAT(Journal(), ElementsAre("will carLevel 0>5"));
    EXPECT_FALSE(hub.saveNeeded);

    // While events are off (the hub is loading) the veto still runs; a veto still refuses.
    Journal().clear();
    // With events off, the first call is refused and the second sets 5. That gives two "will"
    // entries and no "changed" entry, so the object's own reaction is held back too, not just the
    // listeners.
    hub.eventsEnabled = false;
    car.SetCarLevel(5);
    EXPECT_EQ(car.carLevel(), 0);
    car.allowChanges = true;
    car.SetCarLevel(5);
    EXPECT_EQ(car.carLevel(), 5);
    EXPECT_THAT(Journal(), ElementsAre("will carLevel 0>5", "will carLevel 0>5"));
    EXPECT_FALSE(hub.saveNeeded);

    // Without any hub the value is set silently too.
    Journal().clear();
    IMetaChangeSink::SetCurrent(nullptr);
    car.SetCarLevel(6);
    EXPECT_EQ(car.carLevel(), 6);
    // The old value in this entry is 5, the level set silently while events were off. The veto is
    // asked even when no change sink is set.
    EXPECT_THAT(Journal(), ElementsAre("will carLevel 5>6"));
}

TEST_F(MetaObjectTest, ListenerKeysMatchExactNamesAndExactClasses) {
    TestPart& part = Make<TestPart>("PartA");
    TestPart& other = Make<TestPart>("PartB");
    struct Key {
        const char* name;
        std::function<void(MetaListeners&, MetaAction)> add;
        bool called;
    };
    // The rows that expect a call stand in dispatch order: object with property, object, class
    // with property, class. The expected list is built in table order and compared as a sequence,
    // so moving one of these rows would break the test.
    const Key keys[] = {
        {"object count", [&](MetaListeners& l, MetaAction a) { l.AddObjectPropertyListener(part, "count", a); }, true},
        {"object Count", [&](MetaListeners& l, MetaAction a) { l.AddObjectPropertyListener(part, "Count", a); }, false},
        {"object any", [&](MetaListeners& l, MetaAction a) { l.AddObjectListener(part, a); }, true},
        {"other object", [&](MetaListeners& l, MetaAction a) { l.AddObjectListener(other, a); }, false},
        {"class count", [&](MetaListeners& l, MetaAction a) { l.AddTypePropertyListener(typeid(TestPart), "count", a); }, true},
        {"class any", [&](MetaListeners& l, MetaAction a) { l.AddTypeListener(typeid(TestPart), a); }, true},
        {"base class any", [&](MetaListeners& l, MetaAction a) { l.AddTypeListener(typeid(TestItem), a); }, false},
        {"base class count",
         [&](MetaListeners& l, MetaAction a) { l.AddTypePropertyListener(typeid(TestItem), "count", a); }, false},
    };
    std::vector<std::string> called;
    for (const Key& key : keys) {
        // Each listener owns a copy of its row's name, so the list of calls shows which key let it
        // through.
        key.add(hub.listeners, MetaAction([&called, name = std::string(key.name)](MetaObject& o, const std::string& p) {
                    called.push_back(name + " <- " + o.metaID() + "." + p);
                }));
    }

    // One change drives the whole table. Four of the eight keys match; another spelling, another
    // object and a base class do not.
    part.SetCount(3);

    std::vector<std::string> expected;
    for (const Key& key : keys)
        if (key.called) expected.push_back(std::string(key.name) + " <- PartA.count");
    EXPECT_EQ(called, expected);
    // The listener keyed "Count" stays silent, yet the member is found under that name.
    EXPECT_EQ(part.GetPropertyValue("Count"), MetaValue(3));
}

TEST_F(MetaObjectTest, ListenersAddedTwiceRunTwiceAndMayChangeTheListDuringDispatch) {
    TestCar& car = Make<TestCar>("CarA");
    int calls = 0;
    // The action is added twice and later removed through this same variable, so the listeners
    // must recognise copies of it as the same action.
    const MetaAction counted([&calls](MetaObject&, const std::string&) { ++calls; });
    hub.listeners.AddObjectListener(car, counted);
    hub.listeners.AddObjectListener(car, counted);
    car.SetCarLevel(1);
    EXPECT_EQ(calls, 2);
    // Removing takes out one of the two registrations, not both, so the next change adds one call:
    // 2 + 1 = 3.
    hub.listeners.RemObjectListener(car, counted);
    car.SetCarLevel(2);
    EXPECT_EQ(calls, 3);

    // A listener that removes itself and adds another under its own key: the running dispatch
    // goes on over the list as it was; the new listener is called from the next change on.
    hub.listeners.RemObjectListener(car, counted);
    std::vector<std::string> seen;
    const MetaAction late([&seen](MetaObject&, const std::string&) { seen.push_back("late"); });
    // The lambda needs the finished action to remove itself. An optional captured by reference can
    // be named inside the lambda before it holds a value, and emplace fills it before the first
    // dispatch.
    std::optional<MetaAction> self;
    self.emplace([&](MetaObject&, const std::string&) {
        seen.push_back("self");
        hub.listeners.RemObjectListener(car, *self);
        hub.listeners.AddObjectListener(car, late);
    });
    hub.listeners.AddObjectListener(car, *self);
    car.SetCarLevel(3);
    EXPECT_THAT(seen, ElementsAre("self"));
    // The first change called only "self", which swapped itself for "late". This one finds "late"
    // alone in the list.
    car.SetCarLevel(4);
    EXPECT_THAT(seen, ElementsAre("self", "late"));
}

TEST_F(MetaObjectTest, MemberListenersAreIdentifiedByReceiverAndMethodAndSkipDestroyedReceivers) {
    // Deriving from Engine::Object is what this test relies on for a receiver whose destruction
    // the action can notice.
    struct Receiver : Engine::Object {
        void OnChange(MetaObject&, const std::string& property) { seen.push_back(property); }
        std::vector<std::string> seen;
    };
    TestCar& car = Make<TestCar>("CarA");
    auto receiver = std::make_unique<Receiver>();
    Receiver* raw = receiver.get();
    hub.listeners.AddObjectListener(car, MetaAction(raw, &Receiver::OnChange));
    hub.listeners.AddObjectListener(car, MetaAction(raw, &Receiver::OnChange));
    // This is a newly built action, yet it matches the stored ones because receiver and method are
    // the same. It removes one of the two, which is why a single entry is seen below.
    hub.listeners.RemObjectListener(car, MetaAction(raw, &Receiver::OnChange));
    car.SetCarLevel(1);
    EXPECT_THAT(raw->seen, ElementsAre("carLevel"));
    receiver.reset();
    car.SetCarLevel(2);  // the destroyed receiver is skipped
    EXPECT_TRUE(hub.saveNeeded);
}

TEST_F(MetaObjectTest, DependentsRunPerDeclarationIncludingOnesAddedDuringTheLoop) {
    TestCar& car = Make<TestCar>("CarA");
    TestStage& twice = Make<TestStage>("Twice");
    TestStage& late = Make<TestStage>("Late");
    twice.DependsOn(car);
    twice.DependsOn(car);
    // The stage is called twice for one change. Without this flag its second call would declare
    // the late dependency again and the journal would show a second entry for Late.
    bool added = false;
    twice.onDependency = [&](MetaObject& other, const std::string&) {
        if (!added) {
            added = true;
            // The cast is valid because this stage has declared a dependency on the car only.
            late.DependsOn(static_cast<TestCar&>(other));
        }
    };
    car.SetCarLevel(2);
    // Unlike listeners, which run over the list as it was, a dependent added during the loop is
    // still called for the same change. The hub comes after the last of them.
    EXPECT_THAT(Journal(), ElementsAre("will carLevel 0>2", "changed carLevel", "dependency Twice CarA.carLevel",
                                       "dependency Twice CarA.carLevel", "dependency Late CarA.carLevel",
                                       "hub CarA.carLevel"));
}

TEST_F(MetaObjectTest, NestedChangeRunsToItsEndBeforeTheOuterStepGoesOn) {
    TestCar& car = Make<TestCar>("CarA");
    // The listener changes another property of the same car. It is keyed to carLevel, so the
    // nested change does not call it again and the recursion ends there.
    hub.listeners.AddObjectPropertyListener(car, "carLevel", MetaAction([&car](MetaObject&, const std::string&) {
                                                 Journal().push_back("level listener");
                                                 car.SetUnlocked(true);
                                             }));
    hub.listeners.AddTypeListener(typeid(TestCar), MetaAction([](MetaObject&, const std::string& p) {
                                      Journal().push_back("type listener " + p);
                                  }));
    car.SetCarLevel(2);
    // The nested step fits wholly between the outer "level listener" and the outer type listener.
    // The type listener therefore hears of unlocked before carLevel, although carLevel changed
    // first.
    EXPECT_THAT(Journal(), ElementsAre("will carLevel 0>2", "changed carLevel", "hub CarA.carLevel", "level listener",
                                       "will unlocked False>True", "changed unlocked", "hub CarA.unlocked",
                                       "type listener unlocked", "type listener carLevel"));
}

TEST_F(MetaObjectTest, MembersByName) {
    TestCar& car = Make<TestCar>("CarA");
    TestKey& key = Make<TestKey>("KeyA");
    car.SetCarLevel(4);
    // The shadow field gets a value unlike the level, so reading 4 below proves that the property
    // was found and not the field.
    car.shadowLevel = 99;
    car.label = "Fast";

    // Case is ignored; a property wins over a public field of the same name; inherited
    // members are found; private fields are not.
    EXPECT_EQ(car.GetPropertyValue("CARLEVEL"), MetaValue(4));
    EXPECT_EQ(car.GetPropertyValue("Label"), MetaValue("Fast"));
    EXPECT_EQ(car.GetPropertyValue("power"), MetaValue(40));
    // A private or unknown name gives an empty value and does not throw.
    EXPECT_TRUE(car.GetPropertyValue("_carLevel").IsEmpty());
    EXPECT_TRUE(car.GetPropertyValue("missing").IsEmpty());
    key.SetCount(8);
    EXPECT_EQ(key.GetPropertyValue("Count"), MetaValue(8));

    // HasProperty: a member holding no value counts as absent.
    EXPECT_FALSE(car.HasProperty("favourite"));
    car.SetFavourite(&Make<TestPart>("PartA"));
    EXPECT_TRUE(car.HasProperty("favourite"));
    EXPECT_FALSE(key.HasProperty("lastKeyTime"));

    EXPECT_EQ(car.GetProperty<int32_t>("carLevel"), 4);
    EXPECT_EQ(car.GetProperty<std::string>("carLevel"), "") << "a value of another type gives an empty T";
    EXPECT_EQ(car.GetProperty<TestMode>("mode"), TestMode::Normal);

    // ResolveKey gives the member's value as text: a number as its digits, an object as its name.
    // A name that matches no member gives nullopt, so it can be told from an empty text.
    EXPECT_EQ(car.ResolveKey("carlevel"), std::optional<std::string>("4"));
    EXPECT_EQ(car.ResolveKey("favourite"), std::optional<std::string>("PartA"));
    EXPECT_EQ(car.ResolveKey("nothing"), std::nullopt);
}

TEST_F(MetaObjectTest, SetPropertyUsesTheSetterForPropertiesAndAssignsFieldsSilently) {
    TestCar& car = Make<TestCar>("CarA");

    EXPECT_TRUE(car.SetProperty("CarLevel", MetaValue(3)));
    EXPECT_EQ(car.carLevel(), 3);
    // The shadow field still has its initial -1, so writing by name prefers the property just as
    // reading does.
    EXPECT_EQ(car.shadowLevel, -1);
    EXPECT_TRUE(hub.saveNeeded);

    Journal().clear();
    hub.saveNeeded = false;
    EXPECT_TRUE(car.SetProperty("label", MetaValue("Slow")));
    EXPECT_TRUE(car.SetProperty("offset", MetaValue(TimeSpan::FromSeconds(90))));
    EXPECT_EQ(car.label, "Slow");
    EXPECT_EQ(car.offset, TimeSpan::FromSeconds(90));
    // A plain field has no setter, so writing it asks no veto, calls nobody and does not mark the
    // hub for saving.
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_FALSE(hub.saveNeeded);

    // An unknown name is reported by the return value, whereas a value of the wrong type throws,
    // as the cases below show.
    EXPECT_FALSE(car.SetProperty("nothing", MetaValue(1)));

    // Nothing is converted to fit: a float is not cut to an int, a number does not become a text
    // or an enum value, and a car is refused as favourite.
    const std::pair<const char*, MetaValue> refused[] = {
        {"carLevel", MetaValue(2.5f)},
        {"label", MetaValue(7)},
        {"mode", MetaValue(1)},
        {"favourite", MetaValue(&car)},
    };
    for (const auto& [name, value] : refused) {
        try {
            car.SetProperty(name, value);
            ADD_FAILURE() << name << " accepted " << value.TypeName();
        } catch (const MetaError& e) {
            SCOPED_TRACE(e.what());
        }
    }
    EXPECT_EQ(car.carLevel(), 3);
    EXPECT_EQ(car.label, "Slow");
    try {
        car.SetProperty("carLevel", MetaValue(2.5f));
    } catch (const MetaError& e) {
        EXPECT_STREQ(e.what(), "Object of type 'System.Single' cannot be converted to type 'System.Int32'.");
    }
    EXPECT_THROW(car.SetProperty("power", MetaValue(1)), MetaError) << "a read-only property";
}

TEST_F(MetaObjectTest, CompareToOrdersByNameWithOneFixedRule) {
    // Letters are ordered first without regard to case, so apple comes before Banana, although B
    // has the lower character code. Names that differ only in case put the lower case first.
    // Digits are compared one by one, so Car10 precedes Car2, and a name that is the start of
    // another comes before it.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"apple", "Banana", -1}, {"Car10", "Car2", -1}, {"car", "Car", -1}, {"Car", "car", 1},
        {"Car", "CarA", -1},     {"same", "same", 0},   {"a_b", "ab", -1},
    };
    for (const auto& [a, b, expected] : cases) {
        TestCar x;
        x.SetName(a);
        TestCar y;
        y.SetName(b);
        EXPECT_EQ(x.CompareTo(y), expected) << a << " vs " << b;
    }
    TestCar car;
    try {
        car.CompareTo(MetaValue(3));
        ADD_FAILURE();
    } catch (const MetaError& e) {
        EXPECT_STREQ(e.what(), "Argument is not MetaObject");
    }
    // An empty value is an error as well; it is not sorted before the object.
    EXPECT_THROW(car.CompareTo(MetaValue()), MetaError);
}

}  // namespace
}  // namespace MetaTests
