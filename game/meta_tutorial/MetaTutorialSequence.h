#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaReflection.h"

class MetaStage;
namespace Engine {
class Transform;
}

// One part of the meta tutorial, a saved meta object: the steps template it plays, the
// sequences and stages that must be completed before it may start, and whether the player has
// played it to its end. Only the runner sets `completed`; nothing resets it.
//
// It also keeps, saved, what its reward steps have given the player in a run not yet played to
// its end, so that a run cut short takes back exactly that and nothing the player owned.
class MetaTutorialSequence : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* completedProperty = "completed";

    // Builds a steps template's objects under `parent`, the steps container.
    using StepsTemplate = std::function<void(Engine::Transform* parent)>;

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaTutorialSequence>& c);

    // The steps templates by name, which the sequences' `steps` field names. The game's own
    // templates register themselves with the meta scene; a name registered again replaces the
    // earlier builder.
    static void RegisterStepsTemplate(const std::string& name, StepsTemplate build);
    static void UnregisterStepsTemplate(const std::string& name);
    // The builder of this sequence's template; null when `steps` is empty or not registered.
    const StepsTemplate* StepsTemplateBuilder() const;

    bool completed() const { return _completed; }
    void SetCompleted(bool value) { PropertySetter(_completed, value, completedProperty); }

    // Ends once every required stage has a star and then every required sequence (this one
    // left out) is completed; at once without requirements.
    Engine::Routine WaitUntilCanStart() const;
    // Ends once this sequence is completed; at once when it already is.
    Engine::Routine WaitUntilCompleted() const;

    // What the sequence's reward steps gave in the unfinished run, one entry per gift: the asset
    // name of the object (a resource, a car's tokens, an item) and how many. Each call records
    // and asks for a save.
    void RecordGrant(VL::MetaSystem::MetaObject* object, int32_t count);
    // Forgets the gifts (they are the player's for good once the sequence is completed, or have
    // been taken back); asks for a save when there were any.
    void ForgetGrants();
    const std::vector<std::string>& grantedObjects() const { return _grantedObjects; }
    const std::vector<int32_t>& grantedCounts() const { return _grantedCounts; }

    // The name of the steps template (asset field "steps").
    std::string m_steps;
    std::vector<Engine::Handle<MetaTutorialSequence>> m_requiredTutorials;
    std::vector<Engine::Handle<MetaStage>> m_requiredStages;
    bool _completed = false;
    std::vector<std::string> _grantedObjects;
    std::vector<int32_t> _grantedCounts;

private:
    static std::map<std::string, StepsTemplate>& Templates();
};

// Registers the meta tutorial's meta classes (MetaTutorialSequence).
void AddMetaTutorialObjects(VL::MetaSystem::MetaReflection::TypeTable& table);
