#pragma once
#include <string>

namespace App {

// The command line of armored-lanes.
struct Options {
    bool help = false;
    bool headless = false;
    // Frames to run before quitting; negative runs until the game asks to quit.
    long frames = -1;
    // Headless runs as fast as they can unless --real-time paces them at the frame rate.
    bool realTime = false;
    // A development run: the battle's debug panel and the meta header bar's cheats button show.
    bool dev = false;
    // Start in this scene of the build list instead of the first.
    std::string scene;
    // Opens this screen or window of the picture list (ScreenPictures) once the meta scene shows.
    std::string screen;
    // Writes the last frame (--frames N) of a windowed run to this PNG file.
    std::string screenshot;
    std::string dataDir;
    std::string assetsDir;
    // Every frame drawn whole and swapped, even where the window could keep its frame and draw
    // only what changed (a software rasteriser's default, SdlWindow::KeepsFrame).
    bool wholeFrames = false;
    // The window's size in pixels (the screenshots of the larger screens).
    int width = 1280;
    int height = 720;
};

// Fills options from the arguments; false with a message for an unknown flag or a bad value.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string UsageText();
// Points the engine's data and asset folders at the ones the options name.
void ApplyPaths(const Options& options);
// Makes sure the player's data can be kept: the data folder exists and takes new files. Then
// removes the temporary files a killed run left beside the save and the preferences. False
// with one sentence naming the folder and the reason when the folder cannot be used.
bool PrepareDataFolder(std::string& error);

}  // namespace App
