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

    // The name of the steps template (asset field "steps").
    std::string m_steps;
    std::vector<Engine::Handle<MetaTutorialSequence>> m_requiredTutorials;
    std::vector<Engine::Handle<MetaStage>> m_requiredStages;
    bool _completed = false;

private:
    static std::map<std::string, StepsTemplate>& Templates();
};

// Registers the meta tutorial's meta classes (MetaTutorialSequence).
void AddMetaTutorialObjects(VL::MetaSystem::MetaReflection::TypeTable& table);
