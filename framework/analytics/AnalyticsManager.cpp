/*
 * Passes the game's event calls on to the providers gathered at start-up. A static call checks the
 * first name where the event has a path, cuts the path to length, then visits the live providers
 * through ForEach, which does nothing until the manager is initialised. Start-up fills the
 * settings before a provider sees them and loads the one-time list before a provider runs. That
 * list stays sorted in memory, and the whole file is rewritten when a key is added. Purchases take
 * an extra step that digs the receipt data and signature out of nested JSON text.
 */
#include "framework/analytics/AnalyticsManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Json.h"
#include "engine/io/Preferences.h"
#include "engine/platform/Device.h"
#include "engine/platform/InstallId.h"
#include "framework/utils/Development.h"

namespace VL::Analytics {

namespace {

constexpr std::size_t kMaxPath = 5;

// Keeps the leading names and drops the rest: seven names become the first five, while five or
// fewer pass unchanged. Empty names count towards the five.
AnalyticsPath Cut(AnalyticsPath path) {
    if (path.size() > kMaxPath) path.resize(kMaxPath);
    return path;
}

// Makes a key fit on one line of the one-time file, where '\n' ends a record. The backslash has to
// be escaped as well, or a key holding a real backslash followed by 'n' would be read back as a
// line break. UnescapeLine is the exact inverse.
std::string EscapeLine(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// False for a dangling backslash or an unknown escape.
bool UnescapeLine(const std::string& line, std::string& out) {
    // The caller reuses one string for all lines, so the previous key has to go first.
    out.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        // Steps onto the character after the backslash; the switch then consumes the pair
        // together. Reading left to right this way turns two backslashes and an 'n' into one
        // backslash and an 'n', not into a line break.
        if (++i == line.size()) return false;
        switch (line[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

void IgnoreOneTimeFile(const std::string& reason) {
    Engine::Log::Warning("Ignoring the one-time analytics events file " + AnalyticsManager::OneTimeEventsFilePath().string() +
                         ": " + reason);
}

}  // namespace

AnalyticsManager* AnalyticsManager::Ready() { return Initialized() ? Instance() : nullptr; }

template <class Call>
void AnalyticsManager::ForEach(Call&& call) {
    // Without an initialised manager the event is dropped here without a log entry; nothing is
    // queued for later.
    AnalyticsManager* manager = Ready();
    if (!manager) return;
    // A copy: a provider's call may not change the list, but a destroyed one is skipped.
    const std::vector<Engine::Handle<AnalyticsProvider>> providers = manager->m_Providers;
    for (const auto& handle : providers)
        if (AnalyticsProvider* provider = handle.Get()) call(*provider);
}

bool AnalyticsManager::CheckFirstName(const AnalyticsPath& path, const char* message) {
    // The emptiness test must come first, because front() on an empty vector is undefined.
    if (!path.empty() && !path.front().empty()) return true;
    Engine::Log::Error(message);
    return false;
}

Engine::Routine AnalyticsManager::OnInitialize() {
    // The settings are completed before the provider loop, since Initialize receives them. The
    // short version is derived from the full one, so it has to be set after it.
    m_Settings.SetProduction(!Utils::Development::developmentMode());
    m_Settings.SetUserID(Engine::GetInstallId());
    m_Settings.SetAppVersion(Engine::Device::Info().appVersion);
    m_Settings.SetAppVersionXY(StripVersion(m_Settings.appVersion()));

    m_OneTimeEvents = LoadOneTimeEvents();

    std::vector<AnalyticsProvider*> found = GetGameObject()->GetComponentsInChildren<AnalyticsProvider>(false);
    for (AnalyticsProvider* provider : found) {
        // Accepted providers are kept as handles, so one destroyed later reads as null and is
        // skipped instead of leaving a dangling pointer.
        if (provider->Initialize(m_Settings)) {
            m_Providers.emplace_back(provider);
        } else {
            Engine::Object::DestroyImmediate(provider->GetGameObject());
        }
    }

    // The marker is read and written once, before the loop, so that all providers get the same
    // answer. It is also stored before OnInstall is called, so a start that breaks off in between
    // does not report the install again.
    const bool installedBefore = CheckIfAlreadyInstalled();
    for (const auto& handle : m_Providers) {
        AnalyticsProvider* provider = handle.Get();
        if (!provider) continue;
        provider->OnUser();
        if (!installedBefore) provider->OnInstall();
        // The flush comes last so that it follows the provider's start and install events.
        provider->FlushEvents();
    }
    return {};
}

std::vector<AnalyticsProvider*> AnalyticsManager::Providers() const {
    std::vector<AnalyticsProvider*> out;
    for (const auto& handle : m_Providers)
        if (AnalyticsProvider* provider = handle.Get()) out.push_back(provider);
    return out;
}

void AnalyticsManager::Progression(AnalyticsProgression status, const std::string& p1) {
    // No score is passed as nullopt, which lets a provider tell it apart from a real score of 0.
    Progression(status, AnalyticsPath{p1}, std::nullopt);
}
void AnalyticsManager::Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2) {
    Progression(status, AnalyticsPath{p1, p2}, std::nullopt);
}
void AnalyticsManager::Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2,
                                   const std::string& p3) {
    Progression(status, AnalyticsPath{p1, p2, p3}, std::nullopt);
}
void AnalyticsManager::Progression(AnalyticsProgression status, const std::string& p1, int32_t score) {
    Progression(status, AnalyticsPath{p1}, score);
}
void AnalyticsManager::Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2,
                                   int32_t score) {
    Progression(status, AnalyticsPath{p1, p2}, score);
}
void AnalyticsManager::Progression(AnalyticsProgression status, const std::string& p1, const std::string& p2,
                                   const std::string& p3, int32_t score) {
    Progression(status, AnalyticsPath{p1, p2, p3}, score);
}
void AnalyticsManager::Progression(AnalyticsProgression status, const AnalyticsPath& path,
                                   std::optional<int32_t> score) {
    if (!CheckFirstName(path, ProgressionNameError)) return;
    const AnalyticsPath cut = Cut(path);
    // Capturing locals by reference is fine here because ForEach makes its calls before it
    // returns.
    ForEach([&](AnalyticsProvider& p) { p.EventProgression(status, cut, score); });
}

void AnalyticsManager::Milestone(AnalyticsMilestone status, const std::string& n1, DataPtr data) {
    Milestone(status, AnalyticsPath{n1}, data);
}
void AnalyticsManager::Milestone(AnalyticsMilestone status, const std::string& n1, const std::string& n2,
                                 DataPtr data) {
    Milestone(status, AnalyticsPath{n1, n2}, data);
}
void AnalyticsManager::Milestone(AnalyticsMilestone status, const std::string& n1, const std::string& n2,
                                 const std::string& n3, DataPtr data) {
    Milestone(status, AnalyticsPath{n1, n2, n3}, data);
}
void AnalyticsManager::Milestone(AnalyticsMilestone status, const AnalyticsPath& path, DataPtr data) {
    if (!CheckFirstName(path, MilestoneNameError)) return;
    const AnalyticsPath cut = Cut(path);
    ForEach([&](AnalyticsProvider& p) { p.EventMilestone(status, cut, data); });
}

void AnalyticsManager::Design(const AnalyticsPath& path, DataPtr data) {
    if (!CheckFirstName(path, DesignNameError)) return;
    const AnalyticsPath cut = Cut(path);
    ForEach([&](AnalyticsProvider& p) { p.EventDesign(cut, data); });
}

void AnalyticsManager::DesignOnce(const AnalyticsPath& path, DataPtr data) {
    if (!CheckFirstName(path, DesignNameError)) return;
    // Needed before the lookup, which reads and changes this instance's list. ForEach alone would
    // come too late.
    AnalyticsManager* manager = Ready();
    if (!manager) return;
    const AnalyticsPath cut = Cut(path);
    // The key is built from the cut path, so two paths that differ only after the fifth name count
    // as the same event. It is recorded before the providers are called, and even when there are
    // none.
    if (manager->CheckIfAlreadySendAndAdd(cut)) return;
    ForEach([&](AnalyticsProvider& p) { p.EventDesign(cut, data); });
}

void AnalyticsManager::ResourceSink(const std::string& resource, float amount, const IAnalyticsItem& item) {
    ResourceSink(resource, amount, item.analyticsType(), item.analyticsID());
}
void AnalyticsManager::ResourceSink(const std::string& resource, float amount, const std::string& itemType,
                                    const std::string& itemId) {
    ForEach([&](AnalyticsProvider& p) { p.EventResource(AnalyticsResource::Sink, resource, amount, itemType, itemId); });
}
void AnalyticsManager::ResourceSource(const std::string& resource, float amount, const IAnalyticsItem& item) {
    ResourceSource(resource, amount, item.analyticsType(), item.analyticsID());
}
void AnalyticsManager::ResourceSource(const std::string& resource, float amount, const std::string& itemType,
                                      const std::string& itemId) {
    ForEach(
        [&](AnalyticsProvider& p) { p.EventResource(AnalyticsResource::Source, resource, amount, itemType, itemId); });
}

void AnalyticsManager::Business(const IAnalyticsItem& item, const std::string& cartType,
                                const PurchaseSystem::Product& product) {
    Business(item.analyticsType(), item.analyticsID(), cartType, product);
}
void AnalyticsManager::Business(const std::string& itemType, const std::string& itemId, const std::string& cartType,
                                const PurchaseSystem::Product& product) {
    std::optional<std::string> receipt;
    std::optional<std::string> signature;
    // The result can be ignored because failure leaves both values empty, and the purchase is
    // still reported without them. Parsing once up front gives every provider the same pair.
    ParseGooglePlayReceipt(product, receipt, signature);
    ForEach([&](AnalyticsProvider& p) {
        p.EventBusiness(product.metadata.isoCurrencyCode, product.metadata.localizedPrice, itemType, itemId, cartType,
                        receipt, signature);
    });
}

void AnalyticsManager::LevelUp(int32_t level, DataPtr data) {
    ForEach([&](AnalyticsProvider& p) { p.OnLevelUp(level, data); });
}
void AnalyticsManager::Involved(const std::string& name) {
    ForEach([&](AnalyticsProvider& p) { p.OnInvolved(name); });
}
void AnalyticsManager::FlushEvents() {
    ForEach([](AnalyticsProvider& p) { p.FlushEvents(); });
}

std::string AnalyticsManager::ResolveID(const std::string& name) {
    const std::size_t at = name.find('_');
    // A name that ends at its first '_' gives an empty id, not "Unknown": "Car_" gives "".
    return at == std::string::npos ? "Unknown" : name.substr(at + 1);
}

std::string AnalyticsManager::ResolveType(const std::string& name) {
    const std::size_t at = name.find('_');
    // A leading '_' gives an empty type: "_Tank" gives "" here and "Tank" from ResolveID.
    return at == std::string::npos ? "Unknown" : name.substr(0, at);
}

std::string AnalyticsManager::StripVersion(const std::string& version) {
    const std::size_t first = version.find('.');
    if (first == std::string::npos) return version;
    // For "1.4.2" the dots are at 1 and 3, so the first three characters, "1.4", are kept. "1.4"
    // has no second dot and is returned whole.
    const std::size_t second = version.find('.', first + 1);
    return second == std::string::npos ? version : version.substr(0, second);
}

std::filesystem::path AnalyticsManager::OneTimeEventsFilePath() {
    // The folder is asked for on each call and not remembered.
    return Engine::DataFolder::PersistentDataPath() / OneTimeEventsFile;
}

namespace {
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement is not matched again. Four
    // backslashes therefore become two when pairs are halved, not one.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The string field `name` of a JSON object, or none.
std::optional<std::string> StringField(const nlohmann::json& object, const char* name) {
    // A missing field, a null and a number are all treated alike as none, so get is only reached
    // for a real string and cannot throw a type error.
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
}  // namespace

std::string AnalyticsManager::UnescapeJSON(std::string value) {
    ReplaceAll(value, "\\\"", "\"");
    ReplaceAll(value, "\\/", "/");
    ReplaceAll(value, "\\\\", "\\");
    return value;
}

bool AnalyticsManager::ParseGooglePlayReceipt(const PurchaseSystem::Product& product, std::optional<std::string>& json,
                                              std::optional<std::string>& signature) {
    // Clearing first means the caller never sees values left from an earlier call, whichever way
    // this one ends.
    json.reset();
    signature.reset();
    std::optional<std::string> data;
    std::optional<std::string> sign;
    nlohmann::json receipt;
    if (!product.receipt.empty() && Engine::ParseJson(product.receipt, receipt)) {
        if (std::optional<std::string> payloadText = StringField(receipt, "Payload")) {
            // A payload that is not JSON as it stands may still be JSON once unescaped.
            nlohmann::json payload;
            // The second parse only runs when the first fails, so a payload that is already valid
            // is not damaged by unescaping.
            if (Engine::ParseJson(*payloadText, payload) || Engine::ParseJson(UnescapeJSON(*payloadText), payload)) {
                // Parsing has already removed one level of escaping; this removes a further one if
                // present. Text without such escapes comes through unchanged, and "ab\/c" becomes
                // "ab/c".
                if (auto j = StringField(payload, "json")) data = UnescapeJSON(*j);
                if (auto s = StringField(payload, "signature")) sign = UnescapeJSON(*s);
            }
        }
    }
    // Both or neither: the outputs are only filled once both parts are present and not empty, so a
    // receipt is never handed on without its signature.
    if (!data || data->empty() || !sign || sign->empty()) return false;
    json = std::move(data);
    signature = std::move(sign);
    return true;
}

std::vector<std::string> AnalyticsManager::LoadOneTimeEvents() {
    std::vector<std::string> list;
    Engine::ReadOutcome read = Engine::ReadFileBounded(OneTimeEventsFilePath(), MaxOneTimeFileBytes);
    // No file is the normal state before the first one-time event, so it gives an empty list
    // without a warning.
    if (read.status == Engine::ReadStatus::NotFound) return list;
    if (read.status != Engine::ReadStatus::Ok) {
        IgnoreOneTimeFile(read.error);
        return list;
    }
    const std::string& bytes = read.bytes;
    std::size_t at = 0;
    bool header = true;
    std::string key;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        // SaveOneTimeEvents ends every line with '\n', so a missing one means the file was cut
        // short. The keys read so far are discarded too, since a shortened key could stand for a
        // different event.
        if (end == std::string::npos) {
            IgnoreOneTimeFile("its last line is not complete");
            return {};
        }
        const std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (header) {
            if (line != OneTimeEventsHeader) {
                IgnoreOneTimeFile("it is not a list of one-time events");
                return {};
            }
            header = false;
            continue;
        }
        if (!UnescapeLine(line, key)) {
            IgnoreOneTimeFile("a line holds an unknown escape");
            return {};
        }
        list.push_back(key);
    }
    // Still set only when the file had no bytes. A file with just the header is valid and gives an
    // empty list.
    if (header) {
        IgnoreOneTimeFile("it is empty");
        return {};
    }
    // CheckIfAlreadySendAndAdd uses a binary search, so the order in the file is not relied on.
    // Sorting also brings equal keys together, which unique needs to remove them.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

bool AnalyticsManager::SaveOneTimeEvents(const std::vector<std::string>& list) {
    std::string bytes = std::string(OneTimeEventsHeader) + '\n';
    // An empty list still writes the header, which loads back without a warning.
    for (const std::string& key : list) bytes += EscapeLine(key) + '\n';
    std::string error;
    if (Engine::WriteFileAtomically(OneTimeEventsFilePath(), bytes, &error)) return true;
    Engine::Log::Warning("Could not write the one-time analytics events file: " + error);
    return false;
}

bool AnalyticsManager::CheckIfAlreadyInstalled() {
    if (Engine::Preferences::HasKey(InstalledPrefKey)) return true;
    // Only the key's presence is tested above; the stored user id is not read back here. Save
    // follows at once so that the marker does not wait for a later save.
    Engine::Preferences::SetString(InstalledPrefKey, m_Settings.userID());
    Engine::Preferences::Save();
    return false;
}

std::string AnalyticsManager::OneTimeKey(const AnalyticsPath& path) {
    std::string key;
    for (const std::string& element : path) {
        // Empty names leave no trace, so {"A", "", "B"} and {"A", "B"} share the key "A:B". A ':'
        // inside a name is not escaped, so {"A:B"} gives that key as well.
        if (element.empty()) continue;
        if (!key.empty()) key += ':';
        key += element;
    }
    return key;
}

bool AnalyticsManager::CheckIfAlreadySendAndAdd(const AnalyticsPath& path) {
    const std::string key = OneTimeKey(path);
    // Finds the first key not less than this one. That is either the key itself or the place where
    // inserting it keeps the list sorted for the next search.
    auto at = std::lower_bound(m_OneTimeEvents.begin(), m_OneTimeEvents.end(), key);
    if (at != m_OneTimeEvents.end() && *at == key) return true;
    m_OneTimeEvents.insert(at, key);
    // If the write fails, the key still counts as sent until the game closes, and the next
    // successful save includes it because the full list is written.
    SaveOneTimeEvents(m_OneTimeEvents);
    return false;
}

}  // namespace VL::Analytics
