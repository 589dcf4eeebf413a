#!/usr/bin/env python3
"""The page on a phone and a tablet: touch only, never a mouse, from Play to a played turn."""
import os
import shutil
import tempfile
import time
import unittest

import page_test
from page_test import PICTURES, Browser

DEVICES = [  # name, CSS width and height, pixel ratio
    ("phone-landscape", 844, 390, 3),
    ("tablet", 1024, 768, 2),
]


class TouchTest(page_test.PageCase):
    def soft_keyboard(self, text):
        """Types text on the soft keyboard the Type button brought up, then its Enter (which,
        as many soft keyboards send it, has no code)."""
        b = self.browser
        self.assertEqual(b.js("return document.activeElement.id"), "typing",
                         "the Type button brought up no keyboard")
        for ch in text:
            b.cdp("Input.insertText", {"text": ch})
            time.sleep(0.03)
        for kind in ("keyDown", "keyUp"):
            b.cdp("Input.dispatchKeyEvent", {"type": kind, "key": "Enter", "code": "",
                                             "windowsVirtualKeyCode": 13})
        self.taps += len(text) + 1

    def strip(self, key):
        self.browser.tap('#keys [data-key="%s"]' % key)
        self.taps += 1

    def choice(self, label):
        """A tap on one of the choices the strip shows for what the game waits for."""
        self.browser.tap('#choices [data-label="%s"]' % label)
        self.taps += 1

    def check_layout(self, name):
        """Every target takes a fingertip, and no key lies over the picture."""
        b = self.browser
        small = b.js("return Array.from(document.querySelectorAll('#bar button'))"
                     "  .map((e) => [e.textContent, e.getBoundingClientRect()])"
                     "  .filter(([t, r]) => r.width > 0 && (r.width < 44 || r.height < 44))"
                     "  .map(([t, r]) => t + ' ' + r.width + 'x' + r.height)")
        self.assertEqual(small, [], "%s: targets under 44 CSS px" % name)
        picture, bar = b.rect("#screen"), b.rect("#bar")
        overlap = (picture["left"] < bar["right"] and bar["left"] < picture["right"] and
                   picture["top"] < bar["bottom"] and bar["top"] < picture["bottom"])
        self.assertFalse(overlap, "%s: the keys %s cover the picture %s" % (name, bar, picture))
        viewport = b.js("return [innerWidth, innerHeight]")
        self.assertLessEqual(picture["right"], viewport[0] + 0.5, name)
        self.assertLessEqual(picture["bottom"], viewport[1] + 0.5, name)

    def test_two_players_set_up_and_play_a_turn_by_touch_alone(self):
        for name, width, height, ratio in DEVICES:
            with self.subTest(device=name):
                if name != DEVICES[0][0]:
                    # A browser of its own: the game left in play on the last device would be
                    # kept in the profile's storage and offered before the title.
                    self.browser.quit()
                    shutil.rmtree(self.profile, ignore_errors=True)
                    self.profile = tempfile.mkdtemp(prefix="toberick-web-")
                    self.browser = Browser(self.profile)
                self.play_by_touch(name, width, height, ratio)

    def play_by_touch(self, name, width, height, ratio):
        b = self.browser
        b.as_touch_device(width, height, ratio)
        self.taps = 0

        def press_play():
            b.js("window.mice = 0; for (const t of ['mousedown', 'mouseup', 'click'])"
                 "  document.addEventListener(t, (e) => {"
                 "    if (e.type !== 'click' || e.detail > 0) {"
                 "      if (e.sourceCapabilities && !e.sourceCapabilities.firesTouchEvents)"
                 "        window.mice++; }}, true);"
                 "document.addEventListener('pointerdown', (e) => {"
                 "  if (e.pointerType === 'mouse') window.mice++; }, true);")
            b.tap("#play")
            self.taps += 1
        # The clock runs faster (and the sound is left out): the tunes and pauses between
        # the questions are not what this test is about.
        b.open(self.url + "index.html?speed=4", press=press_play)
        b.wait_row(24, "Do you want the sound on", 30)
        self.check_layout(name)
        self.choice("No")
        b.wait_row(24, "Do want to play")
        self.choice("Single")
        b.wait_row(24, "surprise locations marked")
        self.strip("Enter")
        for player, colour, corner in (("ann", "Green", "Top left"), ("bob", "Purple", "Top right")):
            b.wait_row(24, "Player's name:")
            self.strip("Backspace")  # at the start of the line it changes nothing
            self.taps -= 1  # and is not needed
            b.tap("#type")
            self.taps += 1
            self.soft_keyboard(player)
            self.assertNotEqual(b.js("return document.activeElement.id"), "typing",
                                "the soft keyboard stayed over the board after Enter")
            b.wait_row(24, "Press the <KEY> for the color")
            self.choice(colour)
            b.wait_row(25, "Press the <KEY> for the corner")
            self.choice(corner)
        b.wait_row(24, "Player's name:")
        self.strip("Enter")
        b.wait_row(24, "May Prince Toberick play too")
        self.choice("No")
        b.wait_row(24, "It's your turn")
        first = "Ann" if "Ann" in b.row(24) else "Bob"
        print("%s: %d taps from Play to the first turn of two players" % (name, self.taps))

        # A pinch zooms the page and is no click of the game.
        r = b.rect("#screen")
        x, y = r["left"] + r["width"] / 2, r["top"] + r["height"] / 2

        def fingers(kind, apart):
            b.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
                {"x": x - apart, "y": y, "id": 0}, {"x": x + apart, "y": y, "id": 1}]})

        def pinch(start, step):
            fingers("touchStart", start)
            for n in range(1, 11):
                fingers("touchMove", start + step * n)
                time.sleep(0.02)
            b.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
            time.sleep(0.3)
        pinch(20, 6)
        self.assertGreater(b.js("return visualViewport.scale"), 1.2, "pinch-zoom is blocked")
        pinch(150, -13)  # and back
        self.assertEqual(b.js("return visualViewport.scale"), 1)
        self.assertIn("It's your turn %s." % first, b.row(24), "the pinch reached the game")

        b.touch([(320, 175)])  # a tap spins
        b.wait_row(24, "Move marker to nearest matching color and press <SPACE>.")
        # The strip takes the move's choices a moment after the prompt shows, and the picture
        # may move with it: the square is found once both stand still.
        end = time.time() + 10
        while time.time() < end and not b.rect('#choices [data-label="Space"]'):
            time.sleep(0.05)
        shown = b.rect("#screen")
        for _ in range(40):
            time.sleep(0.1)
            again = b.rect("#screen")
            if again == shown:
                break
            shown = again
        square = b.hint()
        self.assertIsNotNone(square)
        b.touch([square], hold=0.8)  # a long press moves

        def close_surprise():
            if "Press <SPACE> to continue" in b.row(25):
                self.check_layout(name)  # nothing on the picture changes here
                self.strip(" ")
        # The next turn, the other player's or (after some surprises) the same one's again.
        b.wait_row(24, "It's your turn", 60, on_wait=close_surprise)
        if PICTURES:
            time.sleep(0.5)
            b.picture(os.path.join(PICTURES, "web-%s.png" % name))
        self.assertEqual(b.js("return window.mice"), 0, "mouse events reached the page")
        b.touch([(300, 175), (340, 175)])  # two fingers: both buttons, the game's Esc
        b.wait_row(5, "Thanks for playing")


if __name__ == "__main__":
    unittest.main(verbosity=2)
