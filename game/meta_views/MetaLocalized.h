#pragma once
#include <string>

// A model text as the player reads it: an asset's text or locale key ("$(Stage.Outskirts1.Name)")
// resolved through the locale system once it is up; the text itself before that.
std::string MetaLocalized(const std::string& textOrKey);
