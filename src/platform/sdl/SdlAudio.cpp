/*
 * Synthesises the game's sounds as 16-bit samples, lets music files replace the loops, and plays
 * everything on a fixed set of mixer channels. Open fills the clip table in two steps, synthesis
 * first and files second, and then registers the object as the current audio backend. Play notes
 * in channels_ which source took which channel; Stop finds channels by that source, and Update
 * re-applies volumes and clears finished slots. Play, Stop, Update and Close do nothing until Open
 * has succeeded.
 */
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

#include "engine/Log.h"

namespace {
constexpr int kChannels = 16;
constexpr double kTau = 6.283185307179586;

// A mono signal of seconds length from f(t), written to every output channel.
std::vector<Sint16> Render(int rate, int channels, double seconds, const std::function<double(double)>& f) {
    // For 8 seconds at 44100 Hz this gives 352800 frames, so 705600 interleaved samples in stereo.
    auto frames = static_cast<size_t>(seconds * rate);
    std::vector<Sint16> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        // The clamp keeps the product within ±32000, inside the Sint16 range whatever f returns.
        double v = std::clamp(f(static_cast<double>(i) / rate), -1.0, 1.0);
        for (int c = 0; c < channels; ++c) out[i * channels + c] = static_cast<Sint16>(v * 32000);
    }
    return out;
}

// Equal temperament, 12 semitones to an octave: 0 gives 440 Hz, -24 gives 110 Hz.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
}  // namespace

SdlAudio::~SdlAudio() {
    Close();
}

float SdlAudio::DecibelsToGain(float decibels) {
    // The formula alone would still give 0.0001 at -80 dB, so silence needs its own case. Above 0
    // dB the gain stays at 1; -20 dB gives 0.1.
    if (decibels <= -80) return 0;
    return std::min(1.0f, std::pow(10.0f, decibels / 20));
}

bool SdlAudio::Open(const std::string& clipDirectory) {
    if (open_) return true;
    // The last argument, 0, allows no change of format, so the device takes 44100 Hz 16-bit
    // stereo. Synthesise relies on that, as its raw samples are never converted.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("audio: no sound device: ") + Mix_GetError());
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, {});
    Synthesise(44100, 2);
    if (!clipDirectory.empty()) LoadMusic(clipDirectory);
    AudioBackend::current = this;
    return true;
}

void SdlAudio::Close() {
    if (!open_) return;
    if (AudioBackend::current == this) AudioBackend::current = nullptr;
    // Playback stops before the chunks are freed, because the mixer reads their samples while they
    // play.
    Mix_HaltChannel(-1);
    // Two names can share one chunk, so the set makes sure it is freed once.
    std::set<Mix_Chunk*> chunks;
    for (auto& [name, chunk] : clips_) chunks.insert(chunk);
    for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
    clips_.clear();
    buffers_.clear();
    fromFiles_.clear();
    Mix_CloseAudio();
    open_ = false;
}

void SdlAudio::Synthesise(int rate, int channels) {
    auto add = [&](const std::string& name, std::vector<Sint16> samples) {
        buffers_.push_back(std::move(samples));
        auto& b = buffers_.back();
        // The chunk only points at the samples, and buffers_ must keep them until the chunk is
        // freed. When buffers_ grows, its inner vectors are moved and their data stays at the same
        // address.
        Mix_Chunk* chunk =
            Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(b.data()), static_cast<Uint32>(b.size() * 2));
        if (chunk) clips_[name] = chunk;
    };
    // A short rising pop for a pawn step.
    add("move", Render(rate, channels, 0.12, [](double t) {
            // As f is multiplied by t again in the phase, the pitch heard climbs twice as fast as
            // f: from 520 Hz to about 1096 Hz at 0.12 s.
            double f = 520 + 2400 * t;
            return 0.6 * std::sin(kTau * f * t) * std::exp(-t * 30);
        }));
    // A low knock with a little noise for a wall set down.
    add("wall", Render(rate, channels, 0.22, [seed = 1u](double t) mutable {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits of the seed, scaled to the range from -1 up to but not including
            // 1.
            double noise = (static_cast<double>(seed >> 8) / (1u << 24)) * 2 - 1;
            return (0.7 * std::sin(kTau * 130 * t) + 0.25 * noise * std::exp(-t * 60)) * std::exp(-t * 18);
        }));
    // Eight seconds of a calm loop: a pentatonic tune over a soft bass, in whole beats so it loops cleanly.
    const int tune[16] = {0, 3, 5, 7, 10, 7, 5, 3, 0, 5, 7, 12, 10, 7, 5, 3};
    const int bass[4] = {-24, -19, -17, -22};
    add("music", Render(rate, channels, 8.0, [&](double t) {
            double beat = 0.5;
            int i = static_cast<int>(t / beat) % 16;
            double local = std::fmod(t, beat);
            // Each note rises from zero over 25 ms and then decays, which avoids a click where the
            // pitch jumps.
            double envelope = std::min(1.0, local * 40) * std::exp(-local * 4);
            double melody = std::sin(kTau * Note(tune[i] - 9) * t) * envelope;
            double bassLocal = std::fmod(t, 2.0);
            double low = std::sin(kTau * Note(bass[static_cast<int>(t / 2.0) % 4]) * t) *
                         std::min(1.0, bassLocal * 10) * std::exp(-bassLocal * 0.8);
            return 0.25 * melody + 0.2 * low;
        }));
    // Both names share this chunk until a file replaces one of them.
    if (auto it = clips_.find("music"); it != clips_.end()) clips_["match_music"] = it->second;
}

void SdlAudio::LoadMusic(const std::string& clipDirectory) {
    for (const char* name : {"music", "match_music"}) {
        const std::string path = clipDirectory + "/" + name + ".ogg";
        if (!std::filesystem::exists(path)) continue;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            Log::Warning("audio: cannot read " + path + ": " + Mix_GetError() +
                         "; the synthesised loop plays");
            continue;
        }
        // The synthesised loop may serve under both names: it goes once neither name uses it.
        Mix_Chunk* replaced = std::exchange(clips_[name], chunk);
        // If only "music" has a file, "match_music" still holds the synthesised chunk and it is
        // kept; if both have one, the second pass frees it.
        bool used =
            std::any_of(clips_.begin(), clips_.end(), [&](const auto& c) { return c.second == replaced; });
        if (replaced && !used) Mix_FreeChunk(replaced);
        fromFiles_.insert(name);
    }
}

int SdlAudio::Volume(const std::string& group, float volume) const {
    float gain = DecibelsToGain(AudioMixer::GetFloat(group, 0)) * std::clamp(volume, 0.0f, 1.0f);
    // With the group at -20 dB and a source volume of 0.5, the gain is 0.05, and 0.05 * 128 rounds
    // to 6.
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

void SdlAudio::Play(const AudioSource& source, const std::string& clip, bool oneShot) {
    if (!open_) return;
    auto it = clips_.find(clip);
    if (it == clips_.end()) {
        // The insert succeeds once per name, so a missing clip played repeatedly logs a single
        // warning.
        if (missing_.insert(clip).second) Log::Warning("audio: no clip named \"" + clip + "\"");
        return;
    }
    // A normal play restarts the source and also cuts its one-shots still sounding; a one-shot
    // overlaps whatever the source is playing.
    if (!oneShot) Stop(source);
    int channel = Mix_PlayChannel(-1, it->second, !oneShot && source.loop ? -1 : 0);
    // When all channels are busy the mixer returns -1 and the sound is dropped.
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    // Group and volume are copied, so Update never reads through the source pointer, which serves
    // only as an identity for Stop. A later change to the source's own volume is not heard until
    // its next Play.
    channels_[channel] = {&source, source.mixerGroup, source.volume};
    Mix_Volume(channel, Volume(source.mixerGroup, source.volume));
}

void SdlAudio::Stop(const AudioSource& source) {
    if (!open_) return;
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == &source) {
            Mix_HaltChannel(static_cast<int>(i));
            channels_[i] = {};
        }
}

void SdlAudio::Update() {
    if (!open_) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        auto& c = channels_[i];
        if (!c.source) continue;
        if (!Mix_Playing(static_cast<int>(i)))
            c = {};
        else
            Mix_Volume(static_cast<int>(i), Volume(c.group, c.volume));
    }
}
