/*
 * Builds an AnimatorController from a JSON asset and gives up on the whole asset at the first
 * problem. Load fetches the JSON and passes it to FromJson, which reads parameters, then shared
 * clips, then layers, since states look their clips up in the finished clip map. The parsing
 * helpers report trouble by throwing with a path such as "layers[0].states[2]" in front. FromJson
 * turns any standard exception into one log line and a null result, so a half-built controller
 * does not reach the caller.
 */
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace Engine {
namespace {
using json = nlohmann::json;
using ClipMap = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

// Being noreturn lets callers use a pointer straight after testing it, and lets ParseType end
// without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument(where + ": " + what);
}

// The pointer refers into the document and lasts only as long as it does. A key whose value is
// JSON null still counts as present, so "speed": null fails the type check instead of taking the
// fallback.
const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string RequiredString(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (!v) Fail(where, std::string("\"") + key + "\" is missing");
    // The type test has to come first: get_ref throws the library's own error, without our path,
    // when the value is not a string.
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        Fail(where, std::string("\"") + key + "\" must be a non-empty string");
    return v->get<std::string>();
}

std::string OptionalString(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (!v) return {};
    if (!v->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
    return v->get<std::string>();
}

// Whole numbers are accepted too, so 2 reads as 2.0. The fallback serves only an absent key; a
// value of the wrong type is an error.
float OptionalFloat(const json& object, const char* key, float fallback, const std::string& where) {
    const json* v = Member(object, key);
    if (!v) return fallback;
    if (!v->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
    const double d = v->get<double>();
    // Checked while still a double, because converting a value beyond float's range is undefined.
    // 1e30 lies well within that range, so the cast below cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) Fail(where, std::string("\"") + key + "\" is out of range");
    return static_cast<float>(d);
}

int32_t OptionalInt(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (!v) return 0;
    // The test is on how the number was written: 3 passes, while 3.0 is held as floating point and
    // is refused.
    if (!v->is_number_integer()) Fail(where, std::string("\"") + key + "\" must be a whole number");
    const int64_t i = v->get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) Fail(where, std::string("\"") + key + "\" is out of range");
    return static_cast<int32_t>(i);
}

bool OptionalBool(const json& object, const char* key, bool fallback, const std::string& where) {
    const json* v = Member(object, key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
    return v->get<bool>();
}

// Hands its argument back so that a caller can check and bind in one line; the reference is good
// only while the argument lives.
const json& RequireObject(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "must be an object");
    return v;
}

// Null means the key is absent. An empty array comes back as a non-null pointer, so a caller that
// needs elements must test for that as well.
const json* OptionalArray(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (v && !v->is_array()) Fail(where, std::string("\"") + key + "\" must be an array");
    return v;
}

// Serves both kinds of clip: for a shared one the name is its key in "clips", for one written
// inside a state it is the state's name.
std::shared_ptr<const AnimationClip> ParseClip(const json& j, const std::string& name, const std::string& where) {
    RequireObject(j, where);
    // Tested separately because OptionalFloat would quietly turn a missing length into 0.
    const json* length = Member(j, "length");
    if (!length) Fail(where, "\"length\" is missing");
    auto clip = std::make_shared<AnimationClip>(name, OptionalFloat(j, "length", 0.0f, where),
                                                OptionalBool(j, "loop", false, where));
    if (const json* events = OptionalArray(j, "events", where)) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            const std::string at = where + ".events[" + std::to_string(i) + "]";
            const json& e = RequireObject((*events)[i], at);
            AnimationEvent event;
            // As with the clip's length, a missing time must not pass for an event at 0.
            if (!Member(e, "time")) Fail(at, "\"time\" is missing");
            event.time = OptionalFloat(e, "time", 0.0f, at);
            event.functionName = RequiredString(e, "function", at);
            event.stringParameter = OptionalString(e, "string", at);
            event.floatParameter = OptionalFloat(e, "float", 0.0f, at);
            event.intParameter = OptionalInt(e, "int", at);
            event.objectName = OptionalString(e, "object", at);
            // Without a name or an installed resolver the reference keeps its default, but the
            // event still carries objectName.
            if (!event.objectName.empty() && AnimationClip::GetObjectResolver())
                event.objectReferenceParameter = AnimationClip::GetObjectResolver()(event.objectName);
            try {
                clip->AddEvent(std::move(event));
            } catch (const std::invalid_argument& ex) {
                // Rethrown so that the message gains the event's position in the asset.
                Fail(at, ex.what());
            }
        }
    }
    return clip;
}

// The match is exact, including case: "float" is refused.
AnimatorControllerParameterType ParseType(const std::string& text, const std::string& where) {
    if (text == "Float") return AnimatorControllerParameterType::Float;
    if (text == "Int") return AnimatorControllerParameterType::Int;
    if (text == "Bool") return AnimatorControllerParameterType::Bool;
    if (text == "Trigger") return AnimatorControllerParameterType::Trigger;
    Fail(where, "unknown parameter type \"" + text + "\" (Float, Int, Bool or Trigger)");
}

AnimatorConditionMode ParseMode(const std::string& text, const std::string& where) {
    // Built on the first call and shared by later ones.
    static const std::map<std::string, AnimatorConditionMode, std::less<>> modes = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    auto it = modes.find(text);
    if (it == modes.end()) Fail(where, "unknown condition mode \"" + text + "\"");
    return it->second;
}

void ParseParameters(AnimatorController& c, const json& root) {
    const json* params = OptionalArray(root, "parameters", "parameters");
    if (!params) return;
    for (std::size_t i = 0; i < params->size(); ++i) {
        const std::string at = "parameters[" + std::to_string(i) + "]";
        const json& p = RequireObject((*params)[i], at);
        AnimatorControllerParameter param;
        param.name = RequiredString(p, "name", at);
        param.type = ParseType(RequiredString(p, "type", at), at);
        // Only the default that fits the type is read, and strictly: an Int with 2.5 fails. A
        // Trigger has no starting value, so a "default" given for one is ignored.
        switch (param.type) {
            case AnimatorControllerParameterType::Float: param.defaultFloat = OptionalFloat(p, "default", 0.0f, at); break;
            case AnimatorControllerParameterType::Int: param.defaultInt = OptionalInt(p, "default", at); break;
            case AnimatorControllerParameterType::Bool: param.defaultBool = OptionalBool(p, "default", false, at); break;
            case AnimatorControllerParameterType::Trigger: break;
        }
        try {
            c.AddParameter(std::move(param));
        } catch (const std::invalid_argument& ex) {
            Fail(at, ex.what());
        }
    }
}

// States that name the same clip share one object from this map. Without a "clips" member the map
// is empty, and any state that refers to a clip by name then fails.
ClipMap ParseSharedClips(const json& root) {
    ClipMap clips;
    const json* j = Member(root, "clips");
    if (!j) return clips;
    RequireObject(*j, "clips");
    for (auto it = j->begin(); it != j->end(); ++it)
        clips[it.key()] = ParseClip(it.value(), it.key(), "clips." + it.key());
    return clips;
}

// Here from is a state index or AnimatorController::AnyState, and a null list means there is
// nothing to add. Transitions are added in file order, which matters because FindTransition
// settles on the first one that applies.
void ParseTransitions(AnimatorController& c, int layer, int from, const json* list, const std::string& where) {
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const json& t = RequireObject((*list)[i], at);
        AnimatorTransition transition = AnimatorTransition::To(RequiredString(t, "to", at));
        if (const json* conditions = OptionalArray(t, "conditions", at)) {
            for (std::size_t k = 0; k < conditions->size(); ++k) {
                const std::string cat = at + ".conditions[" + std::to_string(k) + "]";
                const json& cj = RequireObject((*conditions)[k], cat);
                // Only the parameter's name is known here, hence the -1. Stepping uses
                // parameterIndex as a subscript without a check, so it must be a real index by
                // then.
                transition.conditions.push_back(AnimatorCondition{RequiredString(cj, "parameter", cat),
                                                                  ParseMode(RequiredString(cj, "mode", cat), cat),
                                                                  OptionalFloat(cj, "threshold", 0.0f, cat), -1});
            }
        }
        // The presence of the key is what asks for an exit time, so an explicit 0 differs from
        // leaving it out.
        if (Member(t, "exitTime")) transition.ExitTime(OptionalFloat(t, "exitTime", 1.0f, at));
        // A duration of 0 makes StepLayer switch states at once instead of blending. The offset is
        // a fraction of the destination's length, not seconds.
        transition.duration = OptionalFloat(t, "duration", 0.0f, at);
        transition.offset = OptionalFloat(t, "offset", 0.0f, at);
        transition.canTransitionToSelf = OptionalBool(t, "canTransitionToSelf", true, at);
        try {
            c.AddTransition(layer, from, std::move(transition));
        } catch (const std::invalid_argument& ex) {
            Fail(at, ex.what());
        }
    }
}

// Works in two passes over the same array, first states with their clips and behaviours, then
// transitions. Clips must already hold all shared clips, as a name is looked up immediately.
void ParseLayer(AnimatorController& c, const json& j, const ClipMap& clips, const std::string& where) {
    RequireObject(j, where);
    const int layer = c.AddLayer(RequiredString(j, "name", where));
    const json* states = OptionalArray(j, "states", where);
    if (!states || states->empty()) Fail(where, "a layer needs at least one state");
    for (std::size_t i = 0; i < states->size(); ++i) {
        const std::string at = where + ".states[" + std::to_string(i) + "]";
        const json& s = RequireObject((*states)[i], at);
        const std::string name = RequiredString(s, "name", at);
        // Stays null when the state has no "clip" member; AddState is called with it all the same.
        std::shared_ptr<const AnimationClip> clip;
        if (const json* cj = Member(s, "clip")) {
            // A string refers to a shared clip. Any other value is taken for a clip written in
            // place, so a number here fails in ParseClip as not being an object.
            if (cj->is_string()) {
                auto found = clips.find(cj->get<std::string>());
                if (found == clips.end()) Fail(at, "there is no clip \"" + cj->get<std::string>() + "\" in \"clips\"");
                clip = found->second;
            } else {
                clip = ParseClip(*cj, name, at + ".clip");
            }
        }
        try {
            const int state = c.AddState(layer, name, clip, OptionalFloat(s, "speed", 1.0f, at));
            if (const json* behaviours = OptionalArray(s, "behaviours", at)) {
                for (std::size_t k = 0; k < behaviours->size(); ++k) {
                    const std::string bat = at + ".behaviours[" + std::to_string(k) + "]";
                    const json& b = RequireObject((*behaviours)[k], bat);
                    const json* fields = Member(b, "fields");
                    // Absent fields become an empty object, so AddBehaviour is given a JSON value
                    // in either case.
                    c.AddBehaviour(layer, state, RequiredString(b, "type", bat), fields ? *fields : json::object());
                }
            }
        } catch (const std::invalid_argument& ex) {
            Fail(at, ex.what());
        }
    }
    // Transitions once every state of the layer is known, so that they may point forward.
    for (std::size_t i = 0; i < states->size(); ++i) {
        const std::string at = where + ".states[" + std::to_string(i) + "].transitions";
        // The array position serves as the state index, which relies on the first pass having
        // added one state per element in the same order.
        ParseTransitions(c, layer, static_cast<int>(i), OptionalArray((*states)[i], "transitions", at), at);
    }
    ParseTransitions(c, layer, AnimatorController::AnyState, OptionalArray(j, "anyState", where), where + ".anyState");
    // Resolved by name after the states exist. Without this member SetDefaultState is not called
    // and the layer keeps the default it already has.
    if (const json* def = Member(j, "defaultState")) {
        if (!def->is_string()) Fail(where, "\"defaultState\" must be a string");
        const int state = c.FindState(layer, def->get<std::string>());
        if (state < 0) Fail(where, "the default state \"" + def->get<std::string>() + "\" is not a state of the layer");
        c.SetDefaultState(layer, state);
    }
}
}  // namespace

// The source name appears in the error messages and also names the controller when the asset has
// no name or an empty one.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const json& root, std::string_view sourceName) {
    const std::string prefix = "Animator controller \"" + std::string(sourceName) + "\": ";
    try {
        if (!root.is_object()) throw std::invalid_argument("the asset must be a JSON object");
        // Behaviour fields are copied whole; a value nested without bound would exhaust the stack.
        if (!JsonDepthWithinLimit(root)) throw std::invalid_argument(JsonTooDeepMessage());
        std::string name = OptionalString(root, "name", "name");
        auto controller = std::make_shared<AnimatorController>(name.empty() ? std::string(sourceName) : name);
        ParseParameters(*controller, root);
        // The map lives only for this call. States hold their clips through shared pointers, so a
        // clip that some state uses outlives it.
        const ClipMap clips = ParseSharedClips(root);
        // An asset without "layers" is accepted and yields a controller with none.
        if (const json* layers = OptionalArray(root, "layers", "layers"))
            for (std::size_t i = 0; i < layers->size(); ++i)
                ParseLayer(*controller, (*layers)[i], clips, "layers[" + std::to_string(i) + "]");
        return controller;
    } catch (const std::exception& ex) {
        Log::Error(prefix + ex.what());
        return nullptr;
    }
}

// Failure is reported by null plus a log line, whether the asset is absent, unreadable or rejected
// by FromJson.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    json j;
    switch (Resources::TryLoadJson(path, j)) {
        case ResourceStatus::Loaded: return FromJson(j, path);
        case ResourceStatus::Missing:
            Log::Error("Animator controller \"" + std::string(path) + "\": there is no such asset");
            return nullptr;
        case ResourceStatus::Damaged:
        case ResourceStatus::Refused:
            Log::Error("Animator controller \"" + std::string(path) + "\": the asset cannot be read");
            return nullptr;
    }
    // Reached only for a status outside the cases above.
    return nullptr;
}

}  // namespace Engine
