#include "platform/desktop/WorldDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/render/Mesh.h"
#include "engine/render/TextureImages.h"

namespace Desktop {
namespace {

// Pixels added around a box: what rasterising a triangle's edge may touch past its corners.
constexpr int kBoxSlack = 2;

struct Words {
    std::vector<uint32_t>& out;

    void Word(uint32_t v) { out.push_back(v); }
    void Float(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        out.push_back(bits);
    }
    void Wide(uint64_t v) {
        out.push_back(static_cast<uint32_t>(v));
        out.push_back(static_cast<uint32_t>(v >> 32));
    }
    void Colour(const Engine::Color& c) {
        for (float v : {c.r, c.g, c.b, c.a}) Float(v);
    }
    void Matrix(const Engine::Matrix4x4& m) {
        for (int i = 0; i < 16; ++i) Float(m[i]);
    }
    void Rect(const PixelRect& r) {
        for (int v : {r.x, r.y, r.width, r.height}) Word(static_cast<uint32_t>(v));
    }
};

uint64_t Hash(const uint32_t* words, std::size_t count) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < count; ++i) {
        h = (h ^ words[i]) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h;
}

// Grows the box (in normalised device coordinates) by the point seen through the matrix;
// false when the point is at or behind the eye, where no box holds it.
bool Reach(const Engine::Matrix4x4& clipFromLocal, const Engine::Vector3& p, float box[4]) {
    const Engine::Vector4 c = clipFromLocal * Engine::Vector4(p.x, p.y, p.z, 1.0f);
    if (!(c.w > 1e-5f)) return false;
    // Past the view's edges a point only reaches the edge: kept near it, the pixels stay in range.
    const float x = std::clamp(c.x / c.w, -2.0f, 2.0f), y = std::clamp(c.y / c.w, -2.0f, 2.0f);
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
    return true;
}

// The view's pixels inside the box.
PixelRect Pixels(const float box[4], const PixelRect& view) {
    if (box[0] > box[2]) return {};
    const auto px = [&view](float ndc) { return static_cast<float>(view.x) + (ndc + 1.0f) * 0.5f * static_cast<float>(view.width); };
    const auto py = [&view](float ndc) { return static_cast<float>(view.y) + (ndc + 1.0f) * 0.5f * static_cast<float>(view.height); };
    const int x0 = static_cast<int>(std::floor(px(box[0]))) - kBoxSlack, y0 = static_cast<int>(std::floor(py(box[1]))) - kBoxSlack;
    const int x1 = static_cast<int>(std::ceil(px(box[2]))) + kBoxSlack, y1 = static_cast<int>(std::ceil(py(box[3]))) + kBoxSlack;
    return PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersect(view);
}

}  // namespace

// A field added to WorldDraw, or one whose type grows, stops the build here until Sign signs it
// or says why it reaches no picture: Sign binds the draw's fields one by one, by name, and the
// size is the one of the fields so bound (on the 64-bit platforms the game is built for).
static_assert(sizeof(Engine::WorldDraw) == 176, "WorldDraw changed: sign its new fields in WorldDamage::Sign");

void WorldDamage::Sign(const Engine::WorldDraw& draw, std::vector<uint32_t>& out) {
    const auto& [mesh, subMesh, model, firstIndex, indexCount, color, texture, textureScaleOffset, queue, transparent, additive,
                 lit, distance, sourceId] = draw;
    // The distance only orders the draws, whose order is compared apart; the object a draw came
    // from is no part of what it draws.
    (void)distance;
    (void)sourceId;
    Words w{out};
    w.Wide(mesh ? static_cast<uint64_t>(mesh->InstanceId()) : 0u);
    w.Wide(mesh ? mesh->Version() : 0u);
    w.Word(static_cast<uint32_t>(subMesh));
    w.Word(firstIndex);
    w.Word(indexCount);
    w.Word(static_cast<uint32_t>(queue));
    w.Word((transparent ? 1u : 0u) | (additive ? 2u : 0u) | (lit ? 4u : 0u));
    w.Matrix(model);
    w.Colour(color);
    w.Wide(std::hash<std::string>{}(texture));
    for (float v : {textureScaleOffset.x, textureScaleOffset.y, textureScaleOffset.z, textureScaleOffset.w}) w.Float(v);
}

bool WorldDamage::Collect(const std::vector<View>& views, int width, int height) {
    std::swap(m_previous, m_collected);
    Record& r = m_collected;
    r.valid = true;
    r.header.clear();
    r.words.clear();
    r.entries.clear();
    r.viewEnds.clear();
    Words header{r.header};
    header.Wide(Engine::TextureImages::Version());
    header.Word(static_cast<uint32_t>(width));
    header.Word(static_cast<uint32_t>(height));
    header.Word(static_cast<uint32_t>(views.size()));
    for (const View& view : views) {
        const Engine::WorldFrame& frame = *view.frame;
        header.Rect(view.rect);
        header.Word(static_cast<uint32_t>(view.clear));
        header.Colour(view.background);
        header.Matrix(frame.View());
        header.Matrix(frame.Projection());
        header.Word(frame.HasLight() ? 1u : 0u);
        for (float v : {frame.LightDirection().x, frame.LightDirection().y, frame.LightDirection().z}) header.Float(v);
        header.Colour(frame.LightColor());
        header.Colour(frame.Ambient());

        const Engine::Matrix4x4 viewProjection = frame.Projection() * frame.View();
        const auto& vertices = frame.Vertices();
        const auto& indices = frame.Indices();
        for (const Engine::WorldDraw& draw : frame.Draws()) {
            Entry entry;
            entry.first = static_cast<uint32_t>(r.words.size());
            Sign(draw, r.words);
            const Engine::Matrix4x4 clipFromLocal = viewProjection * draw.model;
            float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
            entry.boxed = true;
            if (draw.mesh) {
                const Engine::Vector3 lo = draw.mesh->GetBounds().Min(), hi = draw.mesh->GetBounds().Max();
                for (int corner = 0; corner < 8 && entry.boxed; ++corner)
                    entry.boxed = Reach(clipFromLocal,
                                        Engine::Vector3(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z), box);
            } else {
                // The frame's own geometry: the vertices it draws are part of what it is.
                Words w{r.words};
                const std::size_t end = std::min<std::size_t>(indices.size(), std::size_t{draw.firstIndex} + draw.indexCount);
                for (std::size_t i = draw.firstIndex; i < end; ++i) {
                    w.Word(indices[i]);
                    if (indices[i] >= vertices.size()) continue;
                    const Engine::WorldVertex& v = vertices[indices[i]];
                    for (float f : {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y}) w.Float(f);
                    w.Colour(v.color);
                    if (entry.boxed) entry.boxed = Reach(clipFromLocal, v.position, box);
                }
            }
            entry.count = static_cast<uint32_t>(r.words.size()) - entry.first;
            entry.hash = Hash(r.words.data() + entry.first, entry.count);
            if (entry.boxed) entry.box = Pixels(box, view.rect);
            r.entries.push_back(entry);
        }
        r.viewEnds.push_back(r.entries.size());
    }
    return !(m_previous == m_collected);
}

bool WorldDamage::Record::Same(const Entry& mine, const Record& other, const Entry& theirs) const {
    return mine.hash == theirs.hash && mine.count == theirs.count &&
           std::equal(words.begin() + mine.first, words.begin() + mine.first + mine.count, other.words.begin() + theirs.first);
}

bool WorldDamage::Record::operator==(const Record& other) const {
    if (valid != other.valid || header != other.header || viewEnds != other.viewEnds || words != other.words) return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].count != other.entries[i].count) return false;
    return true;
}

std::optional<PixelRect> WorldDamage::Changed() const {
    if (!m_drawn.valid || !m_collected.valid || m_drawn.header != m_collected.header) return std::nullopt;
    PixelRect region;
    for (std::size_t view = 0; view < m_collected.viewEnds.size(); ++view) {
        const std::optional<PixelRect> changed = ViewChanged(view);
        if (!changed) return std::nullopt;
        region = region.Union(*changed);
    }
    return region;
}

std::optional<PixelRect> WorldDamage::ViewChanged(std::size_t view) const {
    const auto range = [view](const Record& r) {
        return std::pair<std::size_t, std::size_t>(view ? r.viewEnds[view - 1] : 0, r.viewEnds[view]);
    };
    const auto [wasBegin, wasEnd] = range(m_drawn);
    const auto [isBegin, isEnd] = range(m_collected);
    // Draws of the two frames by their hash; equal ones pair up in drawing order.
    using Key = std::pair<uint64_t, std::size_t>;
    const auto keys = [](const Record& r, std::size_t begin, std::size_t end) {
        std::vector<Key> out;
        out.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) out.emplace_back(r.entries[i].hash, i);
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<Key> was = keys(m_drawn, wasBegin, wasEnd), is = keys(m_collected, isBegin, isEnd);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> pairedWith(wasEnd - wasBegin, kNone);
    std::vector<bool> kept(isEnd - isBegin, false);
    for (std::size_t i = 0, j = 0; i < was.size() && j < is.size();) {
        if (was[i].first < is[j].first) {
            ++i;
        } else if (is[j].first < was[i].first) {
            ++j;
        } else {
            const Entry& a = m_drawn.entries[was[i].second];
            const Entry& b = m_collected.entries[is[j].second];
            if (m_drawn.Same(a, m_collected, b)) {
                pairedWith[was[i].second - wasBegin] = is[j].second;
                kept[is[j].second - isBegin] = true;
            }
            ++i;
            ++j;
        }
    }
    PixelRect region;
    std::size_t lastKept = 0;
    bool anyKept = false;
    for (std::size_t i = wasBegin; i < wasEnd; ++i) {
        const std::size_t to = pairedWith[i - wasBegin];
        if (to != kNone) {
            // What stayed must be drawn in the order it was, or its blends may come out otherwise.
            if (anyKept && to < lastKept) return std::nullopt;
            lastKept = to;
            anyKept = true;
            continue;
        }
        if (!m_drawn.entries[i].boxed) return std::nullopt;
        region = region.Union(m_drawn.entries[i].box);
    }
    for (std::size_t j = isBegin; j < isEnd; ++j) {
        if (kept[j - isBegin]) continue;
        if (!m_collected.entries[j].boxed) return std::nullopt;
        region = region.Union(m_collected.entries[j].box);
    }
    return region;
}

}  // namespace Desktop
