#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaView.h"
#include "game/meta_views/MetaAvatarView.h"
#include "game/meta_views/IMetaFlightTarget.h"
#include "game/meta_views/MetaFlight.h"

class MetaPlayer;

// A player's name on one line of a label: a name the player typed may be wider than the place
// shown for it, so the label's size shrinks for it, down to a readable floor, and a name still
// too wide there ends in an ellipsis. The label's own size is remembered at the first showing.
struct PlayerNameLine {
    // The smallest share of the label's own size a name is shrunk to.
    static constexpr float kSmallestShare = 0.7f;
    float fontSize = 0.0f;

    void Show(Engine::RichTextLabel* label, const MetaPlayer& player);
};

// The player badge of the header bar: name, avatar, level and an experience bar that animates
// gains and level-ups. It receives the experience rewards' flights and shows the experience
// without what is still in flight; a tap opens the player profile. It shows only a player: a
// binding of anything else, or of nothing, is refused and the shown player stays.
class MetaPlayerView : public VL::MetaSystem::MetaView, public IMetaFlightTarget {
public:
    MetaPlayerView() = default;
    MetaPlayerView(const MetaPlayerView&) = default;

    // Opens the player profile window for a player; installed by that window's set-up. Without
    // one a tap on the badge does nothing.
    static inline std::function<void(MetaPlayer&)> s_OpenProfile;

    // The player's name as the player reads it: the initial name of the player's data is a
    // locale reference and reads through the locale; a name the player typed reads as typed,
    // never expanded. Shown as plain text wherever it appears.
    static std::string DisplayName(const MetaPlayer& player);

    Engine::Handle<Engine::RichTextLabel> m_levelText;
    // Its width is the bar; a full bar is its width at initialisation.
    Engine::Handle<Engine::RectTransform> m_ExpBarTransform;
    Engine::Handle<Engine::RichTextLabel> m_nameText;
    Engine::Handle<Engine::Image> m_AvatarImage;
    Engine::Handle<Engine::Button> m_InteractButton;
    Engine::Handle<Engine::Transform> m_ChangeAnimTransform;
    float m_ChangeAnimScale = 1.0f;
    float m_ChangeAnimTime = 0.4f;
    float m_BarAnimTime = 0.2f;
    Engine::Handle<MetaFlight> m_FlightTemplate;
    Engine::Handle<Engine::RectTransform> m_FlightTarget;

    MetaPlayer* GetObject() const;
    bool AcceptsObject(VL::MetaSystem::MetaObject* value) override;

    bool SupportsFlight(const VL::MetaSystem::MetaLink& link) override;
    Engine::Sequence CreateFlight(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source) override;

    // The experience shown last and the experience still in flight.
    int32_t ExpLast() const { return m_ExpLast; }
    int32_t ExpPending() const { return m_Flights.Pending(); }
    float ExpBarDefaultWidth() const { return m_ExpBarDefaultWidth; }
    // The bar animation under way (with the ones queued behind it), or none.
    bool IsAnimating() const { return m_Sequence.IsActive(); }

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnFinalize() override;
    void OnObjectChanged() override;
    void OnObjectReset() override;
    void OnChanged() override;

private:
    using Steps = std::function<void(Engine::Sequence&)>;

    void OnClick();
    // Moves the bar and the level label to the experience shown now (the count without what is
    // in flight), animated or at once.
    void RefreshExperience(bool animate);
    Steps MakeSteps(float from, float to);
    // Plays `steps` now, or after the animation under way.
    void Queue(Steps steps);
    void StartNext();
    // Completes the animation under way and every queued one.
    void CompleteAll();
    void SetBarWidth(float width);

    float m_ExpBarDefaultWidth = 0.0f;
    AvatarDefaultPicture m_AvatarDefault;
    PlayerNameLine m_NameLine;
    int32_t m_ExpLast = 0;
    MetaFlightQueue m_Flights;
    Engine::Sequence m_Sequence;
    std::vector<Steps> m_Queued;
    bool m_initialized = false;
};
