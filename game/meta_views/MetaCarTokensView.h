#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"
#include "game/meta_views/CarViewWindows.h"

// A car's progress to its next star (or to unlocking it): the token bar and text, the stars,
// the promote buttons with their gold cost, and buttons that open the car's token window. A
// promotion closes every window and opens the promotion window with the car's stat growth per
// level before and after and what the new star added. A format places the coloured token count
// at "$(Tokens)".
class MetaCarTokensView : public MetaCarView {
public:
    Engine::Handle<Engine::Image> m_TokensBar;
    Engine::Handle<Engine::RichTextLabel> m_TokensText;
    VL::LocaleSystem::LocaleString m_TokensTextFormat;
    Engine::Color m_TokensTextCountColor = Engine::Color::White();
    std::vector<Engine::Handle<Engine::GameObject>> m_Stars;
    // Show the promote controls as soon as the tokens suffice, whatever the gold.
    bool m_UpgradeIgnoreCost = false;
    std::vector<Engine::Handle<Engine::GameObject>> m_DefaultGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_UpgradeGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_MaxGroup;
    std::vector<Engine::Handle<Engine::Button>> m_TokenWindowButtons;
    Engine::Handle<Engine::RichTextLabel> m_UpgradeCostText;
    std::vector<Engine::Handle<Engine::Button>> m_UpgradeButtons;

    void OnTokenWindowClick();
    // Promotes the bound car; a refusal (top star, too few tokens or too little gold) shows nothing.
    void OnUpgradeClick();
    // "Tokens" (without regard to case): the coloured token count; other keys: the view's own.
    std::optional<std::string> ResolveKeyOverrideTokens(const std::string& key) const;
    // What the promotion window is given for a car just raised to its current star level.
    static CarPromotedWindowContext PromotedContext(MetaCar& car);

protected:
    void OnInitialize() override;
    void OnChanged() override;
};
