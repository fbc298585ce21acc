#pragma once
#include <map>
#include <string>

#include "engine/Behaviour.h"

// Named volume parameters in decibels ("music", "sfx"), read by the front end when it mixes.
class AudioMixer {
  public:
    static void SetFloat(const std::string& name, float decibels) { Values()[name] = decibels; }
    static float GetFloat(const std::string& name, float fallback = 0) {
        auto it = Values().find(name);
        return it == Values().end() ? fallback : it->second;
    }

  private:
    static std::map<std::string, float>& Values() {
        static std::map<std::string, float> v;
        return v;
    }
};

class AudioSource;

// Where sounds go; the SDL front end installs one, headless runs keep none.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source, const std::string& clip, bool oneShot) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    static inline AudioBackend* current = nullptr;
};

class AudioSource : public Behaviour {
  public:
    std::string clip;
    std::string mixerGroup = "sfx";  // the mixer parameter that sets its volume
    float volume = 1;
    bool loop = false;
    bool playOnEnable = false;

    void Play();
    void Stop();
    void PlayOneShot(const std::string& oneShotClip);
    bool isPlaying() const { return playing_; }
    const std::string& lastPlayed() const { return lastPlayed_; }
    int playCount() const { return playCount_; }

    void OnEnable() override {
        if (playOnEnable) Play();
    }
    void OnDisable() override { Stop(); }

  private:
    bool playing_ = false;
    std::string lastPlayed_;
    int playCount_ = 0;
};
