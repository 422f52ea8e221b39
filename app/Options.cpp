/*
 * Turns the command line into an Options record and holds the help text. Flags are read from left
 * to right straight into the caller's record, so a repeated flag overwrites its earlier value, and
 * the first bad flag or value ends the parse with the fields set so far left as they are. Rules
 * that join two flags are checked after the loop, which makes them independent of the order of the
 * flags.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace App {

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An empty value is refused rather than taken for "not given": `--data-dir ""` must not
        // quietly play into the default folder. Nor is the next flag taken for a missing value:
        // `--data-dir --headless` must not make a folder named "--headless".
        auto value = [&](const char* flag) -> const char* {
            // Nothing follows the flag, so argv[i + 1] must not be read as a value.
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            const char* next = argv[i + 1];
            if (next[0] == '\0') {
                error = std::string(flag) + " needs a value, not an empty one";
                return nullptr;
            }
            // Only a double dash is refused here. A single one passes, so `--frames -5` reaches
            // the number check below and is turned down there as negative.
            if (std::strncmp(next, "--", 2) == 0) {
                error = std::string(flag) + " needs a value, not '" + next + "' (a value cannot begin with --)";
                return nullptr;
            }
            // Moves i onto the value, and the loop's own ++i then steps past it; without this the
            // value would be parsed as a flag of its own.
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after the help flag, so a bad flag later on the line still fails the
            // parse.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--real-time") {
            options.realTime = true;
        } else if (arg == "--dev") {
            options.dev = true;
        } else if (arg == "--whole-frames") {
            options.wholeFrames = true;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            long n = 0;
            auto [end, ec] = std::from_chars(v, v + std::strlen(v), n);
            // from_chars stops at the first character it cannot use: "12x" gives n = 12 with end
            // on the 'x', which the second test refuses. Text without a leading number and numbers
            // too large for a long are reported through ec. Zero is accepted.
            if (ec != std::errc() || *end != '\0' || n < 0) {
                error = "--frames takes a whole number of frames, not '" + std::string(v) + "'";
                return false;
            }
            options.frames = n;
        } else if (arg == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            options.scene = v;
        } else if (arg == "--screen") {
            const char* v = value("--screen");
            if (!v) return false;
            options.screen = v;
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            options.screenshot = v;
        } else if (arg == "--size") {
            const char* v = value("--size");
            if (!v) return false;
            const char* last = v + std::strlen(v);
            int width = 0, height = 0;
            auto [x, ec] = std::from_chars(v, last, width);
            // For "1920x1080" the first number stops on the 'x', and the second is read from the
            // character after it and must reach the end of the text. x is compared with last
            // before it is read, so a lone "1920" fails here.
            bool ok = ec == std::errc() && x != last && *x == 'x';
            if (ok) {
                auto [end, ec2] = std::from_chars(x + 1, last, height);
                ok = ec2 == std::errc() && end == last;
            }
            // The limits are tested only on a size that parsed fully, and both ends are allowed.
            // Nothing is stored until both numbers pass, so a refused size leaves the width and
            // height untouched.
            if (!ok || width < 320 || height < 240 || width > 7680 || height > 4320) {
                error = "--size takes the window's width and height in pixels, as 1920x1080 (320x240 to 7680x4320), not '" +
                        std::string(v) + "'";
                return false;
            }
            options.width = width;
            options.height = height;
        } else if (arg == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return false;
            options.dataDir = v;
        } else if (arg == "--assets") {
            const char* v = value("--assets");
            if (!v) return false;
            options.assetsDir = v;
        } else {
            error = "unknown flag '" + arg + "'";
            return false;
        }
    }
    // The default of -1 frames fails this test as well as an explicit 0, because both leave no
    // last frame to write.
    if (!options.screenshot.empty() && options.frames < 1) {
        error = "--screenshot needs --frames N to say which frame to photograph";
        return false;
    }
    if (!options.screenshot.empty() && options.headless) {
        error = "--screenshot needs the window; it cannot be used with --headless";
        return false;
    }
    return true;
}

// The frame rate and window size named in this text are typed by hand; they have to be kept in
// step with kTargetFrameRate and the defaults in Options.
std::string UsageText() {
    return "usage: armored-lanes [flags]\n"
           "  --headless        run without a window\n"
           "  --frames N        quit after N frames\n"
           "  --real-time       pace a headless run at 60 frames per second\n"
           "  --scene NAME      start in the named scene\n"
           "  --screen NAME     open a screen or window once the meta scene shows (--screen list names them)\n"
           "  --screenshot FILE write frame N (of --frames N) to a PNG file and quit\n"
           "  --size WxH        open the window at that size in pixels (default 1280x720)\n"
           "  --whole-frames    draw every frame whole and swap it (on a software renderer the window\n"
           "                    otherwise keeps its frame and draws again only where the world moved)\n"
           "  --dev             a development run: the battle's debug panel and the header bar's\n"
           "                    cheats button (the cheat screen) show\n"
           "  --data-dir DIR    keep the save file and preferences in DIR\n"
           "  --assets DIR      read the game data from DIR (default: the installed assets)\n"
           "  --help            show this text\n";
}

}  // namespace App
