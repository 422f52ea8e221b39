#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "game/progression/AnalyticsNames.h"
#include "game/progression/StageDifficulty.h"

class MetaStage;

// A chapter: one page of the campaign map with its order, pictures and the stages of each
// difficulty. From the stages' progress it works out up to which difficulty it is open and up
// to which it is completed, and follows every change of the chapter before it, of its own first
// stages' unlocked flags and of its own last stages' stars. Static data; the two difficulties
// are computed at every start, never saved.
class MetaLocation : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* unlockedDifficultyProperty = "unlockedDifficulty";
    static constexpr const char* completedDifficultyProperty = "completedDifficulty";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaLocation>& c);

    // Every chapter in map order, built by the static awake message.
    static const std::vector<Engine::Handle<MetaLocation>>& globalLocations() { return s_globalLocations; }

    std::optional<StageDifficulty> unlockedDifficulty() const { return _unlockedDifficulty; }
    void SetUnlockedDifficulty(std::optional<StageDifficulty> value) {
        PropertySetter(_unlockedDifficulty, value, unlockedDifficultyProperty);
    }
    std::optional<StageDifficulty> completedDifficulty() const { return _completedDifficulty; }
    void SetCompletedDifficulty(std::optional<StageDifficulty> value) {
        PropertySetter(_completedDifficulty, value, completedDifficultyProperty);
    }

    // The highest difficulty d, up to the limit (Hard for the first chapter, else the previous
    // chapter's completedDifficulty), such that no difficulty up to d has a locked first stage.
    std::optional<StageDifficulty> FindUnlockedDificulty() const;
    // The same up to this chapter's own unlockedDifficulty, stopping at a last stage without a star.
    std::optional<StageDifficulty> FindCompletedDificulty() const;

    // The chapter's stages of `difficulty` in chain order (empty when it has none).
    const std::vector<Engine::Handle<MetaStage>>& StagesOf(StageDifficulty difficulty) const;
    // Called by the stages' static awake message: the chapter's stages of one difficulty.
    void SetStages(StageDifficulty difficulty, std::vector<Engine::Handle<MetaStage>> list);

    MetaLocation* PrevLocation() const { return m_PrevLocation.Get(); }
    MetaLocation* NextLocation() const { return m_NextLocation.Get(); }
    int32_t globalIndex() const { return m_globalIndex; }
    std::string analyticsID() const { return VL::Analytics::AnalyticsManager::ResolveID(metaID()); }
    std::string analyticsType() const { return VL::Analytics::AnalyticsManager::ResolveType(metaID()); }

    // Asset data.
    int32_t order = 0;
    std::string displayName;
    // Picture resource paths.
    std::string mapImage;
    std::string findIcon;

protected:
    void OnDependencyChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& propertyName,
                             const VL::MetaSystem::MetaValue& before, const VL::MetaSystem::MetaValue& after) override;
    // Map order: globalLocations, globalIndex and the previous and next chapters.
    static void MetaStaticAwake();
    // Computes both difficulties and watches the previous chapter and the first and last stages.
    void MetaStart();

private:
    void Recompute();

    static inline std::vector<Engine::Handle<MetaLocation>> s_globalLocations;

    std::optional<StageDifficulty> _unlockedDifficulty;
    std::optional<StageDifficulty> _completedDifficulty;
    std::map<StageDifficulty, std::vector<Engine::Handle<MetaStage>>> m_stages{{StageDifficulty::Normal, {}},
                                                                               {StageDifficulty::Hard, {}}};
    Engine::Handle<MetaLocation> m_PrevLocation;
    Engine::Handle<MetaLocation> m_NextLocation;
    int32_t m_globalIndex = 0;
};
