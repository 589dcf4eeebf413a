#!/usr/bin/env python3
"""The strip shows what the game waits for, and the page reads it aloud: a game set up by touch
through the strip's choices alone (the letter pad for the names), and the words said."""
import os
import time
import unittest

import page_test
from page_test import PICTURES

# What the strip offers at each waiting point, in order, and the choice tapped there.
SETUP = [
    ("Do you want the sound on", ["Yes", "No"], "No"),
    ("Do want to play", ["Single", "Double", "Triple"], "Triple"),
    ("surprise locations marked", ["Yes", "No"], "No"),
]
PAD = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + ["Space", "Backspace", "Enter"]


class ChoicesTest(page_test.PageCase):
    def labels(self):
        return self.browser.js("return Array.from(document.querySelectorAll('#choices button'))"
                               "  .map((b) => b.dataset.label)")

    def wait_labels(self, labels, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if self.labels() == labels:
                return
            time.sleep(0.05)
        self.fail("the strip shows %r, not %r" % (self.labels(), labels))

    def choose(self, label):
        # A finger that missed (the strip laid out again under it on a busy machine) taps again,
        # as a child would; a tap the page took is never repeated.
        b = self.browser
        before = b.stats()["choicePresses"]
        for _ in range(3):
            b.tap('#choices [data-label="%s"]' % label)
            end = time.time() + 2
            while b.stats()["choicePresses"] == before and time.time() < end:
                time.sleep(0.05)
            if b.stats()["choicePresses"] > before:
                break
        self.assertGreater(b.stats()["choicePresses"], before, "the page never took %r" % label)
        self.taps += 1

    def test_a_game_is_set_up_by_touch_through_the_strips_choices_alone(self):
        b = self.browser
        b.as_touch_device(1024, 768, 2)
        self.taps = 0
        # The page's voice, recorded: what would be said, in order.
        b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source":
            "window.said = [];"
            "Object.defineProperty(window, 'speechSynthesis', {value: {"
            "  speak(u) { window.said.push(u.text); }, cancel() {}, pause() {}, resume() {}}});"})
        b.open(self.url + "index.html?speed=4", press=lambda: b.tap("#play"))
        self.assertEqual(b.js("return document.querySelectorAll('#keys [data-key=\"y\"]').length"),
                         0, "the strip still has a fixed Y")
        b.tap("#read")  # read aloud, from here on
        for row_text, offered, chosen in SETUP:
            b.wait_row(24, row_text, 30)
            self.wait_labels(offered)
            self.choose(chosen)
        for name, colour, corner in (("ANN", "Green", "Top left"), ("BO", "Blue", "Bottom right")):
            b.wait_row(24, "Player's name:")
            self.wait_labels(PAD)
            for letter in name:
                self.choose(letter)
            self.choose("Enter")
            b.wait_row(24, "Press the <KEY> for the color")
            self.assertIn(colour, self.labels())
            if colour == "Green":
                face = b.js("return getComputedStyle(document.querySelector("
                            "  '#choices [data-label=\"Green\"]')).backgroundColor")
                self.assertEqual(face, "rgb(0, 170, 0)", "a colour's button in its colour")
            self.choose(colour)
            b.wait_row(25, "Press the <KEY> for the corner")
            if corner == "Bottom right" and PICTURES:
                time.sleep(0.3)
                b.picture(os.path.join(PICTURES, "web-choices-corner.png"))
            self.choose(corner)
        b.wait_row(24, "Player's name:")
        self.wait_labels(PAD)
        self.choose("Enter")
        b.wait_row(24, "May Prince Toberick play too")
        self.choose("No")
        b.wait_row(24, "It's your turn")
        self.wait_labels(["Spin"])
        self.assertEqual(self.taps, 3 + 6 + 5 + 2, "taps to set up Ann and Bo")
        self.assertIn("await spin default Enter keys Enter \"Spin\"",
                      b.js("return Module.UTF8ToString(Module._tob_test_awaiting())"))
        said = b.js("return window.said")
        for words in ("Do want to play Single, Double, or Triple spin?",
                      "Press the key for the corner want to use: Top right, Bottom right or "
                      "Bottom left.",
                      "May Prince Toberick play too? Yes or No."):
            self.assertIn(words, said)
        repeated = [a for a, b in zip(said, said[1:]) if a == b]
        self.assertEqual(repeated, [], "said twice running: %r" % said)
        b.tap("#read")  # and no more
        time.sleep(0.3)
        count = len(b.js("return window.said"))
        self.choose("Spin")
        b.wait_row(24, "Move marker to nearest matching color", 30)
        self.assertEqual(len(b.js("return window.said")), count, "said while read-aloud was off")


if __name__ == "__main__":
    unittest.main(verbosity=2)
