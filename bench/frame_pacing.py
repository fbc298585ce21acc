#!/usr/bin/env python3
"""CPU use of the running game: CPU seconds per wall second on the idle main menu and during an offline
match, each over 10 s in a window on a virtual display of its own (Xvfb) when one can be started, else
in SDL's offscreen video driver; then the frame time of the match screen (bench_frontend_draw, median).

usage: bench/frame_pacing.py [--build DIR] [--seconds S]
Everything talks to 127.0.0.1 only: a dev server on free ports with an in-memory database.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def start_server(tmp, server_settings=None):
    """A dev server on free ports with an in-memory database; server_settings override members of the
    settings' "server" object."""
    with open(os.path.join(ROOT, "config", "settings.json")) as f:
        settings = json.load(f)
    for key in ("serverUri", "matchSocketUri", "lobbySocketUri", "gatewayUri"):
        settings[key] = "http://127.0.0.1:0"
    settings["gatewayRedirectUri"] = "http://127.0.0.1:0/payment/result?user_token="
    settings.setdefault("server", {}).update(server_settings or {})
    given = os.path.join(tmp, "settings.in.json")
    effective = os.path.join(tmp, "settings.json")
    with open(given, "w") as f:
        json.dump(settings, f)
    server = subprocess.Popen(
        ["node", os.path.join(ROOT, "server", "src", "cli.js"), "--settings", given, "--database", ":memory:",
         "--write-settings", effective], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if server.stdout.readline().strip() != "ready":
        server.kill()
        sys.exit("the dev server did not start")
    return server, effective


class Automation:
    """A headless game driven over the automation protocol."""

    def __init__(self, game, args):
        self.p = subprocess.Popen([game, "--headless", "--automation"] + args, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def shown(self, path, member="active"):
        found = self.send({"cmd": "find", "path": path})
        return found.get("ok") and found["object"][member]

    def run_until(self, done, limit=60):
        end = time.monotonic() + limit
        while not done():
            if time.monotonic() > end:
                sys.exit("the game did not get there in time")
            self.send({"cmd": "run", "seconds": 0.1})

    def quit(self):
        self.send({"cmd": "quit"})
        self.p.wait(10)


def register(game, settings, data_dir):
    """Signs a fresh device up, so that later runs open on the main menu."""
    a = Automation(game, ["--settings", settings, "--data-dir", data_dir])
    a.run_until(lambda: a.shown("RegisterPanel"))
    a.send({"cmd": "type", "path": "InputNameLabel", "text": "Bench"})
    a.send({"cmd": "tap", "path": "RegisterButton"})
    a.run_until(lambda: a.shown("ShowWhenLoginGo", "activeSelf"))
    if a.shown("TutorialGo"):
        a.send({"cmd": "tap", "path": "TutorialGoCloseButton"})
    a.send({"cmd": "step", "frames": 5})
    a.quit()


def start_display():
    """An Xvfb display of our own, or None when Xvfb is not there."""
    if not shutil.which("Xvfb"):
        return None, None
    for number in range(170, 260):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return xvfb, f":{number}"
            if xvfb.poll() is not None:
                break
            time.sleep(0.1)
        xvfb.kill()
    return None, None


def stop(p):
    p.terminate()
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(game, args, env, settle, seconds):
    p = subprocess.Popen([game] + args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if p.poll() is not None:
            sys.exit(f"the game ended early ({p.returncode})")
        cpu0, wall0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds(p.pid) - cpu0) / (time.monotonic() - wall0)
    finally:
        stop(p)


def match_frame_ms(build):
    program = os.path.join(build, "bench", "bench_frontend_draw")
    if not os.path.exists(program):
        return None
    out = subprocess.run([program, "--benchmark_filter=BM_DrawMatchFrame/", "--benchmark_format=json"],
                         capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            return b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=float, default=10)
    options = parser.parse_args()
    game = os.path.join(options.build, "game")
    tmp = tempfile.mkdtemp(prefix="pw-bench-pacing-")
    server = xvfb = None
    try:
        server, settings = start_server(tmp)
        menu_dir, match_dir = os.path.join(tmp, "menu"), os.path.join(tmp, "match")
        os.makedirs(menu_dir)
        os.makedirs(match_dir)
        register(game, settings, menu_dir)
        xvfb, display = start_display()
        env = dict(os.environ, XDG_CONFIG_HOME=tmp)
        env.pop("DISPLAY", None)
        if display:
            env["DISPLAY"] = display
        else:
            env["SDL_VIDEODRIVER"] = "offscreen"
        env["SDL_AUDIODRIVER"] = "dummy"
        where = f"window on Xvfb {display}" if display else "SDL offscreen video driver"
        idle = measure(game, ["--settings", settings, "--data-dir", menu_dir], env, 4, options.seconds)
        match = measure(game, ["--settings", settings, "--data-dir", match_dir, "--offline-match"], env, 3,
                        options.seconds)
        frame = match_frame_ms(options.build)
        print(f"display: {where}")
        print(f"idle main menu: {idle:.3f} CPU s per wall s (goal < 0.05)")
        print(f"offline match:  {match:.3f} CPU s per wall s (goal < 0.10)")
        if frame is not None:
            print(f"match screen frame time: {frame:.2f} ms, median (goal < 8)")
    finally:
        for p in (xvfb, server):
            if p:
                stop(p)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
