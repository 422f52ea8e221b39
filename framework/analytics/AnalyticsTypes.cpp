/*
 * Turns the analytics enumerations and values into text and keeps an event's data as an ordered
 * list that is searched from the front by key.
 */
#include "framework/analytics/AnalyticsTypes.h"

#include <fmt/format.h>

namespace VL::Analytics {

const char* ResourceName(AnalyticsResource op) {
    switch (op) {
        case AnalyticsResource::Sink: return "Sink";
        case AnalyticsResource::Source: return "Source";
    }
    return "";
}

const char* ProgressionName(AnalyticsProgression op) {
    switch (op) {
        case AnalyticsProgression::Start: return "Start";
        case AnalyticsProgression::Complete: return "Complete";
        case AnalyticsProgression::Fail: return "Fail";
    }
    return "";
}

// The whole list is scanned before anything is appended, which keeps keys unique: setting a, b and
// then a again leaves the order a, b with the new value for a. An append may reallocate the
// vector, so a pointer from Find must not be kept across it.
void EventData::Set(const std::string& key, AnalyticsValue value) {
    for (Entry& e : m_entries) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(value));
}

const AnalyticsValue* EventData::Find(const std::string& key) const {
    for (const Entry& e : m_entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

std::string ValueText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        // std::to_string would give a fixed six decimals here, such as "0.500000" for 0.5.
        std::string operator()(float v) const { return fmt::format("{}", v); }
        std::string operator()(double v) const { return fmt::format("{}", v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace VL::Analytics
