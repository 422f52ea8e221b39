#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaView.h"

class MetaCar;

// A simple win card: the car's portrait, level and experience bar, and a level-up bar shown
// (with the level in green) once the car's level changes while the card shows it.
class MetaCarWinView : public VL::MetaSystem::MetaView {
public:
    static constexpr const char* CarLevelProperty = "carLevel";

    MetaCarWinView() = default;
    MetaCarWinView(const MetaCarWinView&) = default;

    Engine::Handle<Engine::Image> m_portrait;
    Engine::Handle<Engine::Image> m_expBarFill;
    Engine::Handle<Engine::Image> m_levelUpBar;
    Engine::Handle<Engine::RichTextLabel> m_expBarText;
    Engine::Handle<Engine::RichTextLabel> m_carLevelText;
    bool m_levelUpActive = false;

    // The bound object when it is a car, else null; any object is accepted.
    MetaCar* GetObject() const;
    void SetExpText(const std::string& text);
    // The bar's fill for a car: its experience over what the next level needs, as a fraction
    // within 0 and 1; a full bar when the car needs nothing more (at its cap).
    static float ExpFill(const MetaCar& car);
    // The car's picture: the sprite its icon names when there is one, else the picture drawn
    // from its own model (a car "Car_<Model>"); null when it has neither.
    static const Engine::Sprite* PortraitOf(const MetaCar& car);

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnChanged() override;

private:
    void OnCarLevelUp(VL::MetaSystem::MetaObject& object, const std::string& property);
    void RebuildView();

    bool m_listening = false;
};
