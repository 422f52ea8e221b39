/*
 * Fills two kinds of tile: a reward in one of four variants, and an enemy car with its level, tier
 * frame and stars. Binding a reward tile switches it to the item variant, while the calls for
 * gold, experience and tokens switch to their own variant and fill its field. An amount therefore
 * has to be set after any binding, or the item variant replaces it. The enemy tile binds first and
 * then reads the car back, leaving the rest of the tile alone when there is none.
 */
#include <string>

#include "engine/ui/Sprite.h"
#include "framework/utils/Helpers.h"
#include "framework/utils/NumberFormat.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaEnemyView.h"
#include "game/meta_views/MetaRewardView.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaConsts.h"

namespace {

void SetShown(const Engine::Handle<Engine::RectTransform>& rect, bool shown) {
    if (Engine::RectTransform* present = rect.Get()) present->GetGameObject()->SetActive(shown);
}

}  // namespace

void MetaRewardView::Show(Variant variant) {
    SetShown(m_itemView, variant == Variant::Item);
    SetShown(m_xpView, variant == Variant::Xp);
    SetShown(m_goldView, variant == Variant::Gold);
    SetShown(m_tokenView, variant == Variant::Token);
}

void MetaRewardView::OnObjectChanged() {
    MetaView::OnObjectChanged();
    // Comes before the item check, so a tile bound to something else still shows the item variant,
    // with the name and icon it had before.
    Show(Variant::Item);
    const MetaItem* item = GetObject();
    if (!item) return;
    Utils::Helpers::SetText(m_itemName, MetaViewTexts::Display(item->displayName));
    Utils::Helpers::SetImage(m_itemIcon, MetaViewText::ItemIcon(item));
    Utils::Helpers::SetImageColor(m_frame, item->RarityColor());
}

void MetaRewardView::SetObjectGold(int32_t amount) {
    Show(Variant::Gold);
    Utils::Helpers::SetText(m_goldAmount, VL::Utils::NumberFormat::Count(amount));
}

void MetaRewardView::SetObjectXP(int32_t amount) {
    Show(Variant::Xp);
    Utils::Helpers::SetText(m_xpAmount, VL::Utils::NumberFormat::Count(amount));
}

void MetaRewardView::SetObjectToken(const MetaCar* car) {
    Show(Variant::Token);
    Utils::Helpers::SetImage(m_tokenPortrait, MetaCarIcon(car));
}

void MetaEnemyView::SetObject(VL::MetaSystem::MetaObject* object, int32_t carLevel, int32_t starLevel,
                              int32_t tierLevel) {
    MetaView::SetObject(object);
    const MetaCar* car = GetObject();
    if (!car) return;
    Utils::Helpers::SetImage(m_enemyIcon, MetaEnemyCarIcon(car));
    const Engine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // Tier colours come from MetaConsts; until that is initialized the frame is white.
    Utils::Helpers::SetImageColor(m_enemyFrame, MetaConsts::Initialized() ? MetaConsts::Instance()->CarTierColor(tierLevel) : white);
    // Any negative level is shown as -1, so -7 reads "-1" while 12 reads "12".
    Utils::Helpers::SetText(m_enemyLevel, std::to_string(carLevel < 0 ? -1 : carLevel));
    if (!MetaConsts::Initialized() || m_enemyStars.empty()) return;
    // A negative starLevel falls back to the car's own star level; 0 is a real value and shows no
    // stars.
    int32_t stars = starLevel < 0 ? car->starLevel() : starLevel;
    // Counts down along the row: with 2 stars and 5 images the first two are shown and the other
    // three hidden. An absent image is skipped without using up a star.
    for (const Engine::Handle<Engine::Image>& star : m_enemyStars) {
        Engine::Image* image = star.Get();
        if (!image) continue;
        image->GetGameObject()->SetActive(stars > 0);
        if (stars > 0) --stars;
    }
}
