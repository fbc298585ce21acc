// A match log applied to the real scene "Main": the log arrives as the argument of the server's "reJoin"
// in a live online match, or (first byte odd) as the data of a past match opened as a replay. Whatever
// the log holds, applying it neither crashes nor hangs, the match scene stays, and the board stays one
// the rules allow: both pawns on the board on cells of their own with a way to their goal rows, no side
// over its walls, every placed wall wholly on the board.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FakeTransport.h"
#include "Fakes.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "scenes/MainScene.h"

namespace {

using socketio::Json;

constexpr const char* kMe = "device-1";

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

Json Player(const std::string& deviceId, const std::string& name, int pieceId) {
    return Json{{"deviceId", deviceId},
                {"name", name},
                {"isBot", false},
                {"matchId", "R"},
                {"pieceId", pieceId},
                {"wallId", 11},
                {"userAvatars", Json::array()}};
}

void Once() {
    Localization::Load(std::string(PW_SOURCE_DIR) + "/assets/i18n");
    Settings::Current().assetsDir = std::string(PW_SOURCE_DIR) + "/assets";
    Settings::Current().matchSalt = "abcdefghijkl";
    Scenes::RegisterAll();
}

class MatchScene {
  public:
    MatchScene() : requests_(std::make_unique<FakeTransport>(), "salt") {
        SceneManager::Shutdown();
        Time::Reset();
        Input::Reset();
        Preferences::OpenInMemory();
        Preferences::SetInt("tutorial", 1);
        Dispatcher::BindMainThread();
        GameConstant::OfflineMode = false;
        GameConstant::Matches = {{"match_2_1", 100, 200, 0, 50, 15}};
        GameConstant::MatchName = "match_2_1";
        GameConstant::Assets = {{1, AssetType::PIECE, 0, "Mohre-Blue"},
                                {2, AssetType::PIECE, 0, "Mohre-Green"},
                                {11, AssetType::WALL, 0, "Wall-Stone"}};
        Models::User user;
        user.deviceId = kMe;
        user.name = "Sara";
        Models::User::SetInstance(user);
        RealtimeServerManager::ROOM_NAME.clear();
        // The sign-in's requests go to a transport that never answers; the menu waits meanwhile.
        auto& server =
            SceneManager::Persistent().AddChild("ServerManager").AddComponent<ServerManager>(&requests_);
        server.deviceId = kMe;
        SceneManager::LoadSceneNow("Main");
        RealtimeMainManager::Instance()->socketEnvironment = env_;
        channel_ = RealtimeServerManager::Instance();
        channel_->socketEnvironment = env_;
        channel_->deviceId = kMe;
        Frames(1);
    }
    ~MatchScene() {
        SceneManager::Shutdown();
        env_->RunPosted();
        Dispatcher::Drain();
    }

    // The online match as two players are seated in it, this device on pawn 0.
    void Seat() {
        RealtimeServerManager::MATCH_NAME = "match_2_1";
        channel_->gameObject().SetActive(true);
        Frames(1);
        link_ = &env_->Last();
        link_->Handshake();
        Frames(1);
        Emit("join",
             Json::array({Json::array({Player(kMe, "Sara", 1), Player("device-2", "Nima", 2)})}).dump());
        Frames(2);
    }

    // args: the JSON text of the event's arguments, an array.
    void Emit(const std::string& event, const std::string& args) {
        link_->Receive("42[" + Json(event).dump() + (args.size() > 2 ? "," + args.substr(1) : "]"));
    }

    void Frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) {
            env_->RunPosted();
            requests_.Poll();
            SceneManager::Frame(dt);
            env_->RunPosted();
        }
    }

  private:
    std::shared_ptr<socketio::fake::FakeEnvironment> env_ =
        std::make_shared<socketio::fake::FakeEnvironment>();
    RequestManager requests_;
    RealtimeServerManager* channel_ = nullptr;
    socketio::fake::FakeLink* link_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = (Once(), true);
    (void)once;
    if (size == 0) return 0;
    const bool replay = data[0] % 2 == 1;
    const std::string log(reinterpret_cast<const char*>(data) + 1, size - 1);

    MatchScene scene;
    if (replay) {
        Models::Log past;
        past.playerOneDeviceId = "device-2";
        past.playerTwoDeviceId = kMe;
        past.playerOnePieceId = 1;
        past.playerTwoPieceId = 2;
        past.data = log;
        GameSceneManager::Instance()->ShowReplay(past);
        // A quarter of a second a frame: a replay step every three frames.
        scene.Frames(static_cast<int>(log.size() / 8) + 8, 0.25f);
    } else {
        scene.Seat();
        scene.Emit("reJoin", "[" + log + "]");
        // Long enough for the last glide and the end of a match that the log may have decided.
        scene.Frames(8, 0.25f);
    }
    const GameManager* gm = GameManager::Instance();
    if (!gm) Fail("the match controller is gone");
    const Rules::BoardState& board = gm->Board();
    for (int i = 0; i < Rules::kPawnCount; ++i) {
        const Vector2Int at = board.Pawn(i);
        if (!Rules::IsOnBoard(at))
            Fail("pawn " + std::to_string(i) + " off the board at " + std::to_string(at.x) + "," +
                 std::to_string(at.y));
    }
    if (board.Pawn(0) == board.Pawn(1)) Fail("both pawns on one cell");
    if (!Rules::HasWay(board)) Fail("a pawn without a way to its goal row");
    const int player = gm->PlayerWallCount();
    const int rival = gm->RivalWallCount();
    if (player < 0 || player > Rules::kWallsPerSide || rival < 0 || rival > Rules::kWallsPerSide)
        Fail("wall counts " + std::to_string(player) + "/" + std::to_string(rival));
    if (board.PlacedWallCount() != static_cast<std::size_t>(player + rival))
        Fail("placed walls and wall counts disagree");
    for (std::size_t i = Rules::kBorderWallCount; i < board.Walls().size(); ++i)
        if (!Rules::IsInnerCorner(Rules::ToVector(board.Walls()[i].Cell))) Fail("a wall off the board");
    if (!board.IsConsistent()) Fail("the board's forms disagree");
    return 0;
}
