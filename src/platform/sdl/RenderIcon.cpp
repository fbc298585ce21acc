// render_icon SVG OUT SIZE...: writes OUT/<SIZE>x<SIZE>/apps/pathwalls.png for each size, drawn by
// SDL_image from the SVG, for the icon theme folders of an installation.
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

// Sizes are handled one by one and the first failure ends the run with 1, so icons already written
// for earlier sizes stay on disk; too few arguments give 2.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon SVG OUT SIZE...\n");
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        // Opened anew for each size, since loading reads the stream through; the loader leaves it
        // open, so it is closed here whether or not loading worked.
        SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
        SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!icon) {
            std::fprintf(stderr, "render_icon: cannot read %s: %s\n", argv[1], IMG_GetError());
            return 1;
        }
        const auto dir =
            std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // Saving a PNG does not create missing folders; ones that already exist are no error.
        std::filesystem::create_directories(dir);
        const std::string out = (dir / "pathwalls.png").string();
        // The result is kept so that the surface is freed on both paths before a failure returns.
        const bool written = IMG_SavePNG(icon, out.c_str()) == 0;
        SDL_FreeSurface(icon);
        if (!written) {
            std::fprintf(stderr, "render_icon: cannot write %s: %s\n", out.c_str(), IMG_GetError());
            return 1;
        }
    }
    return 0;
}
