/*
 * Turns the experience count into a moving bar and a level label. Binding a player, a change and a
 * flight's callback lead to RefreshExperience, which subtracts what is still in flight, converts
 * the last shown and the new count to fractional levels and queues the steps between them. One
 * sequence plays at a time: its completion calls StartNext, while CompleteAll runs the queue to
 * its end when nothing should be animated. Sequence callbacks look the view up through a handle,
 * since they may run after it is gone. OnInitialize has to measure the bar before it is resized,
 * because that width scales the later ones.
 */
#include "game/meta_views/MetaPlayerView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaAvatarView.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/meta_views/MetaFlightManager.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"

using Utils::Helpers;

namespace {

int32_t ExpCount() {
    const MetaResource* exp = MetaResource::exp();
    return exp ? exp->count() : 0;
}

// A tween of a layout rect's width, keeping its height.
Engine::TweenHandle WidthTween(Engine::RectTransform* rect, float width, float duration) {
    return Engine::Tween::To(
        Engine::Handle<Engine::RectTransform>(rect), [](Engine::RectTransform& r) { return r.GetRect().width; },
        [](Engine::RectTransform& r, float w) { r.SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, w); },
        width, duration);
}

}  // namespace

MetaPlayer* MetaPlayerView::GetObject() const { return dynamic_cast<MetaPlayer*>(MetaView::GetObject()); }

bool MetaPlayerView::AcceptsObject(VL::MetaSystem::MetaObject* value) {
    return MetaView::AcceptsObject(value) && dynamic_cast<MetaPlayer*>(value) != nullptr;
}

void MetaPlayerView::OnInitialize() {
    // A second run would add another click listener and could measure the bar at a partly filled
    // width.
    if (m_initialized) return;
    m_initialized = true;
    if (Engine::Button* button = m_InteractButton.Get()) button->OnClick().Add(this, &MetaPlayerView::OnClick);
    m_AvatarDefault.Remember(m_AvatarImage.Get());
    if (Engine::RectTransform* bar = m_ExpBarTransform.Get()) m_ExpBarDefaultWidth = bar->GetRect().width;
    MetaFlightManager::AddTarget(this);
}

void MetaPlayerView::OnFinalize() {
    MetaFlightManager::RemTarget(this);
    // Flights still under way would land on a badge that is gone: forget them.
    m_Flights.Clear();
    m_Queued.clear();
    if (m_Sequence.IsActive()) m_Sequence.Kill();
}

void MetaPlayerView::OnDestroy() {
    OnFinalize();
    MetaView::OnDestroy();
}

void MetaPlayerView::OnClick() {
    MetaPlayer* player = GetObject();
    if (player && s_OpenProfile) s_OpenProfile(*player);
}

void MetaPlayerView::OnObjectChanged() {
    // Starting from the current count means a newly bound player causes no animated gain: with
    // nothing in flight, the refresh goes from a level to the same level.
    m_ExpLast = ExpCount();
    RefreshExperience(false);
}

void MetaPlayerView::OnObjectReset() {
    Helpers::SetText(m_levelText, "");
    Helpers::SetText(m_nameText, "");
    m_AvatarDefault.Show(m_AvatarImage.Get(), nullptr);
    CompleteAll();
    // The width is reset last because completing the queued animations moves the bar.
    SetBarWidth(m_ExpBarDefaultWidth);
}

std::string MetaPlayerView::DisplayName(const MetaPlayer& player) {
    const std::string& name = player.playerName();
    return name == player.initialName ? MetaViewTexts::Display(name) : name;
}

void PlayerNameLine::Show(Engine::RichTextLabel* label, const MetaPlayer& player) {
    if (!label) return;
    // Taken only once: at later calls the label may still have the reduced size of an earlier
    // name, and shrinking from that would make the text smaller each time.
    if (fontSize <= 0.0f) fontSize = label->FontSize();
    label->SetRichText(false);
    label->SetFontSize(fontSize);
    std::string name = MetaPlayerView::DisplayName(player);
    label->SetText(name);
    const Engine::RectTransform* rect = label->GetRectTransform();
    const float room = rect ? rect->GetRect().width : 0.0f;
    float wide = label->PreferredWidth();
    // Past this point the text is wider than a positive room, so the ratio below lies between 0
    // and 1.
    if (room <= 0.0f || wide <= room) return;
    // With size 40 and room 200, a name 250 wide gets 40 * 200 / 250 = 32. One 400 wide would need
    // 20 but stops at the floor of 40 * 0.7 = 28.
    label->SetFontSize(std::max(fontSize * kSmallestShare, fontSize * room / wide));
    if (label->PreferredWidth() <= room) return;
    // The longest run of whole characters (never half of one's UTF-8 bytes) that fits with the
    // ellipsis, found by halving the cut: a few measures of the text, however long the name.
    const auto cut = [&](std::size_t length) { return name.substr(0, length) + "\u2026"; };
    const auto fits = [&](std::size_t length) {
        label->SetText(cut(length));
        return label->PreferredWidth() <= room;
    };
    // Possible cut positions, in bytes. UTF-8 continuation bytes have the top bits 10 and are
    // skipped, so "aéb" (4 bytes) gives 0, 1 and 3. The full length is left out because the whole
    // name is already known not to fit.
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 1; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) ends.push_back(i);
    // low is a cut that fits, or 0, which is taken without measuring; high is one that does not
    // fit, or the end of the list. The loop narrows them until they are neighbours.
    std::size_t low = 0, high = ends.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (fits(ends[middle]) ? low : high) = middle;
    }
    // The last text measured may have been one that was too wide, so the chosen cut is set again.
    label->SetText(cut(ends[low]));
}

void MetaPlayerView::OnChanged() {
    const MetaPlayer* player = GetObject();
    if (!player) return;
    m_NameLine.Show(m_nameText.Get(), *player);
    m_AvatarDefault.Show(m_AvatarImage.Get(), player->avatar().Get());
    RefreshExperience(true);
}

// The link's object is checked for null first; otherwise a link to nothing would match a missing
// experience resource.
bool MetaPlayerView::SupportsFlight(const VL::MetaSystem::MetaLink& link) {
    return m_FlightTemplate && m_FlightTarget && link.GetMetaObject() &&
           link.GetMetaObject() == MetaResource::exp();
}

Engine::Sequence MetaPlayerView::CreateFlight(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source) {
    const Engine::Handle<MetaPlayerView> self(this);
    return m_Flights.Launch(m_FlightTemplate.Get(), GetTransform(), link, source, m_FlightTarget.Get(), [self] {
        if (MetaPlayerView* view = self.Get()) view->RefreshExperience(true);
    });
}

void MetaPlayerView::SetBarWidth(float width) {
    if (Engine::RectTransform* bar = m_ExpBarTransform.Get())
        bar->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, width);
}

// The whole part of a level is the number shown and the fraction is the bar's fill. From 3.75 to
// 4.25 with a full width of 200, the bar fills to 200, the label turns to 4, the bar drops to 0
// and then grows to 50. The steps are only built when StartNext calls the returned function, so
// widths, times and handles are read at that moment.
MetaPlayerView::Steps MetaPlayerView::MakeSteps(float from, float to) {
    const Engine::Handle<MetaPlayerView> self(this);
    const int32_t fromLevel = static_cast<int32_t>(std::floor(from));
    const int32_t toLevel = static_cast<int32_t>(std::floor(to));
    return [self, from, to, fromLevel, toLevel](Engine::Sequence& sequence) {
        MetaPlayerView* view = self.Get();
        if (!view) return;
        const float full = view->m_ExpBarDefaultWidth;
        Engine::RectTransform* bar = view->m_ExpBarTransform.Get();
        const float toWidth = (to - static_cast<float>(toLevel)) * full;
        if (toLevel > fromLevel) {
            if (bar) sequence.Append(WidthTween(bar, full, view->m_BarAnimTime).SetEase(Engine::Ease::InOutQuad));
            // Several levels gained at once fill the bar only once.
            sequence.AppendCallback([self, toLevel] {
                if (MetaPlayerView* v = self.Get()) {
                    Helpers::SetText(v->m_levelText, std::to_string(toLevel));
                    v->SetBarWidth(0.0f);
                }
            });
            if (Engine::Transform* change = view->m_ChangeAnimTransform.Get()) {
                const float s = view->m_ChangeAnimScale;
                sequence.Append(Engine::TransformTweens::PunchScale(change, Engine::Vector3(s, s, 0.0f),
                                                                    view->m_ChangeAnimTime, 10, 0.0f));
                if (bar) sequence.Join(WidthTween(bar, toWidth, view->m_BarAnimTime).SetEase(Engine::Ease::InOutQuad));
            } else if (bar) {
                sequence.Append(WidthTween(bar, toWidth, view->m_BarAnimTime).SetEase(Engine::Ease::InOutQuad));
            }
        } else if (bar) {
            const float fromWidth = (from - static_cast<float>(fromLevel)) * full;
            // The start width is set inside the sequence, so the tween runs from the level it was
            // made for: from 3.25 at full width 200, that is 50.
            sequence.AppendCallback([self, fromWidth] {
                if (MetaPlayerView* v = self.Get()) v->SetBarWidth(fromWidth);
            });
            sequence.Append(WidthTween(bar, toWidth, view->m_BarAnimTime).SetEase(Engine::Ease::InOutQuad));
        }
        // Covers the case without a level-up too, including a drop to a lower level, where nothing
        // above has set the label.
        sequence.AppendCallback([self, toLevel] {
            if (MetaPlayerView* v = self.Get()) Helpers::SetText(v->m_levelText, std::to_string(toLevel));
        });
    };
}

void MetaPlayerView::Queue(Steps steps) {
    m_Queued.push_back(std::move(steps));
    if (!m_Sequence.IsActive()) StartNext();
}

void MetaPlayerView::StartNext() {
    // Dropping the finished sequence first leaves none behind when the queue is empty, so
    // IsAnimating turns false and the next Queue call starts at once.
    m_Sequence = Engine::Sequence();
    if (m_Queued.empty()) return;
    Steps steps = std::move(m_Queued.front());
    m_Queued.erase(m_Queued.begin());
    Engine::Sequence sequence = Engine::Tween::Sequence();
    steps(sequence);
    sequence.SetUpdate(true);
    const Engine::Handle<MetaPlayerView> self(this);
    sequence.OnComplete([self, sequence] {
        MetaPlayerView* view = self.Get();
        // Only the sequence that is still the current one may start the next, so a replaced one
        // cannot start a second animation beside it.
        if (view && view->m_Sequence == sequence) view->StartNext();
    });
    m_Sequence = sequence;
}

// The limit of 1000 rounds keeps this from looping forever if steps keep being queued while others
// complete.
void MetaPlayerView::CompleteAll() {
    // Completing the running animation starts the next queued one, which is completed in turn.
    for (int guard = 0; guard < 1000 && (m_Sequence.IsActive() || !m_Queued.empty()); ++guard) {
        if (!m_Sequence.IsActive()) StartNext();
        Engine::Sequence running = m_Sequence;
        running.Complete(true);
        // If completion already started the next animation, m_Sequence holds that one and must
        // stay; only the one just completed is cleared.
        if (m_Sequence == running) m_Sequence = Engine::Sequence();
    }
}

void MetaPlayerView::RefreshExperience(bool animate) {
    // With a count of 150 and 30 still in flight, the badge shows 120.
    const int32_t shown = ExpCount() - m_Flights.Pending();
    const bool changed = m_ExpLast != shown;
    const float from = MetaPlayer::CalculateLevelFromExp(m_ExpLast);
    const float to = MetaPlayer::CalculateLevelFromExp(shown);
    Queue(MakeSteps(from, to));
    // The steps are queued even when nothing is to be animated, and completing them at once puts
    // the bar in place. So a change of the name alone, arriving during an experience animation,
    // takes the bar straight to its end.
    if (!(animate && changed)) {
        CompleteAll();
        Helpers::SetText(m_levelText, std::to_string(static_cast<int32_t>(std::floor(to))));
    }
    // Stored without waiting for the animation, so the next refresh queues its steps from the
    // value where these end.
    m_ExpLast = shown;
}
