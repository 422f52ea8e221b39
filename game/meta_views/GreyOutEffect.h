#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "framework/utils/GraphicMaterialHelper.h"

// The grey-out of a view's graphics: while on, a GraphicMaterialHelper gives each graphic an
// override material with "_GrayscaleAmount" 1 (and, when asked, an override colour); switching
// it off puts every graphic back as it was. Switching on twice keeps the one helper. A copy
// (a view instantiated from a template) starts off. The owner switches it off before it goes.
class GreyOutEffect {
public:
    GreyOutEffect() = default;
    GreyOutEffect(const GreyOutEffect&) {}
    GreyOutEffect& operator=(const GreyOutEffect&) = delete;
    ~GreyOutEffect() { Set(false, {}); }

    // The grey of the car views: red, green and blue 0.5.
    static constexpr Engine::Color Grey{0.5f, 0.5f, 0.5f, 1.0f};

    void Set(bool on, const std::vector<Engine::Handle<Engine::Graphic>>& graphics,
             std::optional<Engine::Color> overrideColor = std::nullopt);
    bool On() const { return m_Helper != nullptr; }
    const VL::Utils::GraphicMaterialHelper* Helper() const { return m_Helper.get(); }

private:
    std::unique_ptr<VL::Utils::GraphicMaterialHelper> m_Helper;
};
