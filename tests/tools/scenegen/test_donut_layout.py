"""The donut makeup slime's layout, read from the committed scene: every sprinkle of the three
needle jars lies within the needle's reach once its jar is tipped at its work place, and a
tipped cream cup lands beside the machine, clear of its round and in the close view."""

import math
import unittest

from layout_math import apply, load, matrix, mul
# The activity's own numbers: how it tips a needle jar, and where it sets a cream cup.
TIPS = {13: (50, -180, 0), 15: (50, -180, 0), 17: (0, -90, 72)}
CUP_TURN, CUP_DEPTH = (-100, 180, 0), 2.8
PIECES = 300


def transpose(m):
    return [list(r) for r in zip(*m)]


def sub(a, b):
    return [p - q for p, q in zip(a, b)]


def add(a, b):
    return [p + q for p, q in zip(a, b)]


class DonutLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scene = load("scenes/DonutMakeupSlime.json")
        cls.roots = {o["name"]: o for o in cls.scene["objects"]}
        manager = cls.roots["DonutManager"]
        cls.script = next(c for c in manager["components"] if c["type"] == "donutScript")

    def at(self, path):
        """The object at a path; every parent on the way stands at identity, so its pose is
        its world pose."""
        names = path.strip("/").split("/")
        node = self.roots[names[0]]
        for name in names[1:]:
            for key, identity in (("position", [0, 0, 0]), ("rotation", [0, 0, 0]),
                                  ("scale", [1, 1, 1])):
                self.assertEqual(node.get(key, identity), identity,
                                 f"{node['name']} holds {name}: it must stand at identity")
            node = next(c for c in node["children"] if c.get("name") == name)
        return node

    def component(self, node, kind):
        return next(c for c in node["components"] if c["type"] == kind)

    def test_every_sprinkle_is_within_the_needles_reach_once_its_jar_is_tipped(self):
        needle = self.at(self.script["needle"])
        camera = self.roots["Main Camera"]
        # The needle moves in the camera's plane and turns with it: its popping box's axes are
        # the screen's and its depth.
        self.assertEqual(needle["rotation"], camera["rotation"])
        turn = matrix(needle["rotation"])
        box = next(c for c in needle["components"] if c["type"] == "BoxCollider")
        self.assertTrue(box["isTrigger"])
        half = [s / 2 for s in box["size"]]
        centre = box.get("center", [0, 0, 0])
        limits = self.component(needle, "LocalPositionConstraint")
        home = self.at(self.script["needlePos"].split(":")[0])["position"]
        right, up = apply(turn, [1, 0, 0]), apply(turn, [0, 1, 0])
        # The needle's point moves from its working place along right and up; the limits keep
        # each world axis within its range, which bounds how far it goes either way.
        def span(axis_of_move):
            lo, hi = -math.inf, math.inf
            for i, axis in enumerate("xyz"):
                d = axis_of_move[i]
                if abs(d) < 1e-9:
                    continue
                a = (limits[axis]["min"] - home[i]) / d
                b = (limits[axis]["max"] - home[i]) / d
                lo, hi = max(lo, min(a, b)), min(hi, max(a, b))
            return lo, hi
        reach = [span(right), span(up)]
        prefab = load("resources/Donut/Sprinkle.json")["objects"][0]
        self.assertEqual(prefab["tag"], "parts")
        self.assertFalse(self.component(prefab, "BoxCollider")["enabled"])
        body = self.component(prefab, "Rigidbody")
        self.assertTrue(body["isKinematic"])
        self.assertFalse(body["useGravity"])
        for n, tip in TIPS.items():
            jar = self.at(f"/Containers/Container{n:02d}")
            place = self.at(self.script["objPos"][n - 1].split(":")[0])
            scale = place.get("scale", [1, 1, 1]) if n == 17 else jar.get("scale", [1, 1, 1])
            pieces = jar["children"][0]["children"]
            self.assertEqual(len(pieces), PIECES, f"jar {n}")
            tipped = matrix(tip)
            missed = []
            for p in pieces:
                self.assertEqual(p["prefab"], "Donut/Sprinkle")
                local = [c * s for c, s in zip(p["position"], scale)]
                world = add(place["position"], apply(tipped, local))
                d = apply(transpose(turn), sub(world, home))  # in the needle's axes
                d = sub(d, centre)
                out = [max(0.0, reach[i][0] - d[i], d[i] - reach[i][1]) - half[i]
                       for i in range(2)] + [abs(d[2]) - half[2]]
                if max(out) > 0:
                    missed.append((p["name"], [round(c, 3) for c in d]))
            self.assertEqual(missed, [], f"jar {n}: sprinkles out of the needle's reach")

    def test_a_tipped_cream_cup_lands_beside_the_machine_and_in_the_close_view(self):
        cone_p = self.at(self.script["coneP"])
        holder = matrix(cone_p["rotation"])
        rig = self.roots["CreamGame"]
        rig_prefab = load("resources/CreamGame/Rig.json")["objects"][0]
        machine = next(c for c in rig_prefab["children"] if c["name"] == "Machine")
        layer0 = next(c for c in next(c for c in rig_prefab["children"]
                                      if c["name"] == "IceCream")["children"]
                      if c["name"] == "Layer0")
        ring = max(math.hypot(p["position"][0], p["position"][2])
                   for p in self.component(layer0, "BezierSpline")["points"])
        machine_y = rig["position"][1] + machine["position"][1]
        close = self.at(self.script["camPos"][0].split(":")[0])["position"]
        camera = matrix(self.roots["Main Camera"]["rotation"])
        fov = math.radians(self.component(self.roots["Main Camera"], "Camera")["fieldOfView"])
        for n in (3, 4, 5):
            place = self.at(self.script["objPos"][n - 1].split(":")[0])["position"]
            local = apply(transpose(holder), sub(place, cone_p["position"]))
            local[2] = CUP_DEPTH
            landed = add(cone_p["position"], apply(holder, local))
            # Clear of the machine's body (1.5 wide) wherever it is on its widest round.
            axis = [landed[0] - rig["position"][0], landed[2] - rig["position"][2]]
            self.assertGreater(math.hypot(*axis), ring + 0.75 + 0.2, f"cup {n}")
            self.assertLess(abs(landed[1] - machine_y), 1.5, f"cup {n}: beside the machine")
            # Its mouth turns toward the machine's side of it.
            mouth = apply(mul(holder, matrix(CUP_TURN)), [0, 1, 0])
            self.assertLess(mouth[0] * axis[0] + mouth[2] * axis[1], 0, f"cup {n}")
            for point in (place, landed):
                v = apply(transpose(camera), sub(point, close))
                self.assertGreater(v[2], 0)
                self.assertLess(abs(v[1] / v[2]), math.tan(fov / 2) * 0.9, f"cup {n}")
                self.assertLess(abs(v[0] / v[2]), math.tan(fov / 2) * 9 / 16 * 0.9,
                                f"cup {n}")


if __name__ == "__main__":
    unittest.main()
