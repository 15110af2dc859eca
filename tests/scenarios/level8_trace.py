"""The level 8 checkers' own landmarks: its screen and timeline nodes, and each timed chain of
the level checked from the moment that starts it (the entry, a tap), to the frame."""

import functools

from level_check import (FRAME, TRAIL, Check, effects_at, load, near, pixel, png_size,  # noqa: F401
                         read_png, same_time, share, taps)
from level_check import entries as level_entries

LEVEL = "GamePlayScenceShoesDesigning"
MAIN = "ShoesDesigning"        # the main scene node's name in the trace
BURST = "particles/explosion.plist"

entries = functools.partial(level_entries, level=LEVEL)

# Idle rounds of the three girls: (wait, animation), for ever.
IDLE = {
    "girl1": [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)],
    "girl2": [(1.0, "Breath"), (2.3, "HeadAni"), (4.2, "MainAni"), (6.0, None)],
    "girl3": [(1.5, "Breath"), (2.3, "HeadAni"), (3.2, "HandAni"), (5.0, None)],
}
DRESS_FRAMES = [100, 200, 300, 450, 550, 650]


def burst_at(c, t):
    c.at(t, "particle", file=BURST, do="reset")


def check_opening(c, e, until):
    """The first talk up to dress form 1, and the girls' idle rounds that start before `until`."""
    c.at(e, "effect", file="sounds/ShoesDesistart.mp3", loop=False)
    c.at(e + 1.0, "anim", node=MAIN, anim="girlComing", loop=False)
    c.at(e + 2.1, "anim", node=MAIN, anim="PopComing1", loop=False)
    # The pop-up's request ("Tap the dress form!") is said when the dress form can be touched:
    # with its first cue at E+7.2, and not before.
    c.at(e + 7.2, "effect", file="sounds/shoesdesigpop1.mp3", loop=False)
    c.at(e + 7.2, "hint", node="dummy1", gesture="tap")
    c.count(0, "effect", after=e, before=e + 7.2, file="sounds/shoesdesigpop1.mp3")
    c.count(0, "anim", after=e, before=e + 7.2, node="Pop1", anim="lipAni")
    c.at(e + 6.1, "anim-pause", node="Pop1", frame=60)
    burst_at(c, e + 6.1)
    c.at(e + 6.1, "anim", node=MAIN, anim="PopOut1", loop=False)
    c.at(e + 7.2, "anim", node="Pop1", anim="ShowNextText", loop=False)
    for name, steps in IDLE.items():
        t = e
        while t < until:
            for wait, anim in steps:
                t += wait
                if anim and t < until:
                    c.at(t, "anim", node=name, anim=anim, loop=False)


def check_dummies(c, d1, d2):
    """The two dress forms; the second talk up to the card button (returns when it is armed)."""
    for n, t in ((1, d1), (2, d2)):
        c.expect(effects_at(c, t) == ["sounds/selection.mp3", "sounds/dress-zoom-in.mp3"],
                 "dress form %d: click and zoom at %.3f: %s" % (n, t, effects_at(c, t)))
        c.at(t, "anim", node=MAIN, anim="DummyComing%d" % n, loop=False)
    burst_at(c, d1 + 1.1)
    burst_at(c, d2 + 1.0)
    c.at(d2 + 2.0, "anim", node=MAIN, anim="PopComingAgain1", loop=False)
    c.at(d2 + 3.0, "effect", file="sounds/shoesdesigpop2.mp3", loop=False)
    c.at(d2 + 3.0, "anim", node="Pop1", anim="lipAni1", loop=True)
    c.at(d2 + 7.0, "anim-pause", node="Pop1", frame=160)
    c.at(d2 + 7.0, "anim", node=MAIN, anim="PopOutAgain1", loop=False)
    burst_at(c, d2 + 8.5)
    c.at(d2 + 8.5, "anim", node=MAIN, anim="CardButtonComing", loop=False)
    c.at(d2 + 9.6, "anim", node=MAIN, anim="CardButtonAni", loop=True)
    return d2 + 9.6


def check_contract(c, card, pencil, stamp):
    """Card, pencil and stamp; returns the time dress 1 is armed."""
    c.expect(effects_at(c, card) == ["sounds/selection.mp3", "sounds/contractsign.mp3"],
             "card: %s" % effects_at(c, card))
    c.at(card, "anim-pause", node=MAIN, frame=420)
    c.at(card, "anim", node=MAIN, anim="CardButtonOut", loop=False)
    c.at(card + 1.1, "anim", node=MAIN, anim="PencilButtonAni", loop=True)

    c.expect(effects_at(c, pencil) == ["sounds/selection.mp3", "sounds/PencilSounds.mp3"],
             "pencil: %s" % effects_at(c, pencil))
    c.at(pencil, "effect", file="sounds/PencilSounds.mp3", loop=True)
    c.at(pencil, "anim-pause", node=MAIN, frame=530)
    c.at(pencil, "anim", node="CardBg", anim="PenCilAni1", loop=False)
    c.at(pencil + 1.3333, "stop-effects")
    c.at(pencil + 2.0, "anim", node="CardBg", anim="PenCilAni2", loop=False)
    c.at(pencil + 2.0, "effect", file="sounds/PencilSounds.mp3", loop=True)
    c.at(pencil + 3.5, "stop-effects")
    c.count(2, "stop-effects", after=pencil, before=pencil + 7.0)
    c.at(pencil + 5.0, "anim", node=MAIN, anim="PencilButtonOut", loop=False)
    c.at(pencil + 7.0, "anim", node=MAIN, anim="StamButtonAni", loop=True)
    c.at(pencil + 7.0, "effect", file="sounds/stampstr.mp3", loop=False)

    c.expect(effects_at(c, stamp) == ["sounds/selection.mp3"], "stamp: %s" % effects_at(c, stamp))
    c.at(stamp, "anim-pause", node=MAIN, frame=640)
    c.at(stamp, "anim", node="CardBg", anim="StampApply", loop=False)
    c.at(stamp + 1.6666, "effect", file="sounds/stamp-apply.mp3", loop=False)
    c.at(stamp + 3.1, "anim", node="CardBg", anim="Removecard", loop=False)
    c.at(stamp + 4.3, "anim", node="DressPack", anim="BoxAndDressComing", loop=False)
    c.at(stamp + 6.3, "effect", file="sounds/packing-start.mp3", loop=False)
    c.at(stamp + 6.3, "anim", node="DressPack", anim="DressAni1", loop=True)
    return stamp + 6.3


def check_dresses(c, dress):
    """Six dresses packed at the times in `dress`; returns the time the talk after them ends."""
    for d, t in enumerate(dress, start=1):
        c.expect(effects_at(c, t) == ["sounds/selection.mp3"], "dress %d: %s" % (d, effects_at(c, t)))
        c.at(t, "anim-pause", node="DressPack", frame=DRESS_FRAMES[d - 1])
        c.at(t, "anim", node="DressPack", anim="DropDress%d" % d, loop=False)
        c.at(t + 1.0, "effect", file="sounds/dress-put-in-box.mp3", loop=False)
        if d in (1, 2, 4, 5):
            c.at(t + 2.0, "anim", node="DressPack", anim="DressAni%d" % (d + 1), loop=True)
            if d < 6:
                c.expect(dress[d] > t + 2.0, "dress %d was tapped after it was armed" % (d + 1))
        elif d == 3:
            c.at(t + 2.0, "anim", node="DressPack", anim="DressComingAgain", loop=False)
            burst_at(c, t + 3.5)
            c.at(t + 3.5, "anim", node="DressPack", anim="DressAni4", loop=True)
            c.expect(dress[3] > t + 3.5, "dress 4 was tapped after it was armed")
    f = dress[5]
    burst_at(c, f + 2.1)
    c.at(f + 3.1, "anim", node=MAIN, anim="PopupComing2", loop=False)
    c.at(f + 4.1, "effect", file="sounds/shoesdesigpop3.mp3", loop=False)
    c.at(f + 4.1, "anim", node="Pop2", anim="lipAni", loop=True)
    c.at(f + 6.1, "anim-pause", node="Pop2", frame=60)
    c.at(f + 6.1, "anim", node=MAIN, anim="PopupOut2", loop=False)
    c.at(f + 7.2, "anim", node="Pop2", anim="ChangeText", loop=False)
    c.at(f + 7.2, "anim", node="DressPack", anim="RemoveBox", loop=False)
    c.at(f + 8.3, "anim", node=MAIN, anim="PopUpComingAgain", loop=False)
    c.at(f + 9.3, "effect", file="sounds/shoesdesigpop4.mp3", loop=False)
    c.at(f + 9.3, "anim", node="Pop2", anim="lipAni1", loop=True)
    c.at(f + 11.3, "anim-pause", node="Pop2", frame=160)
    c.at(f + 11.3, "anim", node=MAIN, anim="PopUpOut2Again", loop=False)
    c.at(f + 12.8, "anim", node=MAIN, anim="ShoesComing", loop=False)
    c.at(f + 13.8, "effect", file="sounds/startshoesmaking.mp3", loop=False)
    c.at(f + 13.8, "anim", node="ShoesMaking", anim="ShoesBroken", loop=False)
    c.at(f + 15.0, "anim", node="ShoesMaking", anim="Shoes1", loop=True)
    return f + 15.0


def check_pieces(c, piece):
    """Five shoe pieces; returns the time the design starts."""
    for k, t in enumerate(piece, start=1):
        c.expect(effects_at(c, t) == ["sounds/selection.mp3"], "piece %d: %s" % (k, effects_at(c, t)))
        c.at(t, "anim-pause", node="ShoesMaking", frame=80 * k)
        c.at(t, "anim", node="ShoesMaking", anim="ShoeMove%d" % k, loop=False)
        c.at(t + 1.0, "effect", file="sounds/shoes-pieces.mp3", loop=False)
        if k < 5:
            c.at(t + 1.2, "anim", node="ShoesMaking", anim="Shoes%d" % (k + 1), loop=True)
            c.expect(piece[k] > t + 1.2, "piece %d was tapped after it was armed" % (k + 1))
    t = piece[4]
    burst_at(c, t + 1.2)
    c.at(t + 2.2, "anim", node="ShoesMaking", anim="ButtonComing", loop=False)
    c.at(t + 3.4, "anim", node="ShoesMaking", anim="ButtonAni", loop=True)
    return t + 3.4


def check_tick(c, tick):
    """The tick, the tick book and the level end; returns the time of the overlay."""
    c.expect(effects_at(c, tick) == ["sounds/when-shoes-making-done.mp3"], "tick: %s" % effects_at(c, tick))
    c.at(tick, "anim-pause", node="ShoesMaking", frame=560)
    c.at(tick, "anim", node="ShoesMaking", anim="ButtonOut", loop=False)
    c.at(tick + 2.0, "anim", node="tickBook", anim="TickAni", loop=False)
    sound = c.at(tick + 2.0, "effect", file="sounds/tick-sound.mp3", loop=True)
    end = tick + 6.1
    if sound:
        idx = c.events.index(sound)
        stops = [e for e in c.events[idx + 1:] if e["ev"] == "stop-effects"]
        c.expect(stops and same_time(stops[0]["t"], end),
                 "the looped tick sound is stopped first at t=%.3f: %s" % (end, [s["t"] for s in stops][:3]))
    c.at(end, "layer", **{"class": "LevelUp"})
    c.count(0, "layer", after=tick, before=end, **{"class": "LevelUp"})
    c.at(end + FRAME, "effect", file="congradulation.mp3", loop=False)
    return end


def probes(c, node):
    return [e for e in c.events if e["ev"] == "probe" and e["node"] == node]
