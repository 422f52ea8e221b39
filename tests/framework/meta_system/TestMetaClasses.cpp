/*
 * Describes a second set of test classes and records what the reflection system does with them.
 * Property hooks, message handlers, dependency callbacks and the fake hub all write to one
 * journal, so a test can check the order of events across objects by comparing a list of strings.
 * The MetaTest fixture installs the class table and the hub, and takes the hub out again when the
 * test ends.
 */
#include "TestMetaClasses.h"

namespace MetaTests {

std::vector<std::string>& Journal() {
    // One list for the whole process; MetaTest empties it both before and after a test.
    static std::vector<std::string> journal;
    return journal;
}

// The unnamed parameter only picks the overload for this enum type; its value plays no part.
const MetaEnumInfo& DescribeEnum(TestMode) {
    static const MetaEnumInfo info{"MetaTests.TestMode", {{"Normal", 0}, {"Hard", 1}}};
    return info;
}

void TestItem::Describe(MetaClassBuilder<TestItem>& c) {
    c.Field("_count", &TestItem::_count, MetaDataAttribute(0)).Property("count", &TestItem::count, &TestItem::SetCount);
}

// Adds "slot" to what the TestItem base registers.
void TestPart::Describe(MetaClassBuilder<TestPart>& c) { c.Base<TestItem>().PublicField("slot", &TestPart::slot); }

void TestResource::Describe(MetaClassBuilder<TestResource>& c) {
    // "spent" is given a getter but no setter, so the property can be read but not assigned by
    // name, while "count" has both.
    c.Field("_count", &TestResource::_count, MetaDataAttribute())
        .Field("_spent", &TestResource::_spent, MetaDataAttribute())
        .Property("count", &TestResource::count, &TestResource::SetCount)
        .Property("spent", &TestResource::spent)
        .Message(MetaMessage::Awake, &TestResource::MetaAwake)
        .StaticMessage(MetaMessage::StaticAwake, &TestResource::MetaStaticAwake);
}

void TestResource::MetaAwake() { Journal().push_back("TestResource.Awake " + metaID()); }
void TestResource::MetaStaticAwake() { Journal().push_back("TestResource.StaticAwake"); }

void TestKey::Describe(MetaClassBuilder<TestKey>& c) {
    // The base supplies the "_count" and "_spent" entries, so only the key's own members follow.
    // "limit" has no setter.
    c.Base<TestResource>()
        .Field("_lastKeyTime", &TestKey::_lastKeyTime, MetaDataAttribute())
        .Field("_limit", &TestKey::_limit, MetaDataAttribute(5))
        .Property("lastKeyTime", &TestKey::lastKeyTime, &TestKey::SetLastKeyTime)
        .Property("limit", &TestKey::limit)
        .StaticMessage(MetaMessage::StaticStart, &TestKey::MetaStaticStart);
}

void TestKey::MetaStaticStart() { Journal().push_back("TestKey.StaticStart"); }

void TestCar::Describe(MetaClassBuilder<TestCar>& c) {
    // "_speed" and "_favourite" carry no data attribute, unlike the fields around them, though
    // both can be reached as properties. "CarLevel" is bound to shadowLevel and differs from the
    // property "carLevel" only in case, so a lookup that ignored case would confuse the two.
    // "power" has a getter only.
    c.Field("_carLevel", &TestCar::_carLevel, MetaDataAttribute(1))
        .Field("_installedItems", &TestCar::_installedItems, MetaDataAttribute({}, 6))
        .Field("_unlocked", &TestCar::_unlocked, MetaDataAttribute())
        .Field("_speed", &TestCar::_speed)
        .Field("_mode", &TestCar::_mode, MetaDataAttribute())
        .Field("_playerName", &TestCar::_playerName, MetaDataAttribute(""))
        .Field("_favourite", &TestCar::_favourite)
        .PublicField("label", &TestCar::label)
        .PublicField("CarLevel", &TestCar::shadowLevel)
        .PublicField("offset", &TestCar::offset)
        .Property("carLevel", &TestCar::carLevel, &TestCar::SetCarLevel)
        .Property("speed", &TestCar::speed, &TestCar::SetSpeed)
        .Property("unlocked", &TestCar::unlocked, &TestCar::SetUnlocked)
        .Property("mode", &TestCar::mode, &TestCar::SetMode)
        .Property("playerName", &TestCar::playerName, &TestCar::SetPlayerName)
        .Property("favourite", &TestCar::favourite, &TestCar::SetFavourite)
        .Property("installedItems", &TestCar::installedItems, &TestCar::SetInstalledItems)
        .Property("power", &TestCar::power)
        .Message(MetaMessage::Awake, &TestCar::MetaAwake)
        .StaticMessage(MetaMessage::StaticAwake, &TestCar::MetaStaticAwake);
}

bool TestCar::OnPropertyWillChange(const std::string& name, const MetaValue& before, const MetaValue& after) {
    // Written before the answer is given, so a refused change still leaves its "will" entry. A
    // change from 1 to 2 reads "will carLevel 1>2".
    Journal().push_back("will " + name + " " + before.ToText() + ">" + after.ToText());
    return allowChanges;
}

void TestCar::OnPropertyChanged(const std::string& name, const MetaValue&, const MetaValue&) {
    // Records the name alone; the values are already in the "will" entry.
    Journal().push_back("changed " + name);
}

void TestCar::MetaAwake() { Journal().push_back("TestCar.Awake " + metaID()); }
void TestCar::MetaStaticAwake() { Journal().push_back("TestCar.StaticAwake"); }

void TestStage::Describe(MetaClassBuilder<TestStage>&) {}

void TestStage::OnDependencyChanged(MetaObject& other, const std::string& name, const MetaValue&, const MetaValue&) {
    // Names the receiver first and then the source, as in "dependency StageA CarA.carLevel".
    Journal().push_back("dependency " + metaID() + " " + other.metaID() + "." + name);
    // The callback is optional. It runs after the entry is written, so whatever it journals itself
    // comes later in the list.
    if (onDependency) onDependency(other, name);
}

void TestFight::Describe(MetaClassBuilder<TestFight>& c) {
    // These fields are registered as public and still carry a data attribute, so the two traits
    // are combined here.
    c.PublicField("m_Rewards", &TestFight::m_Rewards, MetaDataAttribute())
        .PublicField("m_State", &TestFight::m_State, MetaDataAttribute())
        .PublicField("m_Stage", &TestFight::m_Stage, MetaDataAttribute())
        .PublicField("m_ChestOpens", &TestFight::m_ChestOpens, MetaDataAttribute())
        .PublicField("m_Offset", &TestFight::m_Offset, MetaDataAttribute())
        .Message(MetaMessage::Awake, &TestFight::MetaAwake)
        .StaticMessage(MetaMessage::StaticAwake, &TestFight::MetaStaticAwake);
}

void TestFight::MetaAwake() { Journal().push_back("TestFight.Awake"); }
void TestFight::MetaStaticAwake() { Journal().push_back("TestFight.StaticAwake"); }

void RegisterTestClasses(MetaReflection::TypeTable& table) {
    table.AddComponent<TestFight>();
    table.AddObject<TestCar>();
    table.AddObject<TestItem>();
    table.AddObject<TestKey>();
    table.AddObject<TestPart>();
    table.AddObject<TestResource>();
    table.AddObject<TestStage>();
}

void FakeHub::OnPropertyChanged(MetaObject& metaObject, const std::string& propertyName) {
    // Written before the listeners run, so the hub's entry precedes those of the dependants it
    // notifies.
    Journal().push_back("hub " + metaObject.metaID() + "." + propertyName);
    listeners.Dispatch(metaObject, propertyName);
    // Set after the dispatch, so a listener that clears the flag is overruled. Nothing in this
    // method resets it; a test that wants to see a second change must do so.
    saveNeeded = true;
}

MetaTest::MetaTest() {
    MetaReflection::SetRegistration(RegisterTestClasses);
    // From here on, property changes are reported to this hub, so it has to be in place before a
    // test changes anything.
    IMetaChangeSink::SetCurrent(&hub);
    Journal().clear();
}

MetaTest::~MetaTest() {
    // Withdraws the pointer set in the constructor, so that nothing reports to the hub once the
    // fixture is gone.
    IMetaChangeSink::SetCurrent(nullptr);
    Journal().clear();
}

}  // namespace MetaTests
