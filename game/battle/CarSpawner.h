#pragma once
#include "engine/core/Component.h"

// A marker the arena scene may hold; it has no fields and no behaviour.
class CarSpawner : public Engine::Component {};
