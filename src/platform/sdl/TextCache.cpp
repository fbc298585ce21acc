/*
 * Keeps rendered text textures in a map and their order of use in a list. The list points at the
 * map's own keys and each entry holds its place in the list, so the two must change together. The
 * cache owns the textures and destroys them on replacement, eviction or Clear.
 */
#include "platform/sdl/TextCache.h"

size_t TextCache::BytesOf(const Text& text) {
    // Four bytes a pixel (ARGB8888), and the key and bookkeeping of an entry.
    constexpr size_t kEntryBytes = 128;
    return static_cast<size_t>(text.size.x) * static_cast<size_t>(text.size.y) * 4 + kEntryBytes;
}

const TextCache::Text* TextCache::Find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Splicing moves the node without invalidating the stored iterator.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return &it->second.text;
}

const TextCache::Text& TextCache::Keep(Key key, Text text) {
    auto [it, added] = entries_.try_emplace(std::move(key));
    // A key kept again gives up its old texture, byte count and list place first, so nothing is
    // counted twice.
    if (!added) {
        if (it->second.text.texture) SDL_DestroyTexture(it->second.text.texture);
        bytes_ -= it->second.bytes;
        uses_.erase(it->second.use);
    }
    it->second.text = text;
    it->second.bytes = BytesOf(text);
    bytes_ += it->second.bytes;
    uses_.push_front(&it->first);
    it->second.use = uses_.begin();
    // The new entry is at the front and eviction works from the back, so stopping at one entry
    // always spares it.
    while (bytes_ > budget_ && uses_.size() > 1) {
        auto oldest = entries_.find(*uses_.back());
        if (oldest->second.text.texture) SDL_DestroyTexture(oldest->second.text.texture);
        bytes_ -= oldest->second.bytes;
        uses_.pop_back();
        entries_.erase(oldest);
    }
    return it->second.text;
}

void TextCache::Clear() {
    for (auto& [key, entry] : entries_)
        if (entry.text.texture) SDL_DestroyTexture(entry.text.texture);
    entries_.clear();
    uses_.clear();
    bytes_ = 0;
}
