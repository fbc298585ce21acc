#include "scenes/SocialPanels.h"

#include "avatar/AvatarView.h"
#include "menus/FriendEvents.h"
#include "menus/InboxManager.h"
#include "menus/LeaderboardManager.h"
#include "menus/MainManager.h"
#include "menus/PlayerInfoManager.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace SocialPanels {
namespace {

constexpr int kDepth = 32;
constexpr Vector2 kScreen{1080, 1920};
constexpr Vector2 kCentre{540, 960};
constexpr Vector2 kRowSize{900, 140};
const Color kLight = Color::White();

ScrollView& List(SceneObject& panel, const std::string& name, Vector2 at, float height) {
    auto& scroll = Empty(panel, name + "ScrollView", at).AddComponent<ScrollView>();
    scroll.size = {kRowSize.x + 20, height};
    scroll.depth = kDepth;
    return scroll;
}

Grid& ListGrid(ScrollView& scroll, const std::string& name) {
    auto& grid =
        Empty(scroll.gameObject(), name, {0, scroll.size.y / 2 - kRowSize.y / 2}).AddComponent<Grid>();
    grid.arrangement = Grid::Arrangement::Vertical;
    grid.cellWidth = kRowSize.x;
    grid.cellHeight = kRowSize.y + 10;
    return grid;
}

}  // namespace

void BuildPlayerInfo(SceneObject& panel, MainManager& main) {
    auto& info = panel.AddComponent<PlayerInfoManager>();
    info._playerInfoPanel = &panel;
    AddLabel(panel, "PlayerInfoTitle", "ui_profile", {540, 1820}, {700, 90}, 52, kDepth, kLight);
    AvatarModel& avatar = BuildAvatarView(panel, "AvatarModel", {540, 1500}, 320, kDepth + 1);
    info.clearAvatarSlot = [ref = avatar.WeakRef<AvatarModel>()](AvatarContentType slot) {
        if (auto* model = ref.get()) model->Build("", slot, Color::White());
    };
    info.drawAvatar = [ref = avatar.WeakRef<AvatarModel>()](const std::vector<Models::UserAvatar>& worn) {
        if (auto* model = ref.get()) model->Build(worn);
    };
    info._nameLabel = &AddLabel(panel, "NameLabel", "", {540, 1270}, {800, 80}, 52, kDepth, kLight);
    info._levelLabel = &AddLabel(panel, "LevelLabel", "", {540, 1190}, {800, 70}, 40, kDepth, kLight);
    info._tagLabel = &AddLabel(panel, "TagLabel", "", {500, 1110}, {500, 70}, 40, kDepth, kLight);
    auto& copy = AddButton(panel, "CopyButton", "Copy", {800, 1110}, {80, 80}, kDepth);
    copy.onClick.push_back([&info] {
        if (info._tagLabel) info.CopyText(info._tagLabel->text);
    });

    AddLabel(panel, "WinTitle", "ui_profile_wins", {320, 1000}, {380, 60}, 36, kDepth, kLight);
    info._winLabel = &AddLabel(panel, "WinLabel", "", {320, 930}, {380, 70}, 48, kDepth, kLight);
    AddLabel(panel, "LoseTitle", "ui_profile_losses", {760, 1000}, {380, 60}, 36, kDepth, kLight);
    info._loseLabel = &AddLabel(panel, "LoseLabel", "", {760, 930}, {380, 70}, 48, kDepth, kLight);
    AddLabel(panel, "PieceTitle", "ui_profile_piece", {320, 820}, {380, 60}, 36, kDepth, kLight);
    info._pieceSprite = &AddSprite(panel, "PieceSprite", "Mohre-Idle", {320, 690}, {160, 160}, kDepth);
    AddLabel(panel, "WallTitle", "ui_profile_wall", {760, 820}, {380, 60}, 36, kDepth, kLight);
    info._wallSprite = &AddSprite(panel, "WallSprite", "Wall-IDle", {760, 690}, {260, 60}, kDepth);

    info._friendRequest = &AddTextButton(panel, "FriendRequest", "FriendRequestLabel",
                                         "ui_profile_add_friend", {540, 480}, {560, 130}, kDepth);
    info._friendRequest->gameObject().SetActive(false);

    SceneObject& send = Empty(panel, "SendRequestGo", {}, false);
    info._sendRequestGo = &send;
    AddLabel(send, "SendRequestTitle", "ui_friends", {540, 560}, {800, 60}, 36, kDepth, kLight);
    SceneObject& input = Empty(send, "InputField", {540, 470});
    auto& field = input.AddComponent<InputField>();
    field.size = {600, 110};
    field.depth = kDepth;
    field.placeholder = "ui_friend_tag";
    field.characterLimit = 16;
    input.AddComponent<BoxCollider>().size = field.size;
    info._inputField = &field;
    auto& sendButton =
        AddTextButton(send, "SendButton", "SendLabel", "ui_send_request", {540, 330}, {400, 120}, kDepth);
    sendButton.onClick.push_back([&info] { info.SendRequest(); });

    SceneObject& loading = Empty(panel, "LoadingGo", {}, false);
    AddSprite(loading, "LoadingBackdrop", "PanelDark", kCentre, {1000, 1500}, kDepth + 5);
    AddSprite(loading, "LoadingMark", "Loading", kCentre, {200, 200}, kDepth + 6);
    info._loadingGo = &loading;

    main.showPlayerInfo = [ref = info.WeakRef<PlayerInfoManager>()](std::uint32_t userId) {
        if (auto* profile = ref.get()) profile->Set(userId);
    };
    main.onFriendRequest = FriendEvents::OnAddFriend;
    main.onFriendAccepted = FriendEvents::OnAcceptFriend;
}

namespace {

SceneObject& InboxRow(SceneObject& parent) {
    SceneObject& row = Empty(parent, "InboxObject");
    AddSprite(row, "InboxRowBackground", "Panel", {}, kRowSize, kDepth + 1);
    auto& view = row.AddComponent<InboxObject>();
    auto& title = AddButton(row, "TitleLabel", "White", {-110, 0}, {640, 110}, kDepth + 2, Color{1, 1, 1, 0});
    view._titleLabel = &title.gameObject().AddComponent<Label>();
    view._titleLabel->size = {620, 100};
    view._titleLabel->fontSize = 36;
    view._titleLabel->depth = kDepth + 3;
    view._titleLabel->color = Color::Black();
    view._viewBtn = &AddTextButton(row, "ViewBtn", "ViewLabel", "ui_view", {340, 0}, {180, 100}, kDepth + 2);
    view._acceptBtn =
        &AddTextButton(row, "AcceptBtn", "AcceptLabel", "ui_accept", {340, 0}, {180, 100}, kDepth + 2);
    view._acceptBtn->gameObject().SetActive(false);
    return row;
}

MessagePanel& BuildMessagePanel(SceneObject& panel) {
    SceneObject& go = Empty(panel, "MessagePanel", {}, false);
    auto& backdrop =
        AddSprite(go, "MessageBackdrop", "PanelDark", kCentre, kScreen, kDepth + 10, Color{1, 1, 1, 0.95f});
    backdrop.gameObject().AddComponent<BoxCollider>().size = kScreen;
    AddSprite(go, "MessageFrame", "Panel", kCentre, {940, 1000}, kDepth + 11);
    auto& message = go.AddComponent<MessagePanel>();
    message._titleLabel = &AddLabel(go, "MessageTitleLabel", "", {540, 1340}, {860, 90}, 48, kDepth + 12);
    message._messageLabel = &AddLabel(go, "MessageLabel", "", {540, 1000}, {860, 500}, 38, kDepth + 12);
    message._moreBtn =
        &AddTextButton(go, "MoreBtn", "MoreLabel", "ui_more", {700, 600}, {300, 110}, kDepth + 12);
    auto& close = AddTextButton(go, "MessagePanelCloseButton", "MessagePanelCloseLabel", "ui_close",
                                {380, 600}, {300, 110}, kDepth + 12);
    close.onClick.push_back([&go] { go.SetActive(false); });
    return message;
}

}  // namespace

void BuildInbox(SceneObject& panel, SceneObject& badge) {
    auto& inbox = panel.AddComponent<InboxManager>();
    AddLabel(panel, "InboxTitle", "ui_inbox", {540, 1820}, {700, 90}, 52, kDepth, kLight);
    ScrollView& scroll = List(panel, "Inbox", {540, 930}, 1560);
    inbox._scrollView = &scroll;
    inbox._grid = &ListGrid(scroll, "InboxGrid");
    inbox._inboxObject = InboxRow;
    inbox._messagePanel = &BuildMessagePanel(panel);
    inbox._infoGo = &badge;
}

namespace {

SceneObject& LeaderboardRow(SceneObject& parent, const std::string& name) {
    auto& background = AddButton(parent, name, "Panel", {}, {kRowSize.x, 120}, kDepth + 1);
    SceneObject& row = background.gameObject();
    auto& view = row.AddComponent<LeaderboardObject>();
    view._myRankSprite = row.GetComponent<Sprite>();
    view._myColor = Color{1.0f, 0.85f, 0.45f, 1};
    view._rankLabel = &AddLabel(row, "RankLabel", "", {-300, 0}, {120, 80}, 40, kDepth + 3);
    view._nameLabel = &AddLabel(row, "NameLabel", "", {40, 0}, {460, 80}, 40, kDepth + 3);
    view._scoreLabel = &AddLabel(row, "ScoreLabel", "", {360, 0}, {160, 80}, 40, kDepth + 3);
    const char* medals[][2] = {
        {"GoldGo", "MedalGold"}, {"SilverGo", "MedalSilver"}, {"BronzeGo", "MedalBronze"}};
    SceneObject** fields[] = {&view._goldGo, &view._silverGo, &view._bronzeGo};
    for (int i = 0; i < 3; ++i) {
        *fields[i] =
            &AddSprite(row, medals[i][0], medals[i][1], {-390, 0}, {80, 80}, kDepth + 2).gameObject();
        (*fields[i])->SetActive(false);
    }
    return row;
}

}  // namespace

void BuildLeaderboard(SceneObject& panel) {
    auto& board = panel.AddComponent<LeaderboardManager>();
    AddLabel(panel, "LeaderboardTitle", "ui_leaderboard", {540, 1820}, {700, 90}, 52, kDepth, kLight);
    ScrollView& scroll = List(panel, "Leaderboard", {540, 1030}, 1360);
    board._scrollView = &scroll;
    board._grid = &ListGrid(scroll, "LeaderboardGrid");
    board._leaderboardObject = [](SceneObject& parent) -> SceneObject& {
        return LeaderboardRow(parent, "LeaderboardObject");
    };
    SceneObject& pinned = LeaderboardRow(panel, "MyLeaderboard");
    pinned.transform.localPosition = {540, 240, 0};
    pinned.SetActive(false);
    board._myLeaderboard = pinned.GetComponent<LeaderboardObject>();
}

}  // namespace SocialPanels
