#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The art of assets/sprites, one file per sprite name (name.svg, or name.png). Files are read once; SVG
// pictures are rasterised at the size they are drawn. A name without a file draws nothing and is logged
// once.
class SpriteLibrary {
  public:
    explicit SpriteLibrary(std::string directory);

    bool Has(const std::string& name);
    // The picture's own size in pixels (0 x 0 when missing).
    SDL_Point NaturalSize(const std::string& name);
    // A new ARGB8888 surface of at least width x height for SVG (its own aspect kept, covering the box),
    // or the picture at its own size for PNG. Null when missing. Caller frees.
    SDL_Surface* Rasterize(const std::string& name, int width, int height);
    // Whether a picture scales without loss (vector art).
    bool IsVector(const std::string& name);
    // The colour of a picture that is one opaque colour all over (a plain backdrop): drawn as a filled
    // rectangle, it needs no picture of its drawn size, which for a full-screen backdrop takes longer to
    // rasterise than the rest of a panel's first frame and holds megabytes while it is shown.
    std::optional<SDL_Color> SolidColor(const std::string& name);

  private:
    struct Entry {
        bool found = false;
        bool vector = false;
        std::vector<char> bytes;
        SDL_Point natural{0, 0};
        std::optional<SDL_Color> solid;
    };
    Entry& Load(const std::string& name);

    std::string directory_;
    std::map<std::string, Entry> entries_;
};
