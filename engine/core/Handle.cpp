/*
 * Nested remap scopes form a chain, each restoring the one before.
 */
#include "engine/core/Handle.h"

namespace Engine {

HandleRemapScope::HandleRemapScope() : m_previous(s_active) { s_active = this; }

HandleRemapScope::~HandleRemapScope() { s_active = m_previous; }

}  // namespace Engine
