#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Avatar.h"
#include "net/models/User.h"

class UiScreen;

// The profile panel: any player's name, tag, level, wins and losses, skins and avatar, asked from the
// server afresh at each opening. Another player's profile offers a friend request, or, for a friend, says
// so and offers a friend-match invitation; the player's own profile offers the area that sends a request
// to a typed tag.
class PlayerInfoManager : public SceneSingleton<PlayerInfoManager> {
  public:
    explicit PlayerInfoManager(Services services) : _services(services) {}

    // The ten avatar parts a profile clears before drawing the worn ones, in the order they are cleared.
    static constexpr AvatarContentType ClearedSlots[] = {
        AvatarContentType::HAIR, AvatarContentType::HAT,     AvatarContentType::BEARD,
        AvatarContentType::EYE,  AvatarContentType::EYEBROW, AvatarContentType::GLASSES,
        AvatarContentType::LIPS, AvatarContentType::NOSE,    AvatarContentType::PUPIL,
        AvatarContentType::SHIRT};

    void Set(std::uint32_t userId);
    void SendRequest();
    void CopyText(const std::string& text);
    // The profile shown, once its reply has come.
    const std::optional<Models::UserInfo>& Viewed() const { return _viewed; }

    // The avatar view: one part emptied (no item, white), and the worn items drawn; Bind points them at
    // the panel's avatar.
    std::function<void(AvatarContentType)> clearAvatarSlot;
    std::function<void(const std::vector<Models::UserAvatar>&)> drawAvatar;
    // Told each time the panel opens, wherever it is opened from, so that the back key closes it.
    std::function<void()> onOpened;

    // Takes its widgets from the profile panel (PlayerInfoPanel.json): "NameLabel", "LevelLabel",
    // "TagLabel" (copied by "CopyButton"), "WinLabel", "LoseLabel", "PieceSprite", "WallSprite",
    // "AvatarModel", "FriendRequest", "FriendGo" with "InviteButton", "LoadingGo", "SendRequestGo" with
    // "InputField" and "SendButton". Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel);

  private:
    Services _services;
    Label* _nameLabel = nullptr;
    Label* _levelLabel = nullptr;
    Label* _tagLabel = nullptr;
    Label* _winLabel = nullptr;
    Label* _loseLabel = nullptr;
    Sprite* _pieceSprite = nullptr;
    Sprite* _wallSprite = nullptr;
    Button* _friendRequest = nullptr;
    SceneObject* _friendGo = nullptr;  // "you are friends", with the invitation button
    Button* _inviteButton = nullptr;
    SceneObject* _loadingGo = nullptr;
    SceneObject* _sendRequestGo = nullptr;
    InputField* _inputField = nullptr;
    SceneObject* _playerInfoPanel = nullptr;
    void Show(const Models::UserInfo& info, std::uint32_t userId);
    void ShowAvatar(const std::vector<Models::UserAvatar>& avatarItems);
    void ShowFriendControls(const Models::UserInfo& info, std::uint32_t userId);

    std::optional<Models::UserInfo> _viewed;
    // Only the reply to the latest opening is shown: a slow answer for an earlier player is dropped.
    std::uint64_t _request = 0;
};
