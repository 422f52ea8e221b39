#pragma once
#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/locale_system/LocaleString.h"
#include "game/battle_ui/BattleUiWidgets.h"
#include "game/meta_views/MetaTypedViews.h"

// The car card of the win window. It is bound to a link to the car carrying "experience" (what
// the car gained), "startCarLevel" and "startExperienceProgress" (where it stood before the
// rewards); the car itself already holds its new level and experience. The card first shows the
// start state, and CreateSequence builds its animation: the gain pops in, the bar fills from
// the start, and every level gained flashes the level-up badge, empties the bar, raises the
// level, plays the level-up sound and punches the card, until the bar stands where the car
// stands now. Times in seconds; the bar's time is that of a full bar.
class MetaCarAnimatedExpView : public MetaCarView, public IAnimatedExpCard {
public:
    static constexpr const char* startCarLevelProperty = "startCarLevel";
    static constexpr const char* startExperienceProgressProperty = "startExperienceProgress";
    static constexpr const char* experienceProperty = "experience";

    MetaCarAnimatedExpView() = default;
    MetaCarAnimatedExpView(const MetaCarAnimatedExpView&) = default;

    Engine::Handle<Engine::Image> m_ExpBar;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    Engine::Handle<Engine::RichTextLabel> m_ExpGainText;
    VL::LocaleSystem::LocaleString m_ExpGainTextFormat;
    VL::LocaleSystem::LocaleString m_ExpMaxTextFormat;
    Engine::Handle<Engine::Graphic> m_LevelUpElement;
    VL::AudioSystem::AudioSamplePtr m_LevelUpSound;
    float m_ExpBarTime = 0.5f;
    float m_ExpGainTextScale = 5.0f;
    float m_ExpGainTextTime = 0.2f;
    float m_LevelUpElementScale = 5.0f;
    float m_LevelUpElementTime = 0.2f;
    float m_LevelUpViewPunch = 0.5f;
    float m_LevelUpViewPunchTime = 0.2f;
    float m_LevelUpLevelTextPunch = 4.0f;
    float m_LevelUpLevelTextPunchTime = 0.2f;

    bool StartValuesSet() const { return m_StartValuesSet; }
    // Once per binding: the bar at the start progress and the level label at the start level.
    void SetStartValuesIfRequired();
    // A new, not yet played animation over the card's widgets; empty when no car is bound.
    Engine::Sequence CreateSequence() override;

protected:
    void OnObjectChanged() override;
    void OnObjectReset() override;
    void OnChanged() override;

private:
    void AppendLevelUpPunch(Engine::Sequence& sequence);
    void AppendFill(Engine::Sequence& sequence, float to, float duration);

    bool m_StartValuesSet = false;
};
