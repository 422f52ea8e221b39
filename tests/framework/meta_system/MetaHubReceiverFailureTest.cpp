#include <gmock/gmock.h>

#include <stdexcept>

#include "MetaHubTest.h"
#include "engine/core/TypeName.h"

namespace SaveTests {
namespace {

using ::testing::ElementsAre;

// A registered meta component whose every message throws.
class BrokenComponent : public MetaComponent<BrokenComponent> {
public:
    static void Describe(MetaClassBuilder<BrokenComponent>& c) {
        c.Message(MetaMessage::Awake, &BrokenComponent::MetaAwake)
            .Message(MetaMessage::Start, &BrokenComponent::MetaStart)
            .Message(MetaMessage::Update, &BrokenComponent::MetaUpdate)
            .StaticMessage(MetaMessage::StaticAwake, &BrokenComponent::MetaStaticAwake);
    }
    void MetaAwake() { throw std::runtime_error("awake broke"); }
    void MetaStart() { throw MetaError("start broke"); }
    void MetaUpdate() { throw std::runtime_error("update broke"); }
    static void MetaStaticAwake() { throw std::runtime_error("static awake broke"); }
};

// A meta component the program never registered.
class UnlistedComponent : public MetaComponent<UnlistedComponent> {
public:
    static void Describe(MetaClassBuilder<UnlistedComponent>&) {}
};

// One receiver that throws, or one of an unregistered class, must not end the hub's loading:
// every wait for the hub would hang. Each is logged with its class and the reason and skipped.
TEST_F(MetaHubTest, AThrowingOrUnregisteredReceiverIsLoggedAndSkippedAndLoadingFinishes) {
    MetaReflection::SetRegistration([](MetaReflection::TypeTable& table) {
        RegisterSaveClasses(table);
        table.AddComponent<BrokenComponent>();
    });
    Engine::GameObject* object = Engine::GameObject::Create("Meta");
    fight = object->AddComponent<SaveFight>();
    object->AddComponent<BrokenComponent>();
    object->AddComponent<UnlistedComponent>();
    clock = object->AddComponent<SaveClock>();
    hub = object->AddComponent<TestHub>();
    EXPECT_EQ(hub->MetaComponents(), (std::vector<IMetaComponent*>{fight, hub->MetaComponents()[1], clock}));

    StepFrames(7);
    ASSERT_TRUE(Meta::Initialized());
    EXPECT_FALSE(hub->IsLoading());
    EXPECT_THAT(Journal(), ElementsAre("SaveFight.StaticAwake", "SaveCar.StaticAwake", "SaveFight.Awake",
                                       "SaveCar.Awake CarA", "SaveCar.Awake CarB", "SaveFight.StaticStart",
                                       "SaveFight.Start", "SaveCar.Start CarA", "SaveCar.Start CarB"));
    const std::string broken = Engine::TypeNameOf<BrokenComponent>();
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Meta: the meta component '" + Engine::TypeNameOf<UnlistedComponent>() +
                                    "' is of an unregistered class; it is skipped",
                                "Meta: MetaStaticAwake of '" + broken + "' failed: static awake broke; it is skipped",
                                "Meta: MetaAwake of '" + broken + "' failed: awake broke; it is skipped",
                                "Meta: MetaStart of '" + broken + "' failed: start broke; it is skipped",
                            }));

    // The update step goes on for the others, too.
    Journal().clear();
    Step();
    EXPECT_THAT(Journal(), ElementsAre("SaveCar.Update CarA", "SaveCar.Update CarB"));
    EXPECT_EQ(log.Errors().back(), "Meta: MetaUpdate of '" + broken + "' failed: update broke; it is skipped");

    // A meta component destroyed since is passed over, and the others still hear every update.
    const std::size_t errors = log.Errors().size();
    Engine::Object::DestroyImmediate(object->GetComponent<BrokenComponent>());
    Journal().clear();
    StepFrames(2);
    EXPECT_EQ(log.Errors().size(), errors);
    EXPECT_THAT(Journal(), ElementsAre("SaveCar.Update CarA", "SaveCar.Update CarB", "SaveCar.Update CarA", "SaveCar.Update CarB"));
}

}  // namespace
}  // namespace SaveTests
