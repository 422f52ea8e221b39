/*
 * Turns the JSON of a settings asset into a GameSettingsData. LoadShipped fetches the document
 * from the resources and hands it to FromJson, which checks the declared type and then runs the
 * Read helpers, their overload chosen by the type of the target member, over an object that starts
 * with the defaults. An absent field leaves its member alone. A malformed field throws inside the
 * helpers, and FromJson catches that and returns nullopt with the reason, so a half-filled object
 * does not get out.
 */
#include "game/battle/GameSettingsData.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "engine/physics/LayerMask.h"

namespace {

using nlohmann::json;

// Thrown by the helpers below with the field's name in the message; FromJson turns it into its
// error text.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The pointer refers into `fields`, so it is valid only while that object lives. Null means the
// key is absent; a key with the value null still gives a pointer, which the type checks then
// judge.
const json* Field(const json& fields, const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : &*it;
}

void Read(const json& fields, const char* name, bool& out) {
    if (const json* v = Field(fields, name)) {
        if (!v->is_boolean()) throw FieldError(std::string("field ") + name + " is not a bool");
        out = v->get<bool>();
    }
}

// Whole numbers are accepted too, so 10 works as well as 10.0. The finite check comes after the
// conversion because a value such as 1e39 fits a double but not a float.
float Number(const json& v, const char* name) {
    if (!v.is_number()) throw FieldError(std::string("field ") + name + " is not a number");
    float f = v.get<float>();
    if (!std::isfinite(f)) throw FieldError(std::string("field ") + name + " is not a finite number");
    return f;
}

void Read(const json& fields, const char* name, float& out) {
    if (const json* v = Field(fields, name)) out = Number(*v, name);
}

void Read(const json& fields, const char* name, int32_t& out) {
    if (const json* v = Field(fields, name)) {
        // Judged by how the number is stored, not by its value: 3 passes, while 3.0 is parsed as a
        // floating-point number and refused.
        if (!v->is_number_integer()) throw FieldError(std::string("field ") + name + " is not an integer");
        out = v->get<int32_t>();
    }
}

void Read(const json& fields, const char* name, std::string& out) {
    if (const json* v = Field(fields, name)) {
        // Unlike the other types, a string may be null: it clears the member, whereas leaving the
        // key out keeps the default.
        if (v->is_null()) {
            out.clear();
            return;
        }
        if (!v->is_string()) throw FieldError(std::string("field ") + name + " is not a string");
        out = v->get<std::string>();
    }
}

// Fills in the name only. The object handle stays empty until the scene puts the template in
// place.
template <class T>
void Read(const json& fields, const char* name, SettingsTemplate<T>& out) {
    Read(fields, name, out.name);
}

void Read(const json& fields, const char* name, Engine::Vector3& out) {
    if (const json* v = Field(fields, name)) {
        // The size is checked before the elements are indexed, because indexing a const JSON array
        // past its end is undefined.
        if (!v->is_array() || v->size() != 3) throw FieldError(std::string("field ") + name + " is not [x, y, z]");
        out = Engine::Vector3(Number((*v)[0], name), Number((*v)[1], name), Number((*v)[2], name));
    }
}

void Read(const json& fields, const char* name, Engine::Color& out) {
    if (const json* v = Field(fields, name)) {
        if (!v->is_array() || v->size() != 4) throw FieldError(std::string("field ") + name + " is not [r, g, b, a]");
        out = Engine::Color(Number((*v)[0], name), Number((*v)[1], name), Number((*v)[2], name), Number((*v)[3], name));
    }
}

// Has its own name because the mask's member is an int32_t, and a plain Read would pick the
// overload that expects an integer.
void ReadMask(const json& fields, const char* name, int32_t& out) {
    const json* v = Field(fields, name);
    if (!v) return;
    if (!v->is_array()) throw FieldError(std::string("field ") + name + " is not a list of layer names");
    std::vector<std::string> names;
    for (const json& entry : *v) {
        if (!entry.is_string()) throw FieldError(std::string("field ") + name + " is not a list of layer names");
        // Checked name by name so that a misspelt layer is reported as an error with its name,
        // before the mask is built.
        if (Engine::LayerMask::NameToLayer(entry.get<std::string>()) < 0)
            throw FieldError(std::string("field ") + name + " names the unknown layer \"" + entry.get<std::string>() + "\"");
        names.push_back(entry.get<std::string>());
    }
    out = Engine::LayerMask::GetMask(names);
}

}  // namespace

std::optional<GameSettingsData> GameSettingsData::FromJson(const nlohmann::json& json, std::string& error) {
    // The order matters: operator[] on a const object needs the key to exist, so contains must
    // come before the comparison.
    if (!json.is_object() || !json.contains("type") || json["type"] != AssetType) {
        error = std::string("not a ") + AssetType + " asset";
        return std::nullopt;
    }
    GameSettingsData d;
    auto it = json.find("fields");
    // An asset without "fields" is valid and yields the defaults. A "fields" that is present but
    // not an object, null included, is an error.
    if (it == json.end()) return d;
    const nlohmann::json& f = *it;
    if (!f.is_object()) {
        error = "fields is not an object";
        return std::nullopt;
    }
    // The first bad field ends the reading, so `error` names one problem at a time. Keys that are
    // not listed here are ignored.
    try {
        Read(f, "damageEnabled", d.damageEnabled);
        Read(f, "attackingEnabled", d.attackingEnabled);
        Read(f, "allyAutoMovement", d.allyAutoMovement);
        Read(f, "deadCarsCanDealDamage", d.deadCarsCanDealDamage);
        Read(f, "globalMovementVelocity", d.globalMovementVelocity);
        Read(f, "startEnergy", d.startEnergy);
        Read(f, "energyOnKill", d.energyOnKill);
        Read(f, "infiniteEnergy", d.infiniteEnergy);
        Read(f, "ignoreSkillPreparationForEnemies", d.ignoreSkillPreparationForEnemies);
        Read(f, "allyAutoAbilityUsage", d.allyAutoAbilityUsage);
        Read(f, "enemyAutoAbilityUsage", d.enemyAutoAbilityUsage);
        Read(f, "hideCarHUD", d.hideCarHUD);
        Read(f, "showHealthBars", d.showHealthBars);
        Read(f, "showDamageTextNotifications", d.showDamageTextNotifications);
        ReadMask(f, "carLayerMask", d.carLayerMask);
        Read(f, "showTireSmokeFX", d.showTireSmokeFX);
        Read(f, "showTurretFireFX", d.showTurretFireFX);
        Read(f, "carExplosionSFX", d.carExplosionSFX);
        Read(f, "nextWaveSFX", d.nextWaveSFX);
        Read(f, "skillReadySFX", d.skillReadySFX);
        Read(f, "healthBarTemplate", d.healthBarTemplate);
        Read(f, "deathExplosionFXTemplate", d.deathExplosionFXTemplate);
        Read(f, "dialogueMarkerTemplate", d.dialogueMarkerTemplate);
        Read(f, "deathSound", d.deathSound);
        Read(f, "barWorldUnitOffset", d.barWorldUnitOffset);
        Read(f, "barScreenUnitOffset", d.barScreenUnitOffset);
        Read(f, "spawnOffset", d.spawnOffset);
        Read(f, "moveLaneOffset", d.moveLaneOffset);
        Read(f, "healthBarAllyColor", d.healthBarAllyColor);
        Read(f, "healthBarEnemyColor", d.healthBarEnemyColor);
        Read(f, "teamIndicatorAllyColor", d.teamIndicatorAllyColor);
        Read(f, "teamIndicatorEnemyColor", d.teamIndicatorEnemyColor);
        Read(f, "damageColor", d.damageColor);
        Read(f, "healColor", d.healColor);
        // The cars drive to their places at this speed: at none, or backwards, no wave would
        // ever be placed.
        if (!(d.globalMovementVelocity > 0.0f))
            throw FieldError(fmt::format("field globalMovementVelocity must be above 0, is {}", d.globalMovementVelocity));
    } catch (const FieldError& e) {
        error = e.what();
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's exceptions do not share a base with FieldError below std::exception,
        // so they need their own handler to keep them from reaching the caller.
        error = e.what();
        return std::nullopt;
    }
    return d;
}

std::optional<GameSettingsData> GameSettingsData::LoadShipped(std::string& problem, bool* missing) {
    // Cleared up front, so a value left from an earlier call cannot be taken for this result.
    if (missing) *missing = false;
    json document;
    switch (Engine::Resources::TryLoadJson(DEFAULT_SETTINGS_PATH, document)) {
        case Engine::ResourceStatus::Loaded: {
            std::string error;
            std::optional<GameSettingsData> data = FromJson(document, error);
            // `problem` is written on failure only; after a successful load it holds whatever the
            // caller passed in.
            if (!data) problem = "cannot be used: " + error;
            return data;
        }
        case Engine::ResourceStatus::Missing:
            if (missing) *missing = true;
            problem = "is missing";
            return std::nullopt;
        default:
            problem = "cannot be read";
            return std::nullopt;
    }
}
