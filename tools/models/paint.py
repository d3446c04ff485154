"""Textures painted from seeded noise, and the materials that use them.

The pictures are small and tile; colour comes mostly from each material's base colour factor, so
one picture serves many characters. Nothing is read from disk.
"""
import bpy
import numpy as np

SIZE = 128


def noise(seed, cells, size=SIZE):
    """Tileable value noise in [0, 1], bilinear with smoothstep, from a seeded lattice."""
    rng = np.random.default_rng(seed)
    grid = rng.random((cells, cells))
    t = np.arange(size) * cells / size
    i0 = np.floor(t).astype(int)
    f = t - i0
    f = f * f * (3 - 2 * f)
    i1 = (i0 + 1) % cells
    a = grid[i0][:, i0] * (1 - f)[None, :] + grid[i0][:, i1] * f[None, :]
    b = grid[i1][:, i0] * (1 - f)[None, :] + grid[i1][:, i1] * f[None, :]
    return a * (1 - f)[:, None] + b * f[:, None]


def fractal(seed, cells=(4, 8, 16, 32)):
    total = sum(noise(seed + i, c) * 0.55 ** i for i, c in enumerate(cells))
    return total / sum(0.55 ** i for i in range(len(cells)))


def skin():
    base = fractal(10)
    veins = np.abs(noise(20, 8) - 0.5) < 0.03
    k = 0.78 + 0.3 * base
    rgb = np.stack([k, k * 0.96, k * 0.92], -1)
    rgb[veins] *= (0.8, 0.78, 0.9)
    return rgb


def cloth():
    y, x = np.mgrid[0:SIZE, 0:SIZE]
    weave = 0.88 + 0.12 * ((x + y // 2) % 4 < 2)
    k = weave * (0.7 + 0.4 * fractal(30))
    return np.stack([k, k, k], -1)


def grime():
    """Cloth soaked in dirt and old blood: for the zombie's rags and the butcher's apron."""
    c = cloth()
    dirt = fractal(40)
    blood = np.clip((fractal(50, (2, 4, 16, 32)) - 0.64) * 5, 0, 1)[..., None] * 0.8
    c = c * (0.6 + 0.5 * dirt)[..., None]
    return c * (1 - blood) + blood * np.array([0.5, 0.06, 0.05])


def blood():
    k = 0.6 + 0.5 * fractal(60)
    return np.stack([k * 0.55, k * 0.05, k * 0.04], -1)


def wood():
    y, x = np.mgrid[0:SIZE, 0:SIZE] / SIZE
    warp = fractal(70, (2, 4, 8))
    rings = np.sin((x * 9 + warp * 3) * 2 * np.pi) * 0.5 + 0.5
    k = 0.72 + 0.2 * rings + 0.2 * noise(71, 32)
    return np.stack([k * 0.62, k * 0.42, k * 0.26], -1)


def metal():
    streak = noise(80, 64)[:, :1].repeat(SIZE, 1) * 0.15
    rust = np.clip((fractal(81) - 0.58) * 4, 0, 1)[..., None]
    k = 0.75 + streak + 0.1 * noise(82, 16)
    grey = np.stack([k, k, k * 1.03], -1)
    return grey * (1 - rust) + rust * np.array([0.45, 0.22, 0.1])


def leather():
    k = 0.65 + 0.4 * fractal(90, (8, 16, 32, 64))
    cracks = np.abs(noise(91, 16) - 0.5) < 0.02
    rgb = np.stack([k, k * 0.9, k * 0.8], -1)
    rgb[cracks] *= 0.5
    return rgb


PICTURES = {"skin": skin, "cloth": cloth, "grime": grime, "blood": blood, "wood": wood, "metal": metal,
            "leather": leather}


def image(name, colour):
    """The picture `name` tinted by `colour`: tinting in the picture keeps the materials plain
    (base colour texture, factor 1), which every reader draws the same."""
    key = "%s_%02x%02x%02x" % ((name,) + tuple(int(round(c * 255)) for c in colour))
    img = bpy.data.images.get(key)
    if img:
        return img
    rgb = np.clip(PICTURES[name]() * np.array(colour), 0, 1)
    rgba = np.concatenate([rgb, np.ones((SIZE, SIZE, 1))], -1).astype(np.float32)
    img = bpy.data.images.new(key, SIZE, SIZE, alpha=False)
    img.pixels.foreach_set(rgba.ravel())
    img.pack()
    return img


def material(name, picture, colour, rough=0.8, metal=0.0, emit=None):
    """A lit material: `picture` (a key of PICTURES, or None for a flat colour) tinted by `colour`."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nodes = m.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    if emit:
        bsdf.inputs["Emission"].default_value = (*emit, 1)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if picture:
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = image(picture, colour)
        tex.interpolation = 'Linear'
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m
