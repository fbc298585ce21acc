#!/usr/bin/env python3
"""Figures of the whole running game, each the median of RUNS runs against a dev server of its own:

- memory: resident memory of the signed-in main menu in a window on a virtual display (Xvfb, no GPU);
- start: process start to the signed-in menu, headless (until the sign-in stores the user record);
- waiting: CPU seconds per wall second of the waiting-for-rival screen in a window (the arena picked with
  the pointer through xdotool; the server seats no computer rival meanwhile).

usage: bench/process_figures.py [--build DIR] [--runs N] [memory|start|waiting ...]
Everything talks to 127.0.0.1 only (dev server on free ports, in-memory database).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_pacing import Automation, cpu_seconds, register, start_display, start_server, stop  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORLD_W, WORLD_H = 1080, 1920


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


def forget_user(data_dir):
    """Drops the stored user record, so that the next sign-in's end shows as its reappearance; the
    tutorial counts as seen, so the menu itself shows."""
    path = os.path.join(data_dir, "preferences.json")
    with open(path) as f:
        prefs = json.load(f)
    prefs.pop("user", None)
    prefs["tutorial"] = 1
    with open(path, "w") as f:
        json.dump(prefs, f)


def signed_in(data_dir):
    try:
        with open(os.path.join(data_dir, "preferences.json")) as f:
            return "user" in json.load(f)
    except (OSError, ValueError):
        return False


def start_seconds(game, settings, data_dir, env):
    forget_user(data_dir)
    t0 = time.monotonic()
    p = subprocess.Popen([game, "--headless", "--settings", settings, "--data-dir", data_dir], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not signed_in(data_dir):
            if time.monotonic() - t0 > 30 or p.poll() is not None:
                sys.exit("the game did not sign in")
            time.sleep(0.001)
        return time.monotonic() - t0
    finally:
        stop(p)


def window_game(game, settings, data_dir, env):
    forget_user(data_dir)
    p = subprocess.Popen([game, "--settings", settings, "--data-dir", data_dir], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    t0 = time.monotonic()
    while not signed_in(data_dir):
        if time.monotonic() - t0 > 30 or p.poll() is not None:
            stop(p)
            sys.exit("the game did not sign in")
        time.sleep(0.05)
    return p


def menu_rss(game, settings, data_dir, env):
    p = window_game(game, settings, data_dir, env)
    try:
        time.sleep(3)  # the menu's fades and the first pictures settle
        return rss_mb(p.pid)
    finally:
        stop(p)


def world_points(game, settings, data_dir, arena):
    """Where the play button and the arena's row lie on the reference screen, asked of a headless game."""
    forget_user(data_dir)
    a = Automation(game, ["--settings", settings, "--data-dir", data_dir])
    a.run_until(lambda: a.shown("PlayButton"))
    play = a.send({"cmd": "find", "path": "PlayButton"})["object"]["position"]
    a.send({"cmd": "tap", "path": "PlayButton"})
    a.run_until(lambda: a.shown("MatchGrid/" + arena))
    a.send({"cmd": "step", "frames": 60})
    row = a.send({"cmd": "find", "path": "MatchGrid/" + arena})["object"]["position"]
    a.quit()
    return play, row


def click(env, window, world):
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env, capture_output=True,
                              text=True).stdout
    g = dict(line.split("=") for line in geometry.split())
    w, h = int(g["WIDTH"]), int(g["HEIGHT"])
    scale = min(w / WORLD_W, h / WORLD_H)
    x = world[0] * scale + (w - WORLD_W * scale) / 2
    y = (WORLD_H - world[1]) * scale + (h - WORLD_H * scale) / 2
    subprocess.run(["xdotool", "mousemove", "--window", window, str(int(x)), str(int(y)), "click", "1"], env=env)


def waiting_cpu(game, settings, data_dir, env, points, seconds):
    p = window_game(game, settings, data_dir, env)
    try:
        time.sleep(2)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(p.pid)], env=env,
                               capture_output=True, text=True, timeout=20).stdout.split()
        if not found:
            sys.exit("no game window")
        window = found[0]
        click(env, window, points[0])
        time.sleep(1.5)
        click(env, window, points[1])
        time.sleep(3)  # the search panel's entrance settles
        if os.environ.get("PW_BENCH_SHOT"):
            subprocess.run(["import", "-window", "root", os.environ["PW_BENCH_SHOT"]], env=env)
        cpu0, wall0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds(p.pid) - cpu0) / (time.monotonic() - wall0)
    finally:
        stop(p)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("figures", nargs="*", default=["memory", "start", "waiting"])
    options = parser.parse_args()
    game = os.path.join(options.build, "game")
    tmp = tempfile.mkdtemp(prefix="pw-bench-process-")
    server = xvfb = None
    try:
        # No computer rival is seated while a benchmark waits.
        server, settings = start_server(tmp, {"botWaitSeconds": 3600})
        data_dir = os.path.join(tmp, "player")
        os.makedirs(data_dir)
        register(game, settings, data_dir)
        env = dict(os.environ, XDG_CONFIG_HOME=tmp, SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        if "memory" in options.figures or "waiting" in options.figures:
            xvfb, display = start_display()
            if not display:
                sys.exit("these figures need Xvfb")
            env["DISPLAY"] = display
        for figure in options.figures:
            if figure == "memory":
                runs = [menu_rss(game, settings, data_dir, env) for _ in range(options.runs)]
                print(f"signed-in menu in a window, resident memory: {statistics.median(runs):.1f} MB "
                      f"(runs {', '.join(f'{r:.1f}' for r in runs)})")
            elif figure == "start":
                runs = [start_seconds(game, settings, data_dir, env) for _ in range(options.runs)]
                print(f"process start to signed-in menu, headless: {statistics.median(runs) * 1000:.0f} ms "
                      f"(runs {', '.join(f'{r * 1000:.0f}' for r in runs)})")
            elif figure == "waiting":
                points = world_points(game, settings, data_dir, "match_2_1")
                runs = [waiting_cpu(game, settings, data_dir, env, points, options.seconds)
                        for _ in range(options.runs)]
                print(f"waiting for a rival in a window: {statistics.median(runs):.3f} CPU s per wall s "
                      f"(runs {', '.join(f'{r:.3f}' for r in runs)})")
            else:
                sys.exit(f"unknown figure {figure}")
    finally:
        for p in (xvfb, server):
            if p:
                stop(p)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
