/*
 * Keeps the program's table of classes and answers queries about inheritance, fields and
 * construction from it. AddModule and SetModule validate a module before storing it and raise the
 * version, which lets registries built from the table notice that they are out of date. Queries
 * scan the modules in order and return pointers into them, so those results last only as long as
 * the module contents they point to. Nothing here locks, so changes must not overlap with queries.
 */
#include "framework/utils/Reflection.h"

#include <algorithm>
#include <unordered_map>

namespace VL::Utils {
namespace {

// Held by pointer so that a module keeps its address when the vector grows; pointers from
// Modules() survive later additions.
std::vector<std::unique_ptr<TypeModule>>& Program() {
    static std::vector<std::unique_ptr<TypeModule>> modules;
    return modules;
}

// Only ever counts up, even in ClearForTests, so a cleared and refilled table is not mistaken for
// the earlier one.
uint64_t& ProgramVersion() {
    static uint64_t version = 0;
    return version;
}

// ReflectionError when a class of `module` is listed twice in it or is in another module than
// the one named `replaced`.
void CheckClasses(const TypeModule& module, const std::string* replaced) {
    for (std::size_t i = 0; i < module.types.size(); ++i) {
        const TypeInfo& info = module.types[i];
        bool repeated = false;
        // With `replaced` set, the module about to be overwritten is skipped; otherwise setting it
        // again with the same classes would count as a clash.
        for (const auto& known : Program())
            if (!replaced || known->name != *replaced)
                for (const TypeInfo& other : known->types) repeated = repeated || other.type == info.type;
        for (std::size_t j = 0; j < i && !repeated; ++j) repeated = module.types[j].type == info.type;
        if (repeated) throw ReflectionError("Reflection: the class '" + info.name + "' was registered twice");
    }
}

using Lookup = std::unordered_map<std::type_index, const TypeInfo*>;

// Every class of the program and of the given modules, by type; the program's entry wins.
Lookup BuildLookup(std::span<const TypeModule* const> modules) {
    Lookup lookup;
    for (const auto& module : Program())
        for (const TypeInfo& info : module->types) lookup.emplace(info.type, &info);
    // emplace keeps an existing entry, so this pass adds only classes the program does not know,
    // such as those of a module passed in without being registered.
    for (const TypeModule* module : modules)
        for (const TypeInfo& info : module->types) lookup.emplace(info.type, &info);
    return lookup;
}

bool DerivesFrom(const TypeInfo& info, std::type_index root, const Lookup& lookup) {
    // Starts at the base, so a class does not derive from itself. For C over B over A with root A,
    // B is looked up and its base matches. The root needs no entry, but an unlisted B would end
    // the walk with false.
    std::optional<std::type_index> current = info.base;
    // The step limit ends the walk if the recorded bases form a cycle.
    for (std::size_t steps = 0; current && steps <= lookup.size(); ++steps) {
        if (*current == root) return true;
        auto found = lookup.find(*current);
        current = found == lookup.end() ? std::nullopt : found->second->base;
    }
    return false;
}

// The registered name of a class, else the compiler's name for it.
std::string DisplayName(std::type_index type) {
    const TypeInfo* info = Reflection::Find(type);
    return info ? info->name : std::string(type.name());
}

}  // namespace

void Reflection::AddModule(TypeModule module) {
    for (const auto& known : Program())
        if (known->name == module.name) throw ReflectionError("Reflection: the module '" + module.name + "' was added twice");
    // Runs before the push, so a throw leaves the table and its version untouched.
    CheckClasses(module, nullptr);
    Program().push_back(std::make_unique<TypeModule>(std::move(module)));
    ++ProgramVersion();
}

void Reflection::SetModule(TypeModule module) {
    CheckClasses(module, &module.name);
    ++ProgramVersion();
    // Overwriting in place keeps the module's position and address, but TypeInfo pointers taken
    // from its old class list must not be used afterwards.
    for (auto& known : Program())
        if (known->name == module.name) {
            *known = std::move(module);
            return;
        }
    Program().push_back(std::make_unique<TypeModule>(std::move(module)));
}

uint64_t Reflection::Version() { return ProgramVersion(); }

std::vector<const TypeModule*> Reflection::Modules() {
    std::vector<const TypeModule*> out;
    for (const auto& module : Program()) out.push_back(module.get());
    return out;
}

void Reflection::ClearForTests() {
    Program().clear();
    ++ProgramVersion();
}

const TypeInfo* Reflection::Find(std::type_index type) {
    for (const auto& module : Program())
        for (const TypeInfo& info : module->types)
            if (info.type == type) return &info;
    return nullptr;
}

std::vector<const TypeInfo*> Reflection::FindAllDerivedTypes(std::type_index root,
                                                             std::span<const TypeModule* const> modules) {
    const Lookup lookup = BuildLookup(modules);
    std::vector<const TypeInfo*> out;
    // Only classes of the given modules are reported; the program's other classes serve just as
    // links in the base chains. A module given twice yields its classes twice.
    for (const TypeModule* module : modules)
        for (const TypeInfo& info : module->types)
            if (info.type != root && DerivesFrom(info, root, lookup)) out.push_back(&info);
    return out;
}

std::vector<const TypeInfo*> Reflection::FindAllGenericTypes(std::type_index genericBase,
                                                             std::span<const TypeModule* const> modules) {
    std::vector<const TypeInfo*> out;
    for (const TypeModule* module : modules)
        for (const TypeInfo& info : module->types)
            if (info.genericBase == genericBase) out.push_back(&info);
    return out;
}

std::vector<FieldInfo> Reflection::FindAllPublicFields(std::type_index type) {
    const TypeInfo* info = Find(type);
    return info ? info->fields : std::vector<FieldInfo>{};
}

bool Reflection::SetMember(const FieldInfo* member, void* target, const std::any& value) {
    if (!member || !member->set) return false;
    if (!member->isStatic && !target) return false;
    // The setter casts the untyped target straight to the class that registered the field, so a
    // derived object must first be converted to that class.
    member->set(target, value);
    return true;
}

std::shared_ptr<void> Reflection::CreateDefaultObject(std::type_index type) {
    const TypeInfo* info = Find(type);
    if (!info) throw ReflectionError("Reflection: the class '" + DisplayName(type) + "' is not registered");
    if (!info->create)
        throw ReflectionError("Reflection: the class '" + info->name + "' cannot be made with a parameterless constructor");
    return info->create();
}

// Climbs one registered base at a time, because a base part can lie at another address than the
// whole object and only the typed toBase knows the shift. Equal types return the pointer
// unchanged.
void* Reflection::ConvertToBase(void* object, std::type_index from, std::type_index to) {
    std::type_index current = from;
    for (std::size_t steps = 0; current != to; ++steps) {
        const TypeInfo* info = Find(current);
        // Fails on an unregistered class, on a chain that ends before `to`, and on a base known
        // only by identity; the step limit stops a cycle.
        if (!info || !info->base || !info->toBase || steps > 1000)
            throw ReflectionError("Reflection: '" + DisplayName(from) + "' is not a registered '" + DisplayName(to) + "'");
        object = info->toBase(object);
        current = *info->base;
    }
    return object;
}

}  // namespace VL::Utils
