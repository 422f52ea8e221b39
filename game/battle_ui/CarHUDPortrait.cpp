/*
 * Runs the ally portraits and creates them. A portrait follows its car's energy and health every
 * frame, lights up when the car's special can be cast, casts it on a click and turns grey when the
 * car is destroyed. AbilityManager waits for the allies to spawn and be ready, draws their
 * pictures, then copies each car's portrait template into the bar and hands it the car and its
 * special. The looks are changed through material instances and kept tween sequences, which the
 * portrait ends and destroys itself. A portrait asks for sorting when it wakes, and the sort runs
 * in Update, when the owners are known.
 */
#include "game/battle_ui/CarHUDPortrait.h"

#include "game/battle_ui/CarHUD.h"
#include "game/shell/NamedObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/GraphicMaterials.h"
#include "framework/utils/Helpers.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle_ui/HudWaits.h"
#include "game/combat/CarAbility.h"
#include "game/combat/CombatServices.h"
#include "game/effects/FadeablePooledObject.h"
#include "game/progression/MetaConsts.h"
#include "game/battle/CarTeamPaint.h"
#include "game/models/CarPortraits.h"

namespace {

// The grey is complete before the darkening is: on a wreck both start together, and the colour
// runs 0.2 seconds longer.
constexpr float kDeathGreyTime = 0.15f;
constexpr float kDeathColourTime = 0.35f;
const Engine::Color kDeathColor{0.35f, 0.35f, 0.35f, 0.9f};

// The tween of one material's grey amount to `grey` over `duration`, joined into `sequence`;
// the graphic shows the material's look at every step.
void JoinGreyTween(Engine::Sequence& sequence, Engine::Material* material, Engine::Graphic* graphic, float grey,
                   float duration) {
    // Held as a handle because the tween may still run when the graphic is gone.
    Engine::Handle<Engine::Graphic> shown(graphic);
    sequence.Join(Engine::Tween::To(
        Engine::Handle<Engine::Material>(material),
        [](Engine::Material& m) { return m.GetFloat(CarHUDPortrait::kGrayscaleProperty); },
        [shown](Engine::Material& m, float v) {
            m.SetFloat(CarHUDPortrait::kGrayscaleProperty, v);
            VL::Utils::GraphicMaterials::ShowMaterialLook(shown.Get());
        },
        grey, duration));
}

// The tweens of one material's grey amount and colour, joined into `sequence`.
void JoinMaterialTweens(Engine::Sequence& sequence, Engine::Material* material, Engine::Graphic* graphic, float grey,
                        Engine::Color colour, float duration) {
    // Grey and colour are joined with the same duration, so they run side by side and end
    // together.
    JoinGreyTween(sequence, material, graphic, grey, duration);
    Engine::Handle<Engine::Graphic> shown(graphic);
    sequence.Join(Engine::Tween::To(
        Engine::Handle<Engine::Material>(material),
        [](Engine::Material& m) { return m.GetColor(Engine::Material::kColorProperty); },
        [shown](Engine::Material& m, Engine::Color c) {
            m.SetColor(Engine::Material::kColorProperty, c);
            VL::Utils::GraphicMaterials::ShowMaterialLook(shown.Get());
        },
        colour, duration));
}

// Changes the graphic's own colour, not its material's, so a press tint and the grey of a card
// that cannot be clicked are held in separate places.
Engine::TweenHandle GraphicColorTween(Engine::Graphic* graphic, Engine::Color colour, float duration) {
    return Engine::Tween::To(
        Engine::Handle<Engine::Graphic>(graphic), [](Engine::Graphic& g) { return g.GetColor(); },
        [](Engine::Graphic& g, Engine::Color c) { g.SetColor(c); }, colour, duration);
}

// The fraction left of an unfinished opposite transition, which is paused; 1 when there is none.
float TakeOver(Engine::Sequence& opposite) {
    // The share already run is also the share the new transition has to undo. A dimming stopped at
    // 40 percent gives 0.4, so a change back planned for 0.15 seconds needs only 0.06. An opposite
    // that was never built or has finished gives the full duration.
    if (!opposite.IsActive() || opposite.IsComplete()) return 1.0f;
    const float f = opposite.ElapsedPercentage();
    opposite.Pause();
    return f;
}

// Looks through the runtime's components and keeps the first match; the visit does not stop there.
// It is therefore called when an owner is set and not every frame.
MetaConsts* FindMetaConsts() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    MetaConsts* found = nullptr;
    if (runtime)
        runtime->ForEachComponent(
            [&](Engine::Component* c) {
                if (!found) found = dynamic_cast<MetaConsts*>(c);
            },
            true);
    return found;
}

}  // namespace

// Copies only what a template configures. The owner, ability, materials, tweens and subscription
// are left out, so that a copy never ends or destroys what belongs to its source. A new field that
// is to pass from template to portrait must be added to this list.
CarHUDPortrait::CarHUDPortrait(const CarHUDPortrait& other)
    : Engine::Component(other),
      m_carPortrait(other.m_carPortrait),
      m_heroPortrait(other.m_heroPortrait),
      m_energyFill(other.m_energyFill),
      m_healthFill(other.m_healthFill),
      m_healthFrame(other.m_healthFrame),
      m_background(other.m_background),
      m_normalColor(other.m_normalColor),
      m_pressedColor(other.m_pressedColor),
      m_disabledColor(other.m_disabledColor),
      m_transitionTime(other.m_transitionTime),
      m_tintTargets(other.m_tintTargets),
      m_activateWhenClickable(other.m_activateWhenClickable),
      m_deactivationDelay(other.m_deactivationDelay),
      m_carModelName(other.m_carModelName) {}

void CarHUDPortrait::Awake() {
    // Only asks for the sort. The owner, whose lane decides the order, is set after the portrait
    // has been instantiated, so sorting here would be too early.
    SortAllyHUDPortraitsFlag = true;
    ShowCarPicture();
}

// True only when this call did the drawing. An unknown model name or a picture already in the
// registry gives false, and the caller then need not spend a frame waiting.
bool CarHUDPortrait::DrawCarPicture() const {
    const std::optional<CarModel> model = CarModelFromName(m_carModelName);
    if (!model || Engine::SpriteRegistry::Find(CarPortraits::SpriteName(*model))) return false;
    CarPortraits::Ensure(*model, CarTeamPaint::DefaultAllyColor);
    return true;
}

// Without an image or a known model name the portrait keeps the look of its template.
void CarHUDPortrait::ShowCarPicture() {
    Engine::Image* image = m_carPortrait.Get();
    const std::optional<CarModel> model = CarModelFromName(m_carModelName);
    if (!image || !model) return;
    // Only allies have portraits: the picture is in the allies' paint.
    const Engine::Sprite* picture = CarPortraits::Ensure(*model, CarTeamPaint::DefaultAllyColor);
    if (!picture) return;
    image->SetSprite(picture);
    // White leaves the picture's own colours untouched; the tint that coloured the blank square
    // would otherwise stay on it.
    image->SetColor(Engine::Color::White());
    image->SetPreserveAspect(true);
}

void CarHUDPortrait::Start() { StartRoutine(StartBody()); }

Engine::Routine CarHUDPortrait::StartBody() {
    // Both calls come before the wait, so the portrait starts dim and without effects even if the
    // dispatcher appears much later. The click state is still unset here, so SetClickable does its
    // full work.
    DeactivateFXes(true);
    SetClickable(false, 0.0f);
    co_await WaitForManager<EventDispatcher>();
    if (!EventDispatcher::Initialized()) co_return;
    EventDispatcher::Instance()->OnCarDestroyed.Add(this, &CarHUDPortrait::OnCarDestroyed);
    m_subscribed = true;
}

void CarHUDPortrait::OnDestroy() {
    // The transitions are kept for reuse (no auto-kill), so the manager would hold them, and
    // everything they captured, for the rest of the program once the portrait is gone.
    for (Engine::Sequence* tween : {&m_tintTween, &m_revertTintTween, &m_disableTween, &m_enableTween, &m_deathTween})
        tween->Kill();
    // The sequences are ended first because their setters write to these materials.
    for (Engine::Material* material : m_overrideMaterials)
        if (material) Engine::Object::Destroy(material);
    m_overrideMaterials.clear();
    m_overrideGraphics.clear();
    // Holds only the materials that the death transition made for itself, so none of them is also
    // in the list destroyed above.
    for (const auto& material : m_deathMaterials) Engine::Object::Destroy(material.Get());
    m_deathMaterials.clear();
    if (m_subscribed && EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnCarDestroyed.Remove(this, &CarHUDPortrait::OnCarDestroyed);
}

// Called right after the portrait is instantiated. The background takes the tier's colour only
// when the car has meta data and the constants are found; otherwise it keeps the template's.
void CarHUDPortrait::SetOwnerAndAbility(Car* owner, CarAbility* ability) {
    m_owner = owner;
    m_abilityToCast = ability;
    if (owner && owner->HasMetaData() && m_background)
        if (MetaConsts* consts = FindMetaConsts()) m_background->SetColor(consts->CarTierColor(owner->TierLevel()));
    for (FadeablePooledObject* fadeable : GetGameObject()->GetComponentsInChildren<FadeablePooledObject>(true))
        fadeable->SetFadeableOwner(owner);
}

// Reads the car's state anew each frame instead of waiting for events. That is cheap because
// SetClickable returns at once when nothing has changed.
void CarHUDPortrait::Update() {
    Car* owner = m_owner.Get();
    if (owner) {
        if (m_energyFill) m_energyFill->SetFillAmount(owner->EnergyNormalized());
        if (m_healthFill) m_healthFill->SetFillAmount(owner->HitPointsNormalized());
    }
    CarAbility* ability = m_abilityToCast.Get();
    // A wrecked car's card is never lit, also in the frames between its death and the
    // destroyed event.
    const bool clickable = ability && owner && owner->IsAlive() && CombatServices::CanUseSkills() && ability->CanCast() &&
                           !ability->IsPreparing();
    SetClickable(clickable, 0.15f);
    // The flag is cleared before the sort, so one request leads to one sort.
    if (SortAllyHUDPortraitsFlag) {
        SortAllyHUDPortraitsFlag = false;
        SortAllyHUDPortraits();
    }
}

// The sound is an extra: if the settings, the sound's name, the audio service or the sample is
// missing, the portrait lights up silently.
void CarHUDPortrait::PlaySkillReadySound() {
    if (!GameSettingsManager::Initialized()) return;
    const GameSettingsData* settings = GameSettingsManager::Instance()->Data();
    IBattleAudio* audio = BattleServices::Audio();
    if (!settings || settings->skillReadySFX.empty() || !audio) return;
    if (SoundSample sample = audio->LoadSample(settings->skillReadySFX))
        if (SoundHandlePtr sound = audio->Play(sample)) sound->Detach();
}

// Switches between the lit and the grey look. The state is an optional, so the very first call
// counts as a change whichever value it brings, and after that only a real change passes.
void CarHUDPortrait::SetClickable(bool active, float transitionTime) {
    if (m_isClickable && *m_isClickable == active) return;
    m_isClickable = active;
    if (active) {
        PlaySkillReadySound();
        ActivateFXes();
    } else {
        DeactivateFXes(false);
    }
    // Drops a press tint that may still be on the graphics, since from here on the look is carried
    // by the materials.
    for (const auto& target : m_tintTargets)
        if (Engine::Graphic* g = target.Get()) g->SetColor(m_normalColor);

    // Done on the first change only. Each image gets a material instance of its own, so greying
    // this portrait does not grey others that share the material. The two lists are filled
    // together, and index i means the same image in both.
    if (m_overrideMaterials.empty()) {
        if (m_tintTargets.empty()) return;
        for (const auto& target : m_tintTargets) {
            auto* image = dynamic_cast<Engine::Image*>(target.Get());
            if (!image) continue;
            VL::Utils::Helpers::SetImageMaterialInstance(Engine::Handle<Engine::Image>(image));
            if (Engine::Material* material = VL::Utils::GraphicMaterials::GetMaterial(image)) {
                m_overrideMaterials.push_back(material);
                m_overrideGraphics.emplace_back(image);
            }
        }
    }
    Engine::Sequence& opposite = active ? m_disableTween : m_enableTween;
    const float f = TakeOver(opposite);
    // Press tweens still under way would write over the normal colour that was just set.
    if (!m_tintTween.IsComplete()) m_tintTween.Pause();
    if (!m_revertTintTween.IsComplete()) m_revertTintTween.Pause();
    // The time for a sequence built in this call, shortened when the opposite change was only
    // partly done.
    const float d = f * transitionTime;

    Engine::Sequence& chosen = active ? m_enableTween : m_disableTween;
    // The sequence is built once. Without auto-kill it stays active after it has finished, so
    // later changes only have to restart it.
    if (!chosen.IsActive()) {
        chosen = Engine::Tween::Sequence();
        for (std::size_t i = 0; i < m_overrideMaterials.size(); ++i)
            JoinMaterialTweens(chosen, m_overrideMaterials[i], m_overrideGraphics[i].Get(), active ? 0.0f : 1.0f,
                               active ? m_normalColor : m_disabledColor, d);
        chosen.SetUpdate(true).SetAutoKill(false);
    }
    chosen.Restart();
}

void CarHUDPortrait::SetPressedColor(bool active) {
    // A portrait known not to be clickable ignores presses. It ignores the release as well, which
    // leaves no tint behind, because SetClickable has already put the normal colour back.
    if ((m_isClickable && !*m_isClickable) || m_tintTargets.empty()) return;
    Engine::Sequence& opposite = active ? m_revertTintTween : m_tintTween;
    const float f = TakeOver(opposite);
    Engine::Sequence& chosen = active ? m_tintTween : m_revertTintTween;
    if (!chosen.IsActive()) {
        chosen = Engine::Tween::Sequence();
        // The tint lies on the graphics themselves, so it works without the material instances
        // that SetClickable makes.
        for (const auto& target : m_tintTargets)
            if (Engine::Graphic* g = target.Get())
                chosen.Join(GraphicColorTween(g, active ? m_pressedColor : m_normalColor, f * m_transitionTime));
        chosen.SetUpdate(true).SetAutoKill(false);
    }
    chosen.Restart();
}

void CarHUDPortrait::OnPointerDown(Engine::PointerEventData&) { SetPressedColor(true); }
void CarHUDPortrait::OnPointerUp(Engine::PointerEventData&) { SetPressedColor(false); }

// Listeners hear only of a cast that succeeded. The portrait is dimmed in either case, which stops
// a second click in the same frame, and the next Update lights it again if the special can still
// be cast.
void CarHUDPortrait::OnPointerClick(Engine::PointerEventData&) {
    CarAbility* ability = m_abilityToCast.Get();
    if (!m_isClickable || !*m_isClickable || !ability) return;
    if (ability->Cast(false)) OnCast.Invoke(this);
    SetClickable(false, 0.15f);
}

void CarHUDPortrait::ActivateFXes() {
    // A delayed switch-off from the last dimming may still be waiting, and it would put out the
    // effects that are being lit now.
    if (m_deactivationRoutine) StopRoutine(m_deactivationRoutine);
    m_deactivationRoutine = {};
    for (const auto& fx : m_activateWhenClickable)
        if (Engine::GameObject* o = fx.Get()) {
            // Switched off and on again, so that an effect still active from before starts from
            // its beginning.
            o->SetActive(false);
            o->SetActive(true);
        }
}

void CarHUDPortrait::DeactivateFXes(bool instant) {
    if (instant) {
        for (const auto& fx : m_activateWhenClickable)
            if (Engine::GameObject* o = fx.Get()) o->SetActive(false);
        return;
    }
    // A waiting switch-off is replaced, so one at most is pending and the delay counts from the
    // latest request.
    if (m_deactivationRoutine) StopRoutine(m_deactivationRoutine);
    m_deactivationRoutine = StartRoutine(DeactivateFXesWithDelay());
}

Engine::Routine CarHUDPortrait::DeactivateFXesWithDelay() {
    // Counted in real time, so the effects also go out while the game's time stands still. A delay
    // of zero or less skips the wait.
    if (m_deactivationDelay > 0.0f) co_await Engine::WaitForSecondsRealtime(m_deactivationDelay);
    DeactivateFXes(true);
}

// Jumps to the end of each unfinished transition, so that none of them goes on writing colours
// while the death transition runs. The death sequence itself is not among them.
void CarHUDPortrait::CompleteAllTweens() {
    for (Engine::Sequence* s : {&m_tintTween, &m_revertTintTween, &m_disableTween, &m_enableTween})
        if (s->IsActive() && !s->IsComplete()) s->Complete(true);
}

void CarHUDPortrait::OnCarDestroyed(Car* car) {
    if (!car || car != m_owner.Get()) return;
    if (m_subscribed && EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnCarDestroyed.Remove(this, &CarHUDPortrait::OnCarDestroyed);
    m_subscribed = false;
    m_owner = nullptr;
    m_abilityToCast = nullptr;
    // Set directly and not through SetClickable, which would start the dimming and the delayed
    // switch-off just as the death look takes over.
    m_isClickable = false;
    CompleteAllTweens();
    DeactivateFXes(true);
    if (m_healthFill) m_healthFill->SetFillAmount(0.0f);

    m_deathTween = Engine::Tween::Sequence();
    // The energy drains at an even pace, so the time depends on what is left: a half-full bar
    // takes 0.5 * 0.15, or 0.075 seconds. An image without energy is done at once. Health has no
    // such tween, it is already at zero.
    if (Engine::Image* energy = m_energyFill.Get())
        m_deathTween.Join(Engine::Tween::To(
            Engine::Handle<Engine::Image>(energy), [](Engine::Image& i) { return i.FillAmount(); },
            [](Engine::Image& i, float v) { i.SetFillAmount(v); }, 0.0f, energy->FillAmount() * 0.15f));
    for (Engine::Image* image : {m_heroPortrait.Get(), m_healthFrame.Get(), m_carPortrait.Get(), m_background.Get()}) {
        if (!image) continue;
        Engine::Handle<Engine::Image> handle(image);
        // Remembered to tell whether the next call made a new material. An image dimmed earlier
        // may already have its instance, which is in m_overrideMaterials; listing it again would
        // destroy it twice.
        const Engine::Material* before = VL::Utils::GraphicMaterials::GetMaterial(image);
        VL::Utils::Helpers::SetImageMaterialInstance(handle);
        if (Engine::Material* material = VL::Utils::GraphicMaterials::GetMaterial(image)) {
            if (material != before) m_deathMaterials.emplace_back(material);
            JoinGreyTween(m_deathTween, material, image, 1.0f, kDeathGreyTime);
        }
        // Joined whether or not the image has a material, so an image without one still darkens.
        m_deathTween.Join(GraphicColorTween(image, kDeathColor, kDeathColourTime));
    }
    m_deathTween.SetUpdate(true);
    // Stops Update, which could otherwise change the fills and the click state of a wrecked car's
    // card.
    SetEnabled(false);
}

// Orders the portraits by the lanes of their cars, in pairs: 0 with 1, 2 with 3 and so on. Within
// a pair the odd position normally comes first, so 0, 1, 2, 3 become 1, 0, 3, 2. If any car stands
// beyond position 5, the even one comes first, so 6, 7, 8, 9 stay as they are.
void CarHUDPortrait::SortAllyHUDPortraits() {
    std::vector<CarHUDPortrait*> portraits;
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        runtime->ForEachComponent(
            [&](Engine::Component* c) {
                if (auto* p = dynamic_cast<CarHUDPortrait*>(c)) portraits.push_back(p);
            },
            false);
    if (portraits.empty()) return;
    auto position = [](const CarHUDPortrait* p) {
        const Car* car = p->m_owner.Get();
        // A portrait without an owner gets -1. Integer division makes -1 / 2 zero, so it falls
        // into the first pair.
        return car ? car->GetLanePosition() : -1;
    };
    const bool reverse = std::any_of(portraits.begin(), portraits.end(), [&](auto* p) { return position(p) > 5; });
    // The sort is stable, so portraits that compare as equal keep the order in which the runtime
    // listed them.
    std::stable_sort(portraits.begin(), portraits.end(), [&](const CarHUDPortrait* a, const CarHUDPortrait* b) {
        const int pa = position(a), pb = position(b);
        if (pa / 2 != pb / 2) return pa / 2 < pb / 2;
        const bool aFirst = reverse ? pa % 2 == 0 : pa % 2 != 0;
        const bool bFirst = reverse ? pb % 2 == 0 : pb % 2 != 0;
        return aFirst && !bFirst;
    });
    // Each one moves to the end in turn, so after the loop the siblings stand in the sorted order.
    for (CarHUDPortrait* p : portraits) p->GetTransform()->SetAsLastSibling();
}

void CarHUDPortrait::SetParticlesUnscaled(bool unscaled) {
    for (Engine::ParticleSystem* ps : GetGameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true))
        ps->SetUseUnscaledTime(unscaled);
}

// Acts only on a completed pause and only once; the result tells whether it did. The particles go
// over to the game's scaled time, so they stand still when that does.
bool CarHUDPortrait::Pause(bool isComplete) {
    if (!isComplete || m_isPaused) return false;
    m_isPaused = true;
    SetParticlesUnscaled(false);
    return true;
}

// Without an earlier Pause that took effect there is nothing to undo, and the particles keep their
// setting.
void CarHUDPortrait::Unpause() {
    if (!m_isPaused) return;
    m_isPaused = false;
    SetParticlesUnscaled(true);
}

// The first live manager stays and a later one removes itself, so the portraits are not created
// twice.
void AbilityManager::OnEnable() {
    if (AbilityManager* live = m_instance.Get(); live && live != this) {
        Engine::Object::Destroy(this);
        return;
    }
    m_instance = this;
}

void AbilityManager::Start() {
    // A container that was assigned beforehand wins; the search by name is for a manager without
    // one.
    if (!m_portraitContainer)
        if (Engine::GameObject* container = NamedObject::Find(CarHUDPortrait::ContainerNamedObject))
            m_portraitContainer = Engine::RectTransform::Of(container);
    if (EventDispatcher::Initialized()) {
        EventDispatcher::Instance()->OnAllyCarsSpawned.Add(this, &AbilityManager::OnAllyCarsSpawned);
        m_subscribed = true;
    }
}

void AbilityManager::OnAllyCarsSpawned() {
    // Leaves the event at its first call, so a repeated announcement does not build a second set
    // of portraits.
    if (m_subscribed && EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnAllyCarsSpawned.Remove(this, &AbilityManager::OnAllyCarsSpawned);
    m_subscribed = false;
    StartRoutine(CreateAllyPortraits());
}

// Works in stages over several frames: it waits for the director and the allies, draws missing
// pictures, then makes the portraits in one go. Objects seen before a wait may be gone after it,
// so they are held as handles or fetched again.
Engine::Routine AbilityManager::CreateAllyPortraits() {
    {
        Engine::WaitUntil directorReady([] { return BattleServices::DirectorReady(); });
        co_await directorReady;
        // A director that has gone, an empty list and null entries all count as ready, so the
        // routine cannot hang on them.
        Engine::WaitUntil alliesReady([] {
            IMatchDirector* director = BattleServices::Director();
            if (!director) return true;
            const std::vector<Car*>& allies = director->AllyCars();
            return std::all_of(allies.begin(), allies.end(), [](const Car* c) { return !c || c->Initialized(); });
        });
        co_await alliesReady;
    }
    Engine::RectTransform* container = m_portraitContainer.Get();
    if (!container) {
        Engine::Log::Error("No portrait container!", GetGameObject());
        // The wave routine waits for the flag: without a bar the first wave must still start.
        m_allyPortraitsInitialized = true;
        co_return;
    }
    // The allies' pictures first, one a frame: each takes milliseconds to draw, and drawn
    // together they would hold up a single frame for tens of them.
    std::vector<Engine::Handle<CarHUDPortrait>> sources;
    // The templates are gathered before the first frame is given up, because the loop below must
    // not hold on to the director's list while it waits.
    if (IMatchDirector* director = BattleServices::Director())
        for (Car* car : director->AllyCars())
            if (auto* hud = car ? dynamic_cast<CarHUD*>(car->HUD()) : nullptr) sources.emplace_back(hud->PortraitTemplate());
    for (const auto& source : sources)
        if (CarHUDPortrait* s = source.Get(); s && s->DrawCarPicture()) co_await Engine::NextFrame();
    // Frames have passed since these were last read. If the bar or the director has gone
    // meanwhile, the list is empty and no portrait is made.
    container = m_portraitContainer.Get();
    IMatchDirector* director = BattleServices::Director();
    // A copy of the director's list, so the loop does not depend on the list staying unchanged.
    const std::vector<Car*> allies = director && container ? director->AllyCars() : std::vector<Car*>{};
    for (Car* car : allies) {
        // A car can have died during the waits above, and it then gets no portrait.
        if (!car || !car->IsAlly() || car->IsDead()) continue;
        CarAbility* special = nullptr;
        // The first skill that is a CarAbility becomes the special and later ones are ignored. A
        // car without one gets no portrait, since there would be nothing to cast.
        for (ICarAbility* ability : car->InstantiatedSkills())
            if (auto* a = dynamic_cast<CarAbility*>(ability); a && !special) special = a;
        if (!special) continue;
        auto* hud = dynamic_cast<CarHUD*>(car->HUD());
        CarHUDPortrait* source = hud ? hud->PortraitTemplate() : nullptr;
        if (!source) continue;
        CarHUDPortrait* portrait = Engine::GameObject::Instantiate(source, container);
        portrait->GetGameObject()->SetName("Portrait_" + car->ToString());
        // Has to follow at once: until then the portrait has no car to show, no ability to cast
        // and no lane to be sorted by.
        portrait->SetOwnerAndAbility(car, special);
    }
    // Set even if no portrait was made, because the flag says that the work is finished, not that
    // the bar has content.
    m_allyPortraitsInitialized = true;
}
