#!/usr/bin/env python3
"""Plays the browser build in headless Chromium through its DevTools protocol: the page must reach
the main menu, a scripted click path creates a profile and opens a container, a reload must find
the profile, and the main menu's screenshot must not be blank. Python's standard library only.

    browser_check.py URL OUT_DIR
Exits non-zero, saying which step failed, when the page does not work."""
import base64
import io
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import urllib.request
import zlib


class Failure(Exception):
    pass


class DevTools:
    """A minimal WebSocket client (RFC 6455, text frames) speaking the DevTools protocol."""

    def __init__(self, ws_url):
        host_port, path = ws_url[len("ws://"):].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise Failure("the browser closed its DevTools connection")
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            raise Failure("the browser refused the DevTools connection: " + reply.decode(errors="replace"))
        self.buffer = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0
        self.events = []

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise Failure("the browser closed its DevTools connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(header + mask + masked)

    def _receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 8:
                raise Failure("the browser closed its DevTools connection")
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return json.loads(message)

    def call(self, method, **params):
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure(f"the page could not evaluate {expression}: {result['exceptionDetails']}")
        return result["result"].get("value")


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"timed out after {seconds} s waiting for {what}")


def png_pixels(data):
    """The RGB(A) rows of a PNG (8-bit, non-interlaced), decoded with zlib."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("the screenshot is no PNG")
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}.get(color)
            if depth != 8 or channels is None:
                raise Failure("the screenshot's PNG format is not one this check reads")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        filter_type = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if filter_type == 1:
                line[x] = (line[x] + left) & 0xFF
            elif filter_type == 2:
                line[x] = (line[x] + up) & 0xFF
            elif filter_type == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif filter_type == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def check_not_blank(png):
    """A drawn menu has many colours over much of the picture; a blank or one-colour canvas not."""
    width, height, channels, rows = png_pixels(png)
    colours, differing = set(), 0
    first = rows[0][:3]
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            pixel = row[x * channels:x * channels + 3]
            colours.add(pixel)
            if pixel != first:
                differing += 1
    samples = ((height + 3) // 4) * ((width + 3) // 4)
    if len(colours) < 64 or differing < samples // 10:
        raise Failure(f"the main menu's screenshot looks blank: {len(colours)} colours, "
                      f"{differing} of {samples} samples unlike the corner")
    return len(colours)


class Page:
    def __init__(self, tools):
        self.tools = tools

    def state(self):
        try:
            return self.tools.evaluate("typeof Module === 'undefined' ? null : Module.caseworksStateJson") or {}
        except Failure:
            return {}  # the page is between two loads

    def wait_state(self, what, predicate, seconds=60):
        def probe():
            s = self.state()
            if s.get("phase") == "failed":
                raise Failure("the game could not start: " + str(s.get("error")))
            return s if predicate(s) else None
        return wait_for(what, probe, seconds)

    def frames(self, n=3):
        """Waits for the page to draw n frames: the screens see one mouse change per frame."""
        self.tools.evaluate("new Promise(done => { let left = %d; const next = () => --left ? "
                            "requestAnimationFrame(next) : done(); requestAnimationFrame(next); })" % n)

    def click(self, x, y):
        # Hover, press and release each in frames of their own, as a player's hand does on a slow
        # machine too.
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.tools.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                            buttons=1 if kind == "mousePressed" else 0, clickCount=1)
            self.frames()
        self.frames(6)

    def type_text(self, text):
        for ch in text:
            self.tools.call("Input.dispatchKeyEvent", type="keyDown", text=ch, key=ch, unmodifiedText=ch)
            self.tools.call("Input.dispatchKeyEvent", type="keyUp", key=ch)
            self.frames(1)

    def canvas_origin(self):
        box = self.tools.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                                  " return [r.left, r.top]; })()")
        return box[0], box[1]

    def screenshot(self, path):
        data = base64.b64decode(self.tools.call("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data


def start_server(folder):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the page's server", lambda: _answers(f"http://127.0.0.1:{port}/index.html"), 20)
    return server, port


def _answers(url):
    try:
        with urllib.request.urlopen(url, timeout=2) as r:
            return r.status == 200
    except OSError:
        return False


def start_browser(profile_dir):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        raise Failure("no chromium on this machine (scripts/packages.txt lists it)")
    process = subprocess.Popen([browser, "--headless=new", "--no-sandbox", "--no-first-run",
                                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                                f"--user-data-dir={profile_dir}", "--remote-debugging-port=0",
                                "--window-size=1300,900", "about:blank"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile_dir, "DevToolsActivePort")
    wait_for("the browser's DevTools port", lambda: os.path.exists(port_file) and open(port_file).read().strip(), 30)
    port = open(port_file).read().split()[0]
    tabs = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
    page = next(t for t in tabs if t["type"] == "page")
    return process, DevTools(page["webSocketDebuggerUrl"])


def open_page(page, url):
    page.tools.call("Emulation.setDeviceMetricsOverride", width=1290, height=850, deviceScaleFactor=1, mobile=False)
    started = time.monotonic()
    page.tools.call("Page.navigate", url=url)
    page.wait_state("the main menu", lambda s: s.get("phase") == "menu" and "saves" in s, 120)
    return time.monotonic() - started


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    size = sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder) if f.startswith("index."))
    profile = tempfile.mkdtemp(prefix="caseworks-chromium-")
    server = browser = None
    try:
        server, port = start_server(folder)
        browser, tools = start_browser(profile)
        tools.call("Page.enable")
        tools.call("Runtime.enable")
        page = Page(tools)
        url = f"http://127.0.0.1:{port}/index.html?seed=7"
        seconds = open_page(page, url)
        print(f"web: page of {size / 1e6:.1f} MB, main menu after {seconds:.2f} s")

        # The daily reward's network time comes from the page's host (no NTP in a browser).
        told = page.wait_state("the network time", lambda s: s.get("networkTime"), 20)["networkTime"]
        local = time.mktime(time.strptime(told[:19], "%Y-%m-%dT%H:%M:%S"))
        if abs(local - time.time()) > 120:
            raise Failure(f"the network time {told} is not the time of the page's host")
        print(f"web: network time from the page's host: {told[:19]}")

        # The first start: the warning, then the profile form.
        state = page.state()
        if not state.get("profileForm") or state.get("nickname"):
            raise Failure(f"a new browser should start at the profile form, not {state}")
        # Browsers start sound only after a click: the game waits for one before it opens the device.
        if tools.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : null"):
            raise Failure("the sound device was opened before the player's first click")
        x0, y0 = page.canvas_origin()
        at = lambda x, y: (x0 + x, y0 + y)
        page.click(*at(639, 522))  # "Continue" under the warning
        page.click(*at(495, 252))  # the nickname field
        page.type_text("Browserling")
        page.click(*at(639, 620))  # "Continue" of the form
        page.wait_state("the profile", lambda s: s.get("nickname") == "Browserling" and not s.get("profileForm"), 20)
        time.sleep(0.5)
        colours = check_not_blank(page.screenshot(os.path.join(out, "main-menu.png")))
        print(f"web: main menu screenshot has {colours} colours ({out}/main-menu.png)")

        # A container and its key from the shop, then opened from the inventory.
        page.click(*at(512, 35))   # Shop
        page.click(*at(353, 134))  # Offers
        page.click(*at(189, 470))  # the first offer: a container
        page.click(*at(768, 269))  # Buy
        page.click(*at(875, 642))  # Close
        page.click(*at(223, 134))  # Keys
        page.click(*at(189, 470))  # its key
        page.click(*at(768, 269))  # Buy
        page.click(*at(875, 642))  # Close
        page.wait_state("the container and its key", lambda s: s.get("items") == 2, 20)
        page.click(*at(425, 35))   # Inventory
        page.click(*at(1186, 115))  # accept the new items
        page.click(*at(569, 162))  # the container
        page.click(*at(667, 214))  # Open
        saves, syncs = page.state().get("saves", 0), tools.evaluate("Module.caseworksSyncs")
        page.click(*at(170, 737))  # Use Key
        opened = page.wait_state("the opening", lambda s: s.get("opened") == 1, 30)
        # The clicks opened the sound device on SDL's Web Audio driver.
        audio = tools.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : null")
        if audio not in ("running", "suspended"):
            raise Failure(f"no sound device was opened after the first click (audio context: {audio})")
        thrown = [e["params"]["exceptionDetails"] for e in tools.events if e.get("method") == "Runtime.exceptionThrown"]
        if thrown:
            raise Failure("the page threw: " + "; ".join(
                str(t.get("exception", {}).get("description") or t.get("text")) for t in thrown))
        page.screenshot(os.path.join(out, "opened.png"))
        print(f"web: opened a container: {opened['items']} item(s) now; sound is {audio}")

        # The opening moved the player's items and then its record: each is saved within a second
        # (the game's save delay), and must reach IndexedDB before the reload. Once no save is
        # pending, every move is committed; each commit asks for a copy, and once none is under way,
        # every commit before is in IndexedDB.
        wait_for("a save copied to IndexedDB",
                 lambda: page.state().get("saves", 0) > saves and not page.state().get("savePending", True)
                 and not tools.evaluate("Module.caseworksSyncing()") and tools.evaluate("Module.caseworksSyncs") > syncs,
                 30)
        errors = tools.evaluate("Module.caseworksSyncErrors")
        if errors:
            raise Failure(f"saves could not be copied to IndexedDB: {errors}")

        seconds = open_page(page, url)
        state = page.state()
        if state.get("nickname") != "Browserling" or state.get("profileForm") or state.get("opened") != 1:
            raise Failure(f"the reload did not find the profile: {state}")
        print(f"web: the reload found the profile after {seconds:.2f} s")

        # A file that is no archive is refused and changes nothing.
        refused = tools.evaluate("new Promise(done => Module.caseworksImport(new Uint8Array(700).fill(65).buffer, done))")
        if not refused or "no Caseworks save archive" not in refused:
            raise Failure(f"a bad import should be refused with a reason, not {refused!r}")
        # The exported archive imported again: the same profile after the page starts over.
        exported = tools.evaluate("(() => { const e = Module.ccall('caseworks_export', 'string', ['string'], ['/tmp/x.tar']);"
                                  " if (e) return 'error: ' + e; return Array.from(FS.readFile('/tmp/x.tar')); })()")
        if isinstance(exported, str):
            raise Failure("the export failed: " + exported)
        names = [bytes(exported[i:i + 100]).split(b"\0")[0].decode() for i in range(0, len(exported) - 512, 512)
                 if bytes(exported[i + 257:i + 262]) == b"ustar"]
        if "playerData.pd" not in names:
            raise Failure(f"the exported archive holds no profile: {names}")
        # A well-formed archive with a damaged profile is refused before it replaces anything.
        source = tarfile.open(fileobj=io.BytesIO(bytes(exported)))
        spoiled = io.BytesIO()
        with tarfile.open(fileobj=spoiled, mode="w", format=tarfile.USTAR_FORMAT) as out:
            for member in source.getmembers():
                if member.name == "saveSet.manifest":
                    continue
                data = b"t" * 220 if member.name == "playerData.pd" else source.extractfile(member).read()
                info = tarfile.TarInfo(member.name)
                info.size, info.mtime = len(data), member.mtime
                out.addfile(info, io.BytesIO(data))
        refused = tools.evaluate(f"new Promise(done => Module.caseworksImport("
                                 f"new Uint8Array({json.dumps(list(spoiled.getvalue()))}).buffer, done))")
        if not refused or "playerData.pd" not in refused:
            raise Failure(f"an archive with a damaged profile should be refused naming it, not {refused!r}")
        tools.evaluate(f"Module.caseworksImport(new Uint8Array({json.dumps(exported)}).buffer, e => window.importError = e)")
        time.sleep(1)
        page.wait_state("the page after the import", lambda s: s.get("phase") == "menu" and "saves" in s, 120)
        state = page.state()
        if state.get("nickname") != "Browserling" or state.get("opened") != 1:
            raise Failure(f"the imported save did not come back: {state}")
        if not state.get("replaced"):
            raise Failure(f"the page offers no way back to the profile the import replaced: {state}")
        print(f"web: export ({len(exported)} bytes: {', '.join(names)}) and import keep the profile")
        print("web: the browser version works")
        return 0
    except Failure as e:
        print(f"web: FAILED: {e}", file=sys.stderr)
        try:
            for event in page.tools.events:
                if event.get("method") == "Runtime.consoleAPICalled":
                    args = [str(a.get("value", a.get("description", ""))) for a in event["params"]["args"]]
                    print("web: console: " + " ".join(args)[:300], file=sys.stderr)
        except Exception:
            pass
        try:
            page.screenshot(os.path.join(out, "failure.png"))
            print(f"web: the page at the failure: {out}/failure.png", file=sys.stderr)
        except Exception:
            pass
        return 1
    finally:
        for process in (browser, server):
            if process:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
