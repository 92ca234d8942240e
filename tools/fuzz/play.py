#!/usr/bin/env python3
"""Random play: for every scene, and every activity the selection screen leads to, writes input
scripts from a seeded random generator (touches at points and at objects, drags, taps and
clicks on UI elements, keys and axes, calls of every reflected method with extreme arguments,
writes of fields and static fields with extreme values, waits, kit settings and seeds) and
plays each with `slime script`. A sanitizer report, a signal, a hang or an exit code other
than 0, 1 and 2 is a failure; the script is kept with the command that replays it.

    tools/fuzz/play.py --slime build/ci/slime --seconds 600 --seed 7 --jobs 4

Exit 0 when nothing failed, 1 when something did, 77 with --require-sanitizer on a build
without sanitizers (docs/fuzzing.md).
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import re
import shutil
import sys
import tempfile
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fuzzcommon as fc  # noqa: E402
import gamemap  # noqa: E402

KEYS = ["space", "escape", "return", "left", "right", "up", "down", "a", "w", "s", "d",
        "left shift", "backspace", "tab", "f1", "0", "\u00e9", "no such key", "x" * 300]
AXES = ["Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
        "No Such Axis", "x" * 300]
# Keys the game and its kits keep in the preferences, and strings they expect there.
PREF_KEYS = ["AdsCount", "AdsBanner", "activityName", "consent.status", "GalaxySlime", ""]
PREF_STRINGS = ["Watched", "obtained", "notRequired", "required", "RollSlime", "selection"]
MAX_FRAMES = 12000  # per script: a few tenths of a second of the ci build's time
MAX_STEP_BYTES = 4 << 20  # a long list of long strings is one case, not a gigabyte


class Writer:
    """Writes one random script for one start, from one random generator."""

    def __init__(self, rng, start, types, world):
        self.rng = rng
        self.start = start
        self.types = types
        self.world = world
        self.dt = 1 / 60
        self.frames = 0
        # How often a value is one the game must refuse (a path to nowhere, a number out of
        # range): a refused one stops the run, so some scripts have none and play long.
        self.wild = rng.choice([0.0, 0.0, 0.01, 0.03, 0.1])
        self.see(start.objects)

    def see(self, objects):
        """Aims from here on at these objects (the dump of where the script has got to)."""
        types = self.types
        self.paths = [o["path"] for o in objects]
        self.live = [o for o in objects if o["activeInHierarchy"]] or objects
        self.ui = [o["path"] for o in self.live if gamemap.has_component(o, "UIRect")]
        self.buttons = [o["path"] for o in self.live if gamemap.has_component(o, "Button")]
        # Aimed at through the main camera: what has a body or a shape to aim at.
        seen = ("MeshRenderer", "SkinnedMeshRenderer", "BoxCollider", "SphereCollider",
                "CapsuleCollider", "MeshCollider")
        has_camera = any(gamemap.has_component(o, "Camera") for o in self.live)
        self.scene_objects = [o["path"] for o in self.live if has_camera and any(
            gamemap.has_component(o, t) for t in seen)]
        # (object path, type) of every component whose type the registry lists.
        self.components = [(o["path"], c["type"]) for o in objects for c in o["components"]
                           if c["type"] in types]
        self.component_types = sorted({t for _, t in self.components})
        self.names = (self.world["scenes"] + list(self.world["resources"]) + PREF_KEYS
                      + PREF_STRINGS + [m["name"] for t in types.values() for m in t["methods"]]
                      + [o["name"] for o in objects])

    # -------------------------------------------------------- values of declared types

    def is_a(self, type_name, base_name):
        t = self.types.get(type_name)
        while t:
            if t["name"] == base_name:
                return True
            t = self.types.get(t["base"]) if t["base"] else None
        return False

    def odd(self):
        return self.rng.random() < self.wild

    def reference(self, ref):
        rng = self.rng
        roll = rng.random()
        if roll < 0.1:
            return None
        if self.odd():
            return rng.choice(["/nowhere", "/", "//", "nowhere", "/a/../b", "/:Transform",
                               rng.choice(self.paths) + ":NoSuchType", fc.long_string(rng)])
        if ref == "GameObject":
            if roll < 0.2 and self.world["prefabs"]:
                return rng.choice(self.world["prefabs"])  # a template reference
            return rng.choice(self.paths)
        owners = [(p, t) for p, t in self.components if self.is_a(t, ref)]
        if not owners:
            return None
        path, type_name = rng.choice(owners)
        # A bare object path picks the object's first component of the field's type.
        return path if roll < 0.3 else f"{path}:{type_name}"

    def asset(self, ref):
        rng = self.rng
        fitting = [r for r, kind in self.world["resources"].items()
                   if kind == ref or self.is_a(kind, ref)]
        if not self.odd():
            return rng.choice(fitting) if fitting else None
        if rng.random() < 0.5:
            return rng.choice(list(self.world["resources"]))  # of another type
        return rng.choice(["", "nowhere", "../scenes/selection", "/abs/path", "Slime/../../x",
                           "Slime/Materials/", fc.long_string(rng)])

    def record(self, name, depth):
        record = self.types.get(name)
        if not record or self.odd():
            return self.rng.choice([{}, {"noSuchField": 1}, [], None])
        fields = [f for f in record["allFields"] if not f["readOnly"]]
        chosen = self.rng.sample(fields, self.rng.randint(0, len(fields))) if fields else []
        return {f["name"]: self.value(f, depth + 1) for f in chosen}

    def scalar(self, kind, decl, depth, short=False):
        rng = self.rng
        if kind == "bool":
            return rng.choice([1, None]) if self.odd() else rng.choice([True, False])
        if kind == "int":
            return fc.extreme_int(rng, self.wild)
        if kind == "float":
            return fc.extreme_float(rng, self.wild)
        if kind == "string":
            if decl.get("choices") and (self.odd() or rng.random() < 0.6):
                return rng.choice(decl["choices"])
            return fc.extreme_string(rng, self.names, short)
        if kind in ("vec2", "vec3", "vec4"):
            return fc.extreme_vec(rng, int(kind[-1]), self.wild)
        if kind == "color":
            if self.odd():
                return rng.choice(["#", "#zzzzzz", "#12345", "red", "", [1]])
            if rng.random() < 0.2:
                return rng.choice(["#ff00ff", "#ff00ff80", "#000000"])
            return fc.extreme_vec(rng, rng.choice([3, 4]), 0)
        if kind == "reference":
            return self.reference(decl.get("ref", "GameObject"))
        if kind == "asset":
            return self.asset(decl.get("ref", "Asset"))
        if kind == "record":
            return self.record(decl.get("record"), depth)
        # "value": a binding argument that takes whatever it is given
        return self.scalar(rng.choice(["bool", "int", "float", "string", "vec3", "reference"]),
                           {}, depth, short)

    def value(self, decl, depth=0):
        """A value for a field or argument of declared type `decl` (from `slime types`)."""
        rng = self.rng
        if decl["kind"] != "list":
            return self.scalar(decl["kind"], decl, depth)
        element = dict(decl, kind=decl.get("element", "int"))
        roll = rng.random()
        if roll < 0.15:
            return []
        if roll < 0.25 and element["kind"] == "reference":
            return {"childrenOf": rng.choice(self.paths + ["/nowhere"])}
        if roll < 0.3 and depth == 0:
            item = self.scalar(element["kind"], element, depth + 1, short=True)
            # Long, but bounded in bytes: the list is one attack, not the whole script.
            count = min(rng.choice([1000, 20000]), MAX_STEP_BYTES // 2 // (len(json.dumps(item)) + 1))
            return [item] * count
        return [self.scalar(element["kind"], element, depth + 1)
                for _ in range(rng.randint(1, 8 if depth == 0 else 2))]

    # -------------------------------------------------------- steps

    def point(self):
        rng = self.rng
        if rng.random() < 0.1:
            return [rng.choice([-1e9, -1, 0, 1e9, fc.FLT_MAX, -fc.FLT_MAX]),
                    rng.choice([-1e9, -1, 0, 1e9, fc.FLT_MAX])]
        return [round(rng.uniform(0, 1080), 1), round(rng.uniform(0, 1920), 1)]

    def target(self, ui=False):
        if self.odd():
            return self.rng.choice(self.paths)  # anything: the camera, an inactive object
        if ui or not self.scene_objects:
            pool = self.buttons if self.buttons and self.rng.random() < 0.7 else self.ui
        else:
            pool = self.scene_objects
        pool = pool or self.scene_objects
        # Nothing to aim at (a scene without camera or UI): the caller touches points.
        return self.rng.choice(pool) if pool else None

    def component(self):
        """(object path, type) of a component, the type drawn first: a type with one instance
        among a hundred images is attacked as often as the images are."""
        type_name = self.rng.choice(self.component_types)
        return self.rng.choice([c for c in self.components if c[1] == type_name])

    def component_path(self):
        path, type_name = self.component()
        if self.rng.random() < 0.15:
            return type_name, type_name  # "on": a type, the first active one
        return f"{path}:{type_name}", type_name

    def frames_for(self, seconds):
        return max(0, round(seconds / self.dt))

    def step_touch_points(self):
        steps = [{"touch": "began", "at": self.point()}]
        for _ in range(self.rng.randint(0, 6)):
            steps.append({"touch": self.rng.choice(["moved", "moved", "stationary"]),
                          "at": self.point()})
        if self.rng.random() < 0.9:
            steps.append({"touch": "ended", "at": self.point()})
        return steps, len(steps)

    def step_touch_object(self):
        at = self.target(ui=self.rng.random() < 0.5)
        if at is None:
            return self.step_touch_points()
        return [{"touch": self.rng.choice(["began", "moved", "ended", "stationary"]),
                 "at": at}], 1

    def step_tap(self):
        at = self.target(ui=self.rng.random() < 0.3)
        if at is None:
            return self.step_touch_points()
        return [{"tap": at}], 2

    def step_click(self):
        kind = self.rng.choice(["click", "click", "click", "press", "release", "hold"])
        at = self.target(ui=True)
        if at is None:
            return self.step_touch_points()
        step = {kind: at}
        frames = 2
        if kind == "hold":
            n = self.rng.choice([0, 1, 5, 30, 120])
            step["frames"] = n
            frames += n
        return [step], frames

    def step_drag(self):
        n = self.rng.choice([0, 1, 10, 40])
        a, b = self.target(), self.target(ui=self.rng.random() < 0.2)
        if a is None or b is None:
            return self.step_touch_points()
        return [{"drag": a, "to": b, "frames": n}], n + 2

    def step_mouse(self):
        step = {"mouse": self.rng.randint(0, 2), self.rng.choice(["down", "up"]): True}
        if self.rng.random() < 0.7:
            step["at"] = self.point()
        return [step], 1

    def step_key(self):
        return [{"key": self.rng.choice(KEYS), self.rng.choice(["down", "up"]): True}], 1

    def step_axis(self):
        return [{"axis": self.rng.choice(AXES), "value": fc.extreme_float(self.rng, 0)}], 0

    def step_call(self):
        if not self.components:
            return self.step_wait()
        on, type_name = self.component_path()
        methods = self.types[type_name]["allMethods"]
        if not methods:
            return self.step_set()
        method = self.rng.choice(methods)
        step = {"call": method["name"], "on": on}
        if method["arg"] is not None:
            step["arg"] = self.value(method["arg"])
        elif self.odd():
            step["arg"] = 1  # an argument the method does not take
        return [step], 0

    def step_set(self):
        if not self.components:
            return self.step_wait()
        on, type_name = self.component_path()
        fields = [f for f in self.types[type_name]["allFields"]
                  if not f["readOnly"] or self.odd()]
        if not fields:
            return self.step_set_static()
        field = self.rng.choice(fields)
        return [{"set": {("on" if ":" not in on else "path"): on, "field": field["name"],
                         "value": self.value(field)}}], 0

    def step_poke(self):
        """Writes a few fields of one component, then calls its methods and plays a frame:
        a value that breaks the game often needs the call that uses it."""
        if not self.components:
            return self.step_wait()
        path, type_name = self.component()
        t = self.types[type_name]
        on = f"{path}:{type_name}"
        fields = [f for f in t["allFields"] if not f["readOnly"]]
        steps = [{"set": {"path": on, "field": f["name"], "value": self.value(f)}}
                 for f in self.rng.sample(fields, min(len(fields), self.rng.randint(1, 4)))]
        for m in self.rng.sample(t["allMethods"], min(len(t["allMethods"]), 2)):
            call = {"call": m["name"], "on": on}
            if m["arg"] is not None:
                call["arg"] = self.value(m["arg"])
            steps.append(call)
        steps.append({"frames": 2})
        return steps, 2

    def step_set_static(self):
        statics = [(t["name"], s) for t in self.types.values() for s in t["statics"]]
        if not statics:
            return self.step_wait()
        owner, field = self.rng.choice(statics)
        return [{"set": {"static": f"{owner}.{field['name']}", "value": self.value(field)}}], 0

    def step_place(self):
        return [{"set": {"path": self.rng.choice(self.paths),
                         "position": fc.extreme_vec(self.rng, 3, 0)}}], 0

    def step_wait(self):
        if self.rng.random() < 0.5:
            seconds = self.rng.choice([0, 0.05, 0.2, 0.5, 1.0, 2.5])
            return [{"wait": seconds}], self.frames_for(seconds)
        n = self.rng.choice([0, 1, 2, 10, 60, 200])
        return [{"frames": n}], n

    def step_shot(self):
        # Draws the state the script has reached, extreme values and all, through the
        # player's renderer (into the run's working folder).
        return [{"shot": "fuzz-shot.png"}], 0

    def step_kits(self):
        rng = self.rng
        settings = rng.choice([
            {"ads": {"interstitialFill": rng.choice([True, False])}},
            {"ads": {"rewarded": rng.choice(["watched", "cancelled", "none"])}},
            {"ads": {"rewardedFrames": rng.choice([1, 2, 100, 1000000])}},
            {"ads": {"interstitialFrames": rng.choice([1, 3, 1000, 1000000])}},
            {"ads": {"consentSet": rng.choice([True, False])}},
            {"consent": {"status": rng.choice(["unknown", "notRequired", "required",
                                               "obtained"])}},
            {"consent": {"statusAfterForm": rng.choice([None, "required", "obtained"])}},
            {"consent": {"formAvailable": rng.choice([True, False])}},
            {"consent": {"errorAt": rng.choice([None, "update", "load", "show"])}},
        ])
        return [{"kits": settings}], 0

    STEPS = [  # (weight, writer)
        (12, step_touch_points), (5, step_touch_object), (10, step_tap), (16, step_click),
        (4, step_drag), (3, step_mouse), (3, step_key), (3, step_axis), (18, step_call),
        (12, step_set), (6, step_poke), (3, step_set_static), (2, step_place), (10, step_wait),
        (2, step_kits), (1, step_shot),
    ]

    def header(self):
        """The script without steps: start, seed, and now and then odd frame times, screens
        and stored preferences."""
        rng = self.rng
        doc = {"start": self.start.scene, "seed": rng.randint(0, 2**32 - 1)}
        if not self.start.prefix and rng.random() < 0.15:
            # Frame times and screens at the edges of what the runner takes; the steps into
            # an activity are timed for the usual ones.
            self.dt = rng.choice([1e-4, 0.001, 0.05, 0.25, 1.0])
            doc["dt"] = self.dt
            if rng.random() < 0.5:
                doc["screen"] = rng.choice([[1, 1], [16384, 16384], [1080, 1], [320, 480]])
        if rng.random() < 0.3:
            doc["prefs"] = {rng.choice(PREF_KEYS): rng.choice(
                [fc.extreme_int(rng, 0), fc.extreme_float(rng, 0), rng.choice(PREF_STRINGS),
                 fc.extreme_string(rng)]) for _ in range(rng.randint(1, 4))}
        return doc

    def steps(self):
        """Random steps, until their count or the frame budget of the script runs out."""
        rng = self.rng
        out = []
        weights = [w for w, _ in self.STEPS]
        for _ in range(rng.randint(10, 120)):
            (_, write), = rng.choices(self.STEPS, weights)
            more, frames = write(self)
            if self.frames + frames > MAX_FRAMES:
                break
            if sum(len(json.dumps(m)) for m in more) > MAX_STEP_BYTES:
                continue
            self.frames += frames
            out += more
        return out


STEP_FAILED = re.compile(r": step (\d+) \(")


class Stats:
    def __init__(self):
        self.lock = threading.Lock()
        self.cases = 0
        self.runs = 0
        self.frames = 0
        self.exits = collections.Counter()
        self.stops = collections.Counter()  # why steps failed, by their first words
        self.malformed = []
        self.per_start = collections.Counter()


def play_case(args, env, types, world, starts, index, keeper, stats, work, budget):
    """One case: a script grown over a few rounds. Each round adds random steps and plays the
    whole script; a step that did not hold is cut off with the rest of that round, and the
    next round aims at the objects of the dump, which shows the state the step failed in."""
    rng = random.Random(f"{args.seed}/{index}")
    start = starts[index % len(starts)]
    writer = Writer(rng, start, types, world)
    script = writer.header()
    steps = list(start.prefix)
    work = os.path.join(work, f"case-{index}")  # its own folder: shots land there
    os.makedirs(work)
    path = os.path.join(work, "script.json")
    dump = os.path.join(work, "dump.json")
    for _ in range(rng.choice([1, 2, 4, 6])):
        script["steps"] = steps + writer.steps()
        text = json.dumps(script, ensure_ascii=False).encode("utf-8")
        with open(path, "wb") as f:
            f.write(text)
        # A shot of an extreme state (a mesh given 20,000 materials is drawn 20,000 times) can
        # take more than a minute of software GL on its own: each adds three timeouts' worth.
        shots = sum(1 for step in script["steps"] if isinstance(step, dict) and "shot" in step)
        outcome = fc.run([args.slime, "script", path, "--dump", dump], env,
                         args.timeout * (1 + 3 * shots), cwd=work)
        fault = fc.judge(outcome)
        state = None
        if os.path.exists(dump):
            try:
                with open(dump) as f:
                    state = json.load(f)
            except (OSError, ValueError):
                pass
            os.remove(dump)
        record(stats, start, outcome, fault, state)
        if fault:
            kept = keeper.keep(f"{start.label.replace('>', '-')}-seed{args.seed}-{index}", fault,
                               outcome, {"script.json": text},
                               ["env", f"SLIME_ASSETS={args.assets}", args.slime, "script",
                                "{case}/script.json"])
            if kept:
                print(f"play: FAILED case {index} ({start.label}): {fault}; kept in {kept}",
                      flush=True)
            break
        if outcome.returncode not in (0, 1) or state is None:
            break
        steps = script["steps"]
        if outcome.returncode == 1:
            failed = STEP_FAILED.findall(outcome.stderr)
            if not failed:
                break
            steps = steps[:int(failed[-1]) - 1]
        writer.see(state["objects"])
        if writer.frames >= MAX_FRAMES or budget.left() <= 0:
            break
    with stats.lock:
        stats.cases += 1
    shutil.rmtree(work)


def record(stats, start, outcome, fault, state):
    with stats.lock:
        stats.runs += 1
        stats.frames += state["frame"] if state else 0
        stats.per_start[start.label] += 1
        stats.exits["fault" if fault else outcome.returncode] += 1
        last = outcome.stderr.strip().splitlines()[-1:] or [""]
        if not fault and outcome.returncode == 1:
            why = last[0].split("): ", 1)[-1]
            stats.stops[" ".join(why.split()[:4])[:60]] += 1
        if not fault and outcome.returncode == 2:
            stats.malformed.append(last[0][-300:])


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    fc.common_arguments(parser)
    parser.add_argument("--starts", default=None,
                        help="only starts whose label contains this text (e.g. RollSlime)")
    args = parser.parse_args(argv)
    stop = fc.prepare(args, "play")
    if stop is not None:
        return stop
    budget = fc.Budget(args.seconds)
    env = fc.clean_env(args.assets)
    keeper = fc.Keeper(args.keep)
    types = fc.load_types(args.slime, env, args.timeout)
    resources = gamemap.resources(args.assets)
    world = {"scenes": gamemap.scene_names(args.assets),
             "resources": {r: k for r, k in resources.items() if k != "prefab"},
             "prefabs": [r for r, k in resources.items() if k == "prefab"]}

    log = (lambda *a, **k: None) if args.quiet else print
    starts, faults = gamemap.discover(args, env, log)
    for label, outcome, script in faults:
        reason = fc.judge(outcome)
        keeper.keep(f"probe-{label.replace('/', '_').replace('>', '-')}", reason, outcome,
                    {"script.json": json.dumps(script).encode()},
                    ["env", f"SLIME_ASSETS={args.assets}", args.slime, "script",
                     "{case}/script.json"])
    if not starts:
        print("play: no scene could be started", file=sys.stderr)
        return 1
    log(f"play: seed {args.seed}; starts: " + ", ".join(s.label for s in starts))

    stats = Stats()
    with tempfile.TemporaryDirectory(prefix="slime-fuzz-play-") as work:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            pending = set()
            index = 0
            while budget.left() > 0 or pending:
                while budget.left() > 0 and len(pending) < args.jobs:
                    pending.add(pool.submit(play_case, args, env, types, world, starts, index,
                                            keeper, stats, work, budget))
                    index += 1
                done, pending = concurrent.futures.wait(
                    pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    future.result()
                if not args.quiet and index % 50 == 0 and done:
                    log(f"play: {stats.runs} runs, {stats.frames} frames, "
                        f"{len(keeper.kept)} failing", flush=True)

    if stats.malformed:
        print(f"play: warning: {len(stats.malformed)} generated script(s) were refused whole "
              "(exit 2), e.g.\n  " + "\n  ".join(sorted(set(stats.malformed))[:6]),
              file=sys.stderr)
    if not args.quiet:
        log("play: why runs stopped early (exit 1): " + "; ".join(
            f"{why} x{n}" for why, n in stats.stops.most_common(15)))
    exits = ", ".join(f"{k}: {v}" for k, v in sorted(stats.exits.items(), key=str))
    return fc.print_summary("play", args, [
        f"{stats.cases} cases from {len(starts)} starts", f"{stats.runs} scripts played",
        f"{stats.frames} frames",
        f"exits {exits}"], keeper)


if __name__ == "__main__":
    sys.exit(main())
