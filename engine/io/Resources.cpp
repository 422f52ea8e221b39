/*
 * Loads JSON and text assets from under Root() and reports each result as a ResourceStatus. A
 * caller's path has to pass CheckPath before it is joined to the root; ReadAsset then fetches the
 * bytes and, for JSON, ParseAsset turns them into a document. LoadJson and LoadText wrap the Try
 * versions and reduce every failure to nullopt. LoadAllJson walks a folder tree through the same
 * two helpers, so one unusable file costs only its own entry. Nothing is cached here between
 * calls.
 */
#include "engine/io/Resources.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Json.h"

namespace Engine {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Reads an asset file. Missing is quiet; every other failure is logged.
ResourceStatus ReadAsset(const std::filesystem::path& file, std::string_view shownName, std::string& out) {
    // out is assigned only in the Ok case, so a caller's string keeps its old content on every
    // other status.
    ReadOutcome read = ReadFileBounded(file, Resources::MaxAssetBytes);
    switch (read.status) {
        case ReadStatus::Ok: out = std::move(read.bytes); return ResourceStatus::Loaded;
        case ReadStatus::NotFound: return ResourceStatus::Missing;
        case ReadStatus::TooLarge:
        case ReadStatus::Failed: break;
    }
    Log::Error("Resources: cannot load " + Quoted(shownName) + ": " + read.error);
    return ResourceStatus::Damaged;
}

// The text has already been read when this runs, so a failure here is Damaged and never Missing.
ResourceStatus ParseAsset(const std::string& text, std::string_view shownName, nlohmann::json& out) {
    std::string error;
    if (ParseJson(text, out, &error)) return ResourceStatus::Loaded;
    Log::Error("Resources: damaged JSON in " + Quoted(shownName) + ": " + error);
    return ResourceStatus::Damaged;
}

// Both "txt" and ".txt" give ".txt". An empty extension stays empty, so TryLoadText then opens the
// path exactly as given, with no trailing dot.
std::string NormalizedExtension(std::string_view extension) {
    if (extension.empty() || extension.front() == '.') return std::string(extension);
    return "." + std::string(extension);
}

}  // namespace

std::filesystem::path Resources::Root() { return DataFolder::AssetsPath() / "Resources"; }

// Looks at the text alone and never touches the disk. The empty test must stay first, because
// front() needs at least one character.
std::string Resources::CheckPath(std::string_view path) {
    if (path.empty()) return "an empty asset path is not allowed";
    // A string_view can carry a NUL, but file APIs that take C strings stop at it, so the file
    // opened would not be the one named.
    if (path.find('\0') != std::string_view::npos) return "an asset path may not contain a NUL character";
    // Joining with operator/ drops the left side when the right side is absolute, which would lose
    // Root().
    if (path.front() == '/') return "an absolute asset path is not allowed";
    size_t start = 0;
    // Compares whole components, so "a..b" passes while "a/../b" is refused at start 2, end 4.
    // When no '/' is left, find gives npos, min cuts it to the size, and start then moves past the
    // end to stop the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return "a \"..\" component is not allowed in an asset path";
        start = end + 1;
    }
    return {};
}

ResourceStatus Resources::TryLoadJson(std::string_view path, nlohmann::json& out) {
    if (std::string reason = CheckPath(path); !reason.empty()) {
        Log::Error("Resources: refused asset path " + Quoted(path) + ": " + reason);
        return ResourceStatus::Refused;
    }
    // The suffix is appended, not swapped in, so a dot in the name survives: "Meta/v1.2" becomes
    // "Meta/v1.2.json".
    const std::string shown = std::string(path) + ".json";
    std::string text;
    const ResourceStatus read = ReadAsset(Root() / shown, shown, text);
    if (read != ResourceStatus::Loaded) return read;
    return ParseAsset(text, shown, out);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    nlohmann::json json;
    if (TryLoadJson(path, json) != ResourceStatus::Loaded) return std::nullopt;
    return json;
}

std::vector<JsonAsset> Resources::LoadAllJson(std::string_view folder) {
    std::vector<JsonAsset> assets;
    // CheckPath refuses an empty path, but here an empty folder stands for the whole root, so it
    // skips the check.
    if (!folder.empty()) {
        if (std::string reason = CheckPath(folder); !reason.empty()) {
            Log::Error("Resources: refused asset folder " + Quoted(folder) + ": " + reason);
            return assets;
        }
    }
    const std::filesystem::path root = Root();
    const std::filesystem::path start = folder.empty() ? root : root / std::string(folder);
    std::error_code ec;
    // The error_code overload returns false both for a missing folder and for a failed query,
    // without throwing.
    if (!std::filesystem::is_directory(start, ec)) return assets;

    std::filesystem::recursive_directory_iterator it(
        start, std::filesystem::directory_options::skip_permission_denied, ec);
    if (ec) {
        Log::Error("Resources: cannot list " + Quoted(folder) + ": " + ec.message());
        return assets;
    }
    for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            Log::Error("Resources: cannot list " + Quoted(folder) + ": " + ec.message());
            break;
        }
        std::error_code typeError;
        // typeError is separate from ec, so a file whose type can't be read is skipped without
        // disturbing the walk. The extension must match exactly: "Tank.JSON" is passed over, and
        // so is a folder named "x.json".
        if (!it->is_regular_file(typeError) || it->path().extension() != ".json") continue;
        // Relative to root and not to start, so the result still includes the requested folder and
        // can be handed to LoadJson.
        const std::string relative = it->path().lexically_relative(root).generic_string();
        std::string text;
        JsonAsset asset;
        if (ReadAsset(it->path(), relative, text) != ResourceStatus::Loaded) continue;
        if (ParseAsset(text, relative, asset.json) != ResourceStatus::Loaded) continue;
        // Cuts the five characters of ".json", which the extension test above guarantees:
        // "Meta/Cars/Tank.json" has 19 characters and keeps 14.
        asset.path = relative.substr(0, relative.size() - 5);
        asset.name = it->path().stem().string();
        assets.push_back(std::move(asset));
    }
    std::sort(assets.begin(), assets.end(), [](const JsonAsset& a, const JsonAsset& b) { return a.path < b.path; });
    return assets;
}

ResourceStatus Resources::TryLoadText(std::string_view path, std::string_view extension, std::string& out) {
    std::string reason = CheckPath(path);
    // The extension is appended after CheckPath has run, so a '/' in it could add path components
    // which that check never saw. Each test runs only while reason is empty, so the first reason
    // found is the one logged.
    if (reason.empty() && extension.find('/') != std::string_view::npos)
        reason = "an extension may not contain a '/'";
    if (reason.empty() && extension.find('\0') != std::string_view::npos)
        reason = "an extension may not contain a NUL character";
    if (!reason.empty()) {
        Log::Error("Resources: refused asset path " + Quoted(std::string(path) + std::string(extension)) + ": " +
                   reason);
        return ResourceStatus::Refused;
    }
    const std::string shown = std::string(path) + NormalizedExtension(extension);
    return ReadAsset(Root() / shown, shown, out);
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string_view extension) {
    std::string text;
    if (TryLoadText(path, extension, text) != ResourceStatus::Loaded) return std::nullopt;
    return text;
}

}  // namespace Engine
