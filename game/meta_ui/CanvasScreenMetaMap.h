#pragma once
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollRect.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_ui/CanvasScreenMetaMapChapterElement.h"
#include "game/meta_ui/ScrollRectSnap.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaLocationStagesView.h"

// The campaign map: a horizontal row of chapter pages, each showing its chapter's stages of the
// chosen difficulty, chapter buttons that jump to a page and grow as it comes into view, the
// current chapter's name and the switch between Normal and Hard. Only the leading run of chapters
// open in the chosen difficulty can be scrolled to. The chapter and difficulty shown are
// remembered in MetaData (and saved with it); shown with a stage as context the map opens on that
// stage's chapter and difficulty and remembers those.
class CanvasScreenMetaMap : public CanvasScreen {
public:
    // The id of the ripple that passes a difficulty change from chapter button to button.
    static constexpr const char* DifficultyChangeSequenceId = "DIFFICULTY_CHANGE_SEQUENCE";
    static constexpr float ScrollTime = 0.3f;
    // Seconds between two chapter buttons taking the new difficulty.
    static constexpr float RippleInterval = 0.03f;

    CanvasScreenMetaMap() = default;
    CanvasScreenMetaMap(const CanvasScreenMetaMap&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::ScrollRect> m_ScrollRect;
    Engine::Handle<Engine::RichTextLabel> m_ChapterNameText;
    Engine::Handle<Engine::Button> m_NormalButton;
    Engine::Handle<Engine::Image> m_NormalButtonImage;
    Engine::Handle<Engine::Button> m_HardButton;
    Engine::Handle<Engine::Image> m_HardButtonImage;
    // Shown instead of the hard button while the current chapter has no hard stage open.
    Engine::Handle<Engine::Button> m_HardButtonLocked;
    Engine::Handle<SlidePanel> m_NormalPanel;
    Engine::Handle<SlidePanel> m_HardPanel;
    // Element i jumps to page i.
    std::vector<Engine::Handle<CanvasScreenMetaMapChapterElement>> m_ChapterElements;

    StageDifficulty CurrentDifficulty() const { return m_CurrentDifficulty; }
    MetaLocation* CurrentLocation() const { return m_CurrentLocation.Get(); }
    // The chapter of each page, in page order.
    const std::vector<Engine::Handle<MetaLocation>>& Locations() const { return m_Locations; }
    const std::vector<Engine::Handle<MetaLocationStagesView>>& LocationViews() const { return m_LocationViews; }
    ScrollRectSnap* Snapper() const { return m_ScrollRectSnap.Get(); }

    // The screen's context as a stage, or null; used once, by the next showing.
    MetaStage* SelectedStage() const;

    // The number of leading chapters, in page order, open in at least `difficulty`.
    int32_t ScrollableChapterCount(StageDifficulty difficulty) const;
    // The index-th horizontal snap, glided to over ScrollTime with out-cubic easing or set at
    // once; nothing without the scroll view or the snapper, or for an index without a snap.
    void ScrollToChapter(int32_t index, bool animate);
    // Shows the chapter's name and which hard button applies; remember: MetaData keeps it.
    void SetCurrentLocation(MetaLocation* location, bool remember);
    // Switches buttons, panels and pages, limits the scroll to the chapters open in it and
    // ripples the difficulty over the chapter buttons (left to right for Normal, right to left
    // for Hard), at once without animation; remember: MetaData keeps it.
    void SetCurrentDifficulty(StageDifficulty difficulty, bool animate, bool remember);
    // Element i's activity for a fractional page position.
    void RefreshScrollElements(float chapter);
    // The chapter nearest to a fractional page position becomes current (and remembered).
    void RefreshScrollLocation(float chapter);
    // Content as wide as the first `count` pages; snaps at 0, 1/(count-1), ..., 1.
    void RefreshScrollChapterCount(int32_t count);

    void OnInitialize() override;
    void OnScreenWillShow() override;

private:
    void OnScrollChanged(Engine::Vector2 position);
    int32_t IndexOf(const MetaLocation* location) const;

    StageDifficulty m_CurrentDifficulty = StageDifficulty::Normal;
    Engine::Handle<MetaLocation> m_CurrentLocation;
    std::vector<Engine::Handle<MetaLocation>> m_Locations;
    std::vector<Engine::Handle<MetaLocationStagesView>> m_LocationViews;
    Engine::Handle<ScrollRectSnap> m_ScrollRectSnap;
};
