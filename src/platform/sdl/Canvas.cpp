/*
 * Draws sprites, text and filled rectangles through an SDL renderer and keeps the textures between
 * frames. Begin advances the frame counter and sets the screen map and the clip that the later
 * calls rely on; End lifts the clip and, after a whole frame, drops what has long gone unused.
 * DrawSprite gets a texture from Sprite and hands it to Draw, or goes to Fill for a picture of one
 * colour, and both add the area they touch to drawn_. BeginStill and EndStill bracket drawing into
 * an offscreen texture, which DrawStill copies to the screen.
 */
#include "platform/sdl/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Anchor.h"

namespace {
// Textures unused for this many frames are released.
constexpr long kKeepFrames = 120;
// Marks sliced pictures in the cache key, beside the mirror flags.
constexpr int kSlicedKey = 8;

// Clamped first, since the cast could not hold values outside the range; 0.5 becomes 127.5 and
// rounds to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Other pixel formats count as not opaque without a look at their pixels, so they keep being
// blended.
bool IsOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        // The pitch is in bytes and can exceed four times the width, so rows are found through a
        // byte pointer.
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

// Mirrors an ARGB8888 surface in place.
void Mirror(SDL_Surface* s, SDL_RendererFlip flip) {
    if (flip == SDL_FLIP_NONE) return;
    SDL_LockSurface(s);
    auto row = [s](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    };
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
    // Half the rows are enough, as each is swapped with its counterpart: with a height of 5, rows
    // 0 and 4, then 1 and 3, while row 2 stays.
    if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
    SDL_UnlockSurface(s);
}

// An entry last used in frame 10 survives a sweep in frame 130 and goes in frame 131. Its texture
// may be null when the upload failed.
template <class Map>
void Sweep(Map& cache, long frame) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

// Takes over the renderer and the surface: the destructor frees them, so the caller must not.
Canvas::Canvas(SDL_Renderer* renderer, SDL_Surface* surface, SpriteLibrary& sprites, TextLayout& text)
    : renderer_(renderer),
      surface_(surface),
      sprites_(sprites),
      text_(text),
      faces_(text.files().arabic + '\n' + text.files().latin) {}

// Textures belong to their renderer and go before it; the surface goes last, since a software
// renderer draws into one.
Canvas::~Canvas() {
    still_.Drop();
    for (auto& [k, c] : pictures_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    texts_.Clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Canvas::Begin(Color background, const SDL_Rect* only) {
    ++frame_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    map_ = ScreenMap::For(w, h);
    // Objects anchored to the screen's edges use the whole output; the rest keep the reference screen.
    Anchor::SetScreenArea(map_.VisibleWorld());
    // Copied, so the caller's rectangle need not outlive the call. No rectangle means a whole
    // frame.
    only_ = only ? std::optional(*only) : std::nullopt;
    background_ = background;
    SDL_RenderSetClipRect(renderer_, only);
}

void Canvas::Clear() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_Rect world = map_.WorldRect();
    // Bars only where the reference screen leaves room for them.
    if (world.x > 0 || world.y > 0 || world.w < map_.width || world.h < map_.height) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_Rect all{0, 0, map_.width, map_.height};
        SDL_RenderFillRect(renderer_, only_ ? &*only_ : &all);
    }
    SDL_SetRenderDrawColor(renderer_, Byte(background_.r), Byte(background_.g), Byte(background_.b), 255);
    // In a partial redraw the clip set by Begin confines this fill.
    SDL_RenderFillRect(renderer_, &world);
}

// On false, drawing still goes to the screen and EndStill must not follow, because only_ was not
// set aside for it to restore.
bool Canvas::BeginStill() {
    SDL_Texture* target = still_.Target(renderer_);
    if (!target || SDL_SetRenderTarget(renderer_, target) != 0) {
        still_.Drop();
        return false;
    }
    // The still is drawn whole even in a partial frame, so that DrawStill can later copy any
    // rectangle of it.
    heldOnly_ = only_;
    only_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    Clear();
    return true;
}

void Canvas::EndStill() {
    SDL_SetRenderTarget(renderer_, nullptr);
    only_ = heldOnly_;
    heldOnly_.reset();
    // Set after the switch back, because a clip applies to the current render target.
    SDL_RenderSetClipRect(renderer_, only());
}

void Canvas::DrawStill() {
    // Source and destination are the same rectangle, so a partial copy puts pixels back where they
    // were drawn.
    SDL_RenderCopy(renderer_, still_.texture(), only(), only());
}

void Canvas::End() {
    // A frame that redraws only a rectangle leaves the rest's pictures unasked for, not unused.
    const bool whole = !only_;
    only_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!whole) return;
    // Pictures drawn in this frame already carry its number, so the sweep spares them even after a
    // long run of partial frames.
    Sweep(pictures_, frame_);
    for (auto it = fits_.begin(); it != fits_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? fits_.erase(it) : std::next(it);
    // Sprite only asks whether a key was wanted in this frame or the one before, so older requests
    // are of no use.
    for (auto it = requested_.begin(); it != requested_.end();)
        it = frame_ - it->second > 2 ? requested_.erase(it) : std::next(it);
}

// Consumes the surface, even when no texture can be made. The opacity is read first, while the
// pixels still exist.
SDL_Texture* Canvas::Upload(SDL_Surface* s, bool& opaque) {
    opaque = IsOpaque(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    return t;
}

// Returns a cached texture or makes one; the cache keeps ownership. While a size keeps changing,
// as in a zoom, the nearest cached size is returned for the caller to stretch, which avoids
// rasterising in every frame.
SDL_Texture* Canvas::Sprite(const std::string& name, int w, int h, SDL_RendererFlip flip, bool sliced) {
    if (name.empty() || w <= 0 || h <= 0 || !sprites_.Has(name)) return nullptr;
    bool vector = sprites_.IsVector(name);
    sliced = sliced && vector;
    int f = static_cast<int>(flip) | (sliced ? kSlicedKey : 0);
    // Vector pictures are kept once per size, others once for all sizes under 0 x 0.
    PictureKey key = vector ? PictureKey{name, w, h, f} : PictureKey{name, 0, 0, f};
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    long& asked = requested_[key];
    // A size is settled when it was also asked for in the previous frame or earlier in this one:
    // wanted in frames 41 and 42, it is made in 42.
    bool stable = asked >= frame_ - 1;
    asked = frame_;
    Cached* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    // Keys sort by name first, so all entries of this picture lie together from here on.
    for (auto it = pictures_.lower_bound(PictureKey{name, 0, 0, 0});
         it != pictures_.end() && std::get<0>(it->first) == name; ++it) {
        if (std::get<3>(it->first) != f) continue;
        // The logarithm of the area ratio makes half and double equally far: for 100 x 100, both
        // 50 x 100 and 200 x 100 score about 0.69.
        double d = std::abs(std::log(static_cast<double>(it->second.size.x) * it->second.size.y / (w * h)));
        if (d < best) {
            best = d;
            nearest = &it->second;
        }
    }
    if (nearest && !stable) {
        nearest->lastUsed = frame_;
        return nearest->texture;
    }
    SDL_Surface* s = sliced ? Slice(name, w, h) : sprites_.Rasterize(name, w, h);
    if (!s) return nullptr;
    // The mirroring is baked into the pixels, so the flip is part of the key and must not be
    // applied again when drawing.
    Mirror(s, flip);
    Cached c;
    c.size = {s->w, s->h};
    c.texture = Upload(s, c.opaque);
    c.lastUsed = frame_;
    // Opaque pictures (backdrops, tiles) are copied without blending, which is several times faster.
    if (c.texture) SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return (pictures_[key] = c).texture;
}

SDL_Texture* Canvas::Text(const std::string& text, int pixelSize, int maxWidth, TextLayout::Align align,
                          SDL_Point& size, bool halfTurn) {
    size = {0, 0};
    if (text.empty() || pixelSize <= 0) return nullptr;
    TextCache::Key key{faces_, pixelSize, text, maxWidth, static_cast<int>(align), halfTurn};
    const TextCache::Text* kept = texts_.Find(key);
    if (!kept) {
        TextCache::Text made;
        if (SDL_Surface* s = text_.RenderBlock(text, pixelSize, maxWidth, align)) {
            if (halfTurn) Mirror(s, static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
            made.size = {s->w, s->h};
            bool opaque = false;
            made.texture = Upload(s, opaque);
            if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        }
        // A text that could not be rendered is kept too, with no texture and size 0 x 0, so the
        // next draw finds it and does not try again.
        kept = &texts_.Keep(std::move(key), made);
    }
    size = kept->size;
    return kept->texture;
}

// The result points into fits_, whose unused entries End erases, so do not hold it beyond the
// frame.
const FittedText& Canvas::Fit(const std::string& text, float pixelSize, float minPixelSize, Vector2 box,
                              bool elide) {
    auto key = std::make_tuple(text, pixelSize, minPixelSize, box.x, box.y, elide);
    auto it = fits_.find(key);
    if (it == fits_.end())
        it = fits_.emplace(key, Fitted{FitText(text_, text, pixelSize, minPixelSize, box, elide)}).first;
    it->second.lastUsed = frame_;
    return it->second.fit;
}

void Canvas::Draw(SDL_Texture* texture, SDL_FPoint center, float w, float h, float angle,
                  SDL_RendererFlip flip, Color tint) {
    if (!texture || tint.a <= 0) return;
    // The tint stays on the shared cached texture, so every draw has to set its own.
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    // Without blending the alpha would be ignored and a fading opaque picture would show at full
    // strength. The mode is put back after the copy to keep later opaque draws fast.
    if (mode == SDL_BLENDMODE_NONE && tint.a < 1) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Reached(center, w, h, angle);
    SDL_FRect dst{center.x - w / 2, center.y - h / 2, w, h};
    if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
    if (mode == SDL_BLENDMODE_NONE && tint.a < 1) SDL_SetTextureBlendMode(texture, mode);
}

// A 100 x 100 picture laid out over 300 x 100 has scale 1 and edges of 25: columns 0, 25, 75, 100
// land on 0, 25, 275, 300, so the corners keep their shape and only the middle is widened. The
// natural size must be positive, which DrawSprite checks. The caller owns the result.
SDL_Surface* Canvas::Slice(const std::string& name, int w, int h) {
    SDL_Point natural = sprites_.NaturalSize(name);
    // Rasterised at its own shape, as large as fits the shorter side, then cut into edge, middle, edge
    // columns and rows (the edges a quarter of the shorter side) and laid out over w x h.
    double scale = std::min(static_cast<double>(w) / natural.x, static_cast<double>(h) / natural.y);
    SDL_Surface* picture =
        sprites_.Rasterize(name, std::max(1, static_cast<int>(std::lround(natural.x * scale))),
                           std::max(1, static_cast<int>(std::lround(natural.y * scale))));
    if (!picture) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    SDL_FillRect(out, nullptr, 0);
    // Copies colour and alpha as they are, where blending would mix them with the clear output.
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    int pw = picture->w, ph = picture->h;
    int edge = std::max(1, std::min(pw, ph) / 4);
    // At most half of each side, so that the two outer columns or rows cannot overlap in a tiny
    // output.
    int outEdge = std::min({edge, w / 2, h / 2});
    const int sx[4] = {0, edge, pw - edge, pw}, sy[4] = {0, edge, ph - edge, ph};
    const int dx[4] = {0, outEdge, w - outEdge, w}, dy[4] = {0, outEdge, h - outEdge, h};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_BlitScaled(picture, &src, out, &dst);
        }
    SDL_FreeSurface(picture);
    return out;
}

void Canvas::DrawSprite(const std::string& name, SDL_FPoint center, float w, float h, float angle,
                        SDL_RendererFlip flip, Color tint, bool sliced) {
    SDL_Point natural = sprites_.NaturalSize(name);
    // Nothing is rasterised for what does not show.
    if (natural.x <= 0 || natural.y <= 0 || w <= 0 || h <= 0 || tint.a <= 0) return;
    if (const std::optional<SDL_Color> solid = sprites_.SolidColor(name)) {
        auto channel = [](Uint8 c, float t) { return c / 255.0f * t; };
        Fill(center, w, h, angle,
             {channel(solid->r, tint.r), channel(solid->g, tint.g), channel(solid->b, tint.b), tint.a});
        return;
    }
    // Pictures drawn near their own shape are stretched whole.
    constexpr float kSliceAbove = 1.15f;
    // How much wider the target is than the picture's own shape. A 200 x 100 picture drawn at 300
    // x 100 gives 1.5 and may be sliced; at 220 x 100 it gives 1.1 and is stretched whole.
    float stretch = (w / h) / (static_cast<float>(natural.x) / natural.y);
    sliced = sliced && angle == 0 && (stretch >= kSliceAbove || stretch <= 1 / kSliceAbove);
    // The cap bounds the texture only; Draw still gets the full size and scales it up. A side
    // under half a pixel rounds to 0, for which Sprite returns nothing.
    auto raster = [](float px) { return static_cast<int>(std::lround(std::min(px, 4096.0f))); };
    Draw(Sprite(name, raster(w), raster(h), flip, sliced), center, w, h, angle, SDL_FLIP_NONE, tint);
}

void Canvas::Fill(SDL_FPoint center, float w, float h, float angle, Color color) {
    if (color.a <= 0 || w <= 0 || h <= 0) return;
    Reached(center, w, h, angle);
    SDL_Color c{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    if (angle == 0) {
        SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_FRect r{center.x - w / 2, center.y - h / 2, w, h};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    // Turns the corners about the centre by hand. With y pointing down a positive angle is
    // clockwise, as in SDL_RenderCopyExF: at 90 degrees the top left corner moves to the top
    // right.
    float rad = angle * static_cast<float>(M_PI) / 180;
    float cs = std::cos(rad), sn = std::sin(rad);
    SDL_Vertex v[4];
    const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i) {
        float x = corners[i][0], y = corners[i][1];
        v[i].position = {center.x + x * cs - y * sn, center.y + x * sn + y * cs};
        v[i].color = c;
        v[i].tex_coord = {0, 0};
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

// Grows drawn_ by the upright box around the turned rectangle. For 100 x 20 at 90 degrees the half
// sizes are 10 and 50, plus the extra pixel. The box is not cut to the clip or the screen.
void Canvas::Reached(SDL_FPoint center, float w, float h, float angle) {
    const float rad = angle * static_cast<float>(M_PI) / 180;
    const float c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    // A pixel more on every side for the renderer's rounding of fractional edges.
    const float halfW = (w * c + h * s) / 2 + 1, halfH = (w * s + h * c) / 2 + 1;
    // Rounded outwards on both sides, so that partly covered pixels are counted.
    const int left = static_cast<int>(std::floor(center.x - halfW)),
              top = static_cast<int>(std::floor(center.y - halfH));
    SDL_Rect box{left, top, static_cast<int>(std::ceil(center.x + halfW)) - left,
                 static_cast<int>(std::ceil(center.y + halfH)) - top};
    // An empty drawn_ is replaced, not joined, so that its position does not stretch the union.
    if (drawn_.w <= 0 || drawn_.h <= 0)
        drawn_ = box;
    else
        SDL_UnionRect(&drawn_, &box, &drawn_);
}

// Narrows drawing within the frame's own rectangle and never beyond it: in a partial redraw, a
// null clip returns to only_ and not to the whole output. With only_ spanning x 0 to 100, a clip
// from 80 to 130 leaves 80 to 100.
void Canvas::SetClip(const SDL_Rect* clip) {
    if (!only_ || !clip) {
        SDL_RenderSetClipRect(renderer_, clip ? clip : only());
        return;
    }
    SDL_Rect both{0, 0, 0, 0};
    SDL_IntersectRect(clip, &*only_, &both);
    // An empty clip rectangle would mean "no clip" to SDL.
    if (both.w <= 0 || both.h <= 0) both = {-1, -1, 1, 1};
    SDL_RenderSetClipRect(renderer_, &both);
}
