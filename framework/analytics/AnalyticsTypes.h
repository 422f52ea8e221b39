#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "framework/purchase_system/IStore.h"

namespace VL::Analytics {

enum class AnalyticsResource : int32_t { Sink = 0, Source = 1 };
enum class AnalyticsProgression : int32_t { Start = 0, Complete = 1, Fail = 2 };
enum class AnalyticsMilestone : int32_t { Started = 0, Beaten = 1 };

// "Sink" / "Source", "Start" / "Complete" / "Fail"; "" for a value outside the enumeration.
const char* ResourceName(AnalyticsResource op);
const char* ProgressionName(AnalyticsProgression op);

// One value of an event's data. std::monostate is an entry without a value.
using AnalyticsValue = std::variant<std::monostate, int32_t, int64_t, float, double, bool, std::string>;

// An event's data: entries in the order they were added; a key added again replaces the value
// in its place. Providers copy it before adding keys of their own.
class EventData {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    EventData() = default;
    EventData(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Set(e.first, e.second);
    }

    void Set(const std::string& key, AnalyticsValue value);
    const std::vector<Entry>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    const AnalyticsValue* Find(const std::string& key) const;

private:
    std::vector<Entry> m_entries;
};

// Data that may be absent (null in the callers' terms).
using DataPtr = const EventData*;

// A path of 1 to 5 names; the first must not be empty.
using AnalyticsPath = std::vector<std::string>;

// A value in its ordinary text form: integers in decimal, floats in their shortest exact form
// (4 for 4.0, 0.5), booleans as True and False, an entry without a value as "".
std::string ValueText(const AnalyticsValue& value);

// The meta objects that take part in resource and purchase events (abilities, items, products,
// currencies) name themselves with these two texts, derived from their metaID with
// AnalyticsManager::ResolveID and ResolveType.
class IAnalyticsItem {
public:
    virtual ~IAnalyticsItem() = default;
    virtual std::string analyticsID() const = 0;
    virtual std::string analyticsType() const = 0;
};

}  // namespace VL::Analytics
