#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace VL::MetaSystem {

class MetaView;

// Added by a MetaContainer to every view it instantiates: remembers the template the view was
// made from, so that a returned view is handed out again only for that same template.
class MetaCacheable : public Engine::Component {
public:
    // The template the view was made from.
    Engine::Handle<const MetaView> template_;
    // The view component itself: the one the container hands out.
    Engine::Handle<MetaView> thisView;
};

}  // namespace VL::MetaSystem
