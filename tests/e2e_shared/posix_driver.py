"""What the drivers of the shared scenarios for the native program (on X11 and on
Wayland) say alike of POSIX paths and errors: the test's folders, the sound's copies and
the system's reasons."""
import os


class PosixPaths:
    SOUND_COPY = r"tmp[0-9A-Za-z]{6}\.wav"  # mkstemp's name, with the sound's extension

    def new_folder(self, name):
        folder = self.desktop.scratch / name
        folder.mkdir()
        return folder

    def shown_path(self, path):
        return str(path)

    def system_reason(self, code):
        return os.strerror(code)  # the C library's words, in the C locale of both
