#!/usr/bin/env python3
"""Tap -> move on the rival's board: two games in one online match against a dev server of its own, both
running their frames paced as the interactive loop paces them (a frame every 1/60 s, and one at once when
a network event arrives). For each move the rival runs until its board shows the next turn; the figure is
the time from the tap sent to the mover to the rival's answer that its board has the move, p50 and p90
over MOVES moves (pawns stepping sideways on their rows, so the match never ends).

With --unwoken the rival's frames come every 1/60 s only, not woken by the network event (the frame loop
before it was woken): the move then waits for the rival's next frame.

usage: bench/move_latency.py [--build DIR] [--moves N] [--runs R] [--unwoken]
Everything talks to 127.0.0.1 only (dev server on free ports, in-memory database).
"""
import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_pacing import Automation, register, start_server, stop  # noqa: E402
from process_figures import forget_user  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARENA = "match_2_1"


def write(game, cmd):
    game.p.stdin.write(json.dumps(cmd) + "\n")
    game.p.stdin.flush()


def read(game):
    return json.loads(game.p.stdout.readline())


def into_match(games):
    for g in games:
        g.run_until(lambda g=g: g.shown("PlayButton"))
        g.send({"cmd": "tap", "path": "PlayButton"})
        g.run_until(lambda g=g: g.shown("MatchGrid/" + ARENA))
        g.send({"cmd": "step", "frames": 60})
        g.send({"cmd": "tap", "path": "MatchGrid/" + ARENA})
    end = time.monotonic() + 40
    while not all(g.send({"cmd": "state"}).get("turnNumber", -1) >= 0 for g in games):
        if time.monotonic() > end:
            sys.exit("the two games did not meet in a match")
        for g in games:
            g.send({"cmd": "run", "seconds": 0.1})


def sideways(game, toward):
    """Selects the mover's pawn (the one that offers tiles when tapped) and picks an offered tile on its
    row, to the side asked for when it can."""
    game.send({"cmd": "step", "frames": 40})  # the glide of the last move ends
    end = time.monotonic() + 10
    while game.send({"cmd": "state"})["lockGame"]:  # the board is held until the server takes the last move
        if time.monotonic() > end:
            sys.exit("the board stayed locked")
        game.send({"cmd": "run", "seconds": 0.05})
    tiles = []
    for p in game.send({"cmd": "state"})["pawns"]:
        pawn = p["cell"]
        game.send({"cmd": "tapCell", "x": pawn[0], "y": pawn[1]})
        tiles = game.send({"cmd": "state"})["availableTiles"]
        if tiles:
            break
    side = sorted((t for t in tiles if t[1] == pawn[1]), key=lambda t: t[0] * toward)
    if not side:
        sys.exit(f"no sideways step from {pawn} among {tiles}")
    return side[-1]


def one_run(game_path, settings, tmp, moves, woken):
    dirs = [os.path.join(tmp, name) for name in ("a", "b")]
    for d in dirs:
        os.makedirs(d, exist_ok=True)
        register(game_path, settings, d)
        forget_user(d)  # the tutorial counts as seen
    games = [Automation(game_path, ["--settings", settings, "--data-dir", d]) for d in dirs]
    latencies = []
    try:
        into_match(games)
        toward = {0: 1, 1: 1}
        while len(latencies) < moves:
            states = [g.send({"cmd": "state"}) for g in games]
            movers = [i for i, s in enumerate(states) if s["turnType"] == "PLAYER"]
            if len(movers) != 1 or states[0]["turnNumber"] != states[1]["turnNumber"]:
                for g in games:
                    g.send({"cmd": "run", "seconds": 0.1, "paced": True})
                continue
            m = movers[0]
            mover, rival = games[m], games[1 - m]
            turn = states[m]["turnNumber"]
            cell = sideways(mover, toward[m])
            toward[m] = -toward[m]
            write(rival, {"cmd": "run", "seconds": 10, "paced": woken, "untilTurnAfter": turn})
            # The rival is inside its frames, at any point of its 1/60 s schedule, when the tap comes.
            time.sleep(0.05 + 0.017 * (len(latencies) % 7) / 7)
            t0 = time.monotonic()
            write(mover, {"cmd": "tapCell", "x": cell[0], "y": cell[1]})
            tapped = read(mover)
            write(mover, {"cmd": "run", "seconds": 0.3, "paced": True})
            answer = read(rival)
            t1 = time.monotonic()
            read(mover)
            if not tapped.get("ok") or answer.get("turnNumber", -1) <= turn:
                sys.exit(f"the move did not reach the rival: {tapped} {answer}")
            latencies.append((t1 - t0) * 1000)
    finally:
        for g in games:
            g.quit()
    return latencies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--moves", type=int, default=40)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--unwoken", action="store_true")
    options = parser.parse_args()
    game = os.path.join(options.build, "game")
    p50s, p90s = [], []
    for _ in range(options.runs):
        tmp = tempfile.mkdtemp(prefix="pw-bench-latency-")
        server = None
        try:
            server, settings = start_server(tmp, {"botWaitSeconds": 3600})
            ms = sorted(one_run(game, settings, tmp, options.moves, not options.unwoken))
            p50s.append(statistics.median(ms))
            p90s.append(ms[int(len(ms) * 0.9) - 1])
        finally:
            if server:
                stop(server)
            shutil.rmtree(tmp, ignore_errors=True)
    how = "frames every 1/60 s only" if options.unwoken else "both paced at 60 Hz, woken by the network"
    print(f"tap -> move on the rival's board, {how}: p50 {statistics.median(p50s):.2f} ms, "
          f"p90 {statistics.median(p90s):.2f} ms (p50 of each run {', '.join(f'{v:.2f}' for v in p50s)}; "
          f"{options.moves} moves a run)")


if __name__ == "__main__":
    main()
