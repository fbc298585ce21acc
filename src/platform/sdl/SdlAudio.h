#pragma once
#include <SDL2/SDL_mixer.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"

// Plays the game's clips through SDL2_mixer. The clips ("move", "wall", and the music under the names
// "music" for the menu and "match_music" for a match) are synthesised when the device opens; a music loop
// found as <clip directory>/<name>.ogg takes the place of the synthesised one. Each playing clip follows the
// volume of its source's mixer parameter (decibels) every Update, so moving a volume slider is heard at once.
class SdlAudio : public AudioBackend {
  public:
    ~SdlAudio() override;
    bool Open(const std::string& clipDirectory = "");
    void Close();
    bool isOpen() const { return open_; }
    void Update();

    void Play(const AudioSource& source, const std::string& clip, bool oneShot) override;
    void Stop(const AudioSource& source) override;

    // 0 dB is full volume, -80 dB and below silent.
    static float DecibelsToGain(float decibels);
    // The clips that were read from files rather than synthesised.
    const std::set<std::string>& clipsFromFiles() const { return fromFiles_; }

  private:
    void Synthesise(int frequency, int channels);
    void LoadMusic(const std::string& clipDirectory);
    int Volume(const std::string& group, float volume) const;

    struct Channel {
        const AudioSource* source = nullptr;
        std::string group;
        float volume = 1;
    };
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> clips_;
    std::vector<std::vector<Sint16>> buffers_;
    std::vector<Channel> channels_;
    std::set<std::string> missing_;
    std::set<std::string> fromFiles_;
};
