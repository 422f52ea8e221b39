/*
 * Exercises a hand-filled registry of classes: looking up derived classes, reading and setting
 * fields, attaching attributes and creating objects by type. The registry is static, so the
 * fixture fills it with two modules, Core and Game, before each test and empties it afterwards.
 * Class relations are known just as they are declared in TypeInfo::Of, and lookups follow these
 * declarations from base to base, even where the base belongs to the other module. The component
 * and nullable tests at the end do without the registry.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/utils/Reflection.h"
#include "support/EngineTest.h"

using VL::Utils::FieldInfo;
using VL::Utils::IsTypeNullable;
using VL::Utils::NullableTypeOf;
using VL::Utils::Reflection;
using VL::Utils::ReflectionError;
using VL::Utils::TypeInfo;
using VL::Utils::TypeModule;

namespace ReflectionTests {

// Abstract root of the sample classes; Kind tells which concrete class a call through this base
// reached.
struct Record {
    virtual ~Record() = default;
    virtual int Kind() const = 0;
};
// Still abstract, as it leaves Kind undefined, yet it is listed as a derived class of Record.
struct Item : Record {};
struct Padding {
    double pad = 0.0;
    virtual ~Padding() = default;
};
// Item is not its first base, so the conversion to Record moves the pointer.
struct Coin : Padding, Item {
    int Kind() const override { return 7; }
    int count = 1;
    // Const on purpose: setting it through its descriptor has to be refused.
    const int limit = 99;
    static inline std::string currency = "gold";
};
struct Gem : Item {
    int Kind() const override { return 8; }
};
struct Stranger {};

template <class T>
struct Box {
    virtual ~Box() = default;
};
// Passes itself to its own base template, so a search by the template Box finds it without knowing
// the argument. BigCrate adds one more level to show where that search stops.
struct Crate : Box<Crate> {};
struct BigCrate : Crate {};

class Marker : public Engine::Component {};

std::vector<std::string> Names(const std::vector<const TypeInfo*>& types) {
    std::vector<std::string> names;
    for (const TypeInfo* t : types) names.push_back(t->name);
    return names;
}

class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Module names and classes may be registered once, so anything left from before would make
        // the calls below throw.
        Reflection::ClearForTests();
        Reflection::AddModule(TypeModule{"Core", {TypeInfo::Of<Record>(), TypeInfo::Of<Item, Record>(),
                                                  TypeInfo::Of<Crate, Box<Crate>>(), TypeInfo::Of<Stranger>()}});
        // Coin declares Item as its base but not Padding, and lists its fields one by one; the
        // registry knows nothing of a class beyond what is stated here.
        Reflection::AddModule(TypeModule{"Game",
                                         {TypeInfo::Of<Gem, Item>(),
                                          TypeInfo::Of<Coin, Item>()
                                              .Field("count", &Coin::count)
                                              .Field("limit", &Coin::limit)
                                              .StaticField("currency", &Coin::currency),
                                          TypeInfo::Of<BigCrate, Crate>(), TypeInfo::Of<Marker, Engine::Component>()}});
    }
    void TearDown() override { Reflection::ClearForTests(); }
};

TEST_F(ReflectionTest, DerivedClassesComeInModuleAndListingOrder) {
    // Record itself is not part of the result. Gem and Coin are reached through Item, and Core's
    // classes precede Game's because Core was added first.
    EXPECT_EQ(Names(Reflection::FindAllDerivedTypes<Record>()),
              (std::vector<std::string>{"ReflectionTests.Item", "ReflectionTests.Gem", "ReflectionTests.Coin"}));
    EXPECT_EQ(Names(Reflection::FindAllDerivedTypes<Item>()),
              (std::vector<std::string>{"ReflectionTests.Gem", "ReflectionTests.Coin"}));
    EXPECT_TRUE(Reflection::FindAllDerivedTypes<Coin>().empty());
    EXPECT_EQ(Names(Reflection::FindAllDerivedTypes<Engine::Component>()),
              std::vector<std::string>{"ReflectionTests.Marker"});

    const auto modules = Reflection::Modules();
    // Limiting the search to Game limits which classes are reported, not which bases are followed:
    // Item lives in Core, yet Gem and Coin still count as Records.
    EXPECT_EQ(Names(Reflection::FindAllDerivedTypes<Record>(*modules[1])),
              (std::vector<std::string>{"ReflectionTests.Gem", "ReflectionTests.Coin"}));
    // The order of the given list decides the order of the result, not the order of registration.
    const std::vector<const TypeModule*> reversed{modules[1], modules[0]};
    EXPECT_EQ(Names(Reflection::FindAllDerivedTypes<Record>(reversed)),
              (std::vector<std::string>{"ReflectionTests.Gem", "ReflectionTests.Coin", "ReflectionTests.Item"}));
}

TEST_F(ReflectionTest, GenericFormsAreFoundByTheirDirectBaseOnly) {
    // BigCrate derives from Crate and not directly from a Box, so it is missing here but appears
    // as a class derived from Crate.
    EXPECT_EQ(Names(Reflection::FindAllGenericTypes<Box>()), std::vector<std::string>{"ReflectionTests.Crate"});
    EXPECT_EQ(Names(Reflection::FindAllDerivedTypes<Crate>()), std::vector<std::string>{"ReflectionTests.BigCrate"});
    EXPECT_TRUE(Reflection::FindAllGenericTypes<Box>(*Reflection::Modules()[1]).empty());
}

TEST_F(ReflectionTest, RegisteringAClassOrModuleTwiceIsRefused) {
    EXPECT_THROW(Reflection::AddModule(TypeModule{"Core", {}}), ReflectionError);
    EXPECT_THROW(Reflection::AddModule(TypeModule{"More", {TypeInfo::Of<Gem, Item>()}}), ReflectionError);
    // The same class twice within one new module is refused too, even though Padding is registered
    // nowhere else.
    EXPECT_THROW(Reflection::AddModule(TypeModule{"Twice", {TypeInfo::Of<Padding>(), TypeInfo::Of<Padding>()}}),
                 ReflectionError);
    // A refused module leaves nothing behind, so the two from the fixture remain the whole
    // registry.
    EXPECT_EQ(Reflection::Modules().size(), 2u);
}

TEST_F(ReflectionTest, SetModuleReplacesAModuleInItsPlaceAndRefusesAClassOfAnother) {
    const uint64_t before = Reflection::Version();
    Reflection::SetModule(TypeModule{"Core", {TypeInfo::Of<Record>(), TypeInfo::Of<Item, Record>()}});
    // Whoever keeps results derived from the registry can compare versions to notice a change.
    EXPECT_NE(Reflection::Version(), before);
    ASSERT_EQ(Reflection::Modules().size(), 2u);
    EXPECT_EQ(Reflection::Modules()[0]->name, "Core");
    // The new Core no longer lists Stranger, so the class is forgotten and can be claimed by
    // another module below.
    EXPECT_EQ(Reflection::Find(typeid(Stranger)), nullptr);
    EXPECT_EQ(Names(Reflection::FindAllDerivedTypes<Record>()),
              (std::vector<std::string>{"ReflectionTests.Item", "ReflectionTests.Gem", "ReflectionTests.Coin"}));

    // A name not yet present is appended at the end instead of replacing anything.
    Reflection::SetModule(TypeModule{"Late", {TypeInfo::Of<Stranger>()}});
    EXPECT_EQ(Reflection::Modules().back()->name, "Late");
    // Gem belongs to Game. Both refused replacements must leave the existing Late module as it
    // was, which the last two checks confirm through Stranger and Padding.
    EXPECT_THROW(Reflection::SetModule(TypeModule{"Late", {TypeInfo::Of<Gem, Item>()}}), ReflectionError);
    EXPECT_THROW(Reflection::SetModule(TypeModule{"Late", {TypeInfo::Of<Padding>(), TypeInfo::Of<Padding>()}}),
                 ReflectionError);
    EXPECT_NE(Reflection::Find(typeid(Stranger)), nullptr);
    EXPECT_EQ(Reflection::Find(typeid(Padding)), nullptr);
}

TEST_F(ReflectionTest, AClassCarriesOneAttributeOfEachType) {
    struct Sheet {
        std::string name;
    };
    // Attributes are keyed by their type: the second Sheet replaces the first, while the int
    // stands beside it, so two remain.
    TypeInfo info = TypeInfo::Of<Stranger>().Attribute(Sheet{"First"}).Attribute(3).Attribute(Sheet{"Second"});
    ASSERT_NE(info.FindAttribute<Sheet>(), nullptr);
    EXPECT_EQ(info.FindAttribute<Sheet>()->name, "Second");
    EXPECT_EQ(*info.FindAttribute<int>(), 3);
    EXPECT_EQ(info.attributes.size(), 2u);
    EXPECT_EQ(info.FindAttribute<double>(), nullptr);
}

TEST_F(ReflectionTest, FieldsAreListedAndSetByDescriptor) {
    const std::vector<FieldInfo> fields = Reflection::FindAllPublicFields(typeid(Coin));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "count");
    EXPECT_EQ(fields[1].name, "limit");
    EXPECT_TRUE(fields[2].isStatic);
    EXPECT_EQ(Reflection::GetMemberType(&fields[0]), std::type_index(typeid(int)));
    EXPECT_EQ(Reflection::GetMemberType(&fields[2]), std::type_index(typeid(std::string)));
    EXPECT_EQ(Reflection::GetMemberType(nullptr), std::nullopt);
    // Padding does have a public member, but it was never registered, so there is nothing to list.
    EXPECT_TRUE(Reflection::FindAllPublicFields(typeid(Padding)).empty());

    Coin coin;
    EXPECT_TRUE(Reflection::SetMember(&fields[0], &coin, std::any(5)));
    EXPECT_EQ(coin.count, 5);
    // A read-only field reports false and keeps its value, whereas a value of the wrong type
    // throws.
    EXPECT_FALSE(Reflection::SetMember(&fields[1], &coin, std::any(1)));
    EXPECT_EQ(coin.limit, 99);
    EXPECT_THROW(Reflection::SetMember(&fields[0], &coin, std::any(std::string("x"))), std::bad_any_cast);
    // A static field belongs to no object, so a null object is accepted.
    EXPECT_TRUE(Reflection::SetMember(&fields[2], nullptr, std::any(std::string("silver"))));
    EXPECT_EQ(Coin::currency, "silver");
    // The static is shared by the whole process, so its starting value is put back for whatever
    // runs later.
    Coin::currency = "gold";
    EXPECT_FALSE(Reflection::SetMember(nullptr, &coin, std::any(1)));
}

TEST_F(ReflectionTest, DefaultObjectsAreMadeAndSeenThroughTheirBases) {
    std::shared_ptr<Record> record = Reflection::CreateDefaultObjectAs<Record>(typeid(Coin));
    ASSERT_NE(record, nullptr);
    // Record sits behind Padding inside Coin, so this call reaches the right function table only
    // if the pointer was adjusted when it was converted.
    EXPECT_EQ(record->Kind(), 7);
    EXPECT_NE(dynamic_cast<Coin*>(record.get()), nullptr);
    EXPECT_EQ(Reflection::CreateDefaultObjectAs<Item>(typeid(Gem))->Kind(), 8);
    EXPECT_NE(Reflection::CreateDefaultObject(typeid(Stranger)), nullptr);

    // Four different reasons to refuse: Record is abstract, Padding is not registered, Marker is a
    // component, which is added to an object instead, and Crate is not a Record.
    EXPECT_THROW(Reflection::CreateDefaultObject(typeid(Record)), ReflectionError);
    EXPECT_THROW(Reflection::CreateDefaultObject(typeid(Padding)), ReflectionError);
    EXPECT_THROW(Reflection::CreateDefaultObject(typeid(Marker)), ReflectionError);
    EXPECT_THROW(Reflection::CreateDefaultObjectAs<Record>(typeid(Crate)), ReflectionError);
}

class ReflectionComponentTest : public TestSupport::EngineTest {};

TEST_F(ReflectionComponentTest, ComponentClassesAreAddedToAnObject) {
    // The descriptor works by itself; the class need not be in the registry for addComponent to be
    // filled in.
    const TypeInfo info = TypeInfo::Of<Marker, Engine::Component>();
    ASSERT_TRUE(info.addComponent);
    Engine::GameObject* object = Engine::GameObject::Create("Holder");
    Engine::Component* added = info.addComponent(object);
    EXPECT_EQ(added, object->GetComponent<Marker>());
}

TEST(ReflectionNullableTest, OnlyValueRecordsNeedAnOptionalForm) {
    // Strings, lists, pointers and handles count as having an empty state of their own; plain
    // numbers and value structs do not.
    EXPECT_TRUE(IsTypeNullable<std::string>);
    EXPECT_TRUE(IsTypeNullable<std::optional<int>>);
    EXPECT_TRUE(IsTypeNullable<Record*>);
    EXPECT_TRUE(IsTypeNullable<std::vector<int>>);
    EXPECT_TRUE(IsTypeNullable<Engine::Handle<Marker>>);
    EXPECT_FALSE(IsTypeNullable<int>);
    EXPECT_FALSE(IsTypeNullable<float>);
    EXPECT_FALSE(IsTypeNullable<Stranger>);
    static_assert(std::is_same_v<NullableTypeOf<int>, std::optional<int>>);
    // A type that can already be empty is left as it is, so optionals are not nested.
    static_assert(std::is_same_v<NullableTypeOf<std::optional<int>>, std::optional<int>>);
    static_assert(std::is_same_v<NullableTypeOf<std::string>, std::string>);
}

}  // namespace ReflectionTests
