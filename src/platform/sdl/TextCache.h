#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <tuple>

// Rasterised texts of one renderer, kept by everything that changes their pixels, up to a budget of bytes:
// past it the texts drawn longest ago go first. A list of many rows draws its repeated texts (a button's
// word, a status) once, and a screen opened again finds the texts it drew before. Texts are white (tinted
// when drawn), so colour is not part of the key.
class TextCache {
  public:
    struct Key {
        std::string font;  // the faces' files (FontFiles), one string
        int pixelSize = 0;
        std::string text;
        int wrapWidth = 0;  // 0: not wrapped
        int align = 0;      // TextLayout::Align
        bool halfTurn = false;
        auto Tie() const { return std::tie(font, pixelSize, text, wrapWidth, align, halfTurn); }
        bool operator<(const Key& o) const { return Tie() < o.Tie(); }
    };
    struct Text {
        SDL_Texture* texture = nullptr;  // null for a text that draws nothing
        SDL_Point size{0, 0};
    };

    explicit TextCache(size_t budgetBytes) : budget_(budgetBytes) {}
    ~TextCache() { Clear(); }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text kept under key, now the most recently used; null when there is none.
    const Text* Find(const Key& key);
    // Keeps a text (taking its texture), then lets go of the least recently used ones while the budget
    // is exceeded; the one just kept stays even alone over the budget.
    const Text& Keep(Key key, Text text);
    void Clear();
    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        Text text;
        size_t bytes = 0;
        std::list<const Key*>::iterator use;
    };
    static size_t BytesOf(const Text& text);

    size_t budget_;
    size_t bytes_ = 0;
    std::map<Key, Entry> entries_;
    std::list<const Key*> uses_;  // most recently used first
};
