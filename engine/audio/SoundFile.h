#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

// An open sound file: its shape, and its samples as floats from -1 to 1 whatever the file's
// coding. One reader is used by one thread at a time.
class ISoundFile {
public:
    virtual ~ISoundFile() = default;

    virtual int Channels() const = 0;
    virtual int Frequency() const = 0;
    virtual int64_t Frames() const = 0;
    // Reads up to `count` frames from frame `first` on into out (count x Channels() floats,
    // interleaved); the frames read, fewer at the end of the file or when it fails.
    virtual int64_t Read(int64_t first, int64_t count, float* out) = 0;
};

// Where sound files are read. The desktop's sound-file library installs its reader (libsndfile)
// when it is linked into a program; tests may install a fake. Without a reader no sound file
// opens.
class SoundFiles {
public:
    using Opener = std::function<std::unique_ptr<ISoundFile>(const std::filesystem::path& file, std::string& error)>;

    // The open file, or null with the reason in error.
    static std::unique_ptr<ISoundFile> Open(const std::filesystem::path& file, std::string& error);
    // Installs the opener and returns the one it replaces, so that a fake can put it back.
    static Opener SetOpener(Opener opener);
};

}  // namespace Engine
