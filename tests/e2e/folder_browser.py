"""Driving the shell's folder browser the way a person does: keyboard in the tree,
a click on OK or Cancel."""
import time

from harness import wait_for

CAPTION = "Choisir un dossier de sauvegarde"


class FolderBrowser:
    def __init__(self, desktop):
        self.desktop = desktop
        self.window = wait_for(self._find, 30, 0.3, "the folder browser")
        self.tree = desktop.child(self.window, cls="SysTreeView32")

    def _find(self):
        for w in self.desktop.windows():
            if w["class"] == "#32770" and any(c["text"] == CAPTION for c in w["children"]):
                return w
        return None

    @classmethod
    def open(cls, desktop, main):
        desktop.click(desktop.child(main, "Choisir le dossier"))
        return cls(desktop)

    def selection(self):
        return self.desktop.probe("treeselection", self.tree["hwnd"])

    def wait_selection(self, text, timeout=20):
        return wait_for(lambda: self.selection() == text, timeout, 0.3, f"{text!r} selected in the tree")

    def descend(self):
        """Moves to the first child of the selected item, expanding it first if needed."""
        parent = self.selection()
        self.desktop.keys("Right")
        time.sleep(0.5)  # the shell fills the folder's children when it expands
        if self.selection() == parent:
            self.desktop.keys("Right")
        return wait_for(lambda: (lambda s: s if s not in (None, parent) else None)(self.selection()), 30, 0.3,
                        f"a child of {parent!r}")

    def go_to(self, *names):
        """From the desktop down: My Computer, the drive (C:), then each folder by name."""
        self.desktop.click(self.tree)  # focus the tree, as a person would
        self.desktop.keys("Home")
        self.wait_selection("Desktop")
        self.desktop.type_text("My Computer")
        self.wait_selection("My Computer")
        drive = self.descend()
        if "(C:)" not in drive:
            self.desktop.type_text("(C")
            wait_for(lambda: "(C:)" in (self.selection() or ""), 30, 0.3, "drive C: selected")
        for name in names:
            if self.descend() != name:
                self.desktop.type_text(name)
            self.wait_selection(name)

    def ok(self):
        self.desktop.click(self.desktop.child(self.window, "OK"))
        self.desktop.wait_gone(self.window["text"], "#32770")

    def cancel(self):
        self.desktop.click(self.desktop.child(self.window, "Cancel"))
        self.desktop.wait_gone(self.window["text"], "#32770")
