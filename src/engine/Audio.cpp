/*
 * Records play requests and forwards them to the backend if one is installed, so the counters work
 * without sound too.
 */
#include "engine/Audio.h"

void AudioSource::Play() {
    playing_ = true;
    lastPlayed_ = clip;
    ++playCount_;
    if (AudioBackend::current) AudioBackend::current->Play(*this, clip, false);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioBackend::current) AudioBackend::current->Stop(*this);
}

// Leaves playing_ alone, so Stop does not reach the backend after one-shots alone.
void AudioSource::PlayOneShot(const std::string& oneShotClip) {
    lastPlayed_ = oneShotClip;
    ++playCount_;
    if (AudioBackend::current) AudioBackend::current->Play(*this, oneShotClip, true);
}
