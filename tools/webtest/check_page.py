"""Plays the web page in headless Chromium by touch, frame by frame, and compares its pictures
with the desktop runner's shots of the same frames (docs/web.md, "The browser test").

    python3 tools/webtest/check_page.py --page build/web/play --native build/ci/slime [--out DIR]

One plan drives both: each touch goes to the page through the DevTools protocol at the CSS
point of its virtual-screen point, and into an input script for `slime script` at that point,
in the same frame; both run at the same fixed frame time. Exit 0 when every picture is within
the tolerance, every scene is the one expected and the page logged no error."""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import devtools  # noqa: E402
import pictures  # noqa: E402

DT = 0.0166667

# The page as a phone shows it: 540 x 960 CSS pixels at two device pixels each, so the canvas
# is drawn at the virtual screen's own size and the runner's shots need no scaling.
PAGE_SIZE = (540, 960)
PAGE_SCALE = 2.0

# Virtual-screen points (origin bottom-left). Even numbers land on whole CSS pixels, which is
# all the browser's touch events carry into the page.
CONSENT = (540, 728)  # inside "Consent", and on no card of the selection screen under it
ROLL_SLIME_CARD = (300, 1356)
COLOUR_DOTS = [(x, 318) for x in (114, 256, 398, 540, 682, 824, 966)]

# The plan: ("frames", n); ("down", point) and ("up", point), finger 0 going down or up, one
# frame each; ("scene", name), what both must show; ("expect", {...}), a check only the runner
# can make (an expect step); ("shot", name). The consent form is up from frame 3 until answered
# on the page; the runner answers it by itself a frame later, so the pictures are compared
# where both show it and once both have left it.
def tap(point):
    return [("down", point), ("up", point)]


PLAN = [
    ("frames", 1),
    ("scene", "selection"),
    ("frames", 2),
    ("shot", "consent"),
    ("frames", 20),
    *tap(CONSENT),
    ("frames", 30),
    ("shot", "selection"),
    *tap(ROLL_SLIME_CARD),
    ("frames", 30),
    ("scene", "selection"),  # the loading screen fills its bar for a second first
    ("frames", 40),
    ("scene", "RollSlime"),
    ("frames", 20),
    *[step for dot in COLOUR_DOTS for step in (*tap(dot), ("frames", 22))],
    ("expect", {"path": "/Canvas/colorPanel", "active": False}),
    ("frames", 8),
    ("shot", "rolling"),  # the last three rolls still untwisting, each at its own stage
    ("frames", 100),
    ("expect", {"path": "/Rolls/Roll0/still", "activeInHierarchy": True}),
    ("scene", "RollSlime"),
]

# How far the pictures may be apart. The runner draws with Mesa's llvmpipe into a 4x
# multisampled target, the page with SwiftShader's WebGL 2 into a canvas of one sample, so the
# smoothed edges of panels and hatching differ, by up to 200 in a channel along lines one pixel
# wide. The text is the same on both (both lay it out with HarfBuzz on FreeType). Counted as the
# shot tests count (a channel more than CHANNEL apart) that is 0.02 to 0.09 % of the pixels of
# these pictures, which OVER bounds. The measure that fails on a piece of the picture in the
# wrong place is UNEXPLAINED: pixels with no pixel that close in the other picture within REACH
# pixels, which a missing or misplaced piece, a wrong colour, texture or light, or a stage in
# another state shows at once. Measured here: consent 0.068 %, selection 0.083 %, rolling
# 0.014 % (against the runner's picture of 10 frames later: 0.09 %).
CHANNEL = 40
REACH = 3
OVER = 0.005
UNEXPLAINED = {"consent": 0.002, "selection": 0.002, "rolling": 0.0005}


def native_script(plan, shots_dir):
    """The plan as an input script of the desktop runner, shots written into `shots_dir`."""
    steps = []
    for action in plan:
        kind = action[0]
        if kind == "frames":
            steps.append({"frames": action[1]})
        elif kind in ("down", "up"):
            phase = "began" if kind == "down" else "ended"
            steps.append({"touch": phase, "at": list(action[1])})
        elif kind == "scene":
            steps.append({"expect": {"scene": action[1]}})
        elif kind == "expect":
            steps.append({"expect": action[1]})
        elif kind == "shot":
            steps.append({"shot": os.path.join(shots_dir, "native-%s.png" % action[1])})
        else:
            raise ValueError("unknown plan step %r" % (action,))
    return {"start": "selection", "dt": DT, "screen": list(pictures.VIRTUAL), "steps": steps}


class Failure(Exception):
    pass


def run_native(binary, plan, out):
    """Plays the plan in the runner; its seconds, and the scenes it activated as (frame,
    name), read from its trace."""
    script = os.path.join(out, "plan.json")
    with open(script, "w") as f:
        json.dump(native_script(plan, out), f, indent=1)
    started = time.monotonic()
    done = subprocess.run([binary, "script", script, "--trace", os.path.join(out, "native.jsonl")],
                          capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise Failure("the desktop runner failed on %s (exit %d):\n%s"
                      % (script, done.returncode, done.stderr.strip()))
    seconds = time.monotonic() - started
    activations = []
    with open(os.path.join(out, "native.jsonl")) as trace:
        for line in trace:
            event = json.loads(line)
            if event["kind"] == "scene" and event["event"] == "activate":
                activations.append((event["frame"], event["name"]))
    return seconds, activations


def scene_after(activations):
    """The active scene after a frame, from the (frame, name) activations in frame order: the
    page must switch scenes in the very frame the runner did."""
    def scene(frame):
        names = [name for at, name in activations if at <= frame]
        return names[-1] if names else ""
    return scene


class Page:
    """The page in the browser, stepped by hand; every call checks that it logged no error."""

    def __init__(self, browser, ready_seconds):
        self.browser = browser
        # Stepped by hand, the page is ready once its first frame has run: it is waiting for
        # that once window.slime has its step().
        browser.wait_for("window.slime && typeof slime.step === 'function'", ready_seconds,
                         "the page did not start")
        self.frames = self.value("slime.frames")
        if self.frames != 0:
            raise Failure("the page ran %s frames before it was stepped" % self.frames)
        box = self.value("(() => { const c = document.querySelector('canvas');"
                         " const r = c.getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()")
        self.canvas, self.framebuffer = tuple(box[:4]), tuple(box[4:])

    def value(self, expression):
        value = self.browser.evaluate(expression)
        self.check()
        return value

    def check(self):
        if self.browser.errors:
            raise Failure("the page logged an error: " + "\n  ".join(self.browser.errors))

    def step(self, n):
        self.frames += n
        frames = self.value("slime.step(%d), slime.frames" % n)
        if frames != self.frames:
            raise Failure("slime.step(%d) left slime.frames at %s, not %d"
                          % (n, frames, self.frames))
        if self.frames == n and self.value("slime.ready") is not True:
            raise Failure("slime.ready is not true after the first frame")

    def touch(self, phase, point=None):
        at = point and pictures.to_page(point, self.canvas, self.framebuffer)
        self.browser.touch(phase, at)
        self.check()

    def scene(self):
        return self.value("slime.scene")

    def shot(self):
        left, top, width, height = self.canvas
        return self.browser.screenshot((left, top, width, height))


def play_page(page, plan, keep=None, scene_after=None):
    """Plays the plan on the page; the PNG pictures it took, by name, each also handed to
    `keep(name, png)` as it is taken, so a run that fails later still leaves them. Given
    `scene_after(frame)`, the page is stepped one frame at a time and its scene checked against
    it after every frame."""
    shots = {}

    def check_scene(want):
        scene = page.scene()
        if scene != want:
            raise Failure("after frame %d the page shows scene %r, not %r"
                          % (page.frames, scene, want))

    def advance(frames):
        if scene_after is None:
            page.step(frames)
            return
        for _ in range(frames):
            page.step(1)
            check_scene(scene_after(page.frames))

    for action in plan:
        kind = action[0]
        if kind == "frames":
            advance(action[1])
        elif kind in ("down", "up"):
            if kind == "down":
                page.touch("touchStart", action[1])
            else:
                page.touch("touchEnd")
            advance(1)
        elif kind == "scene":
            check_scene(action[1])
        elif kind == "shot":
            shots[action[1]] = page.shot()
            if keep:
                keep(action[1], shots[action[1]])
        # "expect" steps are the runner's alone: the page has no way to read its objects.
    return shots


def first_frame_ms(browser, url, seconds):
    """slime.firstFrameMs of a page load as a player gets it: frames on the browser's own
    clock from the start, so the time runs from the address to the first picture."""
    browser.open(url)
    browser.wait_for("window.slime && slime.ready === true", seconds,
                     "the page did not show its first frame")
    ms = browser.evaluate("slime.firstFrameMs")
    if not isinstance(ms, (int, float)) or ms <= 0:
        raise Failure("slime.firstFrameMs is %r once the page is ready" % (ms,))
    return ms


def compare(out, names):
    """Each pair of pictures measured; the failures, one line each."""
    failures = []
    for name in names:
        with open(os.path.join(out, "web-%s.png" % name), "rb") as f:
            web = pictures.read_png(f.read())
        with open(os.path.join(out, "native-%s.png" % name), "rb") as f:
            native = pictures.read_png(f.read())
        if web[:2] != native[:2]:
            failures.append("%s: the page's picture is %dx%d, the runner's %dx%d"
                            % (name, *web[:2], *native[:2]))
            continue
        d = pictures.difference(web[2], native[2], CHANNEL, web[0], REACH)
        print("check-page: %-9s pixels more than %d apart: %.2f %% (at most %g %%), %.3f %% with "
              "none as close within %d pixels (at most %g %%); mean channel difference %.2f"
              % (name, CHANNEL, 100 * d["over"], 100 * OVER, 100 * d["unexplained"], REACH,
                 100 * UNEXPLAINED[name], d["mean"]))
        if d["over"] > OVER or d["unexplained"] > UNEXPLAINED[name]:
            failures.append("%s: the page's picture differs from the runner's (see above)" % name)
    return failures


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, help="folder of index.html and its files")
    parser.add_argument("--native", required=True, help="the desktop slime binary")
    parser.add_argument("--out", help="keep the pictures and the script here")
    parser.add_argument("--ready-seconds", type=float, default=60.0,
                        help="how long the page may take to load (default 60)")
    args = parser.parse_args(argv)
    if not os.path.isfile(os.path.join(args.page, "index.html")):
        print("check-page: no index.html in %s (build the web page first)" % args.page,
              file=sys.stderr)
        return 1
    out = args.out or tempfile.mkdtemp(prefix="slime-check-page-")
    os.makedirs(out, exist_ok=True)
    names = [a[1] for a in PLAN if a[0] == "shot"]
    # A CI job that runs out of time ends the test with SIGTERM: the browser, in a session of
    # its own, must still be stopped on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    server = browser = None
    try:
        native_seconds, activations = run_native(args.native, PLAN, out)
        started = time.monotonic()
        server = devtools.PageServer(args.page)
        browser = devtools.Browser(*PAGE_SIZE, scale=PAGE_SCALE)
        browser.open(server.url + "index.html?frameTime=%s&manual=1" % DT)
        page = Page(browser, args.ready_seconds)

        def keep(name, png):
            with open(os.path.join(out, "web-%s.png" % name), "wb") as f:
                f.write(png)

        play_page(page, PLAN, keep, scene_after(activations))
        web_seconds = time.monotonic() - started
        print("check-page: %d frames on the page in %.1f s (the runner took %.1f s)"
              % (page.frames, web_seconds, native_seconds))
        # After the test: this load stores its own preferences, which the test must not see.
        first = first_frame_ms(browser, server.url + "index.html", args.ready_seconds)
        print("check-page: first frame %.0f ms after the address was opened" % first)
        failures = compare(out, names)
    except (Failure, devtools.DevToolsError, OSError, ValueError,
            subprocess.TimeoutExpired) as error:
        failures = [str(error)]
    finally:
        if browser:
            browser.close()
        if server:
            server.stop()
    print("check-page: pictures in %s" % out)
    sys.stdout.flush()
    for failure in failures:
        print("check-page: FAILED: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
