"""Starting the private servers of the end-to-end tests, which say on a pipe when they
are ready: the line they write there, and X servers on a display they pick themselves;
and stopping what a test started, by its process id."""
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


def start_server(argv_for, what, timeout):
    """Starts an X server that says on a pipe which display it took (-displayfd);
    argv_for(fd) is its command line with the pipe's end. Returns the process and the
    display's number. A server that does not say in time is stopped again, so that no
    failed start leaves a server behind."""
    read_end, write_end = os.pipe()
    try:
        try:
            server = subprocess.Popen(argv_for(write_end), pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        finally:
            os.close(write_end)
        try:
            return server, read_line(read_end, timeout, what)
        except BaseException:
            server.kill()
            server.wait(timeout=10)
            raise
    finally:
        os.close(read_end)


def start_xvfb(screen, options=(), timeout=15):
    """Starts Xvfb with one screen (WIDTHxHEIGHTxDEPTH) on a display of its choosing."""
    return start_server(lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", screen, *options], "Xvfb", timeout)


def stop(process):
    """Asks a process we started to end, and kills it where it does not in time."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=10)
