#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/MetaScreenObject.h"
#include "game/meta_views/MetaTypedViews.h"

// Building blocks shared by the templates of the meta scene's screens (their root and Stretch
// come from MetaScreenObject.h).
namespace MetaScreenTemplateParts {

// The height of the header bar the screens lay their content under.
inline constexpr float HeaderBarHeight = 104.0f;

}  // namespace MetaScreenTemplateParts

// A car's tile: its portrait, name and level ("Level 5"); cleared, it shows no name or level and
// the faint portrait of an empty team place.
class MetaCarTileView : public MetaCarView {
public:
    static constexpr const char* LevelKey = "$(Profile.Level)";

    MetaCarTileView() = default;
    MetaCarTileView(const MetaCarTileView&) = default;

    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    Engine::Handle<Engine::Image> m_IconImage;

protected:
    void OnChanged() override;
    void OnObjectReset() override;

private:
    void Show(const MetaCar* car);
};
