#include "framework/meta_system/MetaSaveFile.h"

#include "engine/io/DataFolder.h"
#include "framework/meta_system/Gzip.h"

namespace VL::MetaSystem {

std::filesystem::path MetaSaveFile::Path() {
    return std::filesystem::path(Engine::DataFolder::PersistentDataPath().string() + FileName);
}

bool MetaSaveFile::Write(const std::filesystem::path& path, std::string_view document, std::string* error,
                         const SinkFilter& filter) {
    const Engine::ContentWriter writer = [document, &filter](const Engine::ByteSink& fileSink, std::string& failure) {
        const Engine::ByteSink sink = filter ? filter(fileSink) : fileSink;
        if (Gzip::Compress(document, sink, CompressionLevel)) return true;
        failure = "the compressed data could not be written";
        return false;
    };
    return Engine::WriteFileAtomically(path, writer, error);
}

MetaSaveFile::ReadResult MetaSaveFile::Read(const std::filesystem::path& path) {
    ReadResult result;
    Engine::ReadOutcome file = Engine::ReadFileBounded(path, MaxFileBytes);
    if (file.status == Engine::ReadStatus::NotFound) {
        result.status = Status::Missing;
        result.error = std::move(file.error);
        return result;
    }
    if (file.status != Engine::ReadStatus::Ok) {
        result.status = Status::Damaged;
        result.error = std::move(file.error);
        return result;
    }
    Gzip::Result unpacked = Gzip::Decompress(file.bytes);
    result.document = std::move(unpacked.data);
    if (unpacked.status == Gzip::Status::Ok) {
        result.status = Status::Ok;
        return result;
    }
    result.status = Status::Damaged;
    result.error = "The save file " + path.string() + " is damaged: " + unpacked.error;
    // A file that unpacks beyond the limit was not written by the game; nothing of it is used.
    if (unpacked.status == Gzip::Status::TooLarge) result.document.clear();
    return result;
}

}  // namespace VL::MetaSystem
