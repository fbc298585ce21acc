/*
 * Walks the arguments once from left to right, filling a record that is handed back only if every
 * argument was accepted. The first bad one stops the walk, so the caller never gets a half-filled
 * result. Flags just set a field, options with a value take the next argument, and a repeated
 * option keeps its last value.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, std::string& error) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i onto the value, so the loop's own increment then steps past it. The text is not
        // inspected: in "--data-dir --verbose" the second word becomes the directory.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--settings") {
            if (!value(c.settingsFile)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (a == "--device-id") {
            if (!value(c.deviceId)) return std::nullopt;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--automation") {
            c.automation = true;
        } else if (a == "--offline-match") {
            c.offlineMatch = true;
        } else if (a == "--watch-ui") {
            c.watchUi = true;
        } else if (a == "--verbose") {
            c.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Only recorded here; parsing goes on, so an unknown option after --help still fails.
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--server") {
            std::string url;
            if (!value(url)) return std::nullopt;
            c.server = ServerAddress::Parse(url, error);
            if (!c.server) return std::nullopt;
        } else if (a == "--ca-file") {
            if (!value(c.caFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(c.screenshotFile)) return std::nullopt;
        } else if (a == "--frames") {
            std::string n;
            if (!value(n)) return std::nullopt;
            auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), c.screenshotFrames);
            // from_chars stops at the first character it cannot use, so the end pointer matters:
            // "12x" reads 12, leaves p at the x and is refused. "0" fails the lower bound, and a
            // number too large for int sets ec.
            if (ec != std::errc() || p != n.data() + n.size() || c.screenshotFrames < 1) {
                error = "--frames needs a positive whole number";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    return c;
}

const char* CommandLine::Usage() {
    return "usage: pathwalls [options]\n"
           "  --server URL          play on the game server at URL (http or https, e.g. "
           "http://192.168.1.20:8080)\n"
           "  --ca-file FILE        also trust the certificate authorities in FILE (PEM) for https\n"
           "  --settings FILE       use FILE in place of the shipped default settings\n"
           "  --data-dir DIR        keep preferences and the device id in DIR\n"
           "  --device-id ID        use ID as this device's identifier\n"
           "  --offline-match       skip the menus and open an offline match\n"
           "  --headless            no window, no sound\n"
           "  --watch-ui            reload screen files when they change\n"
           "  --automation          read JSON commands from standard input, one per line\n"
           "  --screenshot FILE --frames N   render N frames offscreen and write FILE (PNG)\n"
           "  --verbose             write debug log lines\n"
           "  --version             print the version\n"
           "  --help                print this help\n";
}

const char* CommandLine::Version() {
    // PW_VERSION has to expand to a string literal, since it is joined to its neighbours at
    // compile time.
    return "pathwalls " PW_VERSION "\n";
}
