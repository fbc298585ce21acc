/*
 * Checks the SDL audio back end, from decibel conversion to what the mixer's channels are playing.
 * Once opened, SdlAudio is the current AudioBackend, so the tests play through AudioSource
 * components in the scene and read the outcome back from SDL_mixer with Playing. SDL must be
 * initialised before the back end opens, and the scene is shut down before the back end closes.
 * Mixer group volumes are shared between tests and are set afresh for each.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace {
TEST(FrontEndAudio, ConvertsMixerDecibelsToGain) {
    // Gain is 10^(dB/20), so -20 gives 0.1 and -6.0206 gives one half. Above 0 dB it is held at 1:
    // 12 dB would otherwise be a gain of about 4.
    struct Case {
        float db, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-200, 0}, {12, 1}};
    for (auto c : cases) EXPECT_NEAR(SdlAudio::DecibelsToGain(c.db), c.gain, 1e-3) << c.db;
}

// Plays through SDL's silent "dummy" device, so no sound card is needed.
class FrontEndAudioDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its audio driver during SDL_Init, so the variable has to be set before that
        // call.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_TRUE(audio.Open());
        // Without this, a group muted by an earlier test would stay at -80 dB here.
        AudioMixer::SetFloat("sfx", 0);
        AudioMixer::SetFloat("music", 0);
    }
    void TearDown() override {
        SceneManager::Shutdown();
        audio.Close();
        SDL_Quit();
    }
    // Volumes of the channels now playing.
    static std::vector<int> Playing() {
        std::vector<int> volumes;
        // The argument -1 makes both mixer calls queries: they report the channel count and the
        // volume without changing them.
        for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
            if (Mix_Playing(i)) volumes.push_back(Mix_Volume(i, -1));
        return volumes;
    }
    AudioSource& Source(const std::string& group) {
        auto& s = SceneManager::Root().AddChild("Source").AddComponent<AudioSource>();
        s.mixerGroup = group;
        return s;
    }
    SdlAudio audio;
};

TEST_F(FrontEndAudioDevice, PlaysClipsAtTheMixerVolumeAndFollowsItsChanges) {
    EXPECT_EQ(AudioBackend::current, &audio);
    AudioMixer::SetFloat("sfx", -6.0206f);
    auto& sfx = Source("sfx");
    sfx.PlayOneShot("move");
    // SDL_mixer's full volume is 128, so a gain of one half must arrive as 64.
    EXPECT_EQ(Playing(), std::vector<int>{MIX_MAX_VOLUME / 2});

    AudioMixer::SetFloat("sfx", -80);  // the settings' mute
    audio.Update();
    // One entry with volume 0 means that the clip plays on silently; a stopped clip would give an
    // empty list.
    EXPECT_EQ(Playing(), std::vector<int>{0});
}

TEST_F(FrontEndAudioDevice, LoopsTheMatchMusicUntilItsSourceStops) {
    auto& music = Source("music");
    music.clip = "match_music";
    music.loop = true;
    music.Play();
    music.Play();  // playing again restarts, it does not stack
    EXPECT_EQ(Playing().size(), 1u);
    music.Stop();
    EXPECT_TRUE(Playing().empty());
}

TEST_F(FrontEndAudioDevice, AnUnknownClipIsSilentAndLoggedOnce) {
    std::vector<std::string> lines;
    auto previous = Log::SetSink([&](Log::Level, std::string_view l) { lines.emplace_back(l); });
    auto& s = Source("sfx");
    s.PlayOneShot("no_such_clip");
    s.PlayOneShot("no_such_clip");
    // The sink refers to the local lines, so it is put back before they go out of scope.
    Log::SetSink(previous);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(lines.size(), 1u);
}
TEST_F(FrontEndAudioDevice, TheCommittedMusicLoopsReplaceTheSynthesisedOnesAndADamagedOneDoesNot) {
    // The fixture opened the back end without a directory; it is reopened here to read the clips
    // from files.
    audio.Close();
    ASSERT_TRUE(audio.Open(std::string(PW_SOURCE_DIR) + "/assets/audio"));
    EXPECT_EQ(audio.clipsFromFiles(), (std::set<std::string>{"match_music", "music"}));
    AudioMixer::SetFloat("music", -6.0206f);
    auto& menu = Source("music");
    menu.clip = "music";
    menu.loop = true;
    menu.Play();
    EXPECT_EQ(Playing(), std::vector<int>{MIX_MAX_VOLUME / 2});
    menu.Stop();

    const auto dir = std::filesystem::temp_directory_path() / ("pw-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The name and the first bytes look right but the rest cannot be decoded, so the clip must not
    // count as loaded from a file.
    std::ofstream(dir / "music.ogg") << "OggS but not really";
    audio.Close();
    ASSERT_TRUE(audio.Open(dir.string()));
    EXPECT_TRUE(audio.clipsFromFiles().empty());
    menu.Play();
    EXPECT_EQ(Playing().size(), 1u) << "the synthesised loop plays instead";
    menu.Stop();
    std::filesystem::remove_all(dir);
}
}  // namespace
