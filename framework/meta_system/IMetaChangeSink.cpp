/*
 * Keeps the registered change sink in one static handle, which Current and SetCurrent both reach
 * through Registered().
 */
#include "framework/meta_system/IMetaChangeSink.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"

namespace VL::MetaSystem {
namespace {

Engine::Handle<IMetaChangeSink>& Registered() {
    static Engine::Handle<IMetaChangeSink> sink;  // main thread only
    return sink;
}

}  // namespace

IMetaChangeSink* IMetaChangeSink::Current() { return Registered().Get(); }

void IMetaChangeSink::SetCurrent(IMetaChangeSink* sink) {
    Registered() = Engine::Handle<IMetaChangeSink>(sink);
    // A non-null sink that leaves the handle empty could not be held, so Current() would return
    // null; the error tells this apart from a deliberate clearing.
    if (sink && !Registered()) Engine::Log::Error("IMetaChangeSink: the sink must be an engine object");
}

}  // namespace VL::MetaSystem
