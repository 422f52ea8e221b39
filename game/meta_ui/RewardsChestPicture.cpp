/*
 * Draws a chest with two images that follow an animator's state. LateUpdate turns the state's name
 * and progress into an open flag, a rattle angle and a glow strength, then applies them to the
 * picture and the glow. BuildTemplate puts the images and the animator on one object, where
 * LateUpdate looks for the animator.
 */
#include "game/meta_ui/RewardsChestPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"
#include "game/models/ChestModel.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/Theme.h"

void RewardsChestPicture::LateUpdate() {
    auto* animator = GetGameObject()->GetComponent<Engine::Animator>();
    Engine::Image* picture = m_Picture.Get();
    if (!animator || !picture) return;
    const std::string_view state = animator->GetCurrentStateName(0);
    // Clamping holds the formulas below at their end values if the progress runs past 1.
    const float t = std::clamp(animator->GetCurrentStateNormalizedTime(0), 0.0f, 1.0f);
    bool open = false;
    float shake = 0.0f;
    float glow = 0.0f;
    if (state == ChestModel::OpeningState) {
        // The swing's limit shrinks evenly from 8 to nothing at t = 0.3; at t = 0.15 it is 4.
        shake = t < 0.3f ? std::sin(t * 90.0f) * 8.0f * (1.0f - t / 0.3f) : 0.0f;
        open = t >= 0.3f;
        // The glow starts as the chest opens and is full at t = 0.7; at t = 0.5 it is half.
        glow = open ? std::min(1.0f, (t - 0.3f) / 0.4f) : 0.0f;
    } else if (state == ChestModel::OpeningImmediatelyState) {
        open = t >= 0.2f;
        glow = t;
    } else if (state == ChestModel::OpenState) {
        open = true;
        glow = 1.0f;
    }
    // The sprite is set only when the flag changes or the image has none yet, not on every update.
    if (open != m_open || !picture->GetSprite()) picture->SetSprite(ChestModel::Picture(open));
    m_open = open;
    picture->GetTransform()->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 0.0f, shake));
    if (Engine::Image* light = m_Glow.Get()) light->SetAlpha(0.6f * glow);
}

Engine::GameObject* RewardsChestPicture::BuildTemplate(float size) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("Chest");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({size, size});
    auto* chest = object->AddComponent<RewardsChestPicture>();
    // Made before the picture, so that it is drawn behind it.
    Engine::Image* glow = Kit::Icon("Glow", rect, Icons::Star, size * 1.2f, {0.0f, size * 0.1f}, Theme::Colors().positive);
    glow->SetAlpha(0.0f);
    chest->m_Glow = glow;
    // The closed chest's picture is registered (to be drawn when first uploaded) under the name
    // the icon takes.
    ChestModel::Picture(false);
    chest->m_Picture = Kit::Icon("Picture", rect, ChestModel::ClosedPicture, size, {0.0f, 0.0f});
    object->AddComponent<Engine::Animator>()->LoadController(ChestModel::ControllerPath);
    return object;
}
