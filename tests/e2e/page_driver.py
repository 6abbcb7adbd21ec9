"""Drives the browser page (dist/veldoransk-<version>.html) in headless
Chromium through its DevTools protocol: a fresh profile, the page from
file://, keys typed as a person types them, the page's state and its files
read back. Used by web_page_test.py and scripts/bench-web."""
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import websocket

# Keys that are no characters: DevTools key name, code and virtual key code.
SPECIAL_KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Esc": ("Escape", "Escape", 27, ""),
    "Backspace": ("Backspace", "Backspace", 8, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Space": (" ", "Space", 32, " "),
    "F10": ("F10", "F10", 121, ""),
}


class PageError(Exception):
    pass


class Browser:
    """One headless Chromium with a fresh profile, ended on close()."""

    def __init__(self, work_dir):
        self.profile = os.path.join(work_dir, "profile")
        os.makedirs(self.profile, exist_ok=True)
        self.downloads = os.path.join(work_dir, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        args = [
            shutil.which("chromium") or "chromium",
            "--headless",
            "--disable-gpu",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-features=Translate,MediaRouter",
            "--autoplay-policy=no-user-gesture-required",
            # A headless tab counts as hidden: its timers would run once a second.
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--user-data-dir=" + self.profile,
            "--remote-debugging-port=0",
            "about:blank",
        ]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.stderr_path = os.path.join(work_dir, "chromium.log")
        self.stderr = open(self.stderr_path, "w+b")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=self.stderr, stdin=subprocess.DEVNULL,
                                        start_new_session=True)
        url = self._devtools_url()
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads, eventsEnabled=True)

    def _devtools_url(self):
        deadline = time.time() + 30
        while time.time() < deadline:
            self.stderr.flush()
            with open(self.stderr_path, "rb") as f:
                match = re.search(rb"DevTools listening on (ws://\S+)", f.read())
            if match:
                return match.group(1).decode()
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        with open(self.stderr_path, "rb") as f:
            raise PageError("chromium did not start: " + f.read().decode(errors="replace")[-2000:])

    def call(self, method, session=None, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.time() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            try:
                reply = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                raise PageError(method + ": no answer in %d s" % timeout)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise PageError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)
            if time.time() > deadline:
                raise PageError(method + ": no answer")

    def open_tab(self, url):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        tab = Tab(self, target, session)
        tab.call("Page.bringToFront")
        tab.call("Page.enable")
        tab.call("Runtime.enable")
        tab.call("Page.navigate", url=url)
        return tab

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.stderr.close()


class Tab:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def call(self, method, timeout=60, **params):
        return self.browser.call(method, session=self.session, timeout=timeout, **params)

    def evaluate(self, expression, await_promise=False, timeout=60):
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, awaitPromise=await_promise,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise PageError("%s: %s" % (expression, json.dumps(result["exceptionDetails"])[:2000]))
        return result["result"].get("value")

    def state(self, name):
        return self.evaluate("window.veldPage && window.veldPage.%s" % name)

    def wait_for(self, expression, limit_s=30, what=None):
        deadline = time.time() + limit_s
        while time.time() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.02)
        raise PageError("timed out waiting for " + (what or expression))

    def wait_ready(self, limit_s=60):
        self.wait_for("!!(window.veldPage && window.veldPage.ready)", limit_s, "the page to be ready")

    # The program waits for a key with nothing queued: the point at which
    # the headless run reads its next line.
    def wait_idle(self, limit_s=30):
        self.wait_for("window.veldPage.waitingForKey && window.veldPage.keys.length === 0 || window.veldPage.finished",
                      limit_s, "the program to wait for a key")

    # The end-of-subject dialog beeps (in the text screen) until a key comes.
    def wait_end_dialog(self, limit_s=30):
        self.wait_for("!window.veldPage.graphics && window.veldPage.speakerHz > 0 && window.veldPage.keys.length === 0",
                      limit_s, "the end-of-subject dialog")

    def key(self, name, modifiers=0):
        if name in SPECIAL_KEYS:
            key, code, vk, text = SPECIAL_KEYS[name]
        else:
            key, code, vk, text = name, "", 0, name
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "modifiers": modifiers}
        if text and not modifiers & 2:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk,
                  modifiers=modifiers)

    def type_text(self, text):
        for character in text:
            self.key(character)

    def file_names(self):
        return self.evaluate("FS.readdir('/work').filter(n => n !== '.' && n !== '..')")

    def read_file(self, name):
        encoded = self.evaluate(
            "(() => { const b = FS.readFile('/work/' + %s); let s = '';"
            " for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));"
            " return btoa(s); })()" % json.dumps(name))
        return base64.b64decode(encoded)

    # The folder as the browser's storage holds it, read from IndexedDB
    # itself (not from the page's copy in memory).
    def stored_files(self):
        script = """new Promise((resolve, reject) => {
          const open = indexedDB.open('/work');
          open.onerror = () => reject(String(open.error));
          open.onblocked = () => reject('blocked');
          open.onsuccess = () => {
            const db = open.result;
            const out = {};
            const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
            const cursor = store.openCursor();
            cursor.onerror = () => reject(String(cursor.error));
            cursor.onsuccess = (e) => { try {
              const c = e.target.result;
              if (!c) { db.close(); resolve(out); return; }
              const v = c.value;
              if (v.contents) {
                // Bytes the program wrote may be kept as signed bytes.
                const b = new Uint8Array(v.contents.buffer, v.contents.byteOffset, v.contents.length); let s = '';
                for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
                out[c.key] = btoa(s);
              }
              c.continue();
            } catch (error) { reject(String(error)); } };
          };
        })"""
        stored = self.evaluate(script, await_promise=True)
        return {key[len("/work/"):]: base64.b64decode(value) for key, value in stored.items()}

    def frame_rgb(self):
        encoded = self.evaluate(
            "(() => { const f = window.veldPage.frame; let s = '';"
            " for (let i = 0; i < f.length; i += 4) s += String.fromCharCode(f[i], f[i + 1], f[i + 2]);"
            " return btoa(s); })()")
        return base64.b64decode(encoded)

    def close(self):
        self.browser.call("Target.closeTarget", targetId=self.target)


def page_url(path):
    return "file://" + os.path.abspath(path)


def scratch_dir(prefix):
    return tempfile.mkdtemp(prefix=prefix)
