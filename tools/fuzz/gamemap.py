"""What the harnesses learn of the game before they attack it: its scenes and resources, the
objects and UI elements of each scene in play (from `slime script --dump`), and the activities
the selection screen leads to (found by clicking each of its buttons)."""

import json
import os
import tempfile

import fuzzcommon as fc


def scene_names(assets):
    """Every scene of the folder (the build list's file aside), sorted."""
    folder = os.path.join(assets, "scenes")
    return sorted(f[:-5] for f in os.listdir(folder)
                  if f.endswith(".json") and f != "build.json")


def build_list(assets):
    try:
        with open(os.path.join(assets, "scenes", "build.json")) as f:
            return list(json.load(f)["scenes"])
    except (OSError, ValueError, KeyError, TypeError):
        return []


def resources(assets):
    """{resource path: "prefab" or the asset type its description names} of every resource."""
    root = os.path.join(assets, "resources")
    out = {}
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.endswith(".json"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)[:-5]
            try:
                with open(path) as f:
                    doc = json.load(f)
            except (OSError, ValueError):
                continue
            if isinstance(doc, dict):
                out[rel] = "prefab" if "objects" in doc else str(doc.get("type", "?"))
    return dict(sorted(out.items()))


class Start:
    """A place random play starts from: a scene loaded directly, or an activity reached by
    clicking its button on the selection screen (`prefix` are the steps that get there)."""

    def __init__(self, label, scene, prefix, objects):
        self.label = label
        self.scene = scene
        self.prefix = prefix
        self.objects = objects  # the dump's objects once the start is reached


def run_script(args, env, work, script, trace=False):
    """Plays `script` (a dict); returns (outcome, dump or None, trace events)."""
    path = os.path.join(work, "probe.json")
    dump = os.path.join(work, "probe-dump.json")
    trace_file = os.path.join(work, "probe-trace.jsonl")
    for f in (dump, trace_file):
        if os.path.exists(f):
            os.remove(f)
    with open(path, "w") as f:
        json.dump(script, f)
    argv = [args.slime, "script", path, "--dump", dump]
    if trace:
        argv += ["--trace", trace_file]
    outcome = fc.run(argv, env, args.timeout)
    doc, events = None, []
    if os.path.exists(dump):
        with open(dump) as f:
            doc = json.load(f)
    if trace and os.path.exists(trace_file):
        with open(trace_file) as f:
            events = [json.loads(line) for line in f if line.strip()]
    return outcome, doc, events


def has_component(obj, type_name):
    return any(c["type"] == type_name for c in obj["components"])


def discover(args, env, log=print):
    """The starts of random play: every scene, then every activity of the selection screen.
    A probe that faults is returned too, as (label, outcome, script), so it is reported."""
    starts, faults = [], []
    settle = {"wait": 0.6}
    with tempfile.TemporaryDirectory(prefix="slime-fuzz-probe-") as work:
        for scene in scene_names(args.assets):
            script = {"start": scene, "steps": [settle]}
            outcome, dump, _ = run_script(args, env, work, script)
            if fc.judge(outcome):
                faults.append((scene, outcome, script))
            elif dump:
                starts.append(Start(scene, scene, [], dump["objects"]))
            else:
                log(f"  {scene}: does not start ({outcome.stderr.strip()[-200:]})")

        builds = build_list(args.assets)
        first = builds[0] if builds else None
        home = next((s for s in starts if s.scene == first), None)
        if home is None:
            return starts, faults
        buttons = [o["path"] for o in home.objects
                   if o["activeInHierarchy"] and has_component(o, "Button")]
        reached = {}
        for button in buttons:
            script = {"start": first, "steps": [settle, {"click": button}, {"wait": 4}]}
            outcome, _, events = run_script(args, env, work, script, trace=True)
            if fc.judge(outcome):
                faults.append((f"{first}>{button}", outcome, script))
                continue
            for e in events:
                if (e.get("kind") == "scene" and e.get("event") == "activate"
                        and e.get("name") not in (first, None)):
                    reached.setdefault(e["name"], button)
                    break
        for scene, button in sorted(reached.items()):
            prefix = [settle, {"click": button},
                      {"until": {"kind": "scene", "event": "activate", "name": scene},
                       "timeout": 6}, settle]
            script = {"start": first, "steps": prefix}
            outcome, dump, _ = run_script(args, env, work, script)
            if fc.judge(outcome):
                faults.append((f"{first}>{scene}", outcome, script))
            elif dump and outcome.returncode == 0:
                starts.append(Start(f"{first}>{scene}", first, prefix, dump["objects"]))
    return starts, faults
