#!/usr/bin/env python3
"""Start of the real program: from starting qvt-crm to its login window on the screen.

Starts Xvfb, makes a demo SQLite database with qvt-crm-admin, then starts qvt-crm --runs times
(one at a time) and waits for the X server to map the login window ("QVT CRM PORTAL"),
watching the root window for MapNotify events (no polling). At that moment it reads the
program's resident memory (VmRSS), and once more after --settle seconds; then it ends the
program. Also measured: `qvt-crm --version` (loading the program only), whether the web engine
is mapped into the process at the login window, the libraries `ldd` lists for qvt-crm, and
the first page shown in a pane afterwards (build/bench/qvt-first-page: the real browser-view
factory loading the browser module at its first use, as a screen does).

Results, with the machine's load before and after, go to bench/results/start.json (or --out).
Usage: bench/bench_start.py [--build-dir build] [--runs 10] [--pages 5] [--out FILE]
"""
import argparse
import ctypes
import ctypes.util
import datetime
import json
import os
import platform
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LOGIN_TITLE = b"QVT CRM PORTAL"

# --- a minimal libX11 binding: MapNotify events on the root window ---------------------------
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


class MapWatch:
    """Tells when a top-level window with a given title is mapped on the display."""

    def __init__(self, display_name):
        path = ctypes.util.find_library("X11") or "libX11.so.6"
        self.x = ctypes.CDLL(path)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        for _ in range(100):
            self.d = self.x.XOpenDisplay(display_name.encode())
            if self.d:
                break
            time.sleep(0.05)
        if not self.d:
            raise RuntimeError("cannot open display " + display_name)
        self.x.XSelectInput(self.d, self.x.XDefaultRootWindow(self.d), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.d)
        self.fd = self.x.XConnectionNumber(self.d)

    def title(self, window):
        name = ctypes.c_char_p()
        if self.x.XFetchName(self.d, window, ctypes.byref(name)) and name.value is not None:
            value = name.value
            self.x.XFree(name)
            return value
        return b""

    def drain(self):
        ev = XEvent()
        while self.x.XPending(self.d):
            self.x.XNextEvent(self.d, ctypes.byref(ev))

    def wait_for(self, title, timeout, alive):
        """Monotonic time at which a window with the title was mapped, or None."""
        end = time.monotonic() + timeout
        ev = XEvent()
        while time.monotonic() < end:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, ctypes.byref(ev))
                if ev.type == MAP_NOTIFY:
                    at = time.monotonic()
                    if self.title(ev.xmap.window) == title:
                        return at
            if not alive():
                return None
            select.select([self.fd], [], [], 0.05)
        return None


# --- helpers ---------------------------------------------------------------------------------
def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def maps_webengine(pid):
    try:
        with open(f"/proc/{pid}/maps") as f:
            return "libQt6WebEngineCore" in f.read()
    except OSError:
        return None


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return {"median": round(statistics.median(values), 1), "min": round(min(values), 1),
            "max": round(max(values), 1), "n": len(values)}


def load():
    return [round(x, 2) for x in os.getloadavg()]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--program", help="qvt-crm to measure (default: <build-dir>/src/qvt-crm)")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--pages", type=int, default=5, help="runs of the first-page measurement (0: none)")
    ap.add_argument("--settle", type=float, default=1.0)
    ap.add_argument("--out", default=os.path.join(HERE, "results", "start.json"))
    args = ap.parse_args()

    build = os.path.abspath(args.build_dir)
    crm = os.path.abspath(args.program or os.path.join(build, "src", "qvt-crm"))
    admin = os.path.join(os.path.dirname(crm), "qvt-crm-admin")
    if not os.path.exists(admin):
        admin = os.path.join(build, "src", "qvt-crm-admin")
    first_page = os.path.join(build, "bench", "qvt-first-page")
    for f in (crm, admin):
        if not os.access(f, os.X_OK):
            sys.exit(f"{f} is missing: build first (ninja -C build -j2)")

    work = tempfile.mkdtemp(prefix="qvt-bench-start.")
    procs = []
    try:
        db = os.path.join(work, "bench.db")
        subprocess.run([admin, "--database", "sqlite://" + db, "init"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([admin, "--database", "sqlite://" + db, "demo"], check=True, stdout=subprocess.DEVNULL)

        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                                pass_fds=(wfd,), stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        os.close(wfd)
        number = b""
        while not number.endswith(b"\n"):  # read to the end: Xvfb dies of a closed pipe
            chunk = os.read(rfd, 64)
            if not chunk:
                break
            number += chunk
        os.close(rfd)
        display = ":" + number.decode().strip()

        env = dict(os.environ)
        env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb",
                    "XDG_CONFIG_HOME": os.path.join(work, "config"), "XDG_DATA_HOME": os.path.join(work, "data"),
                    "XDG_RUNTIME_DIR": os.path.join(work, "run"),
                    # Chromium refuses root without this; no GPU on the benchmark machines.
                    "QTWEBENGINE_DISABLE_SANDBOX": "1", "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu"})
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        watch = MapWatch(display)
        load_before = load()

        # Loading the program only.
        version_ms = []
        for _ in range(args.runs):
            t = time.monotonic()
            subprocess.run([crm, "--version"], env=env, check=True, stdout=subprocess.DEVNULL)
            version_ms.append((time.monotonic() - t) * 1000)

        runs = []
        for i in range(args.runs):
            watch.drain()
            t0 = time.monotonic()
            proc = subprocess.Popen([crm, "--database", "sqlite://" + db], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            procs.append(proc)
            shown = watch.wait_for(LOGIN_TITLE, 30, lambda: proc.poll() is None)
            if shown is None:
                stop(proc)
                sys.exit("the login window did not show: " + proc.stderr.read().decode(errors="replace")[-2000:])
            rss_shown = rss_mb(proc.pid)
            engine = maps_webengine(proc.pid)
            time.sleep(args.settle)
            rss_settled = rss_mb(proc.pid)
            stop(proc)
            procs.remove(proc)
            runs.append({"login_window_ms": round((shown - t0) * 1000, 1), "rss_at_login_window_mb": rss_shown,
                         "rss_settled_mb": rss_settled, "webengine_mapped": engine})
            print(f"run {i + 1}: login window after {runs[-1]['login_window_ms']} ms, "
                  f"{rss_shown:.1f} MB resident ({rss_settled:.1f} MB after {args.settle} s)", flush=True)

        pages = []
        if args.pages and os.access(first_page, os.X_OK):
            for i in range(args.pages):
                out = subprocess.run([first_page], env=env, capture_output=True, text=True, timeout=120)
                line = out.stdout.strip().splitlines()[-1] if out.stdout.strip() else "{}"
                pages.append(json.loads(line))
                print(f"first page {i + 1}: {pages[-1]}", flush=True)

        ldd = subprocess.run(["ldd", crm], capture_output=True, text=True).stdout
        result = {
            "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
            "host": platform.node(), "cpus": os.cpu_count(),
            "load_avg_before": load_before, "load_avg_after": load(),
            "program": os.path.relpath(crm, os.path.dirname(HERE)), "runs": args.runs,
            "login_window_ms": summary([r["login_window_ms"] for r in runs]),
            "rss_at_login_window_mb": summary([r["rss_at_login_window_mb"] for r in runs]),
            "rss_settled_mb": summary([r["rss_settled_mb"] for r in runs]),
            "version_ms": summary(version_ms),
            "webengine_mapped_at_login_window": any(r["webengine_mapped"] for r in runs),
            "ldd_webengine_libraries": sorted({l.split()[0] for l in ldd.splitlines() if "WebEngine" in l}),
            "first_page_ms": summary([p.get("first_page_ms") for p in pages]),
            "second_page_ms": summary([p.get("second_page_ms") for p in pages]),
            "first_page_rss_before_mb": summary([p.get("rss_before_mb") for p in pages]),
            "first_page_rss_after_mb": summary([p.get("rss_after_mb") for p in pages]),
            "first_page_runs": pages,
            "detail": runs,
        }
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w") as f:
            json.dump(result, f, indent=2)
            f.write("\n")
        print(json.dumps({k: result[k] for k in ("load_avg_before", "login_window_ms", "rss_at_login_window_mb",
                                                  "version_ms", "first_page_ms", "ldd_webengine_libraries")}))
        print("written:", args.out)
    finally:
        for p in reversed(procs):
            stop(p)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
