// The match history panel: the server's logs listed newest first with each player's result, and a press on
// a row replaying that match.
#include <memory>

#include "FakeTransport.h"
#include "OnlineFixture.h"
#include "menus/LogManager.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"
#include "scenes/HistoryPanel.h"

namespace OnlineTest {
namespace {

// Runs the history panel from request to replay against a fake transport, with no real network. A
// test hands OpenWith a status and a body; that activates the panel, checks that one log request
// went out, feeds the answer back and leaves the rows bound. The tests then read the rows through
// the list's shown entries, or press one and follow the scene change. The request manager owns the
// transport, the server component borrows the request manager, and the panel is built last because
// it is given the server.
class OnlineHistory : public OnlineFixture {
  protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        auto t = std::make_unique<FakeTransport>();
        // Taken before the move, which leaves t null; the tests keep using this pointer to read
        // requests and feed replies.
        transport = t.get();
        requests = std::make_unique<RequestManager>(std::move(t), "salt");
        SceneObject& serverGo = SceneManager::Root().AddChild("ServerManager");
        server = &serverGo.AddComponent<ServerManager>(requests.get());
        server->serverUri = "http://game.test";
        panel = &menuGo->AddChild("LogPanel");
        panel->SetActive(false);
        manager =
            &HistoryPanel::Build(*panel, Services{.server = server, .dialog = dialog, .scenes = scenes});
    }
    void TearDown() override {
        OnlineFixture::TearDown();
        // Released after the base tear-down, since the server component was given this object's
        // raw pointer.
        requests.reset();
    }

    // Opens the panel; its start asks for the logs, and the server answers.
    void OpenWith(std::int64_t status, const std::string& body) {
        panel->SetActive(true);
        Frame();
        // Exactly one request is expected, so a test that opens a second panel has to clear `sent`
        // first. A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_EQ(transport->sent.size(), 1u);
        EXPECT_NE(transport->Last().uri.find("/user/logs"), std::string::npos);
        transport->Reply(status, body);
        requests->Poll();
        Frame();
    }

    // The row must have a child of this name carrying a Label, as both lookups are dereferenced
    // directly.
    static const Label& Widget(const LogObject& row, const char* name) {
        return *row.gameObject().Find(name)->GetComponent<Label>();
    }
    ::Grid& Grid() const { return *panel->Find("LogGrid")->GetComponent<::Grid>(); }
    RecycledList& List() const { return *Grid().gameObject().GetComponent<RecycledList>(); }
    // The rows shown, in the list's order (rows kept for later lists are hidden).
    std::vector<LogObject*> Rows() const {
        std::vector<LogObject*> rows;
        for (auto [row, index] : List().ShownRows())
            if (auto* view = row->GetComponent<LogObject>()) rows.push_back(view);
        return rows;
    }

    // Seats follow playerOneName: "Sara" puts this device first, any other name puts it second,
    // whatever the second name is. winState is player one's result: 0 a win, 1 a loss, 2 a draw.
    static Json LogJson(int id, const std::string& one, const std::string& two, int winState) {
        return Json{{"ID", id},
                    {"playerOneDeviceId", one == "Sara" ? kMe : kRival},
                    {"playerTwoDeviceId", one == "Sara" ? kRival : kMe},
                    {"playerOneName", one},
                    {"playerTwoName", two},
                    {"playerOneWinState", winState},
                    {"data", "[]"},
                    {"playerOnePieceId", 1},
                    {"playerTwoPieceId", 2},
                    {"playerOneWallId", 11},
                    {"playerTwoWallId", 11},
                    {"matchName", "match_2_1"}};
    }

    // Owned by `requests`, so it dangles once that is reset.
    FakeTransport* transport = nullptr;
    std::unique_ptr<RequestManager> requests;
    ServerManager* server = nullptr;
    // The failure test points this and `manager` at a new panel for each case, and the helpers
    // follow the latest one.
    SceneObject* panel = nullptr;
    LogManager* manager = nullptr;
};

TEST_F(OnlineHistory, ListsTheLogsNewestFirstWithBothResults) {
    // Equal IDs keep the server's order.
    const Json logs = Json::array({LogJson(5, "Sara", "Nima", 0), LogJson(9, "Nima", "Sara", 1),
                                   LogJson(7, "Sara", "Reza", 2), LogJson(7, "Sara", "Omid", 0)});
    OpenWith(200, logs.dump());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    struct Expected {
        std::uint32_t id;
        const char* two;
        const char* oneState;
        const char* twoState;
    };
    // The server sent 5, 9, 7, 7. Log 9 has state 1, so Nima in seat one lost and Sara won; Reza
    // stays ahead of Omid only if the sort is stable.
    const Expected expected[] = {{9, "Sara", "ui_main_lose", "ui_main_win"},
                                 {7, "Reza", "ui_main_draw", "ui_main_draw"},
                                 {7, "Omid", "ui_main_win", "ui_main_lose"},
                                 {5, "Nima", "ui_main_win", "ui_main_lose"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->log().ID, expected[i].id);
        EXPECT_EQ(Widget(*rows[i], "PlayerTwoName").text, expected[i].two);
        EXPECT_EQ(Widget(*rows[i], "PlayerOneState").key, expected[i].oneState);
        EXPECT_EQ(Widget(*rows[i], "PlayerTwoState").key, expected[i].twoState);
        EXPECT_EQ(Widget(*rows[i], "PlayerOneState").text, Localization::Get(expected[i].oneState));
    }
    EXPECT_EQ(rows[0]->gameObject().name, "Log9");
    // The grid lays the rows out one under the other.
    EXPECT_GT(rows[0]->gameObject().WorldPosition().y, rows[1]->gameObject().WorldPosition().y);
}

TEST_F(OnlineHistory, ANewListReplacesTheRows) {
    OpenWith(200, Json::array({LogJson(1, "Sara", "Nima", 0), LogJson(2, "Sara", "Nima", 0)}).dump());
    // Goes straight to the manager, so the second list needs no request.
    manager->Set({});
    Frame();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(OnlineHistory, NullFailureOrBrokenReplyLeavesTheListEmptyAndSilent) {
    struct Case {
        std::int64_t status;
        const char* body;
    };
    // In turn: valid JSON holding null, a server error whose body is not JSON, JSON of the wrong
    // shape, and no response.
    for (const Case& c : {Case{200, "null"}, Case{500, "oops"}, Case{200, "{\"not\":\"a list\"}"},
                          Case{RequestManager::NoResponse, ""}}) {
        SCOPED_TRACE(c.body);
        panel = &menuGo->AddChild("LogPanel");
        panel->SetActive(false);
        manager =
            &HistoryPanel::Build(*panel, Services{.server = server, .dialog = dialog, .scenes = scenes});
        // Without this the second case would count two requests and stop inside OpenWith.
        transport->sent.clear();
        OpenWith(c.status, c.body);
        EXPECT_TRUE(Rows().empty());
        EXPECT_FALSE(dialog->IsOpen());
    }
}

// A history of 500 matches is listed through the rows a screenful needs; scrolled down the list, every
// row shows the log of the place it stands at, down to the oldest match, and a press replays that one.
TEST_F(OnlineHistory, ALongHistoryIsShownThroughRecycledRowsThatEachShowTheirOwnLog) {
    Json logs = Json::array();
    // IDs rise in the order sent, the reverse of the order shown, so an unsorted list would fail
    // at the first row.
    for (int id = 1; id <= 500; ++id)
        logs.push_back(LogJson(id, "Sara", "Player " + std::to_string(id), id % 3));
    OpenWith(200, logs.dump());
    auto* view = Grid().gameObject().parent()->GetComponent<ScrollView>();
    ASSERT_TRUE(view);
    auto checkRows = [&](const char* where) {
        SCOPED_TRACE(where);
        auto shown = List().ShownRows();
        ASSERT_FALSE(shown.empty());
        EXPECT_LT(shown.size(), 30u) << "rows for what the view shows, not for every log";
        for (auto [row, index] : shown) {
            // Newest first: index 0 is log 500, index 40 is log 460 and index 499 is log 1.
            const std::uint32_t id = 500 - static_cast<std::uint32_t>(index);
            auto* log = row->GetComponent<LogObject>();
            EXPECT_EQ(log->log().ID, id);
            EXPECT_EQ(row->Find("PlayerTwoName")->GetComponent<Label>()->text,
                      "Player " + std::to_string(id));
            EXPECT_EQ(row->name, "Log" + std::to_string(id));
            // A recycled row has to be moved to its new index as well as bound to the new log.
            EXPECT_EQ(row->transform.localPosition, Grid().CellPosition(static_cast<int>(index)));
        }
    };
    checkRows("at the top");
    EXPECT_EQ(Rows().front()->log().ID, 500u);
    // A drag up by 40 rows, in steps as a finger moves.
    for (int step = 0; step < 40; ++step) {
        // One cell height per frame lets the list rebind between steps.
        view->Scroll({0, Grid().cellHeight});
        Frame();
    }
    checkRows("40 rows down");
    // Counts hidden rows too, so this is the whole pool; the jump to the bottom must not add to
    // it.
    const size_t made = Grid().gameObject().childCount();
    EXPECT_LT(made, 30u);
    // Far more than 500 rows' height, so the view has to stop at its end for log 1 to be the last
    // row.
    view->Scroll({0, 1e7f});
    Frame();
    checkRows("at the bottom");
    EXPECT_EQ(Grid().gameObject().childCount(), made) << "the same rows, bound again";
    EXPECT_EQ(Rows().back()->log().ID, 1u) << "the whole list can be reached";

    LogObject* oldest = Rows().back();
    // The world position leaves out the scroll, so the content shift is added to press where the
    // row is drawn.
    Tap(oldest->gameObject().WorldPosition().xy() + view->ContentShift());
    EXPECT_EQ(events, Strings{"match:replay"});
}

// Unlike the failures above, this one opens the error panel.
TEST_F(OnlineHistory, AHistoryTooLongForAReplyIsReported) {
    OpenWith(HttpTransport::TooLarge, "");
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(dialog->errorPanelGo && dialog->errorPanelGo->activeSelf());
    EXPECT_EQ(dialog->errorLabel->text, Localization::Get("dialog_history_too_large"));
}

TEST_F(OnlineHistory, APressOnARowReplaysThatMatch) {
    // Nima is player one, so pawn 0 belongs to the rival and the logged move to (5, 2) is pawn
    // 0's.
    Json log = LogJson(9, "Nima", "Sara", 1);
    // The ticks travel as a JSON string inside the log, hence the inner dump.
    log["data"] =
        Json::array({Json{{"tickNumber", 1}, {"tickType", 0}, {"data", MoveBody(5, 2, kRival)}}}).dump();
    OpenWith(200, Json::array({log}).dump());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    Tap(rows[0]->gameObject().WorldPosition().xy());
    EXPECT_TRUE(gm->Setup().Online());
    EXPECT_FALSE(menuGo->activeSelf());
    EXPECT_TRUE(matchGo->activeSelf());
    EXPECT_EQ(events, Strings{"match:replay"});
    Frame();
    ASSERT_TRUE(gm->IsReplay());
    EXPECT_EQ(gm->ReplayLog().ID, 9u);
    EXPECT_FALSE(gm->numerOne()) << "this user was player two";
    // The first wait, the move, then Nima's surrender, which the log's result tells.
    Seconds(0.75 + 0.75 + 0.75 + 0.2);
    // The move falls at 0.75 s, the surrender at 1.5 s and the end panel at 2.25 s; the run lasts
    // 2.45 s.
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 2}));
    EXPECT_TRUE(endReplay->activeSelf());
}

}  // namespace
}  // namespace OnlineTest
