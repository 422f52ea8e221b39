/*
 * Reads sound files through libsndfile. A static initialiser registers Open with the engine; Open
 * checks the header before it fills in the reader, and Read then serves a stretch from one shared
 * file position, so calls on one reader must not overlap.
 */
#include "platform/desktop/SndfileSoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace Desktop {
namespace {
[[maybe_unused]] const bool kInstalled = (Engine::SoundFiles::SetOpener(&SndfileSoundFile::Open), true);
}  // namespace

std::unique_ptr<Engine::ISoundFile> SndfileSoundFile::Open(const std::filesystem::path& file, std::string& error) {
    SF_INFO info{};
    SNDFILE* opened = sf_open(file.c_str(), SFM_READ, &info);
    if (!opened) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<SndfileSoundFile> reader(new SndfileSoundFile());
    reader->m_file = opened;
    // The reader already owns the handle, so leaving here closes it through the destructor.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        error = "the file holds no sound";
        return nullptr;
    }
    reader->m_channels = info.channels;
    reader->m_frequency = info.samplerate;
    reader->m_frames = info.frames;
    return reader;
}

SndfileSoundFile::~SndfileSoundFile() {
    if (m_file) sf_close(m_file);
}

int64_t SndfileSoundFile::Read(int64_t first, int64_t count, float* out) {
    if (first < 0 || first >= m_frames || count <= 0) return 0;
    count = std::min(count, m_frames - first);
    // Reads that follow on skip the seek. After a failure m_nextFrame is -1, which no valid first
    // equals, so the next Read seeks afresh.
    if (first != m_nextFrame && sf_seek(m_file, first, SEEK_SET) != first) return m_nextFrame = -1, 0;
    const sf_count_t got = std::max<sf_count_t>(sf_readf_float(m_file, out, count), 0);
    m_nextFrame = got > 0 ? first + got : -1;
    for (float* p = out; p != out + got * m_channels; ++p) *p = std::isfinite(*p) ? std::clamp(*p, -1.0f, 1.0f) : 0.0f;
    return got;
}

}  // namespace Desktop
