/*
 * Finds a sprite's file by name, keeps its undecoded bytes, and decodes them again for each
 * surface asked for. Every public query goes through Load, which reads and test-decodes a picture
 * on first use and afterwards answers from entries_. Failures are cached too, so a file added
 * later is not noticed by the same library object.
 */
#include "platform/sdl/SpriteLibrary.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace {
bool ReadFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so an empty .svg falls through to the .png.
    return !out.empty();
}

// Takes ownership of s: it is either returned as it is or freed after conversion. Null passes
// through, so a failed decode can be handed straight in.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

// Expects an ARGB8888 surface, since it reads whole 32-bit pixels with alpha in the top byte. A
// pixel of 0xFF102030 comes back as red 0x10, green 0x20, blue 0x30.
std::optional<SDL_Color> SingleOpaqueColor(SDL_Surface* s) {
    if (!s || s->w <= 0 || s->h <= 0) return std::nullopt;
    SDL_LockSurface(s);
    const Uint32 first = *static_cast<const Uint32*>(s->pixels);
    bool same = (first >> 24) == 0xFF;
    for (int y = 0; y < s->h && same; ++y) {
        // Rows are stepped by pitch in bytes, because a row may be padded beyond its w pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        same = std::all_of(row, row + s->w, [first](Uint32 p) { return p == first; });
    }
    SDL_UnlockSurface(s);
    if (!same) return std::nullopt;
    return SDL_Color{static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8),
                     static_cast<Uint8>(first), 0xFF};
}

// Sprite names come from the game and the server's catalogues; only plain file names are looked up.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}
}  // namespace

SpriteLibrary::SpriteLibrary(std::string directory) : directory_(std::move(directory)) {}

SpriteLibrary::Entry& SpriteLibrary::Load(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    // The entry is stored before any check, so each early return below leaves a "not found" answer
    // behind. References to it stay valid as the map grows, since std::map does not move its
    // elements.
    Entry& e = entries_[name];
    if (!IsPlainName(name)) {
        // An empty name means "no picture" (a skin that is not set): nothing to draw, nothing to report.
        if (!name.empty()) Log::Warning("sprites: refused the sprite name \"" + name + "\"");
        return e;
    }
    if (ReadFile(directory_ + "/" + name + ".svg", e.bytes)) {
        e.vector = true;
    } else if (!ReadFile(directory_ + "/" + name + ".png", e.bytes)) {
        Log::Warning("sprites: no picture for \"" + name + "\" in " + directory_);
        return e;
    }
    // The stream reads e.bytes in place without copying, so the bytes must stay untouched until it
    // is closed. The loaders leave it open, hence the explicit close.
    SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
    SDL_Surface* s = ToArgb(e.vector ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    if (!s) {
        Log::Warning("sprites: cannot read the picture of \"" + name + "\": " + IMG_GetError());
        e.bytes.clear();
        return e;
    }
    // This first decode is only for measuring; Rasterize decodes the kept bytes again at the size
    // needed.
    e.natural = {s->w, s->h};
    e.solid = SingleOpaqueColor(s);
    e.found = true;
    SDL_FreeSurface(s);
    return e;
}

bool SpriteLibrary::Has(const std::string& name) {
    return Load(name).found;
}

bool SpriteLibrary::IsVector(const std::string& name) {
    return Load(name).vector;
}

std::optional<SDL_Color> SpriteLibrary::SolidColor(const std::string& name) {
    return Load(name).solid;
}

SDL_Point SpriteLibrary::NaturalSize(const std::string& name) {
    return Load(name).natural;
}

SDL_Surface* SpriteLibrary::Rasterize(const std::string& name, int width, int height) {
    Entry& e = Load(name);
    if (!e.found) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
    SDL_Surface* s = nullptr;
    if (e.vector && width > 0 && height > 0) {
        // The larger ratio makes the picture cover the box: 100 x 50 asked for at 200 x 200 gives
        // scale 4 and a 400 x 200 surface.
        double scale =
            std::max(static_cast<double>(width) / e.natural.x, static_cast<double>(height) / e.natural.y);
        // Taking off 0.01 before rounding up stops a tiny floating-point excess, such as
        // 200.0000001, from adding a pixel.
        int w = std::max(1, static_cast<int>(std::ceil(e.natural.x * scale - 0.01)));
        int h = std::max(1, static_cast<int>(std::ceil(e.natural.y * scale - 0.01)));
        s = IMG_LoadSizedSVG_RW(rw, w, h);
    } else {
        // PNGs, and SVGs asked for without a positive size, come out at their natural size.
        s = IMG_Load_RW(rw, 0);
    }
    SDL_RWclose(rw);
    return ToArgb(s);
}
