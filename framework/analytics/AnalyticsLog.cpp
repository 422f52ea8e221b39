/*
 * Builds a sink that appends each line to a file in the persistent data folder, opening and
 * closing it on every call.
 */
#include "framework/analytics/AnalyticsLog.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

namespace VL::Analytics {

AnalyticsLineSink DataFolderLog(std::string fileName) {
    return [fileName = std::move(fileName)](const std::string& line) {
        const auto file = Engine::DataFolder::PersistentDataPath() / fileName;
        // Binary mode keeps '\n' as a single byte on Windows too.
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << line << '\n';
        if (!out) Engine::Log::Warning("Could not append to the analytics log " + file.string());
    };
}

}  // namespace VL::Analytics
