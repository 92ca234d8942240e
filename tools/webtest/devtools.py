"""A headless Chromium driven over the DevTools protocol on a pipe (file descriptors 3 and 4,
NUL-separated JSON), and a throwaway HTTP server for a folder: enough to play the web page
from a test with the standard library alone."""

import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


class DevToolsError(RuntimeError):
    """The browser, the page or the server did not do what the test needed."""


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise DevToolsError("no Chromium found on PATH (Debian: apt-get install -y chromium)")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # Each run must load this build, never one a cache kept.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class PageServer:
    """Serves `folder` on 127.0.0.1 at a free port, in a thread, until stop()."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        self.url = "http://127.0.0.1:%d/" % self._server.server_address[1]

    def stop(self):
        self._server.shutdown()
        self._server.server_close()


def _pipe():
    """A pipe whose ends are numbered 10 or above, so redirecting them to 3 and 4 in the
    browser's shell cannot overwrite one with the other."""
    import fcntl

    ends = []
    for fd in os.pipe():
        ends.append(fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10))
        os.close(fd)
    return ends


class Browser:
    """Headless Chromium with one page; every call waits at most `timeout` seconds.

    Console errors, the game's error lines, uncaught exceptions and error log entries of the
    page are collected in `errors`; the test decides when they fail it."""

    def __init__(self, width, height, scale=1.0, timeout=30.0, chromium=None):
        self.timeout = timeout
        self.errors = []
        self.console = []
        self.session = None
        self.size = (width, height, scale)
        self._next_id = 0
        self._replies = {}
        self._replied = threading.Condition()
        args = [
            chromium or find_chromium(),
            "--headless=new",
            "--remote-debugging-pipe",
            "--window-size=%d,%d" % (width, height),
            # WebGL 2 in software: the machine has no GPU, and headless refuses SwiftShader
            # for WebGL unless told it is wanted.
            "--enable-unsafe-swiftshader",
            "--use-angle=swiftshader",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-extensions",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--mute-audio",
            # The page runs frames only when stepped, but a hidden page must not be throttled.
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--autoplay-policy=no-user-gesture-required",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self._profile = tempfile.mkdtemp(prefix="slime-webtest-")
        args += ["--user-data-dir=" + self._profile, "about:blank"]
        self._stderr = tempfile.TemporaryFile()
        to_child_r, self._to_child = _pipe()
        self._from_child, from_child_w = _pipe()
        # The protocol runs on the browser's descriptors 3 and 4; a shell puts the pipes there
        # (a preexec function would run Python in a forked child of a threaded process). Bash,
        # since dash reads only one-digit descriptors.
        shell = 'exec "$@" 3<&%d 4>&%d %d<&- %d>&-' % ((to_child_r, from_child_w) * 2)
        try:
            self._process = subprocess.Popen(
                ["/bin/bash", "-c", shell, "bash", *args],
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=self._stderr,
                pass_fds=(to_child_r, from_child_w),
                start_new_session=True,
            )
        except OSError:
            for fd in (self._to_child, self._from_child):
                os.close(fd)
            shutil.rmtree(self._profile, ignore_errors=True)
            raise
        finally:
            os.close(to_child_r)
            os.close(from_child_w)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    # -- the protocol

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._from_child, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._replied:
                    self._replies[None] = "the browser closed its end of the pipe"
                    self._replied.notify_all()
                return
            pending += chunk
            *messages, pending = pending.split(b"\0")
            for raw in messages:
                message = json.loads(raw)
                if "id" in message:
                    with self._replied:
                        self._replies[message["id"]] = message
                        self._replied.notify_all()
                else:
                    self._note(message)

    def _note(self, event):
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
            # The game's log reaches the console through stderr, as warnings; its error lines
            # are errors all the same.
            if params["type"] in ("error", "assert") or text.startswith("[error]"):
                self.errors.append("console.%s: %s" % (params["type"], text))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.errors.append("uncaught exception: %s" % text)
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            entry = params["entry"]
            if entry.get("url", "").endswith("/favicon.ico"):
                return  # the browser asks for an icon on its own; the page has none
            self.errors.append("%s error: %s %s" % (entry["source"], entry["text"],
                                                    entry.get("url", "")))

    def send(self, method, params=None, session=True, timeout=None):
        """The result of one command; a protocol error or no answer in time raises."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        try:
            data = json.dumps(message).encode() + b"\0"
            while data:
                data = data[os.write(self._to_child, data):]
        except OSError as error:
            raise DevToolsError("cannot send %s: %s%s" % (method, error, self._last_words()))
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._replied:
            while self._next_id not in self._replies:
                if None in self._replies:
                    raise DevToolsError("%s: %s%s" % (method, self._replies[None],
                                                      self._last_words()))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError("%s: no answer in %g s" % (method, timeout or self.timeout))
                self._replied.wait(left)
            reply = self._replies.pop(self._next_id)
        if "error" in reply:
            raise DevToolsError("%s: %s" % (method, reply["error"].get("message", reply["error"])))
        return reply.get("result", {})

    def _last_words(self):
        self._stderr.seek(0)
        tail = self._stderr.read().decode(errors="replace").strip().splitlines()[-5:]
        return ("\n  chromium said: " + "\n  ".join(tail)) if tail else ""

    # -- the page

    def open(self, url):
        """A fresh page at `url`, its console and errors watched from the first script on; the
        page opened before is closed."""
        if self.session:
            self.send("Target.closeTarget", {"targetId": self._target}, session=False)
            self.session = None
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.send("Target.attachToTarget",
                             {"targetId": target["targetId"], "flatten": True}, session=False)
        self.session, self._target = attached["sessionId"], target["targetId"]
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")
        width, height, scale = self.size
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=None):
        """The value of a JavaScript expression in the page; a thrown exception raises."""
        result = self.send("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True,
                            "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError("%s threw: %s" % (expression, text))
        return result["result"].get("value")

    def wait_for(self, expression, seconds, what):
        """Polls `expression` until it is true; after `seconds`, raises "`what` within N s"."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            if self.errors:
                raise DevToolsError("%s: the page logged an error first: %s"
                                    % (what, self.errors[0]))
            time.sleep(0.1)
        raise DevToolsError("%s within %g s" % (what, seconds))

    def touch(self, phase, point=None):
        """One finger: "touchStart" / "touchMove" at `point` (CSS pixels), "touchEnd"."""
        points = [] if phase == "touchEnd" else [{"x": point[0], "y": point[1], "id": 0}]
        self.send("Input.dispatchTouchEvent", {"type": phase, "touchPoints": points})

    def screenshot(self, clip):
        """PNG bytes of the page's rect `clip` (x, y, width, height in CSS pixels) at the
        device's pixel ratio."""
        import base64

        x, y, w, h = clip
        result = self.send("Page.captureScreenshot",
                           {"format": "png", "fromSurface": True,
                            "clip": {"x": x, "y": y, "width": w, "height": h, "scale": 1}})
        return base64.b64decode(result["data"])

    def close(self):
        """Ends the browser (its whole process group) and removes its profile; safe to repeat."""
        if self._profile is None:
            return
        if self._process.poll() is None:
            try:
                self.send("Browser.close", session=False, timeout=5)
            except DevToolsError:
                pass
            try:
                self._process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self._process.pid, 9)
                self._process.wait(5)
        # Helpers the browser started share its session; none may outlive the test.
        try:
            os.killpg(self._process.pid, 9)
        except ProcessLookupError:
            pass
        os.close(self._to_child)
        self._reader.join(5)
        os.close(self._from_child)
        self._stderr.close()
        shutil.rmtree(self._profile, ignore_errors=True)
        self._profile = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
