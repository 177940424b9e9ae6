#!/usr/bin/env python3
"""Receiving at 115200 bit/s side by side: vortel, picocom and minicom.

Each program runs in its own 80x25 tmux window (a tmux server of its own) on the slave of
its own pseudo-terminal pair; this script holds the masters and feeds all three the same
text at once, paced at 115200 bit/s 8N1 (11520 bytes a second). It prints, for each:

  share of the line rate   bytes sent / (11520 * time until the program had read them all)
  CPU per MB               user+system CPU of the program per 2^20 bytes received
  wake-ups per second      voluntary context switches of the program while receiving
  terminal bytes per byte  bytes the program wrote to its terminal per byte received
  lines seen               lines of the stream found complete in what its terminal showed
                           (the pane's whole history, kept by tmux, and its screen sampled
                           every 60 ms), the history in order

and then, online and quiet, its idle CPU (share of one core) and wake-ups per second.

  bench/receive_side_by_side.py [--bytes N] [--idle SECONDS] [--vortel PATH]

Needs tmux, picocom and minicom (tools/setup.sh installs them).
"""
import argparse
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import tty

RATE = 11520  # bytes per second at 115200 bit/s, 8 data bits, no parity, 1 stop bit
LINE_TEXT = 72


def line(n):
    filler = "".join(chr(ord("a") + (n * 7 + i) % 26) for i in range(LINE_TEXT - 12))
    return "L%07d %s E" % (n, filler)


def stream(total):
    out, n = [], 0
    size = 0
    while size < total:
        text = line(n) + "\r\n"
        out.append(text)
        size += len(text)
        n += 1
    return "".join(out).encode(), n


def task_stats(pid):
    """CPU nanoseconds and voluntary context switches of every thread of pid."""
    cpu = switches = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except FileNotFoundError:
        return 0, 0
    for t in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, t)) as f:
                cpu += int(f.read().split()[0])
            with open("/proc/%d/task/%s/status" % (pid, t)) as f:
                for row in f:
                    if row.startswith("voluntary_ctxt_switches"):
                        switches += int(row.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return cpu, switches


class Bench:
    def __init__(self, args):
        self.args = args
        self.dir = tempfile.mkdtemp(prefix="vortel-rx-bench-")
        self.socket = "vortel_rx_bench_%d" % os.getpid()
        self.programs = []
        self.guard = None

    def tmux(self, *words, capture=False):
        cmd = ["tmux", "-L", self.socket, "-f", "/dev/null"] + list(words)
        if capture:
            return subprocess.run(cmd, capture_output=True, text=True).stdout
        subprocess.run(cmd, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return ""

    def open_pty(self):
        master, slave = os.openpty()
        tty.setraw(slave)
        fcntl.fcntl(master, fcntl.F_SETFL, fcntl.fcntl(master, fcntl.F_GETFL) | os.O_NONBLOCK)
        return master, slave, os.ttyname(slave)

    def start_guard(self):
        """A process of its own that ends the tmux server (and so every program in it) once
        this script is gone, however it ends: it waits for the end of a pipe only this
        script holds."""
        read_end, write_end = os.pipe()
        self.guard = subprocess.Popen(
            ["sh", "-c", 'read _; exec tmux -L "$1" -f /dev/null kill-server 2>/dev/null', "guard", self.socket],
            stdin=read_end, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(read_end)
        self.guard_pipe = write_end

    def start(self):
        self.start_guard()
        home = os.path.join(self.dir, "home")
        os.makedirs(home)
        commands = {
            "vortel": lambda dev: "exec '%s' --home '%s' --com1 'tty:%s'" % (self.args.vortel, home, dev),
            "picocom": lambda dev: "exec picocom --quiet --nolock --noreset -b 115200 '%s'" % dev,
            "minicom": lambda dev: "HOME='%s' exec minicom -o -w -b 115200 -D '%s'" % (self.dir, dev),
        }
        first = True
        for name, command in commands.items():
            master, slave, dev = self.open_pty()
            shell = command(dev)
            if first:
                # Each pane keeps every line that scrolls off, for the check of every line.
                # (vortel's alternate screen would keep none: it is turned off.)
                self.tmux("start-server", ";", "set", "-g", "history-limit", "200000", ";",
                          "set", "-g", "alternate-screen", "off", ";",
                          "new-session", "-d", "-s", "bench", "-x", "80", "-y", "25", "-n", name, shell)
                self.tmux("set", "-g", "status", "off")
                first = False
            else:
                self.tmux("new-window", "-d", "-t", "bench", "-n", name, shell)
            self.programs.append({"name": name, "master": master, "slave": slave})
        for p in self.programs:
            for _ in range(50):
                time.sleep(0.1)
                pid = self.tmux("display", "-p", "-t", "bench:" + p["name"], "#{pane_pid}", capture=True).strip()
                if pid.isdigit():
                    p["pid"] = int(pid)
                    break
            else:
                sys.exit("%s did not start" % p["name"])
            p["log"] = os.path.join(self.dir, p["name"] + ".out")
        self.past_start_up()
        self.until_shown("Ready to receive")
        for p in self.programs:
            self.tmux("pipe-pane", "-t", "bench:" + p["name"], "cat > '%s'" % p["log"])

    def pane(self, name):
        return self.tmux("capture-pane", "-p", "-t", "bench:" + name, capture=True)

    def past_start_up(self):
        """vortel: the configuration notice, the splash, "No" to the modem string and COM1 at
        115200 bit/s (Alt-P). One
        key per screen, sent once the screen has stood still for a moment."""
        deadline = time.time() + 90
        last, since = None, time.time()
        ready = False
        while time.time() < deadline:
            self.drain_masters()
            text = self.pane("vortel")
            if text != last:
                last, since = text, time.time()
            elif time.time() - since > 1.2:
                if "Send modem initialization string?" in text:
                    self.tmux("send-keys", "-t", "bench:vortel", "n")
                elif "Configuration file not found" in text or "Press any key" in text:
                    self.tmux("send-keys", "-t", "bench:vortel", "Enter")
                elif "Use new COM port parameters?" in text:
                    self.tmux("send-keys", "-t", "bench:vortel", "y")
                    ready = True
                elif "Present settings" in text:
                    if time.time() - since > 4:   # a key went astray: leave and start again
                        for _ in range(4):
                            self.tmux("send-keys", "-t", "bench:vortel", "Escape")
                            time.sleep(0.3)
                    else:
                        time.sleep(0.2)
                        continue
                elif "Press <F1> for Help Screen" in text and ready:
                    return
                elif "Press <F1> for Help Screen" in text:
                    # Alt-P: COM1 at 115200 (the eighth rate), 8, N, 1. A pick list
                    # throws away keys typed ahead, so each waits for its list.
                    steps = [("M-p", "COM:8"), ("Enter", "115200 "), ("Down", None), ("Down", None),
                             ("Down", None), ("Down", None), ("Down", None), ("Down", None),
                             ("Enter", "Data Bits"), ("Enter", "Data Parity"), ("Enter", "Stop Bits"),
                             ("Enter", None)]
                    for key, shows in steps:
                        self.tmux("send-keys", "-t", "bench:vortel", key)
                        until = time.time() + 5
                        while shows and shows not in self.pane("vortel") and time.time() < until:
                            time.sleep(0.1)
                        time.sleep(0.4)
                since = time.time()
            time.sleep(0.2)
        sys.exit("vortel did not reach its terminal:\n" + self.pane("vortel"))

    def until_shown(self, text):
        """Each program shows a line sent to it, so it is in its terminal and reading."""
        for p in self.programs:
            os.write(p["master"], (text + "\r\n").encode())
        deadline = time.time() + 30
        for p in self.programs:
            while text not in self.pane(p["name"]):
                if time.time() > deadline:
                    sys.exit("%s did not show what it received:\n%s" % (p["name"], self.pane(p["name"])))
                self.drain_masters()
                time.sleep(0.1)
        time.sleep(1)

    def drain_masters(self):
        for p in self.programs:
            try:
                while os.read(p["master"], 4096):
                    pass
            except (BlockingIOError, OSError):
                pass

    def backlog(self, p):
        return int.from_bytes(fcntl.ioctl(p["slave"], termios.FIONREAD, b"\0\0\0\0"), "little")

    def sample_screens(self, seen):
        words = []
        for p in self.programs:
            words += ["capture-pane", "-p", "-t", "bench:" + p["name"], ";", "display", "-p", "@@END@@", ";"]
        out = self.tmux(*words[:-1], capture=True).split("@@END@@\n")
        for p, text in zip(self.programs, out):
            for m in re.finditer(r"L(\d{7}) [a-z]+ E", text):
                n = int(m.group(1))
                if m.group(0) == line(n):
                    seen[p["name"]].add(n)

    def check_history(self, lines, seen):
        """Every line of the stream, complete and in order, in what each pane showed: its
        history (lines scrolled off the whole screen) and the screens sampled while
        receiving (a program that redraws rows in place or scrolls part of the screen
        leaves those lines out of the history)."""
        for p in self.programs:
            text = self.tmux("capture-pane", "-p", "-J", "-S", "-", "-E", "-", "-t", "bench:" + p["name"],
                             capture=True)
            numbers = [int(m.group(1)) for m in re.finditer(r"L(\d{7}) [a-z]+ E", text)
                       if m.group(0) == line(int(m.group(1)))]
            p["in_order"] = numbers == sorted(numbers)
            seen[p["name"]] |= set(numbers)
            missing = sorted(set(range(lines)) - seen[p["name"]])
            runs = []
            for n in missing:
                if runs and runs[-1][1] == n - 1:
                    runs[-1][1] = n
                else:
                    runs.append([n, n])
            p["missing"] = ", ".join("%d" % a if a == b else "%d-%d" % (a, b) for a, b in runs[:8])

    def receive(self):
        data, lines = stream(self.args.bytes)
        seen = {p["name"]: set() for p in self.programs}
        for p in self.programs:
            p["sent"] = 0
            p["blocked"] = 0
            p["max_backlog"] = 0
            p["done_at"] = None
            p["cpu0"], p["sw0"] = task_stats(p["pid"])
            p["out0"] = os.path.getsize(p["log"])
        start = time.monotonic()
        next_sample = start
        while any(p["done_at"] is None for p in self.programs):
            now = time.monotonic()
            due = min(len(data), int((now - start) * RATE))
            for p in self.programs:
                if p["sent"] < due:
                    try:
                        p["sent"] += os.write(p["master"], data[p["sent"]:due])
                    except BlockingIOError:
                        p["blocked"] += 1
                backlog = self.backlog(p)
                p["max_backlog"] = max(p["max_backlog"], backlog)
                if p["done_at"] is None and p["sent"] == len(data) and backlog == 0:
                    p["done_at"] = now
                    p["cpu1"], p["sw1"] = task_stats(p["pid"])
            self.drain_masters()
            if now - start > 3 * len(data) / RATE + 30:
                states = ", ".join("%s sent %d backlog %d" % (p["name"], p["sent"], self.backlog(p))
                                   for p in self.programs)
                sys.exit("a program stopped reading: " + states + "\n" +
                         "\n".join(self.pane(p["name"]) for p in self.programs))
            if now >= next_sample:
                self.sample_screens(seen)
                next_sample = now + 0.06
            time.sleep(0.004)
        time.sleep(0.5)
        self.sample_screens(seen)
        self.check_history(lines, seen)
        if os.environ.get("BENCH_SHOW"):  # the screens at the end, to look at
            for p in self.programs:
                print(self.pane(p["name"]))
        for p in self.programs:
            p["out1"] = os.path.getsize(p["log"])
            elapsed = p["done_at"] - start
            mb = len(data) / 1048576
            p["share"] = len(data) / (RATE * elapsed)
            p["cpu_per_mb"] = (p["cpu1"] - p["cpu0"]) / 1e9 / mb
            p["wakeups"] = (p["sw1"] - p["sw0"]) / elapsed
            p["term_per_byte"] = (p["out1"] - p["out0"]) / len(data)
            p["lines_seen"] = len(seen[p["name"]])
        return lines

    def idle(self):
        time.sleep(3)
        for p in self.programs:
            p["icpu0"], p["isw0"] = task_stats(p["pid"])
        t0 = time.monotonic()
        end = t0 + self.args.idle
        while time.monotonic() < end:
            self.drain_masters()
            time.sleep(0.2)
        elapsed = time.monotonic() - t0
        for p in self.programs:
            cpu, sw = task_stats(p["pid"])
            p["idle_cpu"] = (cpu - p["icpu0"]) / 1e9 / elapsed * 100
            p["idle_wakeups"] = (sw - p["isw0"]) / elapsed

    def stop(self):
        self.tmux("kill-server")
        for p in self.programs:
            os.close(p["master"])
            os.close(p["slave"])
        if self.guard:
            os.close(self.guard_pipe)
            self.guard.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bytes", type=int, default=1 << 20)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--vortel", default=os.path.join(here, "..", "build", "bin", "vortel"))
    args = parser.parse_args()
    args.vortel = os.path.abspath(args.vortel)
    for tool in ("tmux", "picocom", "minicom"):
        if not shutil.which(tool):
            sys.exit("%s is not installed (tools/setup.sh installs it)" % tool)
    bench = Bench(args)

    def ended(number, frame):
        sys.exit("ended by signal %d" % number)  # unwinds through the clean-up below

    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, ended)
    try:
        bench.start()
        lines = bench.receive()
        bench.idle()
    finally:
        bench.stop()
    print("%d bytes (%d lines) at 115200 bit/s 8N1 to each program at once" % (args.bytes, lines))
    print("%-8s %9s %9s %10s %10s %12s %8s %9s %9s" % ("program", "line rate", "CPU s/MB", "wakeups/s",
          "term B/B", "lines seen", "blocked", "idle CPU", "idle wk/s"))
    for p in bench.programs:
        print("%-8s %8.2f%% %9.3f %10.1f %10.3f %6d/%-5d %8d %8.4f%% %9.2f" % (
            p["name"], p["share"] * 100, p["cpu_per_mb"], p["wakeups"], p["term_per_byte"],
            p["lines_seen"], lines, p["blocked"], p["idle_cpu"], p["idle_wakeups"]))
    for p in bench.programs:
        if p["lines_seen"] != lines or not p["in_order"]:
            print("%s: lines missing (first: %s)%s" % (p["name"], p["missing"] or "-",
                  "" if p["in_order"] else ", out of order"))


if __name__ == "__main__":
    main()
