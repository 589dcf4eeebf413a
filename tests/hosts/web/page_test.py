#!/usr/bin/env python3
"""The game's page in headless Chromium, driven through WebDriver as a player would drive it.

Needs TOBERICK_SITE (the built site), TOBERICK_BINARY (the native program, for the headless
runner's picture) and Debian's chromium, chromium-driver and python3-selenium.
"""
import functools
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SITE = os.environ.get("TOBERICK_SITE", "build-web/site")
# When set, the touch tests save what a phone and a tablet show there.
PICTURES = os.environ.get("TOBERICK_PICTURES")
BINARY = os.environ.get("TOBERICK_BINARY", "build/toberick")
DRIVER = os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver")
TITLE = "TOBERICK  Version 1.7"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


def serve(folder):
    """A static server of folder on a free port of 127.0.0.1; returns (server, base URL)."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def read_png_rgb(path):
    """The pixels of an 8-bit RGB PNG without interlacing, as a list of 0xRRGGBB rows."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 2, "not 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([line[x * 3] << 16 | line[x * 3 + 1] << 8 | line[x * 3 + 2]
                     for x in range(width)])
        prev = line
    return rows


class Browser:
    """One headless Chromium with a fresh profile."""

    def __init__(self, profile):
        options = webdriver.ChromeOptions()
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to run as root with it
        for arg in ("--headless=new", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--no-first-run",
                    "--disable-gpu", "--user-data-dir=" + profile, "--window-size=1024,800",
                    "--autoplay-policy=no-user-gesture-required"):
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        self.driver.set_script_timeout(30)
        self.errors = []

    def quit(self):
        self.driver.quit()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def console_errors(self):
        self.errors += [e["message"] for e in self.driver.get_log("browser")
                        if e["level"] == "SEVERE"]
        return self.errors

    def open(self, url, sound=True, press=None):
        self.driver.get(url)
        if not sound:
            self.driver.find_element(By.ID, "sound").click()
        pressed = time.time()
        (press or self.driver.find_element(By.ID, "play").click)()
        self.wait_row(25, TITLE, 20)
        self.time_to_title = time.time() - pressed

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def as_touch_device(self, width, height, ratio):
        """From here on the page is on a touch screen of width x height CSS pixels."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def rect(self, selector):
        return self.js("const e = document.querySelector(arguments[0]);"
                       "return e ? e.getBoundingClientRect().toJSON() : null;", selector)

    def tap(self, selector):
        """A finger's tap on the middle of the element, scrolled into sight first as a finger
        would (the strip scrolls when its choices fill it)."""
        self.js("const e = document.querySelector(arguments[0]);"
                "if (e) e.scrollIntoView({block: 'nearest', inline: 'nearest'});", selector)
        # Where it is once the strip has stopped moving: a strip that scrolls or is laid out
        # again after its choices change would take a tap measured on the way somewhere else.
        r = self.rect(selector)
        for _ in range(40):
            time.sleep(0.05)
            again = self.rect(selector)
            if again == r:
                break
            r = again
        assert r and r["width"] > 0, "%s is not shown" % selector
        point = {"x": r["left"] + r["width"] / 2, "y": r["top"] + r["height"] / 2}
        self.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        time.sleep(0.05)
        self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        time.sleep(0.05)

    def picture(self, path):
        """Saves what the page shows, as a PNG."""
        import base64
        shot = self.cdp("Page.captureScreenshot", {"format": "png"})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    def clock(self):
        return self.js("return Module._tob_test_clock()")

    def set_hidden(self, hidden):
        """The page is told that its tab was hidden or shown, as a browser tells it."""
        self.js("Object.defineProperty(document, 'hidden', {configurable: true,"
                "  get: () => arguments[0]});"
                "Object.defineProperty(document, 'visibilityState', {configurable: true,"
                "  get: () => arguments[0] ? 'hidden' : 'visible'});"
                "document.dispatchEvent(new Event('visibilitychange'));", hidden)

    def row(self, row):
        return self.js("return window.Module && Module.calledRun ? "
                       "Module.UTF8ToString(Module._tob_test_row_text(arguments[0])) : ''", row)

    def wait_row(self, row, text, timeout=20, on_wait=None):
        end = time.time() + timeout
        while time.time() < end:
            shown = self.row(row)
            if text in shown:
                return
            if on_wait:
                on_wait()
            time.sleep(0.05)
        rows = [(r, self.row(r).rstrip()) for r in range(1, 26)]
        raise AssertionError("row %d never showed %r; it shows %r; the other rows: %r" % (
            row, text, shown, [(r, t) for r, t in rows if t.strip()]))

    def keys(self, *keys):
        for k in keys:
            ActionChains(self.driver).send_keys(k).perform()
            time.sleep(0.05)

    def page_to_client(self, x, y):
        """The page position of the screen's pixel (x, y)."""
        return self.js("const r = document.getElementById('screen').getBoundingClientRect();"
                       "return [r.left + (arguments[0] + 0.5) * r.width / 640,"
                       "        r.top + (arguments[1] + 0.5) * r.height / 350];", x, y)

    def click(self, x, y, right=False):
        cx, cy = self.page_to_client(x, y)
        canvas = self.driver.find_element(By.ID, "screen")
        r = self.js("return document.getElementById('screen').getBoundingClientRect().toJSON()")
        chain = ActionChains(self.driver).move_to_element_with_offset(
            canvas, int(cx - r["left"] - r["width"] / 2), int(cy - r["top"] - r["height"] / 2))
        (chain.context_click() if right else chain.click()).perform()

    def touch(self, points, hold=0.05):
        """Touches the screen's pixels in points at once, for hold seconds."""
        tps = [dict(zip(("x", "y"), self.page_to_client(x, y)), id=i)
               for i, (x, y) in enumerate(points)]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": tps})
        time.sleep(hold)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})

    def hint(self):
        """The centre of the square the game would accept now, or None."""
        return self.js("const p = Module._malloc(8);"
                       "const ok = Module._tob_test_hint(p);"
                       "const xy = [Module.HEAP32[p >> 2], Module.HEAP32[(p >> 2) + 1]];"
                       "Module._free(p); return ok ? xy : null;")

    def shown_rgb(self):
        return self.js("const p = Module._tob_test_shown_rgb();"
                       "return Array.from(new Uint32Array(Module.HEAPU8.buffer, p, 640 * 350));")

    def stats(self):
        return self.js("return Object.assign({}, toberickPage.stats)")


class PageCase(unittest.TestCase):
    """A fresh browser for each test, on a server of the site; no console error allowed."""

    @classmethod
    def setUpClass(cls):
        cls.server, cls.url = serve(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix="toberick-web-")
        self.browser = Browser(self.profile)

    def tearDown(self):
        try:
            self.assertEqual(self.browser.console_errors(), [], "the console showed errors")
        finally:
            self.browser.quit()
            shutil.rmtree(self.profile, ignore_errors=True)



class PageTest(PageCase):
    def wait_for_anns_turn(self):
        """Waits for Ann's next turn; a move that lands on a hidden surprise shows its window
        first (which square the spin asks for depends on the clock), so it is closed."""
        b = self.browser

        def close_surprise():
            if "Press <SPACE> to continue" in b.row(25):
                b.keys(" ")
        b.wait_row(24, "It's your turn Ann.", 60, on_wait=close_surprise)

    def setup_one_player(self, typed=None):
        """Answers the setup questions for one player, Ann, up to the first turn."""
        b = self.browser
        typed = typed or b.keys
        b.wait_row(24, "Do you want the sound on", 30)
        typed("n")
        b.wait_row(24, "Do want to play")
        typed("s")
        b.wait_row(24, "surprise locations marked")
        typed(Keys.ENTER)
        b.wait_row(24, "Player's name:")
        typed("ann", Keys.ENTER)
        b.wait_row(24, "Press the <KEY> for the color")
        typed("g")
        b.wait_row(25, "Press the <KEY> for the corner")
        typed("1")
        b.wait_row(24, "Player's name:")
        typed(Keys.ENTER)
        b.wait_row(24, "May Prince Toberick play too")
        typed("n")
        b.wait_row(24, "It's your turn Ann.")

    def test_a_tab_closed_mid_game_goes_on_where_it_was_in_the_next(self):
        """The game is kept at every turn in the browser's storage: the tab closed at a turn
        and the page opened again in another asks before the title, and Y goes on at that turn,
        the same picture, and plays on."""
        b = self.browser
        b.open(self.url + "index.html?speed=10")
        self.setup_one_player()
        end = time.time() + 10
        while not b.stats().get("keptSaved") and time.time() < end:
            time.sleep(0.05)
        self.assertTrue(b.stats().get("keptSaved"), "the kept game never reached the storage")
        time.sleep(0.3)  # the turn's clicks have sounded; nothing moves any more
        closed = b.shown_rgb()
        old = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")
        new = b.driver.current_window_handle
        b.driver.switch_to.window(old)
        b.driver.close()
        b.driver.switch_to.window(new)
        b.driver.get(self.url + "index.html?speed=10")
        b.driver.find_element(By.ID, "play").click()
        end = time.time() + 20
        while not b.js("return !!(window.Module && Module.calledRun)") and time.time() < end:
            time.sleep(0.05)
        b.keys("y")
        b.wait_row(24, "It's your turn Ann.", 20)
        self.assertNotIn(TITLE, b.row(25), "a new game started instead")
        time.sleep(0.3)
        self.assertTrue(b.shown_rgb() == closed, "the picture is not the one the tab closed on")
        b.keys(Keys.ENTER)
        b.wait_row(24, "Move marker to nearest matching color", 20)

    def test_every_key_the_page_names_is_one_of_the_programs(self):
        """The page's key table is written with protocol.js, which the build takes from the
        program's headers: a key the headers renamed would send nothing, and fails here."""
        b = self.browser
        b.driver.get(self.url + "index.html")
        keys = b.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "import('./keys.js').then((m) => done(m.HOST_KEYS), (e) => done(String(e)));")
        self.assertIsInstance(keys, dict, keys)
        self.assertEqual([k for k, v in keys.items() if not isinstance(v, int) or v <= 0], [])
        self.assertEqual(len(set(keys.values())), len(keys), "two keys send the same host key")

    def test_title_shows_the_headless_runners_pixels(self):
        work = tempfile.mkdtemp(prefix="toberick-headless-")
        try:
            for name in os.listdir(os.path.join(SITE, "data")):
                shutil.copy(os.path.join(SITE, "data", name), work)
            script = os.path.join(work, "title.script")
            with open(script, "w") as f:
                f.write('wait-row 25 "%s" 10\nscreenshot title.png\n'
                        'wait-row 24 "Do you want the sound on" 20\nkey Esc\n' % TITLE)
            subprocess.run([os.path.abspath(BINARY), "--headless", "--script", script,
                            "--data", work, "--screenshots", work], check=True, timeout=60)
            expected = read_png_rgb(os.path.join(work, "title.png"))
        finally:
            pass
        self.browser.open(self.url)
        print("title %.2f s after Play" % self.browser.time_to_title)
        shown = self.browser.shown_rgb()
        shutil.rmtree(work, ignore_errors=True)
        differ = sum(1 for y in range(350) for x in range(640)
                     if (shown[y * 640 + x] & 0xFFFFFF) != expected[y][x])
        self.assertEqual(differ, 0, "pixels differ from the headless runner's title")
        # The picture is letterboxed at 4:3 inside the page.
        r = self.browser.js("return document.getElementById('screen').getBoundingClientRect()"
                            ".toJSON()")
        self.assertAlmostEqual(r["width"] / r["height"], 4 / 3, delta=0.01)

    def test_keys_click_and_right_click_play_a_turn(self):
        b = self.browser
        b.open(self.url)
        self.setup_one_player()
        b.click(320, 175)  # a click spins
        b.wait_row(24, "Move marker to nearest matching color and press <SPACE>.")
        square = b.hint()
        self.assertIsNotNone(square, "the game names no square to move to")
        b.click(*square, right=True)  # a right click on the square moves there
        self.wait_for_anns_turn()
        b.keys(Keys.ESCAPE)
        b.wait_row(5, "Thanks for playing")

    def test_host_keys_draw_over_the_picture_never_into_the_page(self):
        b = self.browser
        b.open(self.url)
        self.setup_one_player()
        b.keys(Keys.ENTER)
        b.wait_row(24, "Move marker to nearest matching color and press <SPACE>.")
        time.sleep(0.3)
        canvas = "return document.getElementById('screen').toDataURL()"
        page, picture = b.shown_rgb(), b.js(canvas)
        b.keys(Keys.F2, Keys.F3)  # colour symbols and the hint
        time.sleep(0.5)
        self.assertNotEqual(b.js(canvas), picture, "F2 and F3 showed nothing")
        self.assertEqual(b.shown_rgb(), page, "the overlay reached the page")
        b.keys(Keys.F1)  # help: the game and its clock stand still until a key
        time.sleep(0.5)
        paused = b.js(canvas)
        b.keys(Keys.SPACE)
        time.sleep(0.5)
        self.assertNotEqual(b.js(canvas), paused, "the help card did not go")
        b.wait_row(24, "Move marker to nearest matching color and press <SPACE>.")

    def test_the_picture_makes_room_when_the_strip_grows_at_a_still_prompt(self):
        """The strip below the picture takes another row when its choices change; the picture
        must be fitted again then, even where nothing on it changes (the help card here, the
        surprise window in play), or it lies over the keys and takes their taps."""
        b = self.browser
        b.open(self.url)
        b.wait_row(24, "Do you want the sound on", 30)
        b.keys(Keys.F1)
        time.sleep(1)
        sent = b.stats()["blits"]
        time.sleep(1)
        self.assertEqual(b.stats()["blits"], sent, "the help card is not still")
        b.js("document.getElementById('notice').style.cssText ="
             "  'display: block; min-height: 200px; min-width: 10px'")

        def overlap():
            picture, bar = b.rect("#screen"), b.rect("#bar")
            return picture["bottom"] - bar["top"]
        end = time.time() + 5
        while overlap() > 0.5 and time.time() < end:
            time.sleep(0.05)
        self.assertLessEqual(overlap(), 0.5, "the picture lies over the strip")

    def test_only_what_changed_is_sent_and_the_canvas_stays_whole(self):
        b = self.browser
        b.open(self.url)
        b.wait_row(24, "Do you want the sound on", 30)
        time.sleep(0.5)
        before = b.stats()
        time.sleep(2)
        after = b.stats()
        blits = after["blits"] - before["blits"]
        pixels = after["blitPixels"] - before["blitPixels"]
        canvas = b.js("const c = document.getElementById('screen'); return c.width * c.height")
        self.assertGreaterEqual(blits, 4, "the cursor did not blink")
        self.assertLess(pixels / blits, canvas / 100, "a blink sent %d pixels" % (pixels / blits))

        # After many small updates (a game set up, colour symbols and their notice come and
        # gone), the canvas is what a whole redraw gives.
        self.setup_one_player()
        b.keys(Keys.F2)
        time.sleep(2.5)
        grab = ("const c = document.getElementById('screen');"
                "return c.getContext('2d').getImageData(0, 0, c.width, c.height).data;")
        b.js("window.partly = (function () {" + grab + "})()")
        sent = b.stats()["blits"]
        b.js("window.dispatchEvent(new Event('resize'))")  # redraws the whole picture
        end = time.time() + 5
        while b.stats()["blits"] == sent and time.time() < end:
            time.sleep(0.05)
        time.sleep(0.3)
        differ = b.js("const whole = (function () {" + grab + "})();"
                      "let n = 0;"
                      "for (let i = 0; i < whole.length; i += 4) {"
                      "  if (whole[i] !== partly[i] || whole[i + 1] !== partly[i + 1] ||"
                      "      whole[i + 2] !== partly[i + 2]) n++;"
                      "}"
                      "return n;")
        self.assertGreater(b.stats()["blits"], sent, "the resize redrew nothing")
        self.assertEqual(differ, 0, "the updated canvas differs from a whole redraw")

    def test_a_hidden_tab_holds_its_clock_and_sound_until_shown(self):
        b = self.browser
        b.open(self.url)  # the title music plays, on the game's clock
        time.sleep(0.5)
        b.set_hidden(True)
        time.sleep(0.3)
        clock, tones = b.clock(), b.stats()["tonesScheduled"]
        time.sleep(2)
        self.assertAlmostEqual(b.clock(), clock, delta=0.001, msg="the clock ran while hidden")
        self.assertEqual(b.stats()["tonesScheduled"], tones, "sound went on while hidden")
        self.assertEqual(b.js("return toberickPage.audio.ctx.state"), "suspended")
        b.set_hidden(False)
        time.sleep(1)
        self.assertGreater(b.clock(), clock + 0.5, "the clock stands still when shown")
        self.assertGreater(b.stats()["tonesScheduled"], tones, "the music did not go on")
        b.wait_row(24, "Do you want the sound on", 30)

    def test_shift_tab_reaches_the_page_buttons_and_f12_saves_the_picture_as_seen(self):
        b = self.browser
        b.open(self.url)
        b.wait_row(24, "Do you want the sound on", 30)
        b.keys(Keys.F12)
        end = time.time() + 5
        while b.stats()["screenshots"] == 0 and time.time() < end:
            time.sleep(0.05)
        w, h = b.stats()["screenshotSize"]
        self.assertAlmostEqual(w / h, 4 / 3, delta=0.01, msg="the picture is not 4:3")
        self.assertEqual([w, h], b.js("const c = document.getElementById('screen');"
                                      "return [c.width, c.height]"))

        focused = "return document.activeElement.id || document.activeElement.tagName"
        ActionChains(b.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT) \
            .perform()
        self.assertEqual(b.js(focused), "sound")
        b.keys(Keys.ENTER)  # presses the button; the game's question stays
        self.assertEqual(b.js("return document.getElementById('sound').textContent"),
                         "Sound off")
        b.keys(Keys.TAB)
        self.assertEqual(b.js(focused), "read")
        b.keys(Keys.TAB)
        self.assertEqual(b.js(focused), "scores")
        b.keys(Keys.TAB)
        self.assertEqual(b.js(focused), "full")
        b.keys(Keys.ESCAPE)  # back to the game, which does not see this Esc
        self.assertEqual(b.js(focused), "BODY")
        self.assertIn("Do you want the sound on", b.row(24))
        b.keys("n")
        b.wait_row(24, "Do want to play")

    def test_tones_go_to_web_audio_only_with_sound_on(self):
        for sound in (True, False):
            with self.subTest(sound=sound):
                self.browser.open(self.url, sound=sound)
                self.browser.wait_row(24, "Do you want the sound on", 30)
                stats = self.browser.stats()
                if sound:
                    self.assertGreater(stats["audibleBlocks"], 10)
                else:
                    self.assertEqual(stats["audibleBlocks"], 0)
                    self.assertEqual(stats["tonesScheduled"], 0)

    def test_an_idle_tab_sleeps(self):
        b = self.browser
        b.open(self.url)
        b.wait_row(24, "Do you want the sound on", 30)
        b.keys("n")  # the title music stops: from here on the game only waits for a key
        b.wait_row(24, "Do want to play")
        time.sleep(1)

        def renderer_ticks():
            total = 0
            for pid in os.listdir("/proc"):
                try:
                    with open("/proc/%s/cmdline" % pid, "rb") as f:
                        cmd = f.read()
                    if b"--type=renderer" in cmd and self.profile.encode() in cmd:
                        with open("/proc/%s/stat" % pid) as f:
                            fields = f.read().rsplit(")", 1)[1].split()
                        total += int(fields[11]) + int(fields[12])
                except (OSError, IndexError):
                    pass
            return total

        t0, w0 = renderer_ticks(), time.time()
        time.sleep(15)
        busy = (renderer_ticks() - t0) / os.sysconf("SC_CLK_TCK") / (time.time() - w0)
        print("idle renderer: %.2f %% of one core" % (busy * 100))
        self.assertLess(busy, 0.05)

        # Hidden behind another tab, the game wakes about once a second at most. Headless
        # Chromium may keep every tab visible; the page is then told it is hidden, as a browser
        # tells it.
        game = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")
        b.driver.switch_to.window(game)
        if b.js("return document.visibilityState") != "hidden":
            b.set_hidden(True)
        time.sleep(1.5)
        w1 = b.stats()["waits"]
        time.sleep(5)
        waits = b.stats()["waits"] - w1
        self.assertLessEqual(waits, 8, "the hidden game woke %d times in 5 seconds" % waits)


class WholeGameTest(unittest.TestCase):
    """A game won in the page keeps its top-ten line in the browser's storage."""

    def test_a_won_game_is_in_the_top_ten_after_a_reload(self):
        server, url = serve(SITE)
        profile = tempfile.mkdtemp(prefix="toberick-web-")
        b = Browser(profile)
        try:
            b.open(url + "index.html?speed=40")
            answers = [(24, "Do you want the sound on", "n"), (24, "Do want to play", Keys.ENTER),
                       (24, "surprise locations", Keys.ENTER), (24, "Player's name:", Keys.ENTER),
                       (24, "May Prince Toberick play too", Keys.ENTER)]
            for row, text, key in answers:
                b.wait_row(row, text, 60)
                b.keys(key)

            def watch():  # whoever watches the prince play closes each surprise window
                if "Press <SPACE> to continue" in b.row(25):
                    b.keys(" ")
            b.wait_row(4, "TOP TEN SCOREBOX", 400, on_wait=watch)
            b.wait_row(25, "Play again (Y/n)?", 60)
            b.keys("n")
            b.wait_row(5, "Thanks for playing", 60)
            time.sleep(1)
            self.assertGreater(b.stats()["scoresSaved"], 0)
            b.driver.refresh()
            b.driver.find_element(By.ID, "play").click()
            b.wait_row(25, TITLE, 20)
            table = b.js("return new TextDecoder('latin1').decode("
                         "Module.FS.readFile('/data/TOBERICK.TOP'))")
            self.assertIn("Prince Toberick", table)
            self.assertEqual(b.console_errors(), [])
        finally:
            b.quit()
            server.shutdown()
            server.server_close()
            shutil.rmtree(profile, ignore_errors=True)


def _each_test(suite):
    for t in suite:
        if isinstance(t, unittest.TestSuite):
            yield from _each_test(t)
        else:
            yield t


class BadSiteTest(unittest.TestCase):
    """A site or a browser the game cannot play in: one plain sentence for a parent, no codes,
    and a way to try again."""

    def run_case(self, spoil, check, script=True):
        site = tempfile.mkdtemp(prefix="toberick-site-")
        profile = tempfile.mkdtemp(prefix="toberick-web-")
        shutil.copytree(SITE, site, dirs_exist_ok=True)
        spoil(site)
        server, url = serve(site)
        b = Browser(profile)
        try:
            if not script:
                b.cdp("Emulation.setScriptExecutionDisabled", {"value": True})
            b.driver.get(url)
            check(b)
        finally:
            b.quit()
            server.shutdown()
            server.server_close()
            shutil.rmtree(site, ignore_errors=True)
            shutil.rmtree(profile, ignore_errors=True)

    def ended_with(self, b, words):
        end = time.time() + 20
        while time.time() < end and not b.js("return document.body.classList"
                                             ".contains('ended')"):
            time.sleep(0.2)
        notice = b.driver.find_element(By.ID, "notice").text
        self.assertIn(words, notice)
        self.assertNotRegex(notice, r"error \d|wasm|fetch")
        self.assertTrue(b.driver.find_element(By.ID, "again").is_displayed())

    def test_a_missing_or_damaged_data_file_is_named_in_plain_words(self):
        def missing(site):
            os.remove(os.path.join(site, "data", "TOBERICK.DWG"))

        def damaged(site):
            with open(os.path.join(site, "data", "TOBERICK.DWG"), "wb") as f:
                f.write(b"not a drawing\r\n" * 40)
        for spoil in (missing, damaged):
            with self.subTest(spoil.__name__):
                def check(b):
                    b.driver.find_element(By.ID, "play").click()
                    b.wait_row(20, "< TOBERICK.DWG not found or corrupt! >", 20)
                    self.ended_with(b, "A file the game needs (TOBERICK.DWG) is missing or "
                                       "damaged on this site")
                    # The game's own last words stay on its screen.
                    self.assertTrue(b.driver.find_element(By.ID, "screen").is_displayed())
                self.run_case(spoil, check)

    def test_a_program_that_cannot_be_loaded_is_said_so(self):
        def check(b):
            b.driver.find_element(By.ID, "play").click()
            end = time.time() + 20
            while time.time() < end and not b.driver.find_elements(By.CSS_SELECTOR,
                                                                   "#message button"):
                time.sleep(0.1)
            self.assertIn("The game could not be loaded from this site",
                          b.driver.find_element(By.ID, "message").text)
            b.driver.find_element(By.CSS_SELECTOR, "#message button").click()  # try again
            end = time.time() + 10
            while time.time() < end and b.driver.find_elements(By.CSS_SELECTOR,
                                                               "#message button"):
                time.sleep(0.1)
            self.assertTrue(b.driver.find_element(By.ID, "play").is_enabled())
        self.run_case(lambda site: os.remove(os.path.join(site, "toberick.wasm")), check)

    def test_javascript_switched_off_is_said_so(self):
        def check(b):
            self.assertFalse(b.driver.find_element(By.ID, "play").is_displayed())
            self.assertIn("The game needs JavaScript, which is switched off",
                          b.driver.find_element(By.ID, "start").text)
        self.run_case(lambda site: None, check, script=False)


if __name__ == "__main__":
    # Every *_test.py of this folder, this one included.
    here = os.path.dirname(os.path.abspath(__file__))
    suite = unittest.defaultTestLoader.discover(here, pattern="*_test.py", top_level_dir=here)
    if len(sys.argv) > 1:  # only the tests whose names hold one of the words given
        suite = unittest.TestSuite(t for t in _each_test(suite)
                                   if any(w in t.id() for w in sys.argv[1:]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    failed = len({t.id().split(" ")[0] for t, _ in result.failures + result.errors})
    skipped = len(result.skipped)
    print("web: %d passed, %d failed, %d skipped" % (result.testsRun - failed - skipped, failed,
                                                     skipped))
    raise SystemExit(1 if failed or not result.testsRun else 0)
