"""The character scene's layout, read from the committed files: the held mask comes up just
before the face without cutting into it, also pressed flat by the wrap; the worn mask lies on
the skin with the eyes and the smile standing through it; its tab peels it from rest to 100
along a drag that stays on screen and clear of the buttons; the peeled mask slides out of
sight; the held mask rises from out of sight and stays above the buttons."""

import math
import unittest

from layout_math import apply, load, matrix, mul
# The activity's own numbers: where it moves the held mask, where it shifts the second mask,
# where the peeled mask slides to, and the last weight of the wrap.
MASK_SHOWN = (3.93, 24.75, 3.12)
MASK_UP = (3.93, 26.97, 4.23)
SECOND_MASK_Z = 1.61
SLID_OFF_X = -20
WRAPPED = 99
SCREEN = (1080, 1920)


def diagonal(v):
    return [[v[0], 0, 0], [0, v[1], 0], [0, 0, v[2]]]


def inverse(m):
    (a, b, c), (d, e, f), (g, h, i) = m
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    adj = [[e * i - f * h, c * h - b * i, b * f - c * e],
           [f * g - d * i, a * i - c * g, c * d - a * f],
           [d * h - e * g, b * g - a * h, a * e - b * d]]
    return [[x / det for x in row] for row in adj]


class Ellipsoid:
    """Points centre + axes · u, |u| = 1; `axes` a 3 x 3 matrix (turn times scale)."""

    def __init__(self, centre, axes):
        self.centre = list(centre)
        self.inv = inverse(axes)

    def depths(self, x, y):
        """The near and far z of the surface over (x, y) (the camera looks along +z), or None
        where (x, y) is outside its outline."""
        g = apply(self.inv, [x - self.centre[0], y - self.centre[1], -self.centre[2]])
        h = [row[2] for row in self.inv]
        a = sum(v * v for v in h)
        b = 2 * sum(p * q for p, q in zip(g, h))
        c = sum(v * v for v in g) - 1
        disc = b * b - 4 * a * c
        if disc < 0:
            return None
        root = math.sqrt(disc)
        return (-b - root) / (2 * a), (-b + root) / (2 * a)


class CharacterLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scene = load("scenes/character.json")
        cls.roots = {o["name"]: o for o in cls.scene["objects"]}
        manager = cls.roots["GameManager"]
        cls.script = next(c for c in manager["components"] if c["type"] == "characterScript")
        cls.camera = cls.roots["Main Camera"]
        lens = next(c for c in cls.camera["components"] if c["type"] == "Camera")
        cls.focal = SCREEN[1] / 2 / math.tan(math.radians(lens["fieldOfView"]) / 2)

    def chain(self, path):
        """The objects from the root to the one at `path` (a reference may name a component)."""
        names = path.split(":")[0].strip("/").split("/")
        nodes = [self.roots[names[0]]]
        for name in names[1:]:
            nodes.append(next(c for c in nodes[-1]["children"] if c["name"] == name))
        return nodes

    def node(self, path):
        return self.chain(path)[-1]

    def component(self, node, kind):
        return next(c for c in node["components"] if c["type"] == kind)

    def placed(self, path, local=None):
        """(turn times scale, origin) of the object in the world; `local` replaces its own
        local position."""
        axes, origin = diagonal([1, 1, 1]), [0, 0, 0]
        nodes = self.chain(path)
        for i, n in enumerate(nodes):
            position = local if (local is not None and i == len(nodes) - 1) else n.get(
                "position", [0, 0, 0])
            origin = [o + d for o, d in zip(origin, apply(axes, position))]
            axes = mul(axes, mul(matrix(n.get("rotation", [0, 0, 0])),
                                 diagonal(n.get("scale", [1, 1, 1]))))
        return axes, origin

    def world(self, path, point=(0, 0, 0), local=None):
        axes, origin = self.placed(path, local)
        return [o + d for o, d in zip(origin, apply(axes, point))]

    def mesh(self, node):
        renderer = next(c for c in node["components"] if c["type"] in ("MeshFilter",
                                                                       "SkinnedMeshRenderer"))
        return load(f"resources/{renderer.get('mesh', renderer.get('sharedMesh'))}.json")

    def ball(self, path, local=None, weight=0):
        """The ellipsoid a sphere mesh of `path` makes in the world, squashed by blend shape 0
        at `weight` when that is a squash."""
        m = self.mesh(self.node(path))
        self.assertEqual(m["shape"], "sphere", path)
        r = m.get("radius", 0.5)
        centre, axes = [0, 0, 0], [r, r, r]
        if weight:
            shape = m["blendShapes"][0]
            self.assertEqual(shape["kind"], "squash", path)
            squashed = shape["amount"] * weight / 100
            # Down onto the mesh's bottom, out by the blend of the full spread.
            spread = 1 + weight / 100 * (1 / math.sqrt(1 - shape["amount"]) - 1)
            centre, axes = [0, -r * squashed, 0], [r * spread, r * (1 - squashed), r * spread]
        turn, origin = self.placed(path, local)
        return Ellipsoid([o + d for o, d in zip(origin, apply(turn, centre))],
                         mul(turn, diagonal(axes)))

    def screen(self, p):
        eye = self.camera["position"]
        d = apply(list(zip(*matrix(self.camera.get("rotation", [0, 0, 0])))),
                  [a - b for a, b in zip(p, eye)])
        self.assertGreater(d[2], 0, "behind the camera")
        return (SCREEN[0] / 2 + self.focal * d[0] / d[2], SCREEN[1] / 2 + self.focal * d[1] / d[2])

    def rect(self, path):
        """A UI element's pixels (x0, y0, x1, y1), its parent covering the screen."""
        r = self.component(self.node(path), "UIRect")
        (ax, ay), (bx, by) = r["anchorMin"], r["anchorMax"]
        (px, py), (w, h) = r["anchoredPosition"], r["sizeDelta"]
        cx = (ax + bx) / 2 * SCREEN[0] + px
        cy = (ay + by) / 2 * SCREEN[1] + py
        w += (bx - ax) * SCREEN[0]
        h += (by - ay) * SCREEN[1]
        return cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2

    def outline(self, e, steps=24):
        """Points of the ellipsoid's outline as the camera sees it, straight on."""
        x0, y0 = e.centre[0], e.centre[1]
        out = []
        for k in range(steps):
            a = 2 * math.pi * k / steps
            r = 0.0
            while e.depths(x0 + (r + 0.02) * math.cos(a), y0 + (r + 0.02) * math.sin(a)):
                r += 0.02
            out.append((x0 + r * math.cos(a), y0 + r * math.sin(a), e.depths(
                x0 + r * math.cos(a), y0 + r * math.sin(a))[0]))
        return out

    def face_points(self, e, step=0.1):
        """(x, y) over the inside of an ellipsoid's outline, on a grid."""
        pts = self.outline(e)
        x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
        y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
        nx, ny = int((x1 - x0) / step), int((y1 - y0) / step)
        for i in range(nx + 1):
            for j in range(ny + 1):
                x, y = x0 + i * step, y0 + j * step
                if e.depths(x, y):
                    yield x, y

    def test_the_held_mask_comes_up_just_before_the_face_and_stays_clear_of_it_when_wrapped(self):
        mask = self.script["mask1"]
        self.assertEqual(len(self.chain(mask)), 2, "the held mask hangs under the root")
        root = self.chain(mask)[0]
        for key, identity in (("position", [0, 0, 0]), ("rotation", [0, 0, 0]),
                              ("scale", [1, 1, 1])):
            self.assertEqual(root.get(key, identity), identity)
        body = self.ball("/Character/Body")
        eyes = [self.world(f"/Character/eyes/{e}/Ball", (0, 0, -1)) for e in ("EyeL", "EyeR")]
        near, _ = body.depths(MASK_UP[0], MASK_UP[1])
        for weight in (0, WRAPPED):
            with self.subTest(weight=weight):
                held = self.ball(mask, local=list(MASK_UP), weight=weight)
                _, back = held.depths(MASK_UP[0], MASK_UP[1])
                self.assertLess(back, near, "in front of the face")
                self.assertLess(near - back, 0.3, "just in front of it")
                for x, y in self.face_points(held):
                    skin = body.depths(x, y)
                    self.assertTrue(skin is None or held.depths(x, y)[1] < skin[0],
                                    f"the mask cuts into the face at ({x:.2f}, {y:.2f})")
                for eye in eyes:
                    over = held.depths(eye[0], eye[1])
                    self.assertTrue(over and over[1] < eye[2], "an eye pokes through")

    def test_the_worn_mask_lies_on_the_skin_with_the_eyes_and_the_smile_through_it(self):
        worn = self.script["mask2"]
        body = self.ball("/Character/Body")
        stand_out = [self.world(p, (0, 0, -1)) for p in (
            "/Character/eyes/EyeL/Ball", "/Character/eyes/EyeR/Ball", "/Character/Mouth/Smile")]
        under = [self.world(f"/Character/Cheeks/{c}") for c in ("CheekL", "CheekR")]
        under += [self.world(f"/Character/Freckles/{f['name']}")
                  for f in self.node("/Character/Freckles")["children"]]
        under.append(self.world("/Character/Flush"))
        x, _, z = self.node(worn)["position"]
        for local_z in (z, SECOND_MASK_Z):
            with self.subTest(z=local_z):
                mask = self.ball(worn, local=[x, 0, local_z])
                shown, widest, highest = 0, 0.0, 0.0
                for px, py in self.face_points(mask):
                    front, skin = mask.depths(px, py)[0], body.depths(px, py)[0]
                    if front < skin:
                        shown += 1
                        self.assertLess(skin - front, 0.35, f"floats at ({px:.2f}, {py:.2f})")
                        widest = max(widest, abs(px - MASK_UP[0]))
                        highest = max(highest, abs(py - MASK_UP[1]))
                self.assertGreater(shown, 0)
                self.assertGreater(widest, 2.3, "covers the cheeks")
                self.assertGreater(highest, 2.0, "covers the face up and down")
                for p in stand_out:
                    self.assertLess(p[2], mask.depths(p[0], p[1])[0], "hidden by the mask")
                for p in under:
                    self.assertGreater(p[2], mask.depths(p[0], p[1])[0], "over the mask")

    def test_the_tab_peels_the_mask_from_rest_to_off_along_a_drag_clear_of_the_buttons(self):
        worn = self.node(self.script["mask2"])
        self.assertFalse(worn["active"])
        renderer = self.component(worn, "SkinnedMeshRenderer")
        self.assertGreaterEqual(len(renderer["sharedMaterials"]), 2)
        self.assertEqual(renderer["blendShapeWeights"], [0])
        tab = worn["children"][0]
        handle = self.component(tab, "VelkDownBlend")
        self.assertTrue(handle["y"])
        self.assertFalse(handle.get("x", False))
        self.assertTrue(any(c["type"] == "BoxCollider" for c in tab["components"]))
        self.component(tab, "DragTranslate")
        limits = self.component(tab, "LocalPositionConstraint")
        rest = tab["position"]
        self.assertEqual(rest[1], 0, "weight 0 at rest")
        self.assertEqual((limits["y"]["min"], limits["y"]["max"]), (-1, 0), "100 at the end")
        for i, axis in ((0, "x"), (2, "z")):
            self.assertTrue(limits[axis]["clamp"])
            self.assertEqual((limits[axis]["min"], limits[axis]["max"]), (rest[i], rest[i]))
        tab_path = f"{self.script['mask2'].split(':')[0]}/{tab['name']}"
        buttons = [self.rect(self.script[b]) for b in ("mask1btn", "b1Btn")]
        buttons.append(self.rect(self.script["activityPanel"]))
        title = self.rect("/Canvas/Title")
        for y in (0, -0.5, -1):
            with self.subTest(y=y):
                sx, sy = self.screen(self.world(tab_path, local=[rest[0], y, rest[2]]))
                self.assertTrue(0 < sx < SCREEN[0] and 0 < sy < SCREEN[1])
                for x0, y0, x1, y1 in [*buttons, title]:
                    self.assertFalse(x0 - 60 < sx < x1 + 60 and y0 - 60 < sy < y1 + 60,
                                     f"the tab at ({sx:.0f}, {sy:.0f}) is under the UI")

    def test_the_peeled_mask_slides_out_of_sight(self):
        worn = self.script["mask2"]
        _, y, z = self.node(worn)["position"]
        mask = self.ball(worn, local=[SLID_OFF_X, y, z])
        right = max(p[0] for p in self.outline(mask))
        self.assertLess(self.screen([right, mask.centre[1], mask.centre[2]])[0], 0)

    def test_the_held_mask_rises_from_out_of_sight_to_places_above_the_buttons(self):
        mask = self.script["mask1"]
        top_of_buttons = max(self.rect(self.script[b])[3] for b in ("mask1btn", "b1Btn"))
        authored = self.ball(mask)
        self.assertLess(self.screen([0, max(p[1] for p in self.outline(authored)),
                                     authored.centre[2]])[1], 0, "seen before it rises")
        for place in (MASK_SHOWN, MASK_UP):
            with self.subTest(place=place):
                e = self.ball(mask, local=list(place))
                for x, y, z in self.outline(e):
                    sx, sy = self.screen([x, y, z])
                    self.assertTrue(0 < sx < SCREEN[0], "off the side")
                    self.assertGreater(sy, top_of_buttons + 40, "under the buttons")


if __name__ == "__main__":
    unittest.main()
