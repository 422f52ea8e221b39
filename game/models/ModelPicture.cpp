#include "game/models/ModelPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/render/Mesh.h"

namespace {

using Engine::Color;
using Engine::Vector3;

// Every picture is drawn at this many samples per pixel along each axis and averaged, so edges
// are smooth.
constexpr int kSamples = 3;
// Share of the picture left free around the model on each side.
constexpr float kMargin = 0.06f;
// Rows of the picture drawn together: a band's samples are all that is held while drawing
// (a portrait's whole canvas of samples would be about 2 MB).
constexpr int kBandRows = 16;

struct Triangle {
    std::array<Vector3, 3> at;  // x, y on the picture (samples), z the depth (smaller is nearer)
    Color colour;
};

// A band of the picture's sample rows, `top` to `top + rows`, drawn one band at a time so that
// only a band's samples are held, whatever the picture's size: each sample keeps its depth and
// the triangle that shows there (-1 for none), whose colour it takes.
struct Band {
    int width = 0;
    int top = 0;
    int rows = 0;
    std::vector<float> depth;
    std::vector<int32_t> shown;
};

float Edge(const Vector3& a, const Vector3& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Fills the triangle's samples that lie in the band, nearest wins (on a tie the earlier one).
void Fill(Band& band, const Triangle& t, int32_t index) {
    const Vector3 &a = t.at[0], &b = t.at[1], &c = t.at[2];
    const float area = Edge(a, b, c.x, c.y);
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(band.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(band.top, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(band.top + band.rows - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float w0 = Edge(b, c, px, py) / area, w1 = Edge(c, a, px, py) / area, w2 = Edge(a, b, px, py) / area;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
            const float z = w0 * a.z + w1 * b.z + w2 * c.z;
            const std::size_t i = static_cast<std::size_t>(y - band.top) * band.width + x;
            if (band.shown[i] >= 0 && z >= band.depth[i]) continue;
            band.depth[i] = z;
            band.shown[i] = index;
        }
}

// The mesh's triangles seen through `view`, each in the light of its face.
void Collect(const Engine::Mesh& mesh, const Engine::Matrix4x4& view, std::vector<Triangle>& out) {
    const Vector3 light = Vector3(-0.45f, 0.8f, -0.4f).Normalized();
    const auto& vertices = mesh.Vertices();
    const auto& colours = mesh.Colors();
    const std::vector<int32_t> indices = mesh.Triangles();
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        Triangle t;
        Color sum{0.0f, 0.0f, 0.0f, 0.0f};
        for (int v = 0; v < 3; ++v) {
            const auto index = static_cast<std::size_t>(indices[k + v]);
            if (index >= vertices.size()) return;
            t.at[v] = view.MultiplyPoint3x4(vertices[index]);
            const Color c = index < colours.size() ? colours[index] : Color::White();
            sum = Color(sum.r + c.r, sum.g + c.g, sum.b + c.b, 1.0f);
        }
        Vector3 normal = Vector3::Cross(t.at[1] - t.at[0], t.at[2] - t.at[0]).Normalized();
        // Faces are lit from whichever side the viewer sees.
        if (normal.z > 0.0f) normal = normal * -1.0f;
        const float lit = 0.42f + 0.58f * std::max(0.0f, Vector3::Dot(normal, light));
        t.colour = Color(std::min(1.0f, sum.r / 3.0f * lit), std::min(1.0f, sum.g / 3.0f * lit),
                         std::min(1.0f, sum.b / 3.0f * lit), 1.0f);
        out.push_back(t);
    }
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }


}  // namespace

Engine::TextureImage ModelPicture::Draw(const std::vector<ModelPicturePart>& parts, const Engine::Matrix4x4& view, int width,
                                        int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    std::vector<Triangle> triangles;
    for (const ModelPicturePart& part : parts)
        if (part.mesh) Collect(*part.mesh, view * part.placement, triangles);

    Engine::TextureImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (triangles.empty()) return image;

    // Fit the model into the picture, keeping its proportions; picture rows run from the top.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (const Triangle& t : triangles)
        for (const Vector3& p : t.at) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    const int canvasWidth = width * kSamples, canvasHeight = height * kSamples;
    const auto canvasW = static_cast<float>(canvasWidth), canvasH = static_cast<float>(canvasHeight);
    const float usableW = canvasW * (1.0f - 2.0f * kMargin), usableH = canvasH * (1.0f - 2.0f * kMargin);
    const float scale = std::min(usableW / std::max(maxX - minX, 1e-3f), usableH / std::max(maxY - minY, 1e-3f));
    const float offsetX = (canvasW - (maxX - minX) * scale) * 0.5f;
    const float offsetY = (canvasH - (maxY - minY) * scale) * 0.5f;
    for (Triangle& t : triangles)
        for (Vector3& p : t.at) p = Vector3(offsetX + (p.x - minX) * scale, offsetY + (maxY - p.y) * scale, p.z);

    // Each band fills only the triangles that reach into it, in their order.
    const int bands = (height + kBandRows - 1) / kBandRows;
    const int bandSamples = kBandRows * kSamples;
    std::vector<std::vector<int32_t>> inBand(static_cast<std::size_t>(bands));
    for (std::size_t k = 0; k < triangles.size(); ++k) {
        const auto& at = triangles[k].at;
        const float top = std::min({at[0].y, at[1].y, at[2].y}), bottom = std::max({at[0].y, at[1].y, at[2].y});
        if (!(bottom >= 0.0f) || !(top < canvasH)) continue;
        const int first = std::max(0, static_cast<int>(std::floor(top)) / bandSamples);
        const int last = std::min(bands - 1, static_cast<int>(std::ceil(bottom)) / bandSamples);
        for (int b = first; b <= last; ++b) inBand[static_cast<std::size_t>(b)].push_back(static_cast<int32_t>(k));
    }

    std::vector<float> alpha(static_cast<std::size_t>(width) * height, 0.0f);
    Band band;
    band.width = canvasWidth;
    for (int row = 0; row < height; row += kBandRows) {
        const int rows = std::min(kBandRows, height - row);
        band.top = row * kSamples;
        band.rows = rows * kSamples;
        const std::size_t samples = static_cast<std::size_t>(band.width) * band.rows;
        band.depth.assign(samples, 0.0f);
        band.shown.assign(samples, -1);
        for (int32_t k : inBand[static_cast<std::size_t>(row / kBandRows)]) Fill(band, triangles[static_cast<std::size_t>(k)], k);
        for (int y = row; y < row + rows; ++y)
            for (int x = 0; x < width; ++x) {
                float r = 0.0f, g = 0.0f, b = 0.0f, n = 0.0f;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const std::size_t i = static_cast<std::size_t>((y - row) * kSamples + sy) * band.width + x * kSamples + sx;
                        if (band.shown[i] < 0) continue;
                        const Color& colour = triangles[static_cast<std::size_t>(band.shown[i])].colour;
                        r += colour.r, g += colour.g, b += colour.b, n += 1.0f;
                    }
                const std::size_t p = static_cast<std::size_t>(y) * width + x;
                alpha[p] = n / (kSamples * kSamples);
                if (n > 0.0f) {
                    image.rgba[p * 4 + 0] = Byte(r / n);
                    image.rgba[p * 4 + 1] = Byte(g / n);
                    image.rgba[p * 4 + 2] = Byte(b / n);
                }
                image.rgba[p * 4 + 3] = Byte(alpha[p]);
            }
    }
    // A dark outline one pixel wide keeps the model readable on any background.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * width + x;
            if (alpha[p] >= 0.99f) continue;
            float around = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    around = std::max(around, alpha[static_cast<std::size_t>(ny) * width + nx]);
                }
            const float outline = around * 0.85f;
            const float a = alpha[p] + outline * (1.0f - alpha[p]);
            if (a <= alpha[p]) continue;
            // The outline is near black; the model's own colour keeps its share of the pixel.
            const float keep = alpha[p] / a;
            for (int k = 0; k < 3; ++k)
                image.rgba[p * 4 + k] = Byte(image.rgba[p * 4 + k] / 255.0f * keep + 0.08f * (1.0f - keep));
            image.rgba[p * 4 + 3] = Byte(a);
        }
    return image;
}

