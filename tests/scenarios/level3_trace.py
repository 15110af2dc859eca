"""The level 3 checkers' own landmarks: its screen and nodes, the opening sequence with the
idle loops of the three girls, and the timed steps that follow each armed touch."""

import functools

from level_check import (FRAME, TRAIL, Check, effects_at, load, near, pixel, png_size,  # noqa: F401
                         read_png, same_time, share, source_has, taps)
from level_check import entries as level_entries

LEVEL = "GamePlayScenceInvitationCard"
LEVEL4 = "GamePlayScenceInagurationSpa"
MAIN = "InvitationScence"      # the main scene node's name in the trace
SHOP = "Shoppingbg"
TROLLEY = "troylee"
CARD = "CardDeco"
PENCIL = "InviationPencil"
BURST = "particles/explosion.plist"
CARD_BURST = "particles/dressExp.plist"

# Per shopping item: the shopping timeline's frame while it is held, and the girl's praise.
REST_FRAMES = [30, 70, 110, 150, 190]
PRAISE = ["sounds/girlspeaking/%d.mp3" % n for n in (1, 2, 3, 7, 8)]

entries = functools.partial(level_entries, level=LEVEL)

IDLE = {
    "girl1": [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)],
    "girl2": [(1.0, "Breath"), (2.3, "HeadAni"), (4.2, "MainAni"), (6.0, None)],
    "girl": [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)],
}


def check_opening(c, e):
    """The talk and the arming of the first item, from the entry at e."""
    c.at(e, "effect", file="sounds/invitstart.mp3", loop=False)
    c.at(e + 2.0, "anim", node=MAIN, anim="girlComing", loop=False)
    c.at(e + 3.5, "anim", node=MAIN, anim="ComingPop1", loop=False)
    c.at(e + 5.0, "effect", file="sounds/invipop1.mp3", loop=False)
    c.at(e + 5.0, "anim", node="girlpop1", anim="lipAni", loop=True)
    c.at(e + 10.0, "anim-pause", node="girlpop1", frame=60)
    c.at(e + 10.0, "particle", file=BURST, do="reset")
    c.at(e + 10.0, "anim", node=MAIN, anim="OutPop1", loop=False)
    c.at(e + 11.5, "anim", node=MAIN, anim="ComingPop2", loop=False)
    c.at(e + 12.8, "effect", file="sounds/invipop2.mp3", loop=False)
    c.at(e + 12.8, "anim", node="girlpop2", anim="lipAni", loop=True)
    c.at(e + 14.8, "anim-pause", node="girlpop2", frame=60)
    c.at(e + 14.8, "particle", file=BURST, do="reset")
    c.at(e + 14.8, "anim", node=MAIN, anim="OutPop2", loop=False)
    c.at(e + 17.6, "effect", file="sounds/invishoppingstr.mp3", loop=False)
    c.at(e + 17.6, "anim", node=SHOP, anim="ItemAni1", loop=True)


def check_idle(c, e, rounds, until=None):
    """The first rounds of the girls' idle loops (steps before `until` per girl)."""
    for name, steps in IDLE.items():
        t = e
        for _round in range(rounds):
            for wait, anim in steps:
                t += wait
                end = until.get(name) if until else None
                if anim and (end is None or t < end):
                    c.at(t, "anim", node=name, anim=anim, loop=False)


def check_pick(c, tap, item):
    """Item (0..4) taken at `tap`: the click and the shopping timeline held on its rest frame."""
    c.at(tap, "effect", file="sounds/selection.mp3", loop=False)
    c.at(tap, "anim-pause", node=SHOP, frame=REST_FRAMES[item])


def check_drop(c, drop, item):
    """Item (0..4) dropped into the trolley at `drop`, and what follows on the item's timings.
    Returns the time the next step is armed."""
    c.at(drop, "effect", file="sounds/shoppingdrop.mp3", loop=False)
    c.at(drop, "anim", node=TROLLEY, anim="Drop%d" % (item + 1), loop=False)
    c.at(drop + 1.0, "effect", file=PRAISE[item], loop=False)
    c.at(drop + 1.0, "particle", file=BURST, do="reset")
    if item < 4:
        c.at(drop + 1.0, "anim", node=SHOP, anim="ItemAni%d" % (item + 2), loop=True)
        return drop + 1.0
    # The last one: the trolley girl stops, the shop goes, the card button comes.
    c.count(0, "anim", after=drop + 1.0 + FRAME, node="girl")
    c.at(drop + 4.0, "anim", node=MAIN, anim="CardButtonComeing", loop=False)
    c.at(drop + 5.0, "anim", node=MAIN, anim="CardButtonAni", loop=True)
    return drop + 5.0


def check_card(c, tap):
    """The card button tapped at `tap`; returns when the pencil button is armed."""
    c.at(tap, "effect", file="sounds/selection.mp3", loop=False)
    c.at(tap, "anim-pause", node=MAIN, frame=290)
    c.at(tap, "anim", node=MAIN, anim="CardButtonOut", loop=False)
    c.at(tap + 1.0, "effect", file="sounds/card-making-start.mp3", loop=False)
    c.at(tap + 1.0, "anim", node=CARD, anim="PencilButtonComing", loop=False)
    c.at(tap + 2.3, "anim", node=CARD, anim="PencilButtonAni", loop=True)
    return tap + 2.3


def check_writing(c, tap):
    """The pencil button tapped at `tap`; returns when the category buttons are armed."""
    c.at(tap, "effect", file="sounds/selection.mp3", loop=False)
    c.at(tap, "anim-pause", node=CARD, frame=70)
    c.at(tap + 0.1, "effect", file="sounds/Pencilrub.mp3", loop=True)
    c.at(tap + 0.1, "anim", node=PENCIL, anim="PencilAni", loop=False)
    # The looped scratch runs until all sounds are stopped, 7.5 s on.
    c.count(0, "stop-effects", after=tap + 0.1 + FRAME, before=tap + 7.6)
    c.at(tap + 7.6, "stop-effects")
    c.at(tap + 7.6, "anim", node=CARD, anim="PencilButtonOut", loop=False)
    c.at(tap + 8.9, "anim", node=CARD, anim="CardDecoButtonCome", loop=False)
    c.at(tap + 10.1, "anim", node=CARD, anim="CardButtonAni", loop=True)
    return tap + 10.1


def grid_shown(c, tap):
    """gridFun at `tap`: one cut of all sounds per slot of the page (three)."""
    return len([x for x in c.events if x["ev"] == "stop-effects" and same_time(x["t"], tap)]) == 3
