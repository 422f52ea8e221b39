/*
 * Tests the table of class records behind meta objects and components: its order, the data fields
 * of each record, resetting fields to their defaults, and sending messages to instances or to
 * whole classes. Calls that take targets look up each one's record by its exact class, and the
 * tests check what happens when there is none. Problems are reported through the log, which the
 * tests read and clear between steps. The last two tests change the registered classes, first by
 * replacing the registration list and then by adding a module.
 */
#include "TestMetaClasses.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace MetaTests {
namespace {

using ::testing::ElementsAre;

class MetaReflectionTest : public MetaTest {};

std::vector<std::string> FieldNames(const MetaReflection::Type& record) {
    std::vector<std::string> names;
    for (const auto& data : record.DataFields()) names.push_back(data.Field->name);
    return names;
}

TEST_F(MetaReflectionTest, RegistersComponentsThenObjectsInTheGivenOrder) {
    std::vector<std::string> names;
    for (const MetaReflection::Type* record : MetaReflection::Types()) names.push_back(record->Class().FullName());
    EXPECT_THAT(names, ElementsAre("MetaTests.TestFight", "MetaTests.TestCar", "MetaTests.TestItem", "MetaTests.TestKey",
                                   "MetaTests.TestPart", "MetaTests.TestResource", "MetaTests.TestStage"));
    // Lookup by full name and lookup by type must lead to the same record, not to two equal ones.
    EXPECT_EQ(MetaReflection::FindTypeByName("MetaTests.TestKey"), MetaReflection::FindType<TestKey>());
    EXPECT_TRUE(MetaReflection::FindType<TestItem>()->Class().IsAbstract());
    EXPECT_TRUE(MetaReflection::FindType<TestFight>()->Class().IsComponent());
    TestFight fight;
    // The component was given no name; its metaID is the class name without the namespace.
    EXPECT_EQ(fight.metaID(), "TestFight");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MetaReflectionTest, DataFieldsListOwnFieldsFirstThenTheBaseChain) {
    // TestKey's own two fields come first and the inherited _count and _spent follow, so code that
    // walks DataFields meets derived fields before base ones.
    EXPECT_THAT(FieldNames(*MetaReflection::FindType<TestKey>()), ElementsAre("_lastKeyTime", "_limit", "_count", "_spent"));
    EXPECT_THAT(FieldNames(*MetaReflection::FindType<TestPart>()), ElementsAre("_count"));
    // Only fields marked as data are listed. The car's speed is missing here, and for the same
    // reason a reset leaves it alone.
    EXPECT_THAT(FieldNames(*MetaReflection::FindType<TestCar>()),
                ElementsAre("_carLevel", "_installedItems", "_unlocked", "_mode", "_playerName"));
    EXPECT_TRUE(MetaReflection::FindType<TestStage>()->DataFields().empty());
}

TEST_F(MetaReflectionTest, ResetGivesValueFieldsAndArraysTheirDefaultsAndLeavesReferencesAlone) {
    TestCar& carA = Make<TestCar>("CarA");
    TestCar& carB = Make<TestCar>("CarB");
    TestPart& part = Make<TestPart>("PartA");
    TestKey& key = Make<TestKey>("KeyA");
    TestFight fight;

    // Both cars are moved away from their defaults, so that each field shows afterwards whether
    // the reset touched it.
    for (TestCar* car : {&carA, &carB}) {
        car->SetCarLevel(9);
        car->SetUnlocked(true);
        car->SetMode(TestMode::Hard);
        car->SetInstalledItems({&part});
        car->SetPlayerName("Bob");
        car->SetSpeed(2.0f);
        car->label = "kept";
    }
    key.SetLastKeyTime(DateTime::FromParts(2024, 5, 1, 10, 30));
    key.SetCount(4);
    fight.m_Rewards.push_back(MetaLink(&part, "count", 5));
    fight.m_State = TestMode::Hard;
    fight.m_Stage = &carA;
    fight.m_ChestOpens = {true, false};
    fight.m_Offset = TimeSpan::FromSeconds(5);

    // One call takes targets of several classes, components and objects mixed.
    const std::vector<IMetaTarget*> targets = {&fight, &carA, &carB, &part, &key};
    MetaReflection::ResetData(targets);

    for (TestCar* car : {&carA, &carB}) {
        // The reset gives the declared default 1, not the type's zero.
        EXPECT_EQ(car->carLevel(), 1);
        EXPECT_FALSE(car->unlocked());
        EXPECT_EQ(car->mode(), TestMode::Normal);
        ASSERT_EQ(car->installedItems().size(), 6u) << "six empty slots";
        for (const auto& slot : car->installedItems()) EXPECT_FALSE(slot);
        EXPECT_EQ(car->playerName(), "Bob") << "a string with a declared default is left alone";
        EXPECT_EQ(car->speed(), 2.0f) << "an unmarked field keeps its asset value";
        EXPECT_EQ(car->label, "kept");
    }
    // Had the reset given both cars one shared array, filling a slot of carA would show up in
    // carB.
    carA.SetInstalledItems({&part, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_FALSE(carB.installedItems()[0]) << "each object gets its own slots";

    EXPECT_EQ(key.lastKeyTime(), std::nullopt) << "a nullable date without default becomes empty";
    EXPECT_EQ(key.limit(), 5);
    EXPECT_EQ(key.count(), 0);
    EXPECT_EQ(fight.m_Rewards.size(), 1u) << "a list is left alone";
    EXPECT_EQ(fight.m_State, TestMode::Normal);
    EXPECT_EQ(fight.m_Stage.Get(), &carA) << "an object reference is left alone";
    EXPECT_TRUE(fight.m_ChestOpens.empty()) << "an array without count becomes empty";
    EXPECT_EQ(fight.m_Offset, TimeSpan{});
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MetaReflectionTest, InstanceMessagesWalkTheTargetsInOrderWithInheritedHandlers) {
    TestCar& carA = Make<TestCar>("CarA");
    TestCar& carB = Make<TestCar>("CarB");
    TestKey& key = Make<TestKey>("KeyA");
    TestResource& gold = Make<TestResource>("Gold");
    TestStage& stage = Make<TestStage>("StageA");
    TestFight fight;
    const std::vector<IMetaTarget*> targets = {&fight, &carA, &carB, &stage, &key, &gold};

    MetaReflection::InvokeMessage(MetaMessage::Awake, targets);
    // The calls follow the target list, not the classes. StageA stands between CarB and KeyA and
    // leaves no entry, since a class without a handler is passed over silently. KeyA answers with
    // the handler of TestResource.
    EXPECT_THAT(Journal(), ElementsAre("TestFight.Awake", "TestCar.Awake CarA", "TestCar.Awake CarB",
                                       "TestResource.Awake KeyA", "TestResource.Awake Gold"));
    Journal().clear();
    MetaReflection::InvokeMessage(MetaMessage::Start, targets);
    EXPECT_TRUE(Journal().empty()) << "no class answers Start";
}

TEST_F(MetaReflectionTest, StaticMessagesGoToEachClassInRegistrationOrderAndInheritedOnesRunAgain) {
    MetaReflection::InvokeStaticMessage(MetaMessage::StaticAwake);
    // TestKey declares none and answers with TestResource's: it runs twice, first for TestKey.
    EXPECT_THAT(Journal(), ElementsAre("TestFight.StaticAwake", "TestCar.StaticAwake", "TestResource.StaticAwake",
                                       "TestResource.StaticAwake"));
    Journal().clear();
    MetaReflection::InvokeStaticMessage(MetaMessage::StaticStart);
    // A static handler declared by a derived class runs for that class alone.
    EXPECT_THAT(Journal(), ElementsAre("TestKey.StaticStart"));
    Journal().clear();
    MetaReflection::InvokeStaticMessage(MetaMessage::Awake);
    EXPECT_TRUE(Journal().empty()) << "an instance message has no static handler";
}

TEST_F(MetaReflectionTest, UnregisteredClassesAreLoggedSkippedOrStopTheWalk) {
    const std::string error = "MetaReflection: Unsupported type 'MetaTests.TestFightDerived'";
    TestCar& car = Make<TestCar>("CarA");
    TestResource& gold = Make<TestResource>("Gold");
    // Its base class is registered but it is not. The lookup goes by exact class, so the base's
    // record is not used in its place.
    TestFightDerived derived;
    derived.m_State = TestMode::Hard;
    const std::vector<IMetaTarget*> targets = {&car, &derived, &gold};

    try {
        MetaReflection::InvokeMessage(MetaMessage::Awake, targets);
        ADD_FAILURE() << "the walk went on";
    } catch (const MetaError& e) {
        EXPECT_EQ(e.what(), error);
    }
    // The walk stops at the unregistered target: the car before it has had its message, and Gold
    // after it gets none. The error is both logged and thrown.
    EXPECT_THAT(Journal(), ElementsAre("TestCar.Awake CarA"));
    EXPECT_THAT(log.Errors(), ElementsAre(error));

    log.Clear();
    car.SetCarLevel(7);
    // A reset with the same targets only logs the unregistered class and goes on with the others,
    // while the derived object keeps its changed state.
    MetaReflection::ResetData(targets);
    EXPECT_EQ(car.carLevel(), 1) << "registered groups are reset";
    EXPECT_EQ(derived.m_State, TestMode::Hard);
    EXPECT_THAT(log.Errors(), ElementsAre(error));

    log.Clear();
    std::vector<std::string> groups;
    // Targets of one class are gathered into one group even when others stand between them. Groups
    // come in the order in which their class first appears, here TestResource before TestCar,
    // which is not the order of registration.
    const std::vector<IMetaTarget*> mixed = {&gold, &car, &derived, &gold, &car};
    MetaReflection::ForeachType(mixed, [&](const MetaReflection::Type& record, const std::vector<IMetaTarget*>& group) {
        groups.push_back(record.Class().FullName() + " x" + std::to_string(group.size()));
    });
    EXPECT_THAT(groups, ElementsAre("MetaTests.TestResource x2", "MetaTests.TestCar x2"));
    EXPECT_THAT(log.Errors(), ElementsAre(error));
    EXPECT_EQ(MetaReflection::TryFindType(derived), nullptr);
}

TEST_F(MetaReflectionTest, TargetsMayBeHandlesAndAbsentOnesArePassedOver) {
    auto car = std::make_unique<TestCar>();
    car->SetName("CarA");
    auto gone = std::make_unique<TestCar>();
    std::vector<Engine::Handle<TestCar>> handles = {car.get(), gone.get()};
    // The object goes after its handle was taken, so the list holds a handle that now leads
    // nowhere. It must be passed over without an error.
    gone.reset();
    MetaReflection::InvokeMessage(MetaMessage::Awake, handles);
    EXPECT_THAT(Journal(), ElementsAre("TestCar.Awake CarA"));
}

TEST_F(MetaReflectionTest, ComponentsOnTheHubsObjectAreTargetsFoundAsComponents) {
    Engine::Runtime runtime;
    Engine::GameObject* hubObject = Engine::GameObject::Create("Meta");
    auto* fight = hubObject->AddComponent<TestFight>();
    fight->m_State = TestMode::Hard;
    std::vector<IMetaComponent*> components;
    for (std::size_t i = 0; i < hubObject->ComponentCount(); ++i)
        if (auto* component = dynamic_cast<IMetaComponent*>(hubObject->ComponentAt(i))) components.push_back(component);
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0]->metaID(), "TestFight");
    // A list of component pointers is accepted as targets just like a list of IMetaTarget
    // pointers.
    MetaReflection::ResetData(components);
    MetaReflection::InvokeMessage(MetaMessage::Awake, components);
    EXPECT_EQ(fight->m_State, TestMode::Normal);
    EXPECT_THAT(Journal(), ElementsAre("TestFight.Awake"));
}

// Four of the five declared defaults have a type that does not fit the field; _ratio has a good
// one, to show that bad neighbours do not spoil it. For _slots the element value is wrong but the
// count of 2 is usable.
struct BadDefaults : MetaObject {
    static void Describe(MetaClassBuilder<BadDefaults>& c) {
        c.Field("_level", &BadDefaults::_level, MetaDataAttribute(1.5f))
            .Field("_when", &BadDefaults::_when, MetaDataAttribute(5))
            .Field("_slots", &BadDefaults::_slots, MetaDataAttribute("x", 2))
            .Field("_name", &BadDefaults::_name, MetaDataAttribute(3))
            .Field("_ratio", &BadDefaults::_ratio, MetaDataAttribute(0.5f));
    }
    // The values of _level and _when start away from zero and empty, so that the fallback of a
    // reset can be seen.
    int32_t _level = 9;
    std::optional<DateTime> _when = DateTime{};
    std::vector<int32_t> _slots;
    std::string _name;
    float _ratio = 0.0f;
};

TEST_F(MetaReflectionTest, BadDefaultsAreLoggedWhenTheRecordIsBuiltAndFallBackToZero) {
    // The class is added twice on purpose; the second entry must be logged and must not make a
    // second record.
    MetaReflection::SetRegistration([](MetaReflection::TypeTable& table) {
        table.AddObject<BadDefaults>();
        table.AddObject<BadDefaults>();
    });
    MetaReflection::Rebuild();
    // The errors are there right after the rebuild, before an object exists. The double
    // registration comes first, then the fields in the order Describe lists them, with none for
    // _ratio.
    EXPECT_THAT(log.Errors(),
                ElementsAre("MetaReflection: type 'MetaTests.(anonymous namespace).BadDefaults' is registered twice",
                            "Field '_level' of type 'MetaTests.(anonymous namespace).BadDefaults' has bad default value! "
                            "Type 'System.Int32' is not assignable from 'System.Single'!",
                            "Field '_when' of type 'MetaTests.(anonymous namespace).BadDefaults' has bad default value! "
                            "Type 'System.Nullable`1[System.DateTime]' is not assignable from 'System.Int32'!",
                            "Field '_slots' of type 'MetaTests.(anonymous namespace).BadDefaults' has bad default value! "
                            "Type 'System.Int32[]' is not assignable from 'System.String'!",
                            "Field '_name' of type 'MetaTests.(anonymous namespace).BadDefaults' has bad default value! "
                            "Type 'System.String' is not assignable from 'System.Int32'!"));
    BadDefaults object;
    MetaReflection::ResetData(object);
    EXPECT_EQ(object._level, 0);
    EXPECT_EQ(object._when, std::nullopt);
    // The bad element value is dropped but the declared count still holds, giving two zeros and
    // not an empty array.
    EXPECT_EQ(object._slots, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(object._ratio, 0.5f);
}

class LateObject : public MetaObject {
public:
    static void Describe(MetaClassBuilder<LateObject>&) {}
};
class LateFight : public MetaComponent<LateFight> {
public:
    static void Describe(MetaClassBuilder<LateFight>&) {}
};
// It has no Describe of its own, so the test enters it in the module's type list by hand instead
// of through the table.
class UndescribedObject : public MetaObject {};

// Reads the table afresh on each call, so that a changed module shows up in the next result.
std::vector<std::string> RegisteredNames() {
    std::vector<std::string> names;
    for (const MetaReflection::Type* record : MetaReflection::Types()) names.push_back(record->Class().FullName());
    return names;
}

TEST_F(MetaReflectionTest, FindsItsClassesInEveryModuleOfTheProgramsClassTable) {
    // Makes sure that the class is unknown at the start; otherwise finding it later would prove
    // nothing about the added module.
    ASSERT_EQ(MetaReflection::TryFindType(typeid(LateObject)), nullptr);
    VL::Utils::TypeInfo undescribed = VL::Utils::TypeInfo::Of<UndescribedObject>();
    // The base is filled in by hand to mark the class as a meta object. That is how it comes to be
    // reported for having no descriptor.
    undescribed.base = std::type_index(typeid(MetaObject));
    VL::Utils::TypeModule late = MetaReflection::Module("Late", [](MetaReflection::TypeTable& table) {
        table.AddObject<LateObject>();
        table.AddComponent<LateFight>();
    });
    late.types.push_back(std::move(undescribed));
    // Setting the module is enough: the records below are found without a call to Rebuild.
    VL::Utils::Reflection::SetModule(std::move(late));

    // Components of all modules come before the objects of all modules, so LateFight follows
    // TestFight while LateObject stands at the end.
    EXPECT_THAT(RegisteredNames(),
                ElementsAre("MetaTests.TestFight", "MetaTests.(anonymous namespace).LateFight", "MetaTests.TestCar",
                            "MetaTests.TestItem", "MetaTests.TestKey", "MetaTests.TestPart", "MetaTests.TestResource",
                            "MetaTests.TestStage", "MetaTests.(anonymous namespace).LateObject"));
    EXPECT_THAT(log.Errors(), ElementsAre("MetaReflection: type 'MetaTests.(anonymous namespace).UndescribedObject' has "
                                          "no meta class descriptor"));
    EXPECT_EQ(MetaReflection::TryFindType(typeid(UndescribedObject)), nullptr);

    // The program's own list may not take a class another module holds; the earlier list stays.
    MetaReflection::SetRegistration([](MetaReflection::TypeTable& table) { table.AddObject<LateObject>(); });
    // Only the last entry is compared, because the log still holds the error about the undescribed
    // class.
    EXPECT_EQ(log.Errors().back(),
              "Reflection: the class 'MetaTests.(anonymous namespace).LateObject' was registered twice");
    EXPECT_NE(MetaReflection::TryFindType(typeid(TestCar)), nullptr);

    // Setting a module under a name already in use replaces it, so an empty list takes its classes
    // away. What remains is one component and six objects, seven in all.
    VL::Utils::Reflection::SetModule(VL::Utils::TypeModule{"Late", {}});
    EXPECT_EQ(MetaReflection::TryFindType(typeid(LateObject)), nullptr);
    EXPECT_EQ(RegisteredNames().size(), 7u);
}

}  // namespace
}  // namespace MetaTests
