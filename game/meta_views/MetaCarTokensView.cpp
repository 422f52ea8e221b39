/*
 * Shows how close a car is to its next star and carries out the promotion. OnChanged derives the
 * whole display from the car, with the token text going through a resolver that adds colour to one
 * key. OnUpgradeClick promotes first and builds the window's data afterwards, because
 * PromotedContext takes the current star level as the new one.
 */
#include "game/meta_views/MetaCarTokensView.h"

#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"
#include "game/meta_views/MetaViewText.h"
#include "game/progression/MetaConsts.h"

using Utils::Helpers;

void MetaCarTokensView::OnInitialize() {
    MetaCarView::OnInitialize();
    Helpers::AddListenerOnClick(m_TokenWindowButtons, HeldListener(this, &MetaCarTokensView::OnTokenWindowClick));
    Helpers::AddListenerOnClick(m_UpgradeButtons, HeldListener(this, &MetaCarTokensView::OnUpgradeClick));
}

void MetaCarTokensView::OnChanged() {
    MetaCarView::OnChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    const int32_t star = car->starLevel();
    // This affects only what is shown: Promote still decides on a click, so with
    // m_UpgradeIgnoreCost the controls can appear while the gold is short.
    const bool possible = m_UpgradeIgnoreCost ? car->PromotePossibleWithoutCost() : car->PromotePossible();
    Helpers::SetImageFill(m_TokensBar, car->tokensProgress());
    if (m_TokensText) {
        std::string text;
        if (m_TokensTextFormat.Empty())
            text = std::to_string(car->tokens()) + "/" + std::to_string(car->TokensRequired());
        else
            text = m_TokensTextFormat.Resolve([this](const std::string& key) { return ResolveKeyOverrideTokens(key); });
        Helpers::SetText(m_TokensText, text);
    }
    Helpers::SetActiveRange(m_Stars, true, star, MetaConsts::StarsCount);
    // Exactly one of the three groups is on. At the top star only the maximum group shows,
    // whatever the promotion check returned.
    Helpers::SetActive(m_DefaultGroup, star < MetaCar::MaxStars && !possible);
    Helpers::SetActive(m_UpgradeGroup, star < MetaCar::MaxStars && possible);
    Helpers::SetActive(m_MaxGroup, star >= MetaCar::MaxStars);
    Helpers::SetText(m_UpgradeCostText, car->PromoteCostText());
}

std::optional<std::string> MetaCarTokensView::ResolveKeyOverrideTokens(const std::string& key) const {
    if (!VL::Utils::Extensions::EqualsIgnoreCase(key, "Tokens")) return ResolveKey(key);
    const MetaCar* car = GetObject();
    const int32_t tokens = car ? car->tokens() : 0;
    // A count of zero takes the required colour in place of the view's own, and so does an unbound
    // view, which counts as zero.
    return tokens <= 0 ? MetaViewText::Tagged(MetaConsts::RequiredColorTag(), tokens)
                       : MetaViewText::Colored(m_TokensTextCountColor, tokens);
}

void MetaCarTokensView::OnTokenWindowClick() {
    if (MetaCar* car = GetObject()) IMetaViewWindows::Current().OpenCarTokenWindow(*car);
}

CarPromotedWindowContext MetaCarTokensView::PromotedContext(MetaCar& car) {
    const int32_t star = car.starLevel();
    CarPromotedWindowContext context;
    context.Car = Engine::Handle<MetaCar>(&car);
    // For a car just raised from 2 to 3 stars, the previous growth is taken at 2 and the current
    // at 3. The increase is the stats at 3 minus those at 2, with level, tier and parts the same
    // on both sides, so it holds the star's effect alone.
    context.PrevGrowth = car.CalculateStatsGrowthFromLevel(star - 1);
    context.CurrGrowth = car.CalculateStatsGrowthFromLevel(star);
    context.Increase = car.CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, true) -
                       car.CalculateStatsValue(std::nullopt, star - 1, std::nullopt, true);
    return context;
}

void MetaCarTokensView::OnUpgradeClick() {
    MetaCar* car = GetObject();
    if (!car || !car->Promote()) return;
    IMetaViewWindows& windows = IMetaViewWindows::Current();
    // Closing comes before opening, or the promotion window would be closed along with the others.
    windows.CloseAllWindows();
    windows.OpenCarPromotedWindow(PromotedContext(*car));
}
