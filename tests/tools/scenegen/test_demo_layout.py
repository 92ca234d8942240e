"""The demo scenes' layout, read from the committed files: the first-person walk starts where
its end zone puts the camera back, standing on the path, and walks straight through every zone
in turn with nothing solid in the way; the truck's zones meet its body where it drives in, and
the parts the zones and the truck's script look for are where they look; the menu's buttons
and Back buttons lead to scenes of the build list, and every demo of the list is on the menu."""

import os
import re
import unittest

from layout_math import ASSETS, apply, load, matrix

# Unit meshes (1 m across every axis before scale): a collider that fits one is its scale.
UNIT_MESHES = {"Demo/Meshes/Slab", "Demo/Meshes/Block", "Demo/Meshes/Post", "Demo/Meshes/Cone",
               "Demo/Meshes/Ball"}


def restart_point():
    """Where the end zone's script puts the camera, read from the script itself."""
    header = os.path.join(ASSETS, "..", "game", "demo", "TriggerContoller.h")
    with open(header, encoding="utf-8") as f:
        found = re.search(r"kRestart\{([^}]*)\}", f.read())
    return [float(v.strip().rstrip("f")) for v in found.group(1).split(",")]


def component(node, kind):
    return next((c for c in node.get("components", []) if c["type"] == kind), None)


class Scene:
    """A scene file's objects with their world boxes (axis-aligned, from position, turn and
    scale; the demo scenes turn nothing under a turned parent)."""

    def __init__(self, name):
        self.data = load(f"scenes/{name}.json")
        self.nodes = {}
        for root in self.data["objects"]:
            self._walk(root, "", [0, 0, 0], [1, 1, 1])

    def _walk(self, node, parent, origin, scale):
        path = f"{parent}/{node['name']}"
        position = [o + p * s for o, p, s in zip(origin, node.get("position", [0, 0, 0]), scale)]
        own = [a * b for a, b in zip(scale, node.get("scale", [1, 1, 1]))]
        self.nodes[path] = (node, position, own)
        for child in node.get("children", []):
            self._walk(child, path, position, own)

    def node(self, path):
        return self.nodes[path][0]

    def position(self, path):
        return self.nodes[path][1]

    def box(self, path, size=None, centre=(0, 0, 0)):
        """The world box of a box of `size` (default: the object's own scale, a unit mesh's
        bounds) about `centre` in the object's frame."""
        node, position, scale = self.nodes[path]
        size = [a * b for a, b in zip(size, scale)] if size is not None else scale
        turn = matrix(node.get("rotation", [0, 0, 0]))
        half = [sum(abs(turn[i][k]) * size[k] / 2 for k in range(3)) for i in range(3)]
        middle = [p + c for p, c in zip(position, apply(turn, [c * s for c, s in
                                                               zip(centre, scale)]))]
        return [m - h for m, h in zip(middle, half)], [m + h for m, h in zip(middle, half)]

    def solid_boxes(self):
        """(path, box) of every solid collider that fits a unit mesh."""
        for path, (node, _, _) in self.nodes.items():
            filt = component(node, "MeshFilter")
            if not filt or filt["mesh"] not in UNIT_MESHES:
                continue
            collider = component(node, "BoxCollider") or component(node, "MeshCollider")
            if collider and not collider.get("isTrigger", False):
                yield path, self.box(path)

    def zone_box(self, path):
        collider = component(self.node(path), "BoxCollider")
        return self.box(path, collider["size"], collider.get("center", (0, 0, 0)))


def overlaps(a, b):
    return all(a[0][i] < b[1][i] and b[0][i] < a[1][i] for i in range(3))


def inside(point, box):
    return all(box[0][i] <= point[i] <= box[1][i] for i in range(3))


class DemoWalkLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.walk = Scene("DemoWalk")
        cls.camera = "/MainCamera"
        capsule = component(cls.walk.node(cls.camera), "CapsuleCollider")
        x, y, z = cls.walk.position(cls.camera)
        cx, cy, _ = capsule["center"]
        r, h = capsule["radius"], capsule["height"]
        cls.foot = y + cy - h / 2
        cls.zones = [p for p in cls.walk.nodes if re.fullmatch(r"/Zones/(Zone\d|EndZone)", p)]
        end = cls.walk.zone_box("/Zones/EndZone")
        # The body's box swept from the start straight ahead (+Z, its view) into the end zone.
        cls.sweep = ([x + cx - r, cls.foot, z - r], [x + cx + r, y + cy + h / 2,
                                                     (end[0][2] + end[1][2]) / 2])

    def test_the_camera_starts_where_the_end_zone_puts_it_standing_on_the_path(self):
        start = self.walk.position(self.camera)
        for got, want in zip(start, restart_point()):
            self.assertAlmostEqual(got, want, places=4)
        ground = self.walk.box("/Garden/Ground")
        self.assertAlmostEqual(self.foot, ground[1][1], places=3,
                               msg="the capsule's foot is not on the floor: it drops or sinks")
        for zone in self.zones:
            self.assertFalse(inside(start, self.walk.zone_box(zone)),
                             f"{zone} holds the start: the walk would begin inside it")

    def test_walking_ahead_passes_every_zone_in_order_with_nothing_in_the_way(self):
        flags = []
        for zone in self.zones:
            self.assertTrue(overlaps(self.walk.zone_box(zone), self.sweep),
                            f"{zone} is off the path: walking ahead never enters it")
            script = component(self.walk.node(zone), "TriggerContoller")
            flags.append([k for k, v in script.items() if k.startswith("Trigger_") and v])
        by_z = sorted(zip(self.zones, flags), key=lambda zf: self.walk.zone_box(zf[0])[0][2])
        self.assertEqual([f for _, f in by_z], [["Trigger_Text1"], ["Trigger_Text2"],
                                                ["Trigger_Text3"], ["Trigger_Text4_End"]])
        # Lifted a centimetre off the floor, which the capsule stands on.
        lifted = ([self.sweep[0][0], self.sweep[0][1] + 0.01, self.sweep[0][2]], self.sweep[1])
        blocking = [p for p, b in self.walk.solid_boxes() if overlaps(b, lifted)]
        self.assertEqual(blocking, [], "solid things stand across the path")

    def test_the_names_the_zones_look_up_are_there_hidden(self):
        camera = self.walk.node(self.camera)
        self.assertEqual(camera["tag"], "MainCamera")
        self.assertIsNotNone(component(camera, "Camera"))
        for path in ("/Titles/Text1", "/Titles/Text2", "/Titles/Text3", "/UI/MainCanvas/YouWon"):
            self.assertIn(path, self.walk.nodes)
            self.assertIs(self.walk.node(path).get("active"), False, path)
        self.assertIsNotNone(component(self.walk.node("/UI/MainCanvas"), "Canvas"))


class DemoTruckLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.truck = Scene("DemoTruck")
        cls.body = cls.truck.node("/Player")

    def body_box_over(self, point, height):
        """The truck's body box standing over `point` with its middle at `height`."""
        collider_mesh = load(f"resources/{component(self.body, 'MeshFilter')['mesh']}.json")
        half = [s / 2 for s in collider_mesh["size"]]
        return ([point[0] - half[0], height - half[1], point[2] - half[2]],
                [point[0] + half[0], height + half[1], point[2] + half[2]])

    def test_the_zones_meet_the_body_wherever_it_rests_on_its_springs(self):
        start_y = self.truck.position("/Player")[1]
        travel = max(component(self.truck.node(p), "WheelCollider")["suspensionDistance"]
                     for p in self.truck.nodes if re.fullmatch(r"/Player/Wheel\w\w", p))
        fence = self.truck.box("/Ground")
        for zone in ("/Hazard/DentZone", "/RepairPad/RepairZone"):
            box = self.truck.zone_box(zone)
            middle = [(a + b) / 2 for a, b in zip(*box)]
            for height in (start_y - travel, start_y):
                self.assertTrue(overlaps(self.body_box_over(middle, height), box),
                                f"{zone} misses the body at height {height}")
            self.assertTrue(fence[0][0] < box[0][0] and box[1][0] < fence[1][0] and
                            fence[0][2] < box[0][2] and box[1][2] < fence[1][2],
                            f"{zone} is not on the lawn")

    def test_the_body_carries_what_the_zones_find_on_the_collider_they_meet(self):
        self.assertEqual(self.body["tag"], "Player")
        for kind in ("Rigidbody", "MeshCollider", "MeshDamage", "MeshColliderRefresher"):
            self.assertIsNotNone(component(self.body, kind), kind)
        self.assertTrue(component(self.body, "MeshCollider").get("convex"),
                        "a concave mesh on a moving body is replaced by its hull, with an error")
        solid_children = [p for p in self.truck.nodes if p.startswith("/Player/") and any(
            component(self.truck.node(p), k) for k in ("BoxCollider", "MeshCollider",
                                                       "SphereCollider", "CapsuleCollider"))]
        self.assertEqual(solid_children, [], "the zones would meet a collider without the dents")

    def test_each_wheel_pair_names_physics_wheels_of_the_body_and_free_drawn_wheels(self):
        pairs = component(self.body, "CarController")["truck_Infos"]
        self.assertEqual([(p["motor"], p["steering"], p["reverseTurn"]) for p in pairs],
                         [(True, True, False), (True, False, False)])
        for pair in pairs:
            for side in ("left", "right"):
                wheel, kind = pair[f"{side}Wheel"].split(":")
                self.assertEqual(kind, "WheelCollider")
                self.assertTrue(wheel.startswith("/Player/"), wheel)
                self.assertIsNotNone(component(self.truck.node(wheel), "WheelCollider"))
                drawn = pair[f"{side}WheelMesh"]
                self.assertIn(drawn, self.truck.nodes)
                # Laid on its wheel's world pose each frame: under the wheel (or the body) it
                # would be moved twice.
                self.assertFalse(drawn.startswith("/Player/"), drawn)


def home_bindings(node):
    """The scene names of every homeScript "Home" binding at or below `node`."""
    for c in node.get("components", []):
        for event in ("onClick", "onPointerDown", "onPointerUp"):
            for record in c.get(event, []):
                if record["target"].endswith(":homeScript") and record["method"] == "Home":
                    yield record["arg"]
    for child in node.get("children", []):
        yield from home_bindings(child)


class DemoNavigationTest(unittest.TestCase):
    def test_every_way_in_and_out_leads_to_a_listed_scene_and_each_demo_is_on_the_menu(self):
        listed = load("scenes/build.json")["scenes"]
        demos = [n for n in listed if n.startswith("Demo") and n != "DemoMenu"]
        self.assertEqual(demos, ["DemoBall", "DemoTruck", "DemoWalk", "DemoWalker"])
        leads = {name: [arg for root in load(f"scenes/{name}.json")["objects"]
                        for arg in home_bindings(root)]
                 for name in ["selection", "DemoMenu", *demos]}
        self.assertEqual(leads["selection"], ["DemoMenu"])
        self.assertEqual(sorted(leads["DemoMenu"]), sorted(["selection", *demos]))
        for name in demos:
            self.assertEqual(leads[name], ["DemoMenu"], name)


if __name__ == "__main__":
    unittest.main()
