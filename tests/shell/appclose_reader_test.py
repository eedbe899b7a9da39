#!/usr/bin/python3
# The program closed by its window manager while a screen reader's client listens on the
# accessibility bus, after dialogs were opened and closed from the keyboard: it ends with
# status 0. Each row is a session of its own: a throw-away home, an X server, a window manager,
# a session bus with the accessibility bus on it, a client that registers for the window's
# events and reads what it is told about, as a screen reader does, and the program itself.
# Every step waits for what it checks; the bound on a wait only stops a hang.
#
# Usage: appclose_reader_test.py PROGRAM [ROW...]   (no row: every row)
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# A step waits this long at most, in seconds: a loaded machine can hold up the program, the
# bus and the client alike for many seconds, and nothing here depends on their speed.
BOUND = 120

ROWS = {
    "Import Data": ["import"],
    "every dialog": ["weapon picker", "set picker", "sub-stat editor", "Panel Analysis", "share",
                     "import", "export", "replace question"],
}

# The dialogs opened from a button and closed with Escape: the button's accessible name, the
# dialog's.
ESCAPED = {
    "weapon picker": ("Select Weapon:", "Select Weapon:"),
    "set picker": ("Select Artifact 2-Set A:", "Select Artifact 2-Set A:"),
    "sub-stat editor": ("Set artifact stats: Flower:", "Set artifact stats:"),
    "Panel Analysis": ("Panel Analysis", "Panel Analysis"),
    "share": ("Share Build", "Share Link:"),
    "import": ("Import Data", "Import Data"),
}


class StepFailed(Exception):
    pass


def launcher():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            return path
    return None


def missing_tools():
    """What the session needs and this machine lacks (scripts/setup.sh installs it all)."""
    missing = [t for t in ("Xvfb", "dbus-daemon", "openbox", "xdotool") if not shutil.which(t)]
    if not launcher():
        missing.append("at-spi-bus-launcher")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        missing.append("the accessibility client library for " + sys.executable)
    return missing


class Session:
    """What a desktop gives a screen reader's user, started here and stopped by its ids."""

    def __init__(self, size):
        self.dir = tempfile.mkdtemp(prefix="quillmere-reader-")
        self.processes = []
        d = self.dir
        for sub in ("config", "data", "cache", "Documents", "run"):
            os.makedirs(os.path.join(d, sub), mode=0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                                 "LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORM",
                                 "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
        self.env.update(HOME=d, XDG_CONFIG_HOME=d + "/config", XDG_DATA_HOME=d + "/data",
                        XDG_CACHE_HOME=d + "/cache", XDG_RUNTIME_DIR=d + "/run", LANG="C.UTF-8",
                        QT_QPA_PLATFORM="xcb")
        self.env["DISPLAY"] = ":" + self.start_reporting(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", size + "x24", "-nolisten", "tcp"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_reporting(
            ["dbus-daemon", "--session", "--nofork", "--address=unix:path=" + d + "/bus",
             "--print-address={fd}"])
        self.start(["openbox"])
        self.start([launcher(), "--launch-immediately"])
        os.environ.update(self.env)

    def start(self, command, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, start_new_session=True,
                             **kwargs)
        self.processes.append(p)
        return p

    def start_reporting(self, command):
        """Starts a server that writes its address on a descriptor; returns the address."""
        r, w = os.pipe()
        self.start([a.replace("{fd}", str(w)) for a in command], pass_fds=(w,))
        os.close(w)
        with os.fdopen(r) as report:
            address = report.readline().strip()
        if not address:
            raise StepFailed(command[0] + " did not start")
        return address

    def stop(self):
        # Each in its own process group, so what a server started itself (the accessibility
        # bus's own daemon, the registry) goes with it.
        for p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.processes):
            try:
                p.wait(timeout=BOUND)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class Reader:
    def __init__(self, session, program):
        # The client's library reaches the accessibility bus through the session bus in the
        # environment, so it is loaded only now.
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, Gio, GLib
        self.Atspi, self.GLib = Atspi, GLib
        self.session = session
        # What a screen reader does as it starts: say on the bus that one runs, then register
        # for the events it speaks from.
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        end = time.monotonic() + BOUND
        while not bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "NameHasOwner",
                                GLib.Variant("(s)", ("org.a11y.Bus",)), GLib.VariantType("(b)"),
                                Gio.DBusCallFlags.NONE, BOUND * 1000, None).unpack()[0]:
            if time.monotonic() > end:
                raise StepFailed("the accessibility bus did not start in %d s" % BOUND)
            time.sleep(0.05)
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                             GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, BOUND * 1000, None)
        self.heard = 0
        self.listeners = []
        for event in ("object:state-changed", "object:children-changed", "object:property-change",
                      "object:text-changed", "focus:", "window:"):
            listener = Atspi.EventListener.new(self.hear)
            listener.register(event)
            self.listeners.append(listener)
        self.log = open(os.path.join(session.dir, "program.log"), "w+")
        self.program = session.start([program], cwd=session.dir, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        self.app = None
        self.step_name = "start"

    def hear(self, event):
        self.heard += 1

    # --- Reading the tree ------------------------------------------------------------------

    def pump(self):
        context = self.GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def children(self, o):
        out = []
        try:
            for i in range(o.get_child_count()):
                c = o.get_child_at_index(i)
                if c is not None:
                    out.append(c)
        except self.GLib.Error:
            pass
        return out

    def walk(self, o):
        stack = [o]
        while stack:
            x = stack.pop()
            yield x
            stack.extend(reversed(self.children(x)))

    def has(self, o, state):
        return o.get_state_set().contains(state)

    def frame(self):
        if self.app is None:
            desktop = self.Atspi.get_desktop(0)
            self.app = next((a for a in self.children(desktop)
                             if a.get_process_id() == self.program.pid), None)
            if self.app is None:
                return None
            # Asked afresh each time: a cached state could be older than the program's.
            self.app.set_cache_mask(self.Atspi.Cache.NONE)
        return next((c for c in self.children(self.app)
                     if c.get_role() == self.Atspi.Role.FRAME), None)

    def named(self, role, name, under=None):
        for o in self.walk(under or self.frame()):
            if o.get_role() == role and o.get_name() == name:
                return o
        return None

    def dialog(self, title):
        """The dialog of that title while it shows."""
        return next((c for c in self.children(self.frame())
                     if c.get_role() == self.Atspi.Role.DIALOG and c.get_name() == title
                     and self.has(c, self.Atspi.StateType.SHOWING)), None)

    def focused_in(self, under):
        """The innermost object under that one, itself included, that has the focus (a
        dialog says it is focused as well while a control in it is)."""
        focused = None
        for o in self.walk(under):
            if self.has(o, self.Atspi.StateType.FOCUSED):
                focused = o
        return focused

    def describe_focus(self):
        try:
            frame = self.frame()
            focused = frame and self.focused_in(frame)
            path = []
            while focused is not None and focused != self.app:
                path.append("%s %r" % (focused.get_role_name(), focused.get_name()))
                focused = focused.get_parent()
            return " in ".join(path) or "nothing"
        except self.GLib.Error as error:
            return "(unreadable: %s)" % error

    def button(self, name):
        return self.named(self.Atspi.Role.PUSH_BUTTON, name)

    def wait(self, what, check):
        end = time.monotonic() + BOUND
        while True:
            self.pump()
            if self.program.poll() is not None:
                raise StepFailed("the program ended with status %d while waiting for: %s"
                                 % (self.program.returncode, what))
            try:
                found = check()
            except self.GLib.Error:
                found = None
            if found:
                return found
            if time.monotonic() > end:
                raise StepFailed("%s: not seen in %d s; the focus is on %s"
                                 % (what, BOUND, self.describe_focus()))
            time.sleep(0.05)

    # --- Acting as the user ----------------------------------------------------------------

    def key(self, name):
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.session.env,
                       check=True)

    def focus(self, name):
        """Moves the keyboard's focus onto the named button, as the reader's own command does."""
        button = self.wait("button " + name, lambda: self.button(name))
        self.Atspi.Component.grab_focus(button)
        self.wait("the focus on " + name,
                  lambda: self.has(self.button(name), self.Atspi.StateType.FOCUSED))

    def open(self, button, title):
        """Opens a dialog with Space on its button; returns once a control in it has the
        keyboard, so the next key goes to the dialog."""
        self.focus(button)
        self.key("space")
        return self.wait(title + " with the keyboard",
                         lambda: self.dialog(title) and self.focused_in(self.dialog(title)))

    def gone(self, title, button):
        self.wait(title + " closed, the focus back on " + button,
                  lambda: self.dialog(title) is None
                  and self.has(self.button(button), self.Atspi.StateType.FOCUSED))

    def save_field(self):
        """Waits until the save dialog's file name field has the keyboard (Return saves)."""
        def field():
            dialog = self.dialog("Export Data")
            focused = dialog and self.focused_in(dialog)
            return focused and focused.get_role() == self.Atspi.Role.TEXT
        self.wait("the save dialog's name field with the keyboard", field)

    def step(self, step):
        documents = os.path.join(self.session.dir, "Documents")
        if step in ESCAPED:
            button, title = ESCAPED[step]
            self.open(button, title)
            self.key("Escape")
            self.gone(title, button)
        elif step == "export":
            self.open("Export Data", "Export Data")
            self.save_field()
            self.key("Return")
            self.wait("a build saved in " + documents, lambda: os.listdir(documents))
            self.gone("Export Data", "Export Data")
        elif step == "replace question":
            # Onto the file saved before: the question, cancelled, then the dialog again.
            self.open("Export Data", "Export Data")
            self.save_field()
            self.key("Return")
            question = "Replace file?"
            self.wait(question + " with the keyboard",
                      lambda: self.dialog(question) and self.focused_in(self.dialog(question)))
            self.key("Escape")
            self.wait(question + " gone", lambda: self.dialog(question) is None)
            self.save_field()
            self.key("Escape")
            self.gone("Export Data", "Export Data")
        else:
            raise StepFailed("no such step: " + step)

    def run(self, steps):
        try:
            self.wait("the window on the accessibility bus",
                      lambda: self.frame() and self.button("Export Data"))
            self.wait("the window active", lambda: self.has(self.frame(), self.Atspi.StateType.ACTIVE))
            for s in steps:
                self.step_name = s
                self.step(s)
                # What a reader does after each change: read the whole window.
                sum(1 for _ in self.walk(self.app))
            # The window manager's close, as Alt+F4 asks it.
            self.key("alt+F4")
            end = time.monotonic() + BOUND
            while self.program.poll() is None and time.monotonic() < end:
                self.pump()
                time.sleep(0.05)
            if self.program.poll() is None:
                raise StepFailed("still running %d s after the window manager closed it" % BOUND)
            return self.program.returncode, "heard %d events" % self.heard
        except StepFailed as failure:
            if self.program.poll() is None:
                self.program.kill()
                self.program.wait()
            return None, "%s: %s" % (self.step_name, failure)

    def output(self):
        self.log.seek(0)
        return self.log.read()


def run_row(program, row, size):
    """One row in this process: its session, the program in it, the verdict printed."""
    session = Session(size)
    try:
        reader = Reader(session, program)
        status, note = reader.run(ROWS[row])
        if status == 0 and reader.heard == 0:
            print("FAIL %s: no event reached the client, so no reader listened" % row)
            return False
        if status == 0:
            print("PASS %s: status 0 (%s)" % (row, note))
            return True
        how = ("killed by signal %d" % -status if status is not None and status < 0
               else "status %s" % status)
        print("FAIL %s: %s: %s\n--- the program printed:\n%s" % (row, how, note, reader.output()))
        return False
    except StepFailed as failure:
        print("FAIL %s: %s" % (row, failure))
        return False
    finally:
        session.stop()


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: appclose_reader_test.py PROGRAM [ROW...]")
    program = os.path.abspath(sys.argv[1])
    missing = missing_tools()
    if missing:
        sys.exit("FAIL: missing %s: run scripts/setup.sh" % ", ".join(missing))
    size = os.environ.get("QM_READER_TEST_SIZE", "1000x700")
    if len(sys.argv) == 3:
        sys.exit(0 if run_row(program, sys.argv[2], size) else 1)
    # A row per process: the client's library keeps the first bus it met for good.
    failed = [row for row in (sys.argv[2:] or list(ROWS))
              if subprocess.run([sys.executable, os.path.abspath(__file__), program, row]).returncode]
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
