"""The figures of scripts/bench-web (see there)."""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import page_driver  # noqa: E402

IDLE_SECONDS = 10
KEY_SAMPLES = 40


def renderer_cpu_s(browser):
    processes = browser.call("SystemInfo.getProcessInfo")["processInfo"]
    return sum(p["cpuTime"] for p in processes if p["type"] == "renderer")


def main():
    page = os.path.abspath(sys.argv[1])
    work = page_driver.scratch_dir("veld-bench-web-")
    browser = page_driver.Browser(work)
    try:
        print("page: %s, %d bytes" % (page, os.path.getsize(page)))
        tab = browser.open_tab(page_driver.page_url(page))
        tab.wait_ready()
        print("load to ready (data set staged, folder opened): %.0f ms" % tab.state("readyMs"))
        tab.key("Space")
        tab.wait_for("window.veldPage.firstFrameMs > 0", 20)
        begin = tab.evaluate("window.veldPage.beginMs")
        print("first key to the title's first frame: %.1f ms" % (tab.state("firstFrameMs") - begin))
        # Through the title and the questionnaire into item 1's answer menu.
        tab.key("Space")
        tab.wait_idle(60)
        tab.key("Enter")
        for line in ("Петров", "1970", "high", "м", "01/01/27"):
            tab.type_text(line)
            tab.key("Enter")
        tab.wait_idle()
        delays = []
        for n in range(KEY_SAMPLES):
            presents = tab.state("presents")
            tab.key("Down" if n % 2 == 0 else "Up")
            tab.wait_for("window.veldPage.presents > %d && window.veldPage.waitingForKey" % presents, 10)
            delays.append(tab.evaluate("window.veldPage.lastPresentMs - window.veldPage.lastKeyMs"))
            time.sleep(0.05)
        print("key to frame in an answer menu: median %.1f ms, max %.1f ms (%d keys)"
              % (statistics.median(delays), max(delays), len(delays)))
        # The page suspends its sound after a silent spell of 1.5 s.
        time.sleep(3)
        before = renderer_cpu_s(browser)
        time.sleep(IDLE_SECONDS)
        used = renderer_cpu_s(browser) - before
        print("renderer CPU while waiting in an answer menu: %.2f %% of a core (%d s)"
              % (100.0 * used / IDLE_SECONDS, IDLE_SECONDS))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
