/*
 * Counts as loading until Meta reports itself initialised, asked afresh each call.
 */
#include "game/shell/HubLoadWait.h"

#include "framework/meta_system/Meta.h"

bool HubLoadWait::IsLoading() { return !VL::MetaSystem::Meta::Initialized(); }
