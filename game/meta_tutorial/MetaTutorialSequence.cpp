/*
 * Holds the saved state of a tutorial sequence and the routines that wait on it. Template builders
 * sit in one table shared by all sequences, and a sequence looks its own up by `m_steps`. Grants
 * are recorded while a run is unfinished and dropped through ForgetGrants, while WaitUntilCanStart
 * chains onto the WaitUntilCompleted of the sequences it requires.
 */
#include "game/meta_tutorial/MetaTutorialSequence.h"

#include "framework/meta_system/Meta.h"
#include "game/progression/MetaStage.h"

using namespace VL::MetaSystem;

void MetaTutorialSequence::Describe(MetaClassBuilder<MetaTutorialSequence>& c) {
    c.PublicField("steps", &MetaTutorialSequence::m_steps)
        .PublicField("requiredTutorials", &MetaTutorialSequence::m_requiredTutorials)
        .PublicField("requiredStages", &MetaTutorialSequence::m_requiredStages)
        .Field("_completed", &MetaTutorialSequence::_completed, MetaDataAttribute())
        .Field("_grantedObjects", &MetaTutorialSequence::_grantedObjects, MetaDataAttribute())
        .Field("_grantedCounts", &MetaTutorialSequence::_grantedCounts, MetaDataAttribute())
        .Property(completedProperty, &MetaTutorialSequence::completed, &MetaTutorialSequence::SetCompleted);
}

// The two lists run in parallel: entry i of one belongs to entry i of the other, so both grow
// together. Gifts of 1 and then 2 of the same object stay two entries, with counts {1, 2}.
void MetaTutorialSequence::RecordGrant(MetaObject* object, int32_t count) {
    if (!object || count <= 0) return;
    _grantedObjects.push_back(object->metaID());
    _grantedCounts.push_back(count);
    Meta::RequestSaveIfHasInstance();
}

void MetaTutorialSequence::ForgetGrants() {
    if (_grantedObjects.empty() && _grantedCounts.empty()) return;
    _grantedObjects.clear();
    _grantedCounts.clear();
    Meta::RequestSaveIfHasInstance();
}

// Built on first use, so a registration made during static initialisation still finds a
// constructed map.
std::map<std::string, MetaTutorialSequence::StepsTemplate>& MetaTutorialSequence::Templates() {
    static std::map<std::string, StepsTemplate> templates;
    return templates;
}

void MetaTutorialSequence::RegisterStepsTemplate(const std::string& name, StepsTemplate build) {
    Templates()[name] = std::move(build);
}

void MetaTutorialSequence::UnregisterStepsTemplate(const std::string& name) { Templates().erase(name); }

// The pointer leads into the map, whose nodes do not move: it holds until the name is
// unregistered. An empty function counts as not registered.
const MetaTutorialSequence::StepsTemplate* MetaTutorialSequence::StepsTemplateBuilder() const {
    if (m_steps.empty()) return nullptr;
    auto found = Templates().find(m_steps);
    return found == Templates().end() || !found->second ? nullptr : &found->second;
}

Engine::Routine MetaTutorialSequence::WaitUntilCanStart() const {
    // The lists are copied: the routine outlives the call that started it.
    const auto stages = m_requiredStages;
    const auto tutorials = m_requiredTutorials;
    const Engine::Handle<MetaTutorialSequence> self(const_cast<MetaTutorialSequence*>(this));
    for (const auto& stage : stages) {
        if (!stage) continue;
        Engine::WaitUntil won([stage] { return !stage || stage->Completed(); });
        co_await won;
    }
    for (const auto& tutorial : tutorials) {
        // A sequence that required itself could never start, so that entry is skipped.
        if (!tutorial || tutorial.Get() == self.Get()) continue;
        co_await tutorial->WaitUntilCompleted();
    }
}

Engine::Routine MetaTutorialSequence::WaitUntilCompleted() const {
    const Engine::Handle<MetaTutorialSequence> self(const_cast<MetaTutorialSequence*>(this));
    // The predicate holds a handle instead of `this`; a sequence that has gone ends the wait.
    Engine::WaitUntil done([self] { return !self || self->completed(); });
    co_await done;
}

void AddMetaTutorialObjects(MetaReflection::TypeTable& table) { table.AddObject<MetaTutorialSequence>(); }
