#!/usr/bin/env python3
"""File mutation: breaks one file of a copy of the asset folder at a time (a scene, the build
list, a prefab, a resource description, an input script) or a preferences file, in one of
many ways (tools/fuzz/mutations.py), then runs `slime check --assets COPY`, `slime script` on a
short script that reaches the broken file (with `--prefs` at a broken preferences file) and now
and then `slime shot`. A sanitizer report, a signal, a hang or an exit code other than 0, 1 and
2 is a failure; so is a refusal (exit 1 or 2) whose message does not name the broken file, and
a preferences file that was set aside but not kept byte for byte.

    tools/fuzz/mutate.py --slime build/ci/slime --seconds 600 --seed 7 --jobs 4

Exit 0 when nothing failed, 1 when something did, 77 with --require-sanitizer on a build
without sanitizers (docs/fuzzing.md).
"""

import argparse
import collections
import concurrent.futures
import json
import os
import queue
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
import mutations as mu  # noqa: E402

KINDS = ["scene", "build", "prefab", "resource", "script", "prefs"]
PREFS_NAME = "prefs.json"
# A preferences file as the game writes it, with every kind of value and the keys it reads.
BASE_PREFS = {"version": 1, "values": {
    "AdsCount": {"int": 3}, "AdsBanner": {"int": 1}, "activityName": {"string": "RollSlime"},
    "consent.status": {"string": "obtained"}, "GalaxySlime": {"string": "Watched"},
    "music.volume": {"float": 0.800000011920929}, "odd": {"float": "nan"}, "": {"string": ""}}}


def files_by_kind(assets):
    out = {k: [] for k in KINDS}
    out["build"] = ["scenes/build.json"] if os.path.exists(
        os.path.join(assets, "scenes", "build.json")) else []
    out["scene"] = [f"scenes/{n}.json" for n in gamemap.scene_names(assets)]
    for res, kind in gamemap.resources(assets).items():
        out["prefab" if kind == "prefab" else "resource"].append(f"resources/{res}.json")
    scripts = os.path.join(assets, "scripts")
    for folder, _, names in os.walk(scripts):
        for n in sorted(names):
            if n.endswith(".json"):
                out["script"].append(os.path.relpath(os.path.join(folder, n), assets))
    out["script"].sort()
    out["prefs"] = [PREFS_NAME]
    return {k: v for k, v in out.items() if v}


def users_of(assets, rel):
    """Scenes whose file names the resource (its path without resources/ and .json)."""
    name = rel[len("resources/"):-len(".json")]
    found = []
    for scene in gamemap.scene_names(assets):
        with open(os.path.join(assets, "scenes", scene + ".json"), encoding="utf-8") as f:
            if f'"{name}"' in f.read():
                found.append(scene)
    return found


class Worker:
    """One copy of the assets and a folder for preferences and the scripts of its runs."""

    def __init__(self, root, pristine, number):
        self.dir = os.path.join(root, f"worker-{number}")
        self.assets = os.path.join(self.dir, "assets")
        self.prefs_dir = os.path.join(self.dir, "prefs")
        self.pristine = pristine
        fc.copy_tree(pristine, self.assets)
        os.makedirs(self.prefs_dir)

    def restore(self, touched):
        """Puts back what a mutation changed: `touched` is relative to the asset folder, or
        None when only the preferences were broken."""
        if touched is not None:
            path = os.path.join(self.assets, touched)
            mu.remove(path)
            source = os.path.join(self.pristine, touched)
            if os.path.isdir(source):
                fc.copy_tree(source, path)
            else:
                shutil.copy2(source, path)
        mu.remove(self.prefs_dir)
        os.makedirs(self.prefs_dir)


class Stats:
    def __init__(self):
        self.lock = threading.Lock()
        self.cases = 0
        self.runs = 0
        self.kinds = collections.Counter()
        self.mutations = collections.Counter()
        self.exits = collections.Counter()


def scripts_for(rng, kind, rel, args, activities):
    """(label, script dict or a path inside the asset copy) of the runs that reach the file."""
    def via_selection(scene=None):
        if not activities:
            return None
        scene = scene if scene in activities else rng.choice(sorted(activities))
        home, button = activities[scene]
        return {"start": home, "steps": [{"wait": 0.6}, {"click": button}, {"wait": 3},
                                         {"touch": "began", "at": [540, 960]},
                                         {"touch": "ended", "at": [540, 960]}, {"wait": 0.5}]}

    def direct(scene):
        return {"start": scene, "steps": [{"frames": 20}, {"touch": "began", "at": [540, 960]},
                                          {"touch": "ended", "at": [540, 960]}, {"frames": 20}]}

    runs = []
    if kind == "scene":
        scene = rel[len("scenes/"):-len(".json")]
        runs.append(("direct", direct(scene)))
        if scene in activities:
            runs.append(("via selection", via_selection(scene)))
    elif kind in ("prefab", "resource"):
        users = users_of(args.assets, rel)
        if users:
            runs.append(("direct", direct(rng.choice(users))))
        runs.append(("via selection", via_selection()))
    elif kind == "build":
        runs.append(("via selection", via_selection()))
    elif kind == "script":
        runs.append(("the script itself", rel))
    elif kind == "prefs":
        runs.append(("with --prefs", via_selection()))
    return [(label, s) for label, s in runs if s is not None]


def names_file(stderr, rel):
    """True when a message names the file: its path below the asset folder, or the name the
    game knows it by (a scene's name, a resource path)."""
    if rel in stderr:
        return True
    stem = rel[:-len(".json")] if rel.endswith(".json") else rel
    for root in ("scenes/", "resources/", "scripts/"):
        if stem.startswith(root) and f'"{stem[len(root):]}"' in stderr:
            return True
    return False


ASIDE = re.compile(r'moved it to "([^"]+)"')


def case(args, env, index, activities, files, pristine_names, workers, keeper, stats):
    rng = random.Random(f"{args.seed}/{index}")
    kind = rng.choice(sorted(files))
    rel = rng.choice(files[kind])
    worker = workers.get()
    try:
        run_case(args, env, index, rng, kind, rel, activities, pristine_names, worker, keeper,
                 stats)
    finally:
        workers.put(worker)


def run_case(args, env, index, rng, kind, rel, activities, names, worker, keeper, stats):
    is_prefs = kind == "prefs"
    path = os.path.join(worker.prefs_dir if is_prefs else worker.assets, rel)
    if is_prefs:
        with open(path, "wb") as f:
            f.write(mu.dumps(BASE_PREFS))
    touched = rel
    roll = rng.random()
    ctx = {"names": names["strings"], "prefabs": names["prefabs"],
           "self": rel[len("resources/"):-len(".json")] if kind == "prefab" else ""}
    if roll < 0.04 and not is_prefs and os.path.dirname(rel) not in ("", "scenes"):
        touched = os.path.dirname(rel)
        what = mu.folder_to_file(rng, os.path.join(worker.assets, touched))
        mutation = "folder_to_file"
    elif roll < 0.15:
        swap = rng.choice(mu.SWAPS)
        what, mutation = swap(rng, path), swap.__name__
    else:
        mutate = rng.choice(mu.CONTENT)
        with open(path, "rb") as f:
            data = f.read()
        data, what = mutate(rng, data, ctx)
        with open(path, "wb") as f:
            f.write(data)
        mutation = mutate.__name__
    description = f"{rel}: {what}"
    snapshot = os.path.join(worker.dir, "prefs-before")
    mu.remove(snapshot)
    if is_prefs:
        fc.copy_tree(worker.prefs_dir, snapshot)
    try:
        outcomes = []
        case_env = dict(env, SLIME_ASSETS=worker.assets)
        if not is_prefs:
            argv = [args.slime, "check", "--assets", worker.assets]
            outcomes.append(("check", fc.run(argv, case_env, args.timeout), None))
        for label, script in scripts_for(rng, kind, rel, args, activities):
            if isinstance(script, str):
                script_file, kept_script = os.path.join(worker.assets, script), None
            else:
                script_file = os.path.join(worker.dir, "run.json")
                kept_script = json.dumps(script).encode()
                with open(script_file, "wb") as f:
                    f.write(kept_script)
            argv = [args.slime, "script", script_file]
            if is_prefs:
                argv += ["--prefs", path]
            outcomes.append((f"script ({label})", fc.run(argv, case_env, args.timeout),
                             kept_script))
        if kind in ("scene", "prefab", "resource") and rng.random() < 0.25:
            scene = (rel[len("scenes/"):-len(".json")] if kind == "scene"
                     else rng.choice(users_of(args.assets, rel) or ["selection"]))
            argv = [args.slime, "shot", "--scene", scene, "--frame", "3", "--size", "108x192",
                    "--out", os.path.join(worker.dir, "shot.png")]
            outcomes.append((f"shot of {scene}", fc.run(argv, case_env, args.timeout), None))

        for what_ran, outcome, kept_script in outcomes:
            fault = fc.judge(outcome)
            clear = outcome.returncode == 0 or names_file(outcome.stderr, touched)
            if not fault and outcome.returncode in (1, 2) and not clear and (
                    what_ran == "check" or outcome.returncode == 2):
                fault = f"exit {outcome.returncode} without naming {touched}"
            if not fault and is_prefs:
                fault = lost_prefs(outcome, snapshot, path)
            with stats.lock:
                stats.runs += 1
                stats.exits[(what_ran.split()[0], "fault" if fault else outcome.returncode)] += 1
            if fault:
                keep(args, keeper, index, kind, rel, description, what_ran, fault, outcome,
                     kept_script, worker, snapshot, path)
        with stats.lock:
            stats.cases += 1
            stats.kinds[kind] += 1
            stats.mutations[mutation] += 1
    finally:
        worker.restore(None if is_prefs else touched)


def lost_prefs(outcome, snapshot, path):
    """A preferences file set aside must be kept whole: the game loses nothing."""
    moved = ASIDE.search(outcome.stderr)
    if not moved:
        return None
    original = os.path.join(snapshot, os.path.basename(path))
    aside = moved.group(1)
    if os.path.islink(original):
        # A link is set aside as the link itself; what it points at may read differently for
        # every reader (/proc/self/status), so the link is what must be kept.
        if not os.path.islink(aside) or os.readlink(aside) != os.readlink(original):
            return f"the preferences link set aside as {aside} is not the link the game found"
        return None
    try:
        with open(original, "rb") as f:
            before = f.read()
        with open(aside, "rb") as f:
            after = f.read()
    except OSError as e:
        return f"the preferences file was set aside as {aside}, which cannot be read ({e})"
    if before != after:
        return f"the preferences file set aside as {aside} differs from the one the game found"
    return None


def keep(args, keeper, index, kind, rel, description, what_ran, fault, outcome, kept_script,
         worker, snapshot, prefs_path):
    files = {"assets": worker.assets, "mutation.txt": (description + "\n").encode()}
    env_part = ["env", "SLIME_ASSETS={case}/assets"]
    if what_ran == "check":
        replay = [args.slime, "check", "--assets", "{case}/assets"]
    elif what_ran.startswith("shot"):
        replay = env_part + outcome.argv[:-1] + ["/tmp/slime-fuzz-shot.png"]
    else:
        script = "{case}/run.json"
        if kept_script is None:
            script = "{case}/assets/" + rel
        else:
            files["run.json"] = kept_script
        replay = env_part + [args.slime, "script", script]
        if kind == "prefs":
            # The run may have moved the file aside: keep it as the game first found it.
            files["prefs"] = snapshot
            replay += ["--prefs", "{case}/prefs/" + os.path.basename(prefs_path)]
    name = f"{kind}-{mutation_name(description)}-seed{args.seed}-{index}"
    where = keeper.keep(name, f"{description}; {what_ran}: {fault}", outcome, files, replay,
                        fault=f"{kind} {what_ran.split()[0]}: {fault}")
    if where:
        print(f"mutate: FAILED case {index}: {description}; {what_ran}: {fault}; kept in "
              f"{where}", flush=True)


def mutation_name(description):
    return re.sub(r"[^A-Za-z0-9]+", "_", description.split(":")[0])[-40:]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    fc.common_arguments(parser)
    args = parser.parse_args(argv)
    stop = fc.prepare(args, "mutate")
    if stop is not None:
        return stop
    budget = fc.Budget(args.seconds)
    env = fc.clean_env(args.assets)
    keeper = fc.Keeper(args.keep)
    log = (lambda *a, **k: None) if args.quiet else print

    # Activities are found once, on the unbroken assets, by clicking through the home screen.
    starts, faults = gamemap.discover(args, env, log)
    for label, outcome, _ in faults:
        print(f"mutate: the unbroken game faults already ({label}: {fc.judge(outcome)}); "
              "run tools/fuzz/play.py for that", file=sys.stderr)
    activities = {}
    for s in starts:
        if s.prefix:
            home, button = s.scene, s.prefix[1]["click"]
            activities[s.label.split(">", 1)[1]] = (home, button)
    files = files_by_kind(args.assets)
    resources = gamemap.resources(args.assets)
    names = {"prefabs": [r for r, k in resources.items() if k == "prefab"],
             "strings": gamemap.scene_names(args.assets) + list(resources)}
    log(f"mutate: seed {args.seed}; files: " + ", ".join(
        f"{len(v)} {k}" for k, v in files.items()) + "; activities: " + ", ".join(activities))

    stats = Stats()
    with tempfile.TemporaryDirectory(prefix="slime-fuzz-mutate-") as root:
        workers = queue.Queue()
        for n in range(args.jobs):
            workers.put(Worker(root, args.assets, n))
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            pending, index = set(), 0
            while budget.left() > 0 or pending:
                while budget.left() > 0 and len(pending) < args.jobs:
                    pending.add(pool.submit(case, args, env, index, activities, files, names,
                                            workers, keeper, stats))
                    index += 1
                done, pending = concurrent.futures.wait(
                    pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    future.result()
                if index % 50 == 0 and done:
                    log(f"mutate: {stats.cases} files, {stats.runs} runs, "
                        f"{len(keeper.kept)} failing", flush=True)

    if not args.quiet:
        log("mutate: by kind: " + ", ".join(f"{k} {v}" for k, v in sorted(stats.kinds.items())))
        log("mutate: by mutation: " + ", ".join(
            f"{k} {v}" for k, v in sorted(stats.mutations.items())))
        log("mutate: exits: " + ", ".join(
            f"{k[0]} {k[1]}: {v}" for k, v in sorted(stats.exits.items(), key=str)))
    return fc.print_summary("mutate", args, [
        f"{stats.cases} broken files survived {stats.runs} runs"
        if not keeper.kept else f"{stats.cases} broken files, {stats.runs} runs"], keeper)


if __name__ == "__main__":
    sys.exit(main())
