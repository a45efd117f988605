"""Starting the private servers of the end-to-end tests, which say on a pipe when they
are ready: the line they write there, and Xvfb on a display that it picks itself; and
stopping what a test started, by its process id."""
import os
import select
import signal
import subprocess
import time


def read_line(fd, timeout, what):
    """One line that a process we started writes on a pipe as it becomes ready."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(fd, 256) if ready else b""
        if not chunk:
            raise RuntimeError(f"{what} did not start")
        data += chunk
    return data.decode().strip()


def start_xvfb(screen, options=(), timeout=15):
    """Starts Xvfb with one screen (WIDTHxHEIGHTxDEPTH) on a display of its choosing
    (-displayfd); returns the process and the display's number. An Xvfb that does not
    say which display it took in time is stopped again, so that no failed start leaves
    a server behind."""
    read_end, write_end = os.pipe()
    try:
        try:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, *options],
                                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)
        finally:
            os.close(write_end)
        try:
            return xvfb, read_line(read_end, timeout, "Xvfb")
        except BaseException:
            xvfb.kill()
            xvfb.wait(timeout=10)
            raise
    finally:
        os.close(read_end)


def stop(process):
    """Asks a process we started to end, and kills it where it does not in time."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=10)
