#pragma once
#include "engine/core/Component.h"

namespace VL::SceneSystem {

// A marker a scene object can carry; it has no fields and does nothing.
class Translator : public Engine::Component {};

}  // namespace VL::SceneSystem
