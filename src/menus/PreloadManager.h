#pragma once
#include "engine/SceneSingleton.h"

// The first scene's controller: chooses the default language on the first start, checks the server's
// client version and then loads "Main", stops at the update notice, or asks what to do when the server
// cannot be reached (retry, or continue offline on the player stored at the last sign-in).
class PreloadManager : public SceneSingleton<PreloadManager> {
  public:
    static constexpr const char* kDefaultLanguage = "Persian";

    void Start() override;
    void LoadScene();
};
