#pragma once
#include <functional>
#include <string>

namespace VL::Analytics {

// Where a stand-in of an outside analytics service writes the calls it would make, one line
// each. In runs a file in the data folder; tests record the lines instead.
using AnalyticsLineSink = std::function<void(const std::string& line)>;

// Appends each line to `fileName` in the persistent data folder (the folder in force when the
// line is written). A failed write is logged as a warning and the line is lost; the game goes on.
AnalyticsLineSink DataFolderLog(std::string fileName);

}  // namespace VL::Analytics
