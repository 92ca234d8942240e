"""The truck demo: a toy truck on four wheels driven by the arrows, with a row of cones that dent
its body and a repair pad that mends it, on a fenced lawn with posts, a ramp and crates to ram.
The camera follows the truck in the physics step and orbits it while the right button is held.

The truck is one rigid body, `/Player` (tag "Player"): its body mesh carries the mesh damage,
the refresher and the convex mesh collider that the refresher keeps up to date, so the zones
find all three on the collider's own object. The physics wheels are children of the body; the
wheels that are drawn are objects of their own that the truck's script lays on them each frame.
"""

from builders import scene, asset, obj, component, mesh, box_collider
from scenes import _demo as demo
from scenes._workshop import mat, shape

YARD = (60, 60)
START = (0, 1.0, -20)

BODY_SIZE = (2.0, 0.7, 4.2)
MASS = 900
DRAG = 0.15  # keeps the top speed to what a portrait view can follow
# Drive torque per wheel at full throttle (also the brake's): about 0.8 g off the line.
MAX_MOTOR_TORQUE = 800
MAX_STEERING_ANGLE = 30

WHEEL_RADIUS = 0.42
WHEEL_WIDTH = 0.32
WHEEL_TRAVEL = 0.3
WHEEL_TOP_Y = -0.2  # the suspension tops, under the body's middle
WHEELS = [  # (name, x, z): front pair first
    ("WheelFL", -1.12, 1.45), ("WheelFR", 1.12, 1.45),
    ("WheelRL", -1.12, -1.45), ("WheelRR", 1.12, -1.45),
]

CAMERA_PITCH, CAMERA_YAW, CAMERA_DISTANCE = 24, 0, 13

HAZARD = (-4.5, 0, -8)  # the middle of the row of cones, on the ground
HAZARD_ZONE = (4.2, 1.8, 1.4)  # the dent zone round the row, standing on the ground
CONES = 5
PAD = (4.5, 0, -8)  # the repair pad's centre, on the ground
PAD_SIZE = 5.5  # across; its zone is as wide and 2 m high
# Dents deep enough to see from the camera; the pad mends 0.5 units a second.
DENT = {"radius": 0.9, "maxDeformation": 0.45, "dentDepth": 0.35}

KEYS = ("Up/Down drive, Left/Right steer, space brakes,\n"
        "drive into the cones to dent,\nonto the pad to repair,\n"
        "hold right mouse to orbit, wheel zooms")

POSTS = [  # (colour, foot, radius, height)
    ("Lilac", (-14, 0, 4), 0.7, 3.0),
    ("Sky", (12, 0, 8), 0.7, 2.4),
    ("Lemon", (-4, 0, 14), 0.6, 2.6),
    ("Peach", (18, 0, -14), 0.8, 3.2),
]
RAMP = ((0, 0.6, 6), (5, 0.3, 7), (-10, 0, 0))
CRATE_COLOURS = ["Sky", "Pink", "Lemon", "Mint", "Lilac", "Peach"]
STACKS = [(-12, 0, 16, 4), (14, 0, 18, 3)]

MATERIALS = {
    "TruckBody": mat("#9dd6ff", gloss=0.8, smooth=0.75),
    "TruckCab": mat("#fff6fb", gloss=0.7, smooth=0.7),
    "Glass": mat("#7f8fc2", gloss=0.95, smooth=0.95),
    "Tyre": mat("#6b5a7a", gloss=0.2, smooth=0.3),
    "Hub": mat("#ffe08a", gloss=0.7, smooth=0.7),
    "Lamp": mat("#fff9d6", "unlit"),
    "Cone": mat("#ffa77f", gloss=0.5, smooth=0.5),
    "ConeBand": mat("#ffffff", gloss=0.5, smooth=0.5),
    "Pad": mat("#9ff0cf", gloss=0.5, smooth=0.5),
    "PadCross": mat("#ffffff", "unlit"),
    "Hazard": mat("#ffc2a8", gloss=0.3, smooth=0.4),
}
MESHES = {
    # Enough vertices on every face for a dent to be a round hollow rather than a fold.
    "TruckBody": shape("box", size=list(BODY_SIZE), rounding=0.18, segments=16),
    "Tyre": shape("cylinder", radius=0.5, height=1, rounding=0.18, segments=32, rings=4),
}


def m(name):
    return f"{demo.D}/Truck/{name}"


def part(name, mesh_name, material, position, size, rotation=None):
    return obj(name, position=position, rotation=rotation, scale=size,
               components=mesh(mesh_name, m(material)))


def body():
    """The body and its passive parts; the wheel colliders are added by the caller."""
    block = demo.mesh_path("Block")
    front = BODY_SIZE[2] / 2
    return obj("Player", tag="Player", position=START, components=[
        *mesh(m("Meshes/TruckBody"), m("Materials/TruckBody")),
        component("MeshCollider", convex=True),
        component("Rigidbody", mass=MASS, drag=DRAG),
        component("MeshDamage", **DENT),
        # The body's mesh changes every step on the pad: the collider is refreshed when the
        # truck leaves it (the pad's own call), not at each revision.
        component("MeshColliderRefresher", followRevisions=False),
    ], children=[
        part("Cab", block, "Materials/TruckCab", (0, 0.62, 0.7), (1.8, 0.62, 1.7)),
        part("Windscreen", block, "Materials/Glass", (0, 0.66, 1.54), (1.56, 0.42, 0.06)),
        part("WindowL", block, "Materials/Glass", (-0.9, 0.68, 0.7), (0.06, 0.36, 1.3)),
        part("WindowR", block, "Materials/Glass", (0.9, 0.68, 0.7), (0.06, 0.36, 1.3)),
        part("LampL", block, "Materials/Lamp", (-0.62, 0.05, front), (0.36, 0.18, 0.06)),
        part("LampR", block, "Materials/Lamp", (0.62, 0.05, front), (0.36, 0.18, 0.06)),
    ])


def wheel_collider(name, x, z):
    return obj(name, position=(x, WHEEL_TOP_Y, z), components=[
        component("WheelCollider", radius=WHEEL_RADIUS, suspensionDistance=WHEEL_TRAVEL)])


def drawn_wheel(name, x, z):
    """A wheel as drawn: an axle frame (its x the axle, as the physics wheel's pose is) holding
    a tyre turned onto that axle and a hub with a stripe, so its roll shows."""
    at = (START[0] + x, START[1] + WHEEL_TOP_Y - WHEEL_TRAVEL, START[2] + z)
    side = -1 if x < 0 else 1
    d = 2 * WHEEL_RADIUS
    return obj(name, position=at, children=[
        part("Tyre", m("Meshes/Tyre"), "Materials/Tyre", (0, 0, 0), (d, WHEEL_WIDTH, d),
             rotation=(0, 0, 90)),
        part("Hub", m("Meshes/Tyre"), "Materials/Hub", (side * 0.02, 0, 0),
             (0.42, WHEEL_WIDTH + 0.02, 0.42), rotation=(0, 0, 90)),
        part("Stripe", demo.mesh_path("Block"), "Materials/TruckCab", (side * 0.03, 0, 0),
             (WHEEL_WIDTH + 0.03, 0.1, 0.62)),
    ])


def truck():
    player = body()
    colliders = [wheel_collider(n, x, z) for n, x, z in WHEELS]
    player.add(*colliders)
    drawn = obj("TruckWheels", children=[drawn_wheel(n, x, z) for n, x, z in WHEELS])

    def pair(left, right, **flags):
        return {"leftWheel": colliders[left].ref("WheelCollider"),
                "rightWheel": colliders[right].ref("WheelCollider"),
                "leftWheelMesh": drawn.children[left].ref(),
                "rightWheelMesh": drawn.children[right].ref(), **flags}

    player.components.append(component(
        "CarController",
        truck_Infos=[pair(0, 1, motor=True, steering=True, reverseTurn=False),
                     pair(2, 3, motor=True, steering=False, reverseTurn=False)],
        maxMotorTorque=MAX_MOTOR_TORQUE, maxSteeringAngle=MAX_STEERING_ANGLE))
    return player, drawn


def hazard():
    """A row of light cones across a dent zone: driving in dents the body where it meets the
    zone, and knocks the cones flying."""
    x, y, z = HAZARD
    w, h, d = HAZARD_ZONE
    cones = []
    for i in range(CONES):
        cx = x + (i - (CONES - 1) / 2) * (w / CONES)
        cones.append(obj(f"Cone{i + 1}", position=(cx, y + 0.4, z), scale=(0.55, 0.8, 0.55),
                         components=[
                             *mesh(demo.mesh_path("Cone"), m("Materials/Cone")),
                             component("MeshCollider", convex=True),
                             component("Rigidbody", mass=3),
                         ], children=[
                             part("Band", demo.mesh_path("Post"), "Materials/ConeBand",
                                  (0, -0.05, 0), (0.6, 0.12, 0.6)),
                         ]))
    return obj("Hazard", children=[
        obj("DentZone", position=(x, y + h / 2, z), components=[
            box_collider(isTrigger=True, size=[w, h, d]),
            component("DamageZone"),
        ], children=[
            part("Stripes", demo.mesh_path("Block"), "Materials/Hazard", (0, -h / 2 + 0.01, 0),
                 (w, 0.02, d)),
        ]),
        *cones,
    ])


def repair_pad():
    x, y, z = PAD
    return obj("RepairPad", position=(x, y, z), children=[
        part("Pad", demo.mesh_path("Post"), "Materials/Pad", (0, 0.03, 0),
             (PAD_SIZE, 0.06, PAD_SIZE)),
        part("CrossA", demo.mesh_path("Block"), "Materials/PadCross", (0, 0.07, 0),
             (PAD_SIZE * 0.55, 0.02, PAD_SIZE * 0.16)),
        part("CrossB", demo.mesh_path("Block"), "Materials/PadCross", (0, 0.07, 0),
             (PAD_SIZE * 0.16, 0.02, PAD_SIZE * 0.55)),
        obj("RepairZone", position=(0, 1, 0), components=[
            box_collider(isTrigger=True, size=[PAD_SIZE, 2, PAD_SIZE]),
            component("TriggerContoller", Trigger_Repair=True),
        ]),
    ])


def props():
    yard = obj("Props")
    for i, (colour, foot, radius, height) in enumerate(POSTS):
        yard.add(demo.pillar(f"Post{i + 1}", colour, foot, radius, height))
    position, size, rotation = RAMP
    yard.add(demo.block("Ramp", "Lilac", position, size, rotation))
    for n, (x, y, z, rows) in enumerate(STACKS):
        yard.add(obj(f"Stack{n + 1}", children=demo.stack(
            "Crate", CRATE_COLOURS[n:] + CRATE_COLOURS[:n], (x, y, z), rows, size=1.0, mass=20)))
    return yard


def assets():
    made = [asset(m(f"Materials/{name}"), d) for name, d in MATERIALS.items()]
    made += [asset(m(f"Meshes/{name}"), d) for name, d in MESHES.items()]
    return made


def build():
    player, drawn = truck()
    manager = demo.manager()
    cam, lamp = demo.orbiting_camera(player, START, CAMERA_PITCH, CAMERA_YAW, CAMERA_DISTANCE,
                                     (5, 80), (5, 25), UsingRigidbody=True)
    return [
        *assets(),
        scene("DemoTruck", [
            cam, lamp,
            demo.ground(YARD),
            demo.walls(YARD),
            props(),
            hazard(),
            repair_pad(),
            player,
            drawn,
            manager,
            demo.frame(manager, "Truck", KEYS),
        ]),
    ]
