"""Particle files (XML property lists in the emitter vocabulary of content/README.md).

Every file carries every key, starting from DEFAULTS, so the loader never has to guess.
Colours are 0..1, sizes in points, angles in degrees (0 = right, 90 = up), times in seconds.
"""

import os
import plistlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402

NORMAL = (770, 771)     # GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
ADDITIVE = (770, 1)     # GL_SRC_ALPHA, GL_ONE: glows

DEFAULTS = {
    "maxParticles": 50, "duration": -1.0, "emitterType": 0,
    "angle": 90.0, "angleVariance": 0.0, "speed": 0.0, "speedVariance": 0.0,
    "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
    "startParticleSize": 16.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": 16.0, "finishParticleSizeVariance": 0.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "startColorRed": 1.0, "startColorGreen": 1.0, "startColorBlue": 1.0, "startColorAlpha": 1.0,
    "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0,
    "startColorVarianceBlue": 0.0, "startColorVarianceAlpha": 0.0,
    "finishColorRed": 1.0, "finishColorGreen": 1.0, "finishColorBlue": 1.0,
    "finishColorAlpha": 0.0,
    "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0,
    "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "blendFuncSource": NORMAL[0], "blendFuncDestination": NORMAL[1],
    "textureFileName": "particles/star.png",
}


def colour(prefix, rgba, var=(0, 0, 0, 0)):
    out = {}
    for ch, v, dv in zip(("Red", "Green", "Blue", "Alpha"), rgba, var):
        out[prefix + "Color" + ch] = float(v)
        out[prefix + "ColorVariance" + ch] = float(dv)
    return out


EFFECTS = {
    # Burst after every finished task: stars in all directions, falling, about 0.3 s of emission.
    "particles/explosion.plist": dict(
        maxParticles=90, duration=0.3, angle=90.0, angleVariance=180.0,
        speed=340.0, speedVariance=120.0, gravityy=-650.0,
        particleLifespan=0.9, particleLifespanVariance=0.3,
        startParticleSize=28.0, startParticleSizeVariance=10.0, finishParticleSize=12.0,
        rotationStartVariance=180.0, rotationEnd=360.0, rotationEndVariance=360.0,
        sourcePositionVariancex=20.0, sourcePositionVariancey=20.0,
        **colour("start", (1, 0.75, 0.55, 1), (0.35, 0.3, 0.4, 0)),
        **colour("finish", (1, 0.9, 0.6, 0))),
    # Small sparkle trail under the finger, for as long as it is running.
    "particles/tinyExp.plist": dict(
        maxParticles=40, duration=-1.0, angle=90.0, angleVariance=180.0,
        speed=36.0, speedVariance=20.0, gravityy=-60.0,
        particleLifespan=0.5, particleLifespanVariance=0.2,
        startParticleSize=16.0, startParticleSizeVariance=6.0, finishParticleSize=3.0,
        sourcePositionVariancex=4.0, sourcePositionVariancey=4.0,
        blendFuncSource=ADDITIVE[0], blendFuncDestination=ADDITIVE[1],
        textureFileName="particles/spark.png",
        **colour("start", (1, 0.8, 0.92, 1), (0, 0.2, 0.1, 0)),
        **colour("finish", (0.75, 0.65, 1, 0))),
    # Sparkle burst over a new dress.
    "particles/dressExp.plist": dict(
        maxParticles=60, duration=0.4, angle=90.0, angleVariance=180.0,
        speed=200.0, speedVariance=60.0, gravityy=-120.0,
        particleLifespan=0.8, particleLifespanVariance=0.25,
        startParticleSize=24.0, startParticleSizeVariance=8.0, finishParticleSize=6.0,
        rotationStartVariance=90.0, rotationEnd=180.0, rotationEndVariance=180.0,
        sourcePositionVariancex=50.0, sourcePositionVariancey=30.0,
        blendFuncSource=ADDITIVE[0], blendFuncDestination=ADDITIVE[1],
        **colour("start", (0.85, 0.6, 1, 1), (0.15, 0.3, 0, 0)),
        **colour("finish", (1, 0.8, 0.95, 0))),
    # Glitter rising from a podium, continuous.
    "particles/onPodium.plist": dict(
        maxParticles=80, duration=-1.0, angle=90.0, angleVariance=30.0,
        speed=60.0, speedVariance=30.0, gravityy=-20.0,
        particleLifespan=2.4, particleLifespanVariance=0.8,
        startParticleSize=12.0, startParticleSizeVariance=6.0, finishParticleSize=4.0,
        rotationStartVariance=180.0, rotationEnd=270.0, rotationEndVariance=180.0,
        sourcePositionVariancex=260.0, sourcePositionVariancey=10.0,
        blendFuncSource=ADDITIVE[0], blendFuncDestination=ADDITIVE[1],
        **colour("start", (1, 0.88, 0.45, 1), (0, 0.1, 0.4, 0)),
        **colour("finish", (1, 1, 1, 0))),
    # Wrapped sweets falling from above, continuous; the picture has its own colours.
    "particles/candy_0.plist": dict(
        maxParticles=40, duration=-1.0, angle=270.0, angleVariance=15.0,
        speed=110.0, speedVariance=40.0, gravityy=-40.0,
        particleLifespan=4.0, particleLifespanVariance=1.0,
        startParticleSize=36.0, startParticleSizeVariance=10.0,
        finishParticleSize=30.0, finishParticleSizeVariance=8.0,
        rotationStartVariance=180.0, rotationEnd=360.0, rotationEndVariance=360.0,
        sourcePositionVariancex=480.0, sourcePositionVariancey=10.0,
        textureFileName="particles/candy.png",
        **colour("start", (1, 1, 1, 1)),
        **colour("finish", (1, 1, 1, 0.6))),
    # Stars popping around a level-up star.
    "particles/starBurst.plist": dict(
        maxParticles=50, duration=0.5, angle=90.0, angleVariance=180.0,
        speed=190.0, speedVariance=60.0, gravityy=-220.0,
        particleLifespan=0.75, particleLifespanVariance=0.2,
        startParticleSize=22.0, startParticleSizeVariance=8.0, finishParticleSize=4.0,
        rotationStartVariance=180.0, rotationEnd=360.0,
        sourcePositionVariancex=10.0, sourcePositionVariancey=10.0,
        blendFuncSource=ADDITIVE[0], blendFuncDestination=ADDITIVE[1],
        **colour("start", (1, 0.85, 0.35, 1), (0, 0.1, 0.2, 0)),
        **colour("finish", (1, 1, 0.8, 0))),
    # Gentle twinkle over the loading title, continuous.
    "Adloading/title.plist": dict(
        maxParticles=24, duration=-1.0, angle=90.0, angleVariance=180.0,
        speed=8.0, speedVariance=6.0,
        particleLifespan=1.4, particleLifespanVariance=0.6,
        startParticleSize=20.0, startParticleSizeVariance=8.0, finishParticleSize=0.0,
        rotationStartVariance=45.0, rotationEnd=90.0, rotationEndVariance=45.0,
        sourcePositionVariancex=230.0, sourcePositionVariancey=80.0,
        blendFuncSource=ADDITIVE[0], blendFuncDestination=ADDITIVE[1],
        **colour("start", (1, 0.95, 0.7, 0.9), (0, 0.05, 0.3, 0.1)),
        **colour("finish", (1, 0.8, 0.9, 0))),
}


def main(argv):
    args = _svg.parse_args(argv)
    for name, settings in EFFECTS.items():
        data = dict(DEFAULTS)
        data.update(settings)
        unknown = set(data) - set(DEFAULTS)
        if unknown:
            raise SystemExit("%s: unknown keys %s" % (name, sorted(unknown)))
        path = os.path.join(args.out, "particles", "fx", *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            plistlib.dump(data, f, fmt=plistlib.FMT_XML, sort_keys=True)


if __name__ == "__main__":
    main(sys.argv[1:])
