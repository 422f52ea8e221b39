#pragma once
#include <string>
#include <string_view>

namespace Engine {

// How a looping tween starts each further cycle: from its start again, back and forth, or
// from where the last cycle ended (each cycle adds the same change again; a sequence treats
// Incremental as Restart).
enum class LoopType { Restart, Yoyo, Incremental };

// The frame step that advances a tween: Normal runs after Update (FrameStage::Tweens), Late
// after LateUpdate (FrameStage::LateTweens). Normal is the default.
enum class UpdateType { Normal, Late };

// A tag that groups tweens for the id operations (Tween::Pause, Play, Kill, Complete). An id
// is an int or a string; the two kinds never match each other. The empty id matches nothing.
class TweenId {
public:
    TweenId() = default;
    TweenId(int value) : m_kind(Kind::Int), m_int(value) {}
    TweenId(std::string value) : m_kind(Kind::String), m_string(std::move(value)) {}
    TweenId(std::string_view value) : m_kind(Kind::String), m_string(value) {}
    TweenId(const char* value) : m_kind(Kind::String), m_string(value ? value : "") {}

    bool IsEmpty() const { return m_kind == Kind::None; }
    bool IsInt() const { return m_kind == Kind::Int; }
    bool IsString() const { return m_kind == Kind::String; }
    int IntValue() const { return m_int; }
    const std::string& StringValue() const { return m_string; }

    // Equal ids of the same kind; an empty id equals nothing, not even another empty one.
    bool Matches(const TweenId& other) const {
        if (m_kind == Kind::None || m_kind != other.m_kind) return false;
        return m_kind == Kind::Int ? m_int == other.m_int : m_string == other.m_string;
    }

private:
    enum class Kind { None, Int, String };
    Kind m_kind = Kind::None;
    int m_int = 0;
    std::string m_string;
};

}  // namespace Engine
