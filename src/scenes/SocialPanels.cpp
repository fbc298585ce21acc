#include "scenes/SocialPanels.h"

#include "avatar/AvatarModel.h"
#include "engine/UiScreen.h"
#include "menus/FriendEvents.h"
#include "menus/InboxManager.h"
#include "menus/LeaderboardManager.h"
#include "menus/MainManager.h"
#include "menus/PlayerInfoManager.h"

namespace SocialPanels {
namespace {

// The tint of the player's own leaderboard row.
const Color kOwnRowColor{1.0f, 0.85f, 0.45f, 1};

UiScreen LoadPanel(SceneObject& mainGo, MainManager& main, const std::string& file) {
    UiScreen screen = UiScreen::Load(mainGo, file);
    SceneObject& panel = screen.root();
    screen.OnClick(panel.name + "CloseButton", [&main, &panel] { main.CloseGo(&panel); });
    return screen;
}

// A list panel: the grid <list>Grid inside the scroll view <list>ScrollView, rows from
// templates/<list>Object.json, checked now so that a faulty row file fails the wiring.
template <class Manager>
void WireList(const UiScreen& screen, Manager& manager, const std::string& list) {
    manager._scrollView = &screen.Get<ScrollView>(list + "ScrollView");
    manager._grid = &screen.Get<Grid>(list + "ScrollView/" + list + "Grid");
    UiScreen::Template("templates/" + list + "Object.json");
}

SceneObject& InboxRow(SceneObject& parent) {
    UiScreen row = UiScreen::Clone(parent, "templates/InboxObject.json");
    auto& view = row.Add<InboxObject>("");
    view._titleLabel = &row.Get<Label>("TitleLabel");
    row.Add<Button>("TitleLabel");
    view._viewBtn = &row.Get<Button>("ViewBtn");
    view._acceptBtn = &row.Get<Button>("AcceptBtn");
    return row.root();
}

LeaderboardObject& WireLeaderboardRow(const UiScreen& screen, std::string_view path) {
    auto& view = screen.Add<LeaderboardObject>(path);
    const std::string prefix = path.empty() ? "" : std::string(path) + "/";
    view._myRankSprite = &screen.Get<Sprite>(path);
    view._myColor = kOwnRowColor;
    view._otherColor = view._myRankSprite->color;
    view._rankLabel = &screen.Get<Label>(prefix + "RankLabel");
    view._nameLabel = &screen.Get<Label>(prefix + "NameLabel");
    view._scoreLabel = &screen.Get<Label>(prefix + "ScoreLabel");
    view._goldGo = &screen.Object(prefix + "GoldGo");
    view._silverGo = &screen.Object(prefix + "SilverGo");
    view._bronzeGo = &screen.Object(prefix + "BronzeGo");
    return view;
}

SceneObject& LeaderboardRow(SceneObject& parent) {
    UiScreen row = UiScreen::Clone(parent, "templates/LeaderboardObject.json");
    WireLeaderboardRow(row, "");
    return row.root();
}

}  // namespace

SceneObject& PlayerInfo(SceneObject& mainGo, MainManager& main) {
    UiScreen screen = LoadPanel(mainGo, main, "PlayerInfoPanel.json");
    SceneObject& panel = screen.root();
    auto& info = screen.Add<PlayerInfoManager>("");
    info._playerInfoPanel = &panel;
    info._nameLabel = &screen.Get<Label>("NameLabel");
    info._levelLabel = &screen.Get<Label>("LevelLabel");
    info._tagLabel = &screen.Get<Label>("TagLabel");
    info._winLabel = &screen.Get<Label>("WinLabel");
    info._loseLabel = &screen.Get<Label>("LoseLabel");
    info._pieceSprite = &screen.Get<Sprite>("PieceSprite");
    info._wallSprite = &screen.Get<Sprite>("WallSprite");
    info._friendRequest = &screen.Get<Button>("FriendRequest");
    info._friendGo = &screen.Object("FriendGo");
    info._inviteButton = &screen.Get<Button>("FriendGo/InviteButton");
    info._loadingGo = &screen.Object("LoadingGo");
    info._sendRequestGo = &screen.Object("SendRequestGo");
    info._inputField = &screen.Get<InputField>("SendRequestGo/InputField");
    screen.OnClick("SendRequestGo/SendButton", [&info] { info.SendRequest(); });
    screen.OnClick("CopyButton", [&info] { info.CopyText(info._tagLabel->text); });

    auto& avatar = screen.Get<AvatarModel>("AvatarModel");
    info.clearAvatarSlot = [ref = avatar.WeakRef<AvatarModel>()](AvatarContentType slot) {
        if (auto* model = ref.get()) model->Build("", slot, Color::White());
    };
    info.drawAvatar = [ref = avatar.WeakRef<AvatarModel>()](const std::vector<Models::UserAvatar>& worn) {
        if (auto* model = ref.get()) model->Build(worn);
    };

    info.onOpened = [&main, &panel] { main.Opened(&panel); };
    main.showPlayerInfo = [ref = info.WeakRef<PlayerInfoManager>()](std::uint32_t userId) {
        if (auto* profile = ref.get()) profile->Set(userId);
    };
    main.onFriendRequest = FriendEvents::OnAddFriend;
    main.onFriendAccepted = FriendEvents::OnAcceptFriend;
    main.onFriendRefused = FriendEvents::OnRefuseFriend;
    return panel;
}

SceneObject& Inbox(SceneObject& mainGo, MainManager& main, SceneObject& badge) {
    UiScreen screen = LoadPanel(mainGo, main, "InboxPanel.json");
    auto& inbox = screen.Add<InboxManager>("");
    WireList(screen, inbox, "Inbox");
    inbox._list = &inbox._grid->gameObject().AddComponent<RecycledList>();
    inbox._inboxObject = InboxRow;
    inbox._infoGo = &badge;

    auto& message = screen.Add<MessagePanel>("MessagePanel");
    message._titleLabel = &screen.Get<Label>("MessagePanel/MessageTitleLabel");
    message._scrollView = &screen.Get<ScrollView>("MessagePanel/MessageScrollView");
    message._messageLabel = &screen.Get<Label>("MessagePanel/MessageScrollView/MessageLabel");
    message._moreBtn = &screen.Get<Button>("MessagePanel/MoreBtn");
    message._closeBtn = &screen.Object("MessagePanel/MessagePanelCloseButton");
    message._frame = &screen.Object("MessagePanel/MessageFrame");
    SceneObject& messageGo = screen.Object("MessagePanel");
    screen.OnClick("MessagePanel/MessagePanelCloseButton", [&messageGo] { messageGo.SetActive(false); });
    inbox._messagePanel = &message;
    inbox.onMessageOpened = [&main, &messageGo] { main.Opened(&messageGo); };
    return screen.root();
}

SceneObject& Leaderboard(SceneObject& mainGo, MainManager& main) {
    UiScreen screen = LoadPanel(mainGo, main, "LeaderboardPanel.json");
    auto& board = screen.Add<LeaderboardManager>("");
    WireList(screen, board, "Leaderboard");
    board._list = &board._grid->gameObject().AddComponent<RecycledList>();
    board._leaderboardObject = LeaderboardRow;
    board._myLeaderboard = &WireLeaderboardRow(screen, "MyLeaderboard");
    return screen.root();
}

}  // namespace SocialPanels
