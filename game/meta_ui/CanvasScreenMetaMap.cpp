/*
 * Runs a horizontally scrolling map of chapter pages that shows one difficulty at a time.
 * Initialisation collects the pages and binds a chapter button to each. From then on the current
 * chapter follows the scroll position the view reports, while the difficulty buttons change the
 * pages, the panels and how far the map can scroll. Both choices are remembered in MetaData and
 * restored at the next show, unless the screen's context names a stage. Index i means the same
 * chapter in the pages, the locations, the chapter buttons and the snaps, so these lists must stay
 * in step.
 */
#include "game/meta_ui/CanvasScreenMetaMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaData.h"

namespace {

// Null until MetaData is initialised; callers then use defaults and save nothing.
MetaData* Remembered() { return MetaData::Initialized() ? MetaData::Instance() : nullptr; }

}  // namespace

MetaStage* CanvasScreenMetaMap::SelectedStage() const { return GetContext<MetaStage>(); }

void CanvasScreenMetaMap::OnInitialize() {
    CanvasScreen::OnInitialize();
    const Engine::Handle<CanvasScreenMetaMap> self(this);
    Utils::Helpers::AddListenerOnClick(m_NormalButton, [self] {
        if (CanvasScreenMetaMap* map = self.Get()) map->SetCurrentDifficulty(StageDifficulty::Normal, true, true);
    });
    Utils::Helpers::AddListenerOnClick(m_HardButton, [self] {
        if (CanvasScreenMetaMap* map = self.Get()) map->SetCurrentDifficulty(StageDifficulty::Hard, true, true);
    });

    m_LocationViews.clear();
    if (Engine::ScrollRect* scroll = m_ScrollRect.Get()) {
        if (Engine::RectTransform* content = scroll->Content())
            for (MetaLocationStagesView* page : content->GetGameObject()->GetComponentsInChildren<MetaLocationStagesView>(true))
                m_LocationViews.emplace_back(page);
        m_ScrollRectSnap = scroll->GetGameObject()->GetComponent<ScrollRectSnap>();
        scroll->OnValueChanged().Add(this, &CanvasScreenMetaMap::OnScrollChanged);
    }
    m_Locations.clear();
    // A missing page still takes a slot, with a null location, so the chapters after it keep their
    // index.
    for (const Engine::Handle<MetaLocationStagesView>& page : m_LocationViews)
        m_Locations.emplace_back(page ? page->GetObject() : nullptr);

    for (std::size_t i = 0; i < m_ChapterElements.size(); ++i) {
        CanvasScreenMetaMapChapterElement* element = m_ChapterElements[i].Get();
        if (!element) continue;
        element->SetObject(i < m_Locations.size() ? m_Locations[i].Get() : nullptr);
        element->SetDifficulty(m_CurrentDifficulty);
        const auto index = static_cast<int32_t>(i);
        // A click only scrolls; the current chapter changes when the scroll view reports the move.
        // A button beyond the current snaps does nothing, because ScrollToChapter rejects its
        // index.
        element->OnClick().Add([self, index] {
            if (CanvasScreenMetaMap* map = self.Get()) map->ScrollToChapter(index, true);
        });
    }

    RefreshScrollElements(0.0f);
    ScrollToChapter(0, false);
    // This call and the next pass false for remember, so the set-up defaults are not themselves
    // saved over the values OnScreenWillShow reads back.
    SetCurrentLocation(m_Locations.empty() ? nullptr : m_Locations.front().Get(), false);
    SetCurrentDifficulty(StageDifficulty::Normal, false, false);
}

void CanvasScreenMetaMap::OnScreenWillShow() {
    CanvasScreen::OnScreenWillShow();
    const MetaData* data = Remembered();
    MetaLocation* chapter = data ? data->MapLastLocation() : nullptr;
    StageDifficulty difficulty = data ? data->MapLastDifficulty() : StageDifficulty::Normal;
    // A stage in the context wins over the remembered place, but only once: clearing it lets the
    // next show return to where the player left the map.
    if (MetaStage* stage = SelectedStage()) {
        chapter = stage->chapter.Get();
        difficulty = stage->difficulty;
        ClearContext();
    }
    const int32_t index = IndexOf(chapter);
    // A null or unlisted chapter leaves the map as it was, difficulty included.
    if (index < 0) return;
    // The snaps and the content's width belong to the difficulty about to be shown and to the
    // chapters open now (a win since the last show may have opened one): with older ones the
    // scroll would miss a chapter beyond their reach and settle on a neighbour, which would then
    // be remembered in place of the chapter asked for.
    RefreshScrollChapterCount(ScrollableChapterCount(difficulty));
    ScrollToChapter(index, false);
    // The chapter buttons follow the page now shown, whether or not the scroll view reported
    // the move (it does not while its content is still being laid out).
    RefreshScrollElements(static_cast<float>(index));
    SetCurrentLocation(chapter, true);
    SetCurrentDifficulty(difficulty, false, true);
}

int32_t CanvasScreenMetaMap::IndexOf(const MetaLocation* location) const {
    // Tested first because a missing page leaves a null entry in m_Locations, which a null
    // argument would otherwise match.
    if (!location) return -1;
    for (std::size_t i = 0; i < m_Locations.size(); ++i)
        if (m_Locations[i].Get() == location) return static_cast<int32_t>(i);
    return -1;
}

void CanvasScreenMetaMap::ScrollToChapter(int32_t index, bool animate) {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    ScrollRectSnap* snapper = m_ScrollRectSnap.Get();
    if (!scroll || !snapper || index < 0) return;
    // Snaps are normalized scroll positions, one for each chapter that can be reached. With three
    // chapters they are 0, 0.5 and 1, so index 1 scrolls to 0.5; an index past the last snap is
    // ignored.
    const std::vector<float>& snaps = snapper->HorizontalSnaps();
    if (static_cast<std::size_t>(index) >= snaps.size()) return;
    const float target = snaps[static_cast<std::size_t>(index)];
    // The snapper and an earlier tween may both still be moving this scroll view. Both are stopped
    // before the new target is applied, or they would pull against it.
    snapper->BreakSnaping();
    Engine::Tween::KillTarget(m_ScrollRect);
    if (!animate) {
        scroll->SetHorizontalNormalizedPosition(target);
        return;
    }
    Engine::Tween::To(
        m_ScrollRect, [](Engine::ScrollRect& s) { return s.HorizontalNormalizedPosition(); },
        [](Engine::ScrollRect& s, float value) { s.SetHorizontalNormalizedPosition(value); }, target, ScrollTime)
        .SetEase(Engine::Ease::OutCubic)
        .SetUpdate(true);
}

void CanvasScreenMetaMap::OnScrollChanged(Engine::Vector2) {
    ScrollRectSnap* snapper = m_ScrollRectSnap.Get();
    if (!snapper) return;
    // The index is fractional between two chapters: the buttons use the fraction, the current
    // location the rounded value.
    const float chapter = snapper->CalculateHorizontalSnapIndex();
    RefreshScrollElements(chapter);
    RefreshScrollLocation(chapter);
}

// A button's activity is 1 at its own chapter and falls to 0 half a chapter away. At 1.25 button 1
// gets 0.5 and button 2 gets 0, so no two buttons are active together.
void CanvasScreenMetaMap::RefreshScrollElements(float chapter) {
    for (std::size_t i = 0; i < m_ChapterElements.size(); ++i)
        if (CanvasScreenMetaMapChapterElement* element = m_ChapterElements[i].Get())
            element->SetActivity(1.0f - Engine::Mathf::Clamp01(std::fabs(chapter - static_cast<float>(i)) * 2.0f));
}

void CanvasScreenMetaMap::RefreshScrollLocation(float chapter) {
    // With no locations the upper bound below would be -1, under the lower bound of 0, which
    // std::clamp does not allow.
    if (m_Locations.empty()) return;
    // Halves go to the even neighbour.
    const auto nearest = static_cast<int64_t>(std::nearbyint(chapter));
    // Keeps the end chapters current when the index runs outside the list: of four chapters, 3.7
    // rounds to 4 and is held at 3.
    const auto index = std::clamp<int64_t>(nearest, 0, static_cast<int64_t>(m_Locations.size()) - 1);
    SetCurrentLocation(m_Locations[static_cast<std::size_t>(index)].Get(), true);
}

void CanvasScreenMetaMap::SetCurrentLocation(MetaLocation* location, bool remember) {
    m_CurrentLocation = location;
    // Null becomes the current location, but the title, the hard buttons and the remembered
    // chapter stay as they were.
    if (!location) return;
    // A chapter with no unlocked difficulty counts as closed to hard, so the locked button takes
    // the place of the hard one.
    const bool hardAvailable = location->unlockedDifficulty() && *location->unlockedDifficulty() > StageDifficulty::Normal;
    Utils::Helpers::SetText(m_ChapterNameText, MetaViewTexts::Display(location->displayName));
    if (Engine::Button* hard = m_HardButton.Get()) hard->GetGameObject()->SetActive(hardAvailable);
    if (Engine::Button* locked = m_HardButtonLocked.Get()) locked->GetGameObject()->SetActive(!hardAvailable);
    if (remember)
        if (MetaData* data = Remembered()) data->SetMapLastLocation(location);
}

// Counts from the first chapter and stops at the first one missing or not open at this difficulty,
// since the scroll range cannot skip a page. Chapters unlocked to Hard, Normal, Hard give 1 for
// Hard and 3 for Normal.
int32_t CanvasScreenMetaMap::ScrollableChapterCount(StageDifficulty difficulty) const {
    int32_t count = 0;
    for (const Engine::Handle<MetaLocation>& chapter : m_Locations) {
        if (!chapter || !chapter->unlockedDifficulty() || *chapter->unlockedDifficulty() < difficulty) break;
        ++count;
    }
    return count;
}

void CanvasScreenMetaMap::SetCurrentDifficulty(StageDifficulty difficulty, bool animate, bool remember) {
    m_CurrentDifficulty = difficulty;
    Utils::Helpers::SetEnabled(m_NormalButtonImage, difficulty != StageDifficulty::Normal);
    Utils::Helpers::SetEnabled(m_HardButtonImage, difficulty != StageDifficulty::Hard);
    if (SlidePanel* panel = m_NormalPanel.Get()) panel->SetVisible(difficulty == StageDifficulty::Normal, animate);
    if (SlidePanel* panel = m_HardPanel.Get()) panel->SetVisible(difficulty == StageDifficulty::Hard, animate);
    for (const Engine::Handle<MetaLocationStagesView>& page : m_LocationViews)
        if (MetaLocationStagesView* present = page.Get()) present->SetDifficulty(difficulty);
    RefreshScrollChapterCount(ScrollableChapterCount(difficulty));

    // Finishes a ripple still running from the last change, callbacks included, so its late steps
    // cannot put the old difficulty back on a button.
    Engine::Tween::Complete(std::string(DifficultyChangeSequenceId), true);
    Engine::Sequence ripple = Engine::Tween::Sequence();
    ripple.SetId(std::string(DifficultyChangeSequenceId)).SetUpdate(true);
    const std::size_t count = m_ChapterElements.size();
    for (std::size_t step = 0; step < count; ++step) {
        // Normal ripples from the first button to the last, Hard from the last to the first: with
        // four buttons 0, 1, 2, 3 or 3, 2, 1, 0.
        const std::size_t i = difficulty == StageDifficulty::Normal ? step : count - 1 - step;
        Engine::Handle<CanvasScreenMetaMapChapterElement> element = m_ChapterElements[i];
        ripple.AppendInterval(RippleInterval);
        ripple.AppendCallback([element, difficulty] {
            if (CanvasScreenMetaMapChapterElement* present = element.Get()) present->SetDifficulty(difficulty);
        });
    }
    // The buttons change only in the callbacks, so completing must run them too; otherwise an
    // unanimated change would leave the buttons on the old difficulty.
    if (!animate) ripple.Complete(true);
    if (remember)
        if (MetaData* data = Remembered()) data->SetMapLastDifficulty(difficulty);
}

void CanvasScreenMetaMap::RefreshScrollChapterCount(int32_t count) {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    ScrollRectSnap* snapper = m_ScrollRectSnap.Get();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    Engine::RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
    if (!snapper || !content || !viewport) return;
    float width = 0.0f;
    for (int32_t i = 0; i < count && static_cast<std::size_t>(i) < m_LocationViews.size(); ++i)
        if (MetaLocationStagesView* page = m_LocationViews[static_cast<std::size_t>(i)].Get())
            width += Engine::RectTransform::Of(page->GetGameObject())->SizeDelta().x;
    // With viewport offsets of 40 and -40 this takes off 80, so three pages 1000 wide give a
    // content width of 2920.
    width -= viewport->OffsetMin().x - viewport->OffsetMax().x;
    content->SetSizeDelta({width, content->SizeDelta().y});
    snapper->ClearHorizontalSnaps();
    snapper->AddHorizontalSnap(0.0f);
    // Spaces the snaps evenly up to 1: a count of 4 gives 0, 1/3, 2/3 and 1, which suits pages of
    // equal width. For a count of 0 or 1 the loop does not run, so there is no division by zero
    // and the snap at 0 is the only one.
    for (int32_t i = 1; i < count; ++i) snapper->AddHorizontalSnap(static_cast<float>(i) / static_cast<float>(count - 1));
}
