#include "game/meta_ui/RewardCollectWindow.h"

#include "engine/core/Log.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaResource.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaActionType;

namespace {

// The display name of a currency, an item or a car, through the locale; empty for anything else.
std::string RewardName(const VL::MetaSystem::MetaObject* object) {
    if (const auto* resource = dynamic_cast<const MetaResource*>(object)) return MetaViewTexts::Display(resource->displayName);
    if (const auto* item = dynamic_cast<const MetaItem*>(object)) return MetaViewTexts::Display(item->displayName);
    if (const auto* car = dynamic_cast<const MetaCar*>(object)) return MetaViewTexts::Display(car->displayName);
    return {};
}

}  // namespace

void RewardCollectWindow::Start() {
    WindowScreen::Start();
    Helpers::AddListenerOnClick(claimButton, [this] { OnClaim(); });
}

void RewardCollectWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    const Context* context = GetContext();
    if (!context) {
        Engine::Log::Error("RewardCollectWindow was opened without a reward");
        return;
    }
    if (Engine::Image* image = rewardImage.Get()) {
        image->SetSprite(context->rewardSprite);
        // A currency's icon is a white glyph drawn in the currency's colour; other pictures keep
        // their own. An image without a sprite would draw a plain square: it is hidden instead.
        const auto* resource = context->reward ? dynamic_cast<const MetaResource*>(context->reward->GetMetaObject()) : nullptr;
        image->SetColor(resource ? MetaResourceBasicView::TintOf(*resource) : Engine::Color::White());
        image->SetEnabled(context->rewardSprite != nullptr);
    }
    Helpers::SetText(nameText, RewardName(context->reward ? context->reward->GetMetaObject() : nullptr));
    Helpers::SetText(countText, "x" + std::to_string(context->rewardCount));
}

void RewardCollectWindow::OnWindowOpened() {
    WindowScreen::OnWindowOpened();
    // Nothing to grant: the window closes again at once, so that no one waits on it for ever.
    if (!GetContext()) CloseWindowInstant();
}

bool RewardCollectWindow::OnCancel() {
    if (state() == State::Opened && GetContext()) {
        OnClaim();
        return true;
    }
    return WindowScreen::OnCancel();
}

void RewardCollectWindow::OnFadeClicked() {
    if (state() == State::Opened && GetContext()) {
        OnClaim();
        return;
    }
    WindowScreen::OnFadeClicked();
}

void RewardCollectWindow::OnClaim() {
    const Context* context = GetContext();
    if (m_claimed || !context) return;
    m_claimed = true;
    Helpers::SetInteractable(claimButton, false, true);
    if (context->reward) context->reward->Invoke(MetaActionType::Inc);
    if (context->onRewardClaimedCallback) context->onRewardClaimedCallback();
    Meta::RequestSaveIfHasInstance();
    if (context->reward) {
        auto* resource = dynamic_cast<MetaResource*>(context->reward->GetMetaObject());
        const VL::MetaSystem::MetaValue* value = context->reward->Find("count");
        const int32_t count = value && value->Int32() ? *value->Int32() : 0;
        if (resource && count > 0)
            VL::Analytics::AnalyticsManager::ResourceSource(resource->analyticsID(), static_cast<float>(count),
                                                            context->analyticsSourceType, context->analyticsSourceID);
    }
    CloseWindow();
}
