/*
 * Builds the battle HUD in code: the canvas containers, the managers that use them, and the
 * template objects for bars, markers, texts, lines and arcs. Build finds or makes the canvas,
 * wires everything inside one deferred-activation block and then publishes the instance. Start
 * hands the health bar and dialogue marker templates to the battle settings, at once if those are
 * ready and again after waiting for them. The templates Build makes have no parent in the HUD, so
 * it keeps handles to them and destroys them in OnDestroy. Portrait cards come from
 * MakePortraitTemplate, which Build does not call.
 */
#include "game/battle_ui/BattleHud.h"

#include <optional>
#include <tuple>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Slider.h"
#include "framework/utils/FadeInOutTween.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle_ui/HudPictures.h"
#include "game/battle_ui/HudWaits.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/battle_ui/CombatText.h"
#include "game/battle_ui/CombatTextAnimation.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/battle_ui/StatBar.h"
#include "game/battle_ui/TargetingVisuals.h"
#include "game/shell/NamedObject.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/ui_kit/Theme.h"

namespace {

Engine::RectTransform* Rect(const std::string& name, Engine::Transform* parent, Engine::Vector2 size) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetSizeDelta(size);
    return rect;
}

// A rectangle filling its parent.
Engine::RectTransform* Stretched(const std::string& name, Engine::Transform* parent) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors at opposite corners the size delta is added to the parent's size, so zero
    // means exactly the parent's size, also after the parent is resized.
    rect->SetSizeDelta({0.0f, 0.0f});
    return rect;
}

void MarkNamed(Engine::GameObject* object, const char* globalName) {
    // The guard stands before AddComponent so that globalName is already set when its scope ends
    // and activation goes ahead.
    Engine::DeferActivation defer;
    object->AddComponent<NamedObject>()->globalName = globalName;
}

Engine::Image* AddImage(Engine::RectTransform* rect, Engine::Color colour) {
    auto* image = rect->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(colour);
    // Off by default, so that decorative pictures do not take taps meant for what lies under them.
    // A picture that should take taps has to switch it on itself, as the portrait card does.
    image->SetRaycastTarget(false);
    return image;
}

// The root of a template: it has no parent, so whoever asks for it must keep a handle and destroy
// it.
Engine::RectTransform* TemplateRect(const std::string& name, Engine::Vector2 size) {
    Engine::GameObject* root = Engine::GameObject::CreateTemplate(name);
    auto* rect = root->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
}

}  // namespace

Engine::GameObject* BattleHud::MakeHealthBarTemplate() {
    Engine::RectTransform* root = TemplateRect("HealthBar", {90.0f, 12.0f});
    Engine::RectTransform* back = Stretched("Background", root);
    // A dark back reads against both the asphalt and the verges.
    AddImage(back, {0.08f, 0.08f, 0.1f, 0.85f});
    Engine::RectTransform* area = Stretched("Fill Area", root);
    // Two units off each side keep a dark rim visible round the fill: a bar of 90 by 12 leaves 86
    // by 8 for it.
    area->SetOffsetMin({2.0f, 2.0f});
    area->SetOffsetMax({-2.0f, -2.0f});
    Engine::RectTransform* fill = Stretched("Fill", area);
    AddImage(fill, Engine::Color::White());
    auto* slider = root->GetGameObject()->AddComponent<Engine::Slider>();
    // The slider only displays a value here; a player must not be able to drag it.
    slider->SetInteractable(false);
    slider->SetFillRect(fill);
    slider->SetValue(1.0f);
    root->GetGameObject()->AddComponent<SliderStatBar>();
    return root->GetGameObject();
}

Engine::GameObject* BattleHud::MakeDialogueMarkerTemplate() {
    // Comes before the badge takes its sprite, as the kit's pictures are looked up by the names
    // used below.
    KitPictures::EnsureAll();
    // The kit's round badge with its rim and shadow, the "!" in the kit's number face.
    Engine::RectTransform* root = TemplateRect("DialogueMarker", {40.0f, 40.0f});
    // White leaves the sprite's own colours unchanged, since the image colour is a tint.
    Engine::Image* badge = AddImage(root, Engine::Color::White());
    badge->SetSprite(KitPictures::Dot);
    Engine::RectTransform* mark = Stretched("Mark", root);
    auto* label = mark->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    label->SetText("!");
    label->SetMaterialName(Kit::FontOf(Kit::TextStyle::Number));
    label->SetFontSize(Kit::FontSizeOf(Kit::TextStyle::Button));
    label->SetAlignment(Engine::TextAlignment::Center);
    label->SetColor(Kit::ColorOf(Kit::TextStyle::Button));
    label->SetRaycastTarget(false);
    root->GetGameObject()->AddComponent<VL::Utils::PooledObject>();
    return root->GetGameObject();
}

namespace {

// Makes a text template: a root with a label of the same size under it, and the component T on the
// root. T is added last, when the label is already in place with its text and style, so T must not
// be moved ahead of the label.
template <class T>
T* MakeText(const std::string& name, const std::string& text, Engine::Color colour) {
    Engine::RectTransform* root = TemplateRect(name, {160.0f, 40.0f});
    Engine::RectTransform* labelRect = Rect("Label", root, {160.0f, 40.0f});
    auto* label = labelRect->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    label->SetText(text);
    label->SetFontSize(30.0f);
    label->SetAlignment(Engine::TextAlignment::Center);
    label->SetColor(colour);
    // A dark outline keeps the numbers readable over bright explosions.
    label->SetOutlineColor({0.0f, 0.0f, 0.0f, 0.9f});
    label->SetOutlineWidth(2.0f);
    label->SetRaycastTarget(false);
    return root->GetGameObject()->AddComponent<T>();
}

}  // namespace

CombatText* BattleHud::MakeDamageTextTemplate(const std::string& name, const std::string& prefix,
                                              const std::string& postfix, float r, float g, float b) {
    // The label starts empty, unlike a status text, whose word is fixed from the start. Prefix and
    // postfix are kept on the component instead: a heal carries "+" in front, a critical hit "!"
    // behind.
    auto* text = MakeText<DamageCombatText>(name, "", {r, g, b, 1.0f});
    text->m_prefix = prefix;
    text->m_postfix = postfix;
    return text;
}

CombatText* BattleHud::MakeStatusTextTemplate(const std::string& name, const std::string& word, float r, float g,
                                              float b) {
    return MakeText<StatusCombatText>(name, word, {r, g, b, 1.0f});
}

MovementLine* BattleHud::MakeMovementLineTemplate() {
    Engine::GameObject* root = Engine::GameObject::CreateTemplate("MovementLine");
    auto* line = root->AddComponent<Engine::LineRenderer>();
    // Both ends get the same width and colour, as a line renderer blends from its start values to
    // its end values along the line.
    line->SetStartWidth(0.15f);
    line->SetEndWidth(0.15f);
    line->SetStartColor({1.0f, 1.0f, 1.0f, 0.7f});
    line->SetEndColor({1.0f, 1.0f, 1.0f, 0.7f});
    auto* movement = root->AddComponent<MovementLine>();
    movement->m_lineRenderer = line;
    return movement;
}

namespace {

// A bar of the card: the kit's framed track across the card's width, with a flat fill in the
// track that the portrait fills by amount.
Engine::Image* CardBar(const char* name, Engine::RectTransform* card, float y, Engine::Color fillColour,
                       Engine::Image*& frameImage) {
    constexpr float kSideInset = 10.0f, kHeight = 12.0f;
    Engine::RectTransform* frame = Engine::RectTransform::Create(name, card);
    frame->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    // The anchors span the card's width but share one height, so the width here is relative and
    // the height absolute: on a card 110 wide the bar is 110 - 20 = 90 wide and 12 high.
    frame->SetSizeDelta({-2.0f * kSideInset, kHeight});
    frame->SetAnchoredPosition({0.0f, y});
    frameImage = frame->GetGameObject()->AddComponent<Engine::Image>();
    frameImage->SetSprite(KitPictures::BarFrame);
    frameImage->SetType(Engine::Image::Type::Sliced);
    frameImage->SetRaycastTarget(false);
    Engine::RectTransform* fill = Stretched("Fill", frame);
    // The fill is drawn in front of the frame, so it is pulled in by the border width on each side
    // to leave the rim visible.
    const float inset = Theme::Sizes().borderWidth;
    fill->SetOffsetMin({inset, inset});
    fill->SetOffsetMax({-inset, -inset});
    Engine::Image* fillImage = AddImage(fill, fillColour);
    fillImage->SetType(Engine::Image::Type::Filled);
    fillImage->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    return fillImage;
}

}  // namespace

CarHUDPortrait* BattleHud::MakePortraitTemplate(const std::string& carName) {
    // Makes sure of the kit's pictures before the card, frame and badge sprites are assigned from
    // them.
    KitPictures::EnsureAll();
    const Theme::Palette& colours = Theme::Colors();
    Engine::RectTransform* root = TemplateRect("Portrait_" + carName, {110.0f, 130.0f});
    // The card takes the taps; its frame shows the car's tier colour.
    Engine::Image* card = root->GetGameObject()->AddComponent<Engine::Image>();
    card->SetSprite(KitPictures::Card);
    card->SetType(Engine::Image::Type::Sliced);
    Engine::RectTransform* frameRect = Stretched("Background", root);
    Engine::Image* background = frameRect->GetGameObject()->AddComponent<Engine::Image>();
    background->SetSprite(KitPictures::RarityFrame);
    background->SetType(Engine::Image::Type::Sliced);
    // A starting colour for tier 0.
    background->SetColor(Theme::RarityColor(0));
    background->SetRaycastTarget(false);
    Engine::RectTransform* car = Rect("CarPortrait", root, {96.0f, 72.0f});
    // Raised to leave room for the bars: 72 high and centred 16 above the middle, the picture ends
    // 20 below it, while the health bar begins 30 below it.
    car->SetAnchoredPosition({0.0f, 16.0f});
    Engine::Image* carImage = AddImage(car, {0.85f, 0.85f, 0.9f, 1.0f});
    carImage->SetPreserveAspect(true);
    // The driver's badge in the top left corner, clear of the car: the driver's initial, as the
    // drivers have no pictures.
    Engine::RectTransform* hero = Rect("HeroPortrait", root, {30.0f, 30.0f});
    // Both anchors sit in the top left corner, so the position counts from there: a badge of 30
    // centred 22 in and 22 down covers 7 to 37 units from each of the two edges.
    hero->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    hero->SetAnchoredPosition({22.0f, -22.0f});
    Engine::Image* heroImage = AddImage(hero, colours.tabActive);
    heroImage->SetSprite(KitPictures::Card);
    heroImage->SetType(Engine::Image::Type::Sliced);
    auto* initial = Stretched("Initial", hero)->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    // An empty name gives an empty badge.
    initial->SetText(carName.empty() ? std::string() : carName.substr(0, 1));
    initial->SetMaterialName(Kit::FontOf(Kit::TextStyle::Number));
    initial->SetFontSize(Kit::FontSizeOf(Kit::TextStyle::Small));
    initial->SetAlignment(Engine::TextAlignment::Center);
    initial->SetColor(Kit::ColorOf(Kit::TextStyle::Button));
    initial->SetRaycastTarget(false);
    Engine::Image* frameImage = nullptr;
    Engine::Image* energyFrame = nullptr;
    // The bars' centres are 16 apart and each bar is 12 high, which leaves a gap of 4 between
    // them. CardBar returns the fill and hands the frame back through its last argument.
    Engine::Image* healthFill = CardBar("HealthFrame", root, -36.0f, colours.positive, frameImage);
    Engine::Image* energyFill = CardBar("EnergyFrame", root, -52.0f, colours.gold, energyFrame);
    // CardBar calls each fill "Fill"; the new names tell the two apart within the card.
    energyFill->GetGameObject()->SetName("EnergyFill");
    healthFill->GetGameObject()->SetName("HealthFill");
    // While the special can be cast: a bright frame of the card's own shape, just outside its
    // rim, that pulses and leaves the car's picture clear (a wash over it would read as
    // switched off).
    Engine::RectTransform* glow = Stretched(ReadyFrameName, root);
    // Half the frame width goes outwards on each side, so the rectangle grows by one whole
    // kReadyFrameWidth in both directions and its rim straddles the card's edge.
    glow->SetOffsetMin({-kReadyFrameWidth * 0.5f, -kReadyFrameWidth * 0.5f});
    glow->SetOffsetMax({kReadyFrameWidth * 0.5f, kReadyFrameWidth * 0.5f});
    Engine::RectTransform* edge = Stretched("Edge", glow);
    Engine::Image* rim = AddImage(edge, Theme::Colors().desired);
    rim->SetSprite(KitPictures::RarityFrame);
    rim->SetType(Engine::Image::Type::Sliced);
    auto* pulse = glow->GetGameObject()->AddComponent<VL::Utils::FadeInOutTween>();
    // The canvas group sits on the parent of the rim, so the pulse fades everything under the glow
    // together and leaves the rim's own colour alone.
    pulse->m_target = glow->GetGameObject()->AddComponent<Engine::CanvasGroup>();
    pulse->m_fadeCycleDuration = 1.2f;
    pulse->m_interval = 0.0f;
    // Hidden at first; the object is listed in m_activateWhenClickable below, through which the
    // portrait can show it.
    glow->GetGameObject()->SetActive(false);

    // The pictures and texts on top have their raycasts off, so a tap anywhere on the card reaches
    // this image.
    card->SetRaycastTarget(true);
    // Added once the whole card exists, as the fields below point at its parts. A part that is
    // renamed or replaced above must still be handed over here.
    auto* portrait = root->GetGameObject()->AddComponent<CarHUDPortrait>();
    portrait->m_background = background;
    portrait->m_carPortrait = carImage;
    // The car's own picture comes when a portrait is made for an ally in a battle.
    portrait->m_carModelName = carName;
    portrait->m_heroPortrait = heroImage;
    portrait->m_healthFrame = frameImage;
    portrait->m_healthFill = healthFill;
    portrait->m_energyFill = energyFill;
    // Only the car picture and the driver's badge are tinted; the frames and bars are left out and
    // keep their colours.
    portrait->m_tintTargets = {Engine::Handle<Engine::Graphic>(carImage), Engine::Handle<Engine::Graphic>(heroImage)};
    portrait->m_activateWhenClickable = {Engine::Handle<Engine::GameObject>(glow->GetGameObject())};
    return portrait;
}

// Null while no HUD has been published, after it is gone, or once the template itself is
// destroyed, so callers must test the result.
MovementLine* BattleHud::MovementLineTemplate() {
    BattleHud* hud = s_instance.Get();
    return hud ? hud->m_movementLineTemplate.Get() : nullptr;
}

BattleHud* BattleHud::Build() {
    // A canvas registered under the global name comes first, then an object that merely bears the
    // name. Only when both searches fail is a canvas made, and then it is registered so that later
    // searches find it.
    Engine::GameObject* canvasObject = NamedObject::Find(HUDCanvasName);
    if (!canvasObject) canvasObject = Engine::GameObject::Find(HUDCanvasName);
    if (!canvasObject) {
        canvasObject = Engine::RectTransform::Create(HUDCanvasName)->GetGameObject();
        canvasObject->AddComponent<Engine::Canvas>();
        MarkNamed(canvasObject, HUDCanvasName);
    }
    Engine::Transform* canvas = canvasObject->GetTransform();
    // An existing bar container is reused, so building on a canvas that already has one does not
    // add a second.
    if (!NamedObject::Find(BarContainerName)) MarkNamed(Stretched(BarContainerName, canvas)->GetGameObject(), BarContainerName);

    Engine::RectTransform* portraits = Rect(CarHUDPortrait::ContainerNamedObject, canvas, {600.0f, kPortraitBarHeight});
    // Anchors and pivot are both at the bottom centre, so the inset is the distance from the
    // canvas's lower edge to the bar's lower edge, whatever the height of either.
    portraits->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    portraits->SetPivot({0.5f, 0.0f});
    portraits->SetAnchoredPosition({0.0f, kPortraitBarInset});
    // The cards keep their own size whatever their number, in a row centred on the bar.
    auto* row = portraits->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    // Five cards of 110 with four gaps of 8 take 582 of the bar's 600 units. A sixth brings the
    // row to 700, which then sticks out 50 on both sides, as nothing here shrinks the cards.
    row->SetSpacing(8.0f);
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    row->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    MarkNamed(portraits->GetGameObject(), CarHUDPortrait::ContainerNamedObject);

    Engine::RectTransform* texts = Stretched("CombatTexts", canvas);
    Engine::GameObject* root = Engine::GameObject::Create("BattleHud");
    BattleHud* hud = nullptr;
    {
        // Holds activation back until the block ends, so that the components added inside it do
        // not wake before their fields are filled. Anything they need at start has to be assigned
        // within this block.
        Engine::DeferActivation defer;
        hud = root->AddComponent<BattleHud>();
        hud->m_healthBarTemplate = MakeHealthBarTemplate();
        hud->m_dialogueMarkerTemplate = MakeDialogueMarkerTemplate();
        hud->m_movementLineTemplate = MakeMovementLineTemplate();
        root->AddComponent<AbilityManager>()->m_portraitContainer = portraits;

        auto* notes = Engine::GameObject::Create("NotificationManager", root->GetTransform())->AddComponent<NotificationManager>();
        // Points at the stretched container made above, which covers the whole canvas.
        notes->m_notificationContainer = texts->GetGameObject();
        notes->m_physicalTemplate = MakeDamageTextTemplate("PhysicalText", "", "", 1.0f, 1.0f, 1.0f);
        notes->m_physicalCritTemplate = MakeDamageTextTemplate("PhysicalCritText", "", "!", 1.0f, 0.75f, 0.1f);
        notes->m_specialTemplate = MakeDamageTextTemplate("SpecialText", "", "", 0.55f, 0.8f, 1.0f);
        notes->m_specialCritTemplate = MakeDamageTextTemplate("SpecialCritText", "", "!", 0.8f, 0.5f, 1.0f);
        notes->m_healTemplate = MakeDamageTextTemplate("HealText", "+", "", 0.3f, 1.0f, 0.4f);
        notes->m_physicalMissTemplate = MakeStatusTextTemplate("PhysicalMissText", "Miss", 0.8f, 0.8f, 0.8f);
        notes->m_specialMissTemplate = MakeStatusTextTemplate("SpecialMissText", "Miss", 0.6f, 0.75f, 0.95f);
        notes->m_stunTemplate = MakeStatusTextTemplate("StunText", "Stunned", 1.0f, 0.9f, 0.2f);
        notes->m_charmTemplate = MakeStatusTextTemplate("CharmText", "Charmed", 1.0f, 0.45f, 0.8f);
        notes->m_immuneTemplate = MakeStatusTextTemplate("ImmuneText", "Immune", 0.85f, 0.95f, 1.0f);
        hud->m_notifications = notes;
        const auto textController = Engine::AnimatorController::Load(CombatTextAnimation::ControllerAsset);
        // These handles were filled just above, so they are used without a null test. A new text
        // template has to be added to this list as well, or it gets no animation and is not
        // destroyed with the HUD.
        for (CombatText* t : {notes->m_physicalTemplate.Get(), notes->m_physicalCritTemplate.Get(),
                              notes->m_specialTemplate.Get(), notes->m_specialCritTemplate.Get(),
                              notes->m_healTemplate.Get(), notes->m_physicalMissTemplate.Get(),
                              notes->m_specialMissTemplate.Get(), notes->m_stunTemplate.Get(),
                              notes->m_charmTemplate.Get(), notes->m_immuneTemplate.Get()}) {
            CombatTextAnimation::AddTo(t, textController);
            hud->m_ownedTemplates.emplace_back(t->GetGameObject());
        }

        Engine::GameObject* targeting = Engine::GameObject::Create("Targeting", root->GetTransform());
        auto* arcs = targeting->AddComponent<ArcTargeter>();
        Engine::GameObject* arcTemplate = Engine::GameObject::CreateTemplate("TargetingArc");
        auto* arcLine = arcTemplate->AddComponent<Engine::LineRenderer>();
        arcLine->SetStartWidth(0.2f);
        arcLine->SetEndWidth(0.2f);
        auto* arc = arcTemplate->AddComponent<TargetingArc>();
        arc->m_lineRenderer = arcLine;
        arcs->m_targetingArc = arc;
        // Like the texts, the arc template has no parent, so it is recorded here for OnDestroy.
        hud->m_ownedTemplates.emplace_back(arcTemplate);

        Engine::GameObject* circle = Engine::GameObject::Create("TargetingCircleFX", targeting->GetTransform());
        // Inactive until a targeting shows it. The look sits on a child, so that moving or scaling
        // this object leaves the child's own rotation and lift settings alone.
        circle->SetActive(false);
        // Flat on the road, one unit across per unit of radius scale on each side.
        Engine::GameObject* circleLook = Engine::GameObject::Create("Circle", circle->GetTransform());
        // A sprite stands upright by default; a quarter turn about the x axis lays it flat, and
        // the small lift keeps it from sharing a plane with the road.
        circleLook->GetTransform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        circleLook->GetTransform()->SetLocalPosition({0.0f, 0.05f, 0.0f});
        auto* circleSprite = circleLook->AddComponent<Engine::SpriteRenderer>();
        circleSprite->SetSprite(TargetingCircleSprite);
        // Two units across is a radius of one, so a scale of 3 on the parent gives a circle of
        // radius 3.
        circleSprite->SetSize({2.0f, 2.0f});
        circleSprite->SetColor({1.0f, 0.9f, 0.3f, 0.85f});
        // Takes the same name as the sprite set above; the two must change together.
        HudPictures::EnsureRing(TargetingCircleSprite);
        targeting->AddComponent<TargetingCircle>()->m_circleFX = circle;

        Engine::RectTransform* arrowRect = Rect("TargetingArrow", canvas, {0.0f, 0.0f});
        // Starts with no length and a height of 24. The pivot at the middle of the left edge makes
        // the body grow away from its starting point when widened and turn about that point when
        // rotated.
        Engine::RectTransform* body = Rect("Body", arrowRect, {0.0f, 24.0f});
        body->SetPivot({0.0f, 0.5f});
        auto* bodyImage = body->GetGameObject()->AddComponent<Engine::RawImage>();
        bodyImage->SetTexture(TargetingArrowTexture);
        HudPictures::EnsureArrow(TargetingArrowTexture);
        bodyImage->SetRaycastTarget(false);
        arrowRect->GetGameObject()->AddComponent<TargetingArrow>()->m_targetingLine = bodyImage;
    }
    // MovementLineTemplate reads this, so it is set only when the HUD is fully wired.
    s_instance = hud;
    return hud;
}

void BattleHud::Start() {
    // The direct call serves settings that are already there without waiting for the routine. The
    // routine covers settings that come later, and its second pass changes nothing in slots that
    // are already filled.
    FillSettingsNow();
    StartRoutine(FillSettings());
}

Engine::Routine BattleHud::FillSettings() {
    co_await WaitForManager<GameSettingsManager>();
    FillSettingsNow();
}

void BattleHud::FillSettingsNow() {
    if (!GameSettingsManager::Initialized()) return;
    GameSettingsData* settings = GameSettingsManager::Instance()->Data();
    if (!settings) return;
    // Only an empty slot is filled, so a template that the settings bring themselves is kept.
    if (!settings->healthBarTemplate) settings->healthBarTemplate.object = m_healthBarTemplate;
    if (!settings->dialogueMarkerTemplate) settings->dialogueMarkerTemplate.object = m_dialogueMarkerTemplate;
}

void BattleHud::OnDestroy() {
    // The lines are cleared while their template still exists; destroying the templates comes
    // after.
    MovementLine::ClearAll();
    std::vector<Engine::Object*> templates{m_healthBarTemplate.Get(), m_dialogueMarkerTemplate.Get()};
    // The handle is to the component, so its object is collected: the whole template has to go,
    // not just one component of it.
    if (MovementLine* line = m_movementLineTemplate.Get()) templates.push_back(line->GetGameObject());
    for (const auto& t : m_ownedTemplates) templates.push_back(t.Get());
    // A template that is already gone reads as null through its handle and is passed over.
    for (Engine::Object* t : templates)
        if (t) Engine::Object::Destroy(t);
}
