#pragma once
// The in-match realtime channel: asks the server for a rival, learns the two players and the room, sends
// the match actions and hands the server's numbered ticks to the match.
//
// Wiring (all callbacks run on the main thread, from the frame loop's dispatcher drain):
// - matchmaking switches the object on and calls StartMatch; OnJoinRecieve then says that two players are
//   seated (TinyUsers, ROOM_NAME); onReject that the search ended (the menu switches the object off again);
// - the match sets onTick, onEndMatchReceive, onLastLogs and onChat, and keeps the count of the ticks it
//   has applied itself; it sends through SendMove, SendWall, SendEndMatch (built with MakeEndMatch) and
//   SendChat, and asks for the match's log again with AskForMatchLog;
// - onDesignEvent receives the analytics design events of this channel.
// While the connection is down and the object is switched on, the dialog box's lost-connection indicator
// is shown (when the scene has a dialog box); after a drop during a match the next connection asks for the
// match again ("forceJoin"), and the server's answer arrives through onLastLogs, through onEndMatchReceive
// when the match was settled meanwhile, or through onMatchLost when the server does not know it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneSingleton.h"
#include "net/NetworkTimeouts.h"
#include "net/models/Board.h"
#include "net/models/Realtime.h"
#include "net/models/User.h"
#include "net/socketio/Client.h"

class RealtimeServerManager : public SceneSingleton<RealtimeServerManager> {
  public:
    // The server's name of the current match (empty: none); set by "join", cleared by the main menu.
    static inline std::string ROOM_NAME;
    // The match asked for: an arena's matchName, or FriendMatchName(the inviter's ID).
    static inline std::string MATCH_NAME;

    RealtimeServerManager();

    // Connection settings, read when the component starts: the address (empty: the matchSocketUri
    // setting), the client's options (made with the settings' time-outs) and, for tests, the
    // environment it runs on (none: the network thread).
    std::string socketUri;
    socketio::Options socketOptions = ChannelOptionsFrom(Settings::Current().timeouts);
    std::shared_ptr<socketio::Environment> socketEnvironment;
    std::unique_ptr<socketio::Client> socketIoComponent;

    // The device's unique identifier, sent with "forceJoin"; starts as ServerManager::DefaultDeviceId.
    std::string deviceId;
    // Set by the first successful connection, never cleared: only messages sent before it wait.
    bool isConnect = false;
    // Whether the connection is up now.
    bool Connected() const { return isConnect && !_disconnected; }

    std::function<void()> OnJoinRecieve;
    // A numbered "move", "addWall" or "timeOut" of the server, its body checked and given as a JSON object
    // (a MoveStruct or a WallStruct; not read for a time-out). The match decides what to do with its number.
    std::function<void(const Models::Tick&)> onTick;
    std::function<void(const EndMatchStruct&)> onEndMatchReceive;
    std::function<void(const std::vector<Models::Tick>&)> onLastLogs;
    std::function<void()> onReject;
    // The server no longer knows the match this device asked to rejoin: it answered "forceJoin" with
    // "reject" (it restarted without the match, for one). The room is forgotten before this runs.
    std::function<void()> onMatchLost;
    // The message's data is the chat phrase as a ChatStruct object.
    std::function<void(const MatchMessageStruct&)> onChat;
    std::function<void(const std::string& event)> onDesignEvent;
    // The link is down while the channel is switched on (true), or it is back or the channel is switched
    // off (false): told each time, for the menus to show.
    std::function<void(bool lost)> onConnectionLost;
    // The server refused an event of this device for coming too fast ("limited").
    std::function<void()> onRateLimited;

    // The server's draws for the computer rival's turn after tick `tickNumber` of the current room; empty
    // when the server sent none for that turn.
    std::optional<std::vector<int>> RobotDraws(int tickNumber) const;

    // The two players of the current match as the last "join" gave them (entry 0 is pawn 0).
    const std::vector<Models::TinyUser>& TinyUsers() const { return _tinyUsers; }

    // data: the JSON text of the event's argument (empty for none). Dropped while the object is switched
    // off; otherwise emitted once the channel has connected for the first time, at once after that.
    void Send(const std::string& method, const std::string& data);
    Routine SendAfterConnect(std::string method, std::string data);

    // Asks for a rival in matchName (which becomes MATCH_NAME).
    void StartMatch(const std::string& userDeviceId, const std::string& matchName);
    void Reject();
    // Asks the server for the current match again ("forceJoin"); its log arrives through onLastLogs. Nothing
    // is sent while no room is known.
    void AskForMatchLog();
    void SendMove(const MoveStruct& move);
    void SendWall(const WallStruct& wall);
    void SendEndMatch(const EndMatchStruct& result);
    void SendChat(const ChatStruct& chat);
    // After a restart: takes the players and the room of the match this device was in, and asks the server
    // for it as after a drop ("forceJoin"), once connected and once the match has taken the channel's
    // actions (onLastLogs), so that the answer reaches the board.
    void Rejoin(std::vector<Models::TinyUser> players);
    // The result naming winnerDeviceId, filled from TinyUsers and GameConstant::MatchName.
    EndMatchStruct MakeEndMatch(const std::string& winnerDeviceId) const;

    // The envelope of a match action as JSON text: ROOM_NAME, the data text as it stands, and the
    // signature (null unless signed).
    static std::string MatchMessage(const std::string& dataText, bool sign);
    // SHA-256 of matchSalt + ROOM_NAME + dataText, in lower-case hex.
    static std::string Signature(const std::string& dataText);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnConnect();
    void OnDisconnect();
    void OnClose();
    void OnJoin(const socketio::Json& args);
    void OnMove(const socketio::Json& args);
    void OnAddWall(const socketio::Json& args);
    void OnTimeOut(const socketio::Json& args);
    void OnEndMatch(const socketio::Json& args);
    // Ends a live match this device can no longer play: its rejoin was refused or called off.
    void LoseMatch(const std::string& why);
    void OnReject();
    void OnReJoin(const socketio::Json& args);
    void OnChat(const socketio::Json& args);
    void OnRobotDraws(const socketio::Json& args);
    // The tick of a "move", "addWall" or "timeOut" event; empty (and logged) when it is not one.
    static std::optional<Models::Tick> ReadTick(const char* event, const socketio::Json& args);
    void ReportConnectionLost(bool lost);
    Routine RejoinWhenWired();
    void DesignEvent(const std::string& event);

    std::vector<Models::TinyUser> _tinyUsers;
    std::optional<RobotDrawsStruct> _robotDraws;
    bool _disconnected = false;
    // A "forceJoin" is waiting for its answer: a "reject" now refuses the rejoin, not a search.
    bool _rejoining = false;
};
