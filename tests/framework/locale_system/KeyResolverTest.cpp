/*
 * Checks the callables that answer a locale key: when two of them count as equal, what they
 * answer, and what they do without a target. The first test builds them from free functions,
 * methods of a plain object and lambdas; the second binds them to an engine component and then
 * destroys it. An empty resolver and one whose component is gone both answer nullopt, so a caller
 * can go on as if the key had no answer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/locale_system/KeyResolver.h"
#include "support/EngineTest.h"

using VL::LocaleSystem::MutableResolver;
using VL::LocaleSystem::Resolver;

namespace {

// Upper and Lower share a signature and differ in the mark they append, so a mix-up shows in the
// answer.
std::optional<std::string> Upper(const std::string& key) { return key + "!"; }
std::optional<std::string> Lower(const std::string& key) { return key + "?"; }

struct Owner {
    std::string name;
    std::optional<std::string> Answer(const std::string& key) { return name + ":" + key; }
    std::optional<std::string> Other(const std::string&) { return std::nullopt; }
    std::optional<std::string> Registered(const std::string& key, bool& isMutable) {
        isMutable = true;
        return name + key;
    }
};

class Answering : public Engine::Component {
public:
    std::optional<std::string> Answer(const std::string& key) const { return "component:" + key; }
};

}  // namespace

TEST(KeyResolverTest, ResolversAreEqualWhenTheyAreTheSameFunctionMethodOrLambda) {
    Owner first{"first"};
    Owner second{"second"};
    // The two lambdas have the same body on purpose: equality must follow which resolver was
    // copied from which, not what the code does.
    const MutableResolver lambda([](const std::string&) -> std::optional<std::string> { return "x"; });
    const MutableResolver otherLambda([](const std::string&) -> std::optional<std::string> { return "x"; });

    EXPECT_EQ(MutableResolver(), MutableResolver());
    EXPECT_EQ(MutableResolver(&Upper), MutableResolver(&Upper));
    EXPECT_NE(MutableResolver(&Upper), MutableResolver(&Lower));
    EXPECT_EQ(MutableResolver(&first, &Owner::Answer), MutableResolver(&first, &Owner::Answer));
    EXPECT_NE(MutableResolver(&first, &Owner::Answer), MutableResolver(&second, &Owner::Answer));
    EXPECT_NE(MutableResolver(&first, &Owner::Answer), MutableResolver(&first, &Owner::Other));
    EXPECT_EQ(lambda, MutableResolver(lambda));
    EXPECT_NE(lambda, otherLambda);
    EXPECT_NE(lambda, MutableResolver());

    EXPECT_EQ(MutableResolver(&Upper)("a"), "a!");
    EXPECT_EQ(MutableResolver(&second, &Owner::Answer)("k"), "second:k");
    EXPECT_EQ(MutableResolver()("k"), std::nullopt);
    EXPECT_FALSE(MutableResolver());
    EXPECT_FALSE(MutableResolver(static_cast<Owner*>(nullptr), &Owner::Answer));

    // Starts false, so the true seen afterwards proves that Resolver hands the flag by reference
    // to Registered.
    bool isMutable = false;
    EXPECT_EQ(Resolver(&first, &Owner::Registered)("K", isMutable), "firstK");
    EXPECT_TRUE(isMutable);
}

class KeyResolverEngineTest : public TestSupport::EngineTest {};

TEST_F(KeyResolverEngineTest, AResolverOfADestroyedComponentAnswersNone) {
    auto* component = Engine::GameObject::Create("Owner")->AddComponent<Answering>();
    auto* other = Engine::GameObject::Create("Other")->AddComponent<Answering>();
    const MutableResolver resolver(static_cast<const Answering*>(component), &Answering::Answer);
    EXPECT_EQ(resolver, MutableResolver(static_cast<const Answering*>(component), &Answering::Answer));
    EXPECT_NE(resolver, MutableResolver(static_cast<const Answering*>(other), &Answering::Answer));
    EXPECT_EQ(resolver("k"), "component:k");
    // The resolver called next is the same object that has just answered, so it must notice the
    // destruction at the time of the call.
    Engine::Object::DestroyImmediate(component->GetGameObject());
    EXPECT_EQ(resolver("k"), std::nullopt);
}
