#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_views/MetaTypedViews.h"

// A chapter's button on the map: its number or a lock, the decoration of the difficulty shown,
// and a look that shrinks and greys as its page leaves the view. A locked chapter's button still
// raises OnClick.
class CanvasScreenMetaMapChapterElement : public MetaLocationView {
public:
    static constexpr float DefaultInactiveScale = 0.87f;

    CanvasScreenMetaMapChapterElement() = default;
    CanvasScreenMetaMapChapterElement(const CanvasScreenMetaMapChapterElement&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::RichTextLabel> m_OrderText;
    Engine::Handle<Engine::GameObject> m_LockElement;
    Engine::Handle<Engine::Button> m_Button;
    Engine::Handle<Engine::GameObject> m_NormalElement;
    Engine::Handle<Engine::GameObject> m_HardElement;
    // The fills of the two marks: the share of the chapter's stages of that difficulty won so
    // far, so a mark reads as the chapter's progress (empty on a chapter not begun).
    Engine::Handle<Engine::Image> m_NormalProgress;
    Engine::Handle<Engine::Image> m_HardProgress;
    float m_InactiveScale = DefaultInactiveScale;
    Engine::Color m_InactiveColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Tinted from the inactive colour (activity 0) to white (activity 1).
    std::vector<Engine::Handle<Engine::Graphic>> m_InactiveColorElements;

    StageDifficulty CurrentDifficulty() const { return m_CurrentDifficulty; }
    float CurrentActivity() const { return m_CurrentActivity; }
    Engine::Event<>& OnClick() { return m_OnClick; }

    // A different difficulty is stored and shown, with the lock it implies.
    void SetDifficulty(StageDifficulty value);
    // 0 inactive .. 1 active: scale lerp(m_InactiveScale, 1) and the tint; the same value
    // changes nothing.
    void SetActivity(float value);
    // Locked without a chapter, when the chapter is not open at all, or when it is open only
    // below the difficulty shown.
    bool CheckLockState() const;
    void RefreshDifficulty();
    void RefreshLock();
    // The share of the chapter's stages of `difficulty` won at least once (0 without stages).
    float Progress(StageDifficulty difficulty) const;
    void RefreshProgress();

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnObjectReset() override;
    void OnChanged() override;

private:
    StageDifficulty m_CurrentDifficulty = StageDifficulty::Normal;
    float m_CurrentActivity = 1.0f;
    Engine::Event<> m_OnClick;
};
