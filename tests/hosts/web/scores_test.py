#!/usr/bin/env python3
"""Two tabs of one browser winning a game each at about the same time: the stored top ten
keeps both entries, and the tab that finished first is told of the other's."""
import time

from selenium.webdriver.common.keys import Keys

import page_test

STORED = ("const done = arguments[arguments.length - 1];"
          "const open = indexedDB.open('toberick', 1);"
          "open.onsuccess = () => {"
          "  const get = open.result.transaction('files').objectStore('files')"
          "    .get('TOBERICK.TOP');"
          "  get.onsuccess = () => done(get.result ?"
          "    new TextDecoder('latin1').decode(get.result) : '');"
          "};"
          "open.onerror = () => done(null);")
IN_GAME = ("return new TextDecoder('latin1').decode(Module.FS.readFile('/data/TOBERICK.TOP'))")


class TwoTabsTest(page_test.PageCase):
    def test_two_tabs_winning_together_keep_both_entries(self):
        b = self.browser
        tabs = [b.driver.current_window_handle]
        b.driver.switch_to.new_window("window")
        tabs.append(b.driver.current_window_handle)
        # Each tab starts a game of the prince alone, at a fast clock, before either has won.
        answers = [(24, "Do you want the sound on", "n"), (24, "Do want to play", Keys.ENTER),
                   (24, "surprise locations", Keys.ENTER), (24, "Player's name:", Keys.ENTER),
                   (24, "May Prince Toberick play too", Keys.ENTER)]
        for tab in tabs:
            b.driver.switch_to.window(tab)
            b.open(self.url + "index.html?speed=1000")
            self.assertEqual(b.js("return document.visibilityState"), "visible")
        for row, text, key in answers:
            for tab in tabs:
                b.driver.switch_to.window(tab)
                b.wait_row(row, text, 60)
                b.keys(key)
        won = set()
        end = time.time() + 120
        while len(won) < len(tabs) and time.time() < end:
            for tab in tabs:
                b.driver.switch_to.window(tab)
                if "Press <SPACE> to continue" in b.row(25):
                    b.keys(" ")  # whoever watches the prince closes each surprise window
                if "Play again (Y/n)?" in b.row(25):
                    won.add(tab)
        self.assertEqual(len(won), len(tabs), "the games did not both end")
        time.sleep(1)

        for tab in tabs:
            b.driver.switch_to.window(tab)
            stored = b.driver.execute_async_script(STORED)
            self.assertEqual(stored.count('"Prince Toberick"'), 2, stored)
            # Each tab's game sees the stored table, the other tab's entry included.
            self.assertEqual(b.js(IN_GAME), stored)


if __name__ == "__main__":
    import unittest
    unittest.main(verbosity=2)
