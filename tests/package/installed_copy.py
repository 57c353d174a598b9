#!/usr/bin/python3
"""Zendrel installed as a user or a distribution installs it, into a prefix of its own.

usage: installed_copy.py BUILD_DIR SOURCE_DIR VERSION [CHECK ...]
Installs BUILD_DIR with `cmake --install` into a temporary prefix and runs the named checks
(methods of InstalledCopy without their "test" prefix; all of them when none is named) on what
landed there. Every install rewrites the build folder's install_manifest.txt, the list a user
uninstalls with: the one found there is put back afterwards. Exit status 77 when every check
run was skipped (no display, no session bus)."""
import configparser
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import unittest.mock

BUILD, SOURCE, VERSION = sys.argv[1:4]
APP_ID = "org.zendrel.Zendrel"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
WEB_TYPES = ("x-scheme-handler/http", "x-scheme-handler/https", "text/html",
             "application/xhtml+xml")


def install(prefix, staging=None):
    manifest = os.path.join(BUILD, "install_manifest.txt")
    kept = None
    if os.path.exists(manifest):
        with open(manifest, "rb") as old:
            kept = old.read()
    environment = dict(os.environ)
    environment.pop("DESTDIR", None)
    if staging:
        environment["DESTDIR"] = staging
    try:
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                       env=environment, stdout=subprocess.DEVNULL)
        with open(manifest, encoding="utf-8") as new:
            return [line for line in new.read().split("\n") if line]
    finally:
        if kept is None:
            if os.path.exists(manifest):
                os.remove(manifest)
        else:
            with open(manifest, "wb") as old:
                old.write(kept)


def walk(top):
    """Every file under top, links included."""
    for folder, folders, files in os.walk(top):
        # A link to a folder is listed among the folders, and is a file of the install.
        for name in files + [name for name in folders
                             if os.path.islink(os.path.join(folder, name))]:
            yield os.path.join(folder, name)


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    return entry


def png_size(path):
    with open(path, "rb") as png:
        head = png.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def x_properties(window, *names):
    shown = subprocess.run(["xprop", "-notype", "-id", window, *names], capture_output=True,
                           text=True).stdout
    found = {}
    for line in shown.splitlines():
        match = re.match(r"^(\w+) = (.*)$", line)
        if match:
            found[match.group(1)] = match.group(2)
    return found


def top_level_windows():
    listed = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True,
                            text=True).stdout
    return re.findall(r"^\s+(0x[0-9a-f]+) ", listed, re.MULTILINE)


def quoted(value):
    return re.findall(r'"([^"]*)"', value)


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    return None


def executable(pid):
    if pid is None:
        return None
    try:
        return os.path.realpath(f"/proc/{pid}/exe")
    except OSError:
        return None


def remove(folder):
    shutil.rmtree(folder, ignore_errors=True)
    return not os.path.exists(folder)


def bus_process(name):
    """The process of a connection to this session bus, as the bus knows it."""
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        answer = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                               GLib.Variant("(s)", (name,)), GLib.VariantType("(u)"),
                               Gio.DBusCallFlags.NONE, 5000, None)
        return answer.unpack()[0]
    except GLib.Error:
        return None


def end(program):
    program.send_signal(signal.SIGTERM)
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


def plain_words(text):
    return " ".join(text.split())


def readme_keys():
    """The first cell of every row of README's key tables."""
    keys = []
    inside = False
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                inside = line.strip() == "## Keys"
            elif inside and line.startswith("|") and not line.startswith("|---"):
                cell = line.split("|")[1].strip().replace("`", "")
                if cell != "key":
                    keys.append(cell)
    return keys


class InstalledCopy(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="zendrel-install-")
        # Removed last, after every program a check started has ended; the engine's own
        # processes may still be finishing their writes there.
        self.addCleanup(wait_for, lambda: remove(self.scratch), 30)
        self.prefix = os.path.join(self.scratch, "prefix")
        self.manifest = install(self.prefix)

    def installed(self, path):
        return os.path.join(self.prefix, path)

    def testManifestListsEveryInstalledFile(self):
        walked = set(walk(self.prefix))
        # The desktop's own cache of the folder's entries, refreshed after the install, holds
        # every program's there: it is not Zendrel's to remove.
        walked.discard(self.installed("share/applications/mimeinfo.cache"))
        self.assertEqual(sorted(walked), sorted(set(self.manifest)))
        self.assertEqual(len(self.manifest), len(set(self.manifest)), "listed twice")
        link = self.installed("bin/zendrel")
        self.assertTrue(os.path.islink(link))
        # Relative, so that the prefix can move (DESTDIR, a package's staging folder).
        self.assertFalse(os.path.isabs(os.readlink(link)))
        self.assertEqual(os.path.realpath(link),
                         os.path.realpath(self.installed("lib/zendrel/zendrel")))
        self.assertTrue(os.access(link, os.X_OK))
        self.assertTrue(os.path.isfile(self.installed("lib/zendrel/default.htm")))
        self.assertTrue(os.path.isfile(self.installed("share/doc/zendrel/LICENSE")))

    def testStagedInstallLeavesTheCachesToThePackage(self):
        # A package's build stages the files for /usr, say, in a folder of its own; its
        # triggers refresh the desktop's caches where it is installed.
        target = os.path.join(self.scratch, "target")
        os.makedirs(os.path.join(target, "share/applications"))
        staging = os.path.join(self.scratch, "staging")
        staged = install(target, staging)
        self.assertEqual(list(walk(target)), [], "the build machine's own folders changed")
        # The list names the files where the package puts them.
        self.assertEqual(sorted(staged),
                         sorted(target + path[len(self.prefix):] for path in self.manifest))
        self.assertEqual(sorted(walk(staging)), sorted(staging + path for path in staged))
        self.assertEqual(os.path.realpath(staging + target + "/bin/zendrel"),
                         os.path.realpath(staging + target + "/lib/zendrel/zendrel"))

    def testIconsAtEverySize(self):
        entry = desktop_entry(self.installed(f"share/applications/{APP_ID}.desktop"))
        icon = entry["Desktop Entry"]["Icon"]
        self.assertEqual(icon, APP_ID)
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = self.installed(f"share/icons/hicolor/{size}x{size}/apps/{icon}.png")
                self.assertTrue(os.path.isfile(path), path)
                self.assertEqual(png_size(path), (size, size))
        with open(self.installed(f"share/icons/hicolor/scalable/apps/{icon}.svg"), "rb") as svg:
            self.assertIn(b"<svg", svg.read())

    def testDesktopOffersItForWebPages(self):
        # GIO reads the environment's folders at its first use, which is here. It offers only
        # entries whose program is on the PATH.
        with unittest.mock.patch.dict(os.environ, self.home_environment(),
                                      XDG_DATA_DIRS=self.installed("share"),
                                      PATH=self.installed("bin") + os.pathsep +
                                      os.environ["PATH"]):
            import gi
            gi.require_version("Gio", "2.0")
            from gi.repository import Gio
            for kind in WEB_TYPES:
                with self.subTest(kind=kind):
                    offered = [app.get_id() for app in Gio.AppInfo.get_all_for_type(kind)]
                    self.assertIn(f"{APP_ID}.desktop", offered)
            entry = Gio.DesktopAppInfo.new(f"{APP_ID}.desktop")
            self.assertEqual(entry.list_actions(), ["new-window"])
            self.assertEqual(entry.get_action_name("new-window"), "New Window")

    def home_environment(self):
        home = os.path.join(self.scratch, "home")
        return {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"),
                "XDG_CACHE_HOME": os.path.join(home, "cache"),
                "XDG_CONFIG_HOME": os.path.join(home, "config")}

    def start_installed(self, environment, **streams):
        program = subprocess.Popen([self.installed("bin/zendrel")],
                                   env=dict(environment, **self.home_environment()),
                                   stdout=subprocess.DEVNULL, **streams)
        self.addCleanup(end, program)
        return program

    def entry(self):
        path = self.installed(f"share/applications/{APP_ID}.desktop")
        self.assertTrue(os.path.isfile(path), path)
        return desktop_entry(path)["Desktop Entry"]

    def skip_without_x11_session(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("no X11 display")
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("no session bus: the program registers its id there")

    def installed_windows(self):
        """The browser windows on the display of the installed program's processes, each with
        the process."""
        program = os.path.realpath(self.installed("lib/zendrel/zendrel"))
        windows = []
        for window in top_level_windows():
            shown = x_properties(window, "_GTK_UNIQUE_BUS_NAME", "_GTK_APPLICATION_ID",
                                 "_NET_WM_PID", "WM_CLASS")
            # The window names its program's connection to the session bus, as the desktop's
            # shell reads it; its process id, where it gives one (not inside a sandbox), agrees.
            if "_GTK_APPLICATION_ID" not in shown or "_GTK_UNIQUE_BUS_NAME" not in shown:
                continue
            pid = bus_process(quoted(shown["_GTK_UNIQUE_BUS_NAME"])[0])
            if executable(pid) == program and shown.get("_NET_WM_PID", str(pid)) == str(pid):
                windows.append(dict(shown, pid=pid))
        return windows

    def testEntryIsTheWindowsOwnOnX11(self):
        self.skip_without_x11_session()
        self.start_installed(dict(os.environ, GDK_BACKEND="x11"))
        windows = wait_for(self.installed_windows, 60)
        self.assertIsNotNone(windows, "no browser window")
        entry = self.entry()
        # GNOME's shell reads the id the program registers, others the window's class.
        self.assertEqual(quoted(windows[0]["_GTK_APPLICATION_ID"]), [APP_ID])
        self.assertEqual(quoted(windows[0]["WM_CLASS"])[1], entry["StartupWMClass"])

    def testNewWindowActionOpensAWindow(self):
        self.skip_without_x11_session()
        # The action is started as the desktop starts it, with this environment.
        with unittest.mock.patch.dict(os.environ, self.home_environment(), GDK_BACKEND="x11",
                                      PATH=self.installed("bin") + os.pathsep +
                                      os.environ["PATH"]):
            program = self.start_installed(os.environ)
            self.addCleanup(self.end_others_than, program)
            self.assertTrue(wait_for(lambda: len(self.installed_windows()) == 1, 60),
                            "no first window")
            import gi
            gi.require_version("Gio", "2.0")
            from gi.repository import Gio
            Gio.DesktopAppInfo.new_from_filename(
                self.installed(f"share/applications/{APP_ID}.desktop")).launch_action(
                    "new-window", None)
            self.assertTrue(wait_for(lambda: len(self.installed_windows()) == 2, 60),
                            "no second window")

    def end_others_than(self, program):
        for window in self.installed_windows():
            pid = window["pid"]
            if pid != program.pid:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass

    def testEntryIsTheWindowsOwnOnWayland(self):
        weston = shutil.which("weston")
        if not weston:
            self.skipTest("no weston")
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        socket = os.path.join(runtime, "wayland-zendrel")
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        environment["XDG_RUNTIME_DIR"] = runtime
        with open(os.path.join(self.scratch, "weston.log"), "wb") as log:
            compositor = subprocess.Popen(
                [weston, "--backend=headless-backend.so", "--use-pixman", "--no-config",
                 "--idle-time=0", "--socket=" + os.path.basename(socket)],
                env=environment, stdout=log, stderr=log)
        self.addCleanup(end, compositor)
        self.assertTrue(wait_for(lambda: os.path.exists(socket), 30), "weston did not start")
        # The toolkit's own record of what it asks of the compositor.
        requests = os.path.join(self.scratch, "requests.log")
        with open(requests, "wb") as log:
            self.start_installed(dict(environment, GDK_BACKEND="wayland",
                                      WAYLAND_DISPLAY=os.path.basename(socket),
                                      WAYLAND_DEBUG="client"), stderr=log)

        def app_ids():
            with open(requests, encoding="utf-8", errors="replace") as log:
                return re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', log.read())

        named = wait_for(app_ids, 60)
        self.assertIsNotNone(named, "no window on the compositor")
        # A Wayland shell finds the entry by the name the window gives.
        self.entry()
        self.assertEqual(set(named), {APP_ID})

    def testManPageRendersAndNamesEveryKey(self):
        page = self.installed("share/man/man1/zendrel.1")
        checked = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", page],
                                 capture_output=True, text=True)
        self.assertEqual((checked.returncode, checked.stderr), (0, ""))
        # One line for each paragraph, so that the texts read back whole.
        shown = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", "-rLL=4000n", page],
                               capture_output=True, text=True, check=True).stdout
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES",
                        "ENVIRONMENT"):
            self.assertRegex(shown, rf"(?m)^{heading}$")
        self.assertIn("zendrel - ", shown)
        self.assertIn(f"Zendrel {VERSION}", shown)
        words = plain_words(shown)
        for key in readme_keys():
            with self.subTest(key=key):
                self.assertTrue(plain_words(key) in words, "not in the manual page")
        for variable in ("HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOWNLOAD_DIR",
                         "DISPLAY", "WAYLAND_DISPLAY"):
            self.assertRegex(shown, rf"\b{variable}\b")

    def testMetainfoValidatesWithItsEntry(self):
        # The tree's check reads the description with the entry it launches.
        checked = subprocess.run(["appstreamcli", "validate-tree", "--no-net", self.prefix],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        with open(self.installed(f"share/metainfo/{APP_ID}.metainfo.xml"),
                  encoding="utf-8") as text:
            releases = re.findall(r'<release version="([^"]+)"', text.read())
        self.assertEqual(releases[:1], [VERSION], "the newest release is this one")


def main():
    names = ["InstalledCopy.test" + check for check in sys.argv[4:]]
    loader = unittest.defaultTestLoader
    if names:
        suite = loader.loadTestsFromNames(names, sys.modules[__name__])
    else:
        suite = loader.loadTestsFromTestCase(InstalledCopy)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    return 77 if len(result.skipped) == result.testsRun else 0


sys.exit(main())
