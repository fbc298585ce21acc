#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

TEST(FrontEndAudio, ConvertsMixerDecibelsToGain) {
    struct Case {
        float db, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-200, 0}, {12, 1}};
    for (auto c : cases) EXPECT_NEAR(SdlAudio::DecibelsToGain(c.db), c.gain, 1e-3) << c.db;
}
