#!/usr/bin/env python3
"""The page as an installed app: the service worker keeps the whole site after the first
visit, so the game starts and plays with the network gone, and a new version of the site
replaces the old one whole, announced to a tab that is open."""
import gzip
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By

from page_test import SITE, TITLE, Browser, serve

OFFLINE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "../../../src/hosts/web/offline")


def site_size(folder):
    """The bytes of the site's files, and the bytes a server compressing them sends."""
    plain = packed = 0
    for top, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(top, name), "rb") as f:
                data = f.read()
            plain += len(data)
            packed += len(gzip.compress(data, 6))
    return plain, packed


class OfflineTest(unittest.TestCase):
    def setUp(self):
        self.site = tempfile.mkdtemp(prefix="toberick-site-")
        shutil.copytree(SITE, self.site, dirs_exist_ok=True)
        self.server, self.url = serve(self.site)
        self.profile = tempfile.mkdtemp(prefix="toberick-web-")
        self.browser = Browser(self.profile)

    def tearDown(self):
        try:
            # With the network gone, the browser's own look for a newer worker fails loudly.
            errors = [e for e in self.browser.console_errors()
                      if "sw.js" not in e and "ERR_INTERNET_DISCONNECTED" not in e]
            self.assertEqual(errors, [], "the console showed errors")
        finally:
            self.browser.quit()
            self.stop_server()
            shutil.rmtree(self.site, ignore_errors=True)
            shutil.rmtree(self.profile, ignore_errors=True)

    def stop_server(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def visit(self):
        """Loads the page; returns the seconds until Play can be pressed."""
        b = self.browser
        start = time.time()
        b.driver.get(self.url)
        end = start + 20
        while b.js("return document.getElementById('play').disabled") and time.time() < end:
            time.sleep(0.01)
        return time.time() - start

    def wait_for_worker(self):
        """Until the page is answered by a worker whose cache holds every file of the site."""
        b = self.browser
        end = time.time() + 30
        while time.time() < end:
            cached = b.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "if (!navigator.serviceWorker.controller) { done(null); return; }"
                "caches.keys().then((names) => names.length !== 1 ? null :"
                "  caches.open(names[0]).then((c) => c.keys())"
                "    .then((keys) => [names[0], keys.length])).then(done, () => done(null));")
            if cached:
                return cached
            time.sleep(0.1)
        raise AssertionError("no service worker took the page")

    def cached_text(self, name):
        """A file of the site as this page gets it now."""
        return self.browser.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(arguments[0]).then((r) => r.text()).then(done, (e) => done('! ' + e));", name)

    def test_after_the_first_visit_the_game_starts_and_plays_offline(self):
        b = self.browser
        first_ready = self.visit()
        b.open(self.url)
        first_title = b.time_to_title
        _, files = self.wait_for_worker()
        self.assertEqual(files, sum(len(n) for _, _, n in os.walk(self.site)) - 1,
                         "the cache lacks files of the site (sw.js aside)")

        b.cdp("Network.enable")
        b.cdp("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                   "downloadThroughput": -1,
                                                   "uploadThroughput": -1})
        self.stop_server()
        cached_ready = self.visit()
        b.open(self.url)
        b.wait_row(24, "Do you want the sound on", 30)
        b.keys("n")
        b.wait_row(24, "Do want to play")
        plain, packed = site_size(self.site)
        print("site %.2f MB (%.2f MB compressed); Play ready %.2f s, title %.2f s after Play "
              "on the first visit; from the cache %.2f s and %.2f s"
              % (plain / 1e6, packed / 1e6, first_ready, first_title, cached_ready,
                 b.time_to_title))

    def test_a_new_version_is_announced_and_replaces_the_old_one_whole(self):
        b = self.browser
        self.visit()
        b.open(self.url)
        old_cache, _ = self.wait_for_worker()
        b.wait_row(24, "Do you want the sound on", 30)

        # The next version of the site: a page file changes, and so does the worker's version.
        mark = "/* the next version */"
        with open(os.path.join(self.site, "page.css"), "a") as f:
            f.write(mark + "\n")
        subprocess.run(["cmake", "-DSITE=" + self.site,
                        "-DTEMPLATE=" + os.path.join(OFFLINE, "sw.js.in"),
                        "-DOUT=" + os.path.join(self.site, "sw.js"),
                        "-P", os.path.join(OFFLINE, "make_service_worker.cmake")], check=True)
        b.js("toberickOffline.check()")
        end = time.time() + 20
        while not b.stats().get("updateReady") and time.time() < end:
            time.sleep(0.1)
        self.assertIn("A new version of the game is ready.",
                      b.driver.find_element(By.ID, "notice").text)

        # The game goes on with the version it started with, file for file.
        b.keys("n")
        b.wait_row(24, "Do want to play")
        self.assertNotIn(mark, self.cached_text("page.css"))

        b.driver.find_element(By.ID, "update").click()
        end = time.time() + 20
        while time.time() < end:
            try:
                if (b.js("return !window.Module && !!window.toberickPage") and
                        mark in self.cached_text("page.css")):
                    break
            except Exception:  # the page is between two loads
                pass
            time.sleep(0.1)
        self.assertIn(mark, self.cached_text("page.css"), "the new version was not loaded")
        new_cache, _ = self.wait_for_worker()  # one cache, and only one
        self.assertNotEqual(new_cache, old_cache)
        b.driver.find_element(By.ID, "play").click()
        b.wait_row(25, TITLE, 20)


if __name__ == "__main__":
    unittest.main(verbosity=2)
