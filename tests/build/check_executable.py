"""Checks the built Orbalise.exe files without running them: a GUI program of the
right machine type whose imported DLLs are all found where no one can plant another
(known system DLLs, and comctl32 from the side-by-side store), with its manifest, icon
and version block, which shows the CMake project's version.

    check_executable.py I686_EXE X86_64_EXE VERSION"""
import re
import struct
import sys
import unittest

from pathlib import Path

import pe

# DLLs the loader always takes from the system folder (the "known DLLs" of every
# Windows from Vista on). Any other imported DLL would first be looked for beside the
# program, where anyone could plant one; such DLLs are loaded at run time by full path.
KNOWN_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll", "msvcrt.dll", "advapi32.dll",
              "shlwapi.dll", "oleaut32.dll", "comdlg32.dll"}
# Bound by the manifest to the side-by-side store, which is searched before the folder.
SIDE_BY_SIDE_DLLS = {"comctl32.dll"}
RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24
LANG_FRENCH_FRANCE = 1036
SOUND = Path(__file__).resolve().parents[2] / "resources" / "camera.wav"
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2

VS_FIXEDFILEINFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)

EXECUTABLES = {}  # machine name → path, from the command line
VERSION = None  # the project's, from the command line


class ExecutableTest(unittest.TestCase):
    def check(self, path, machine, magic):
        exe = pe.read(path)
        self.assertEqual(exe.machine, machine)
        self.assertEqual(exe.magic, magic)
        self.assertEqual(exe.subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
        searched = sorted(d for d in exe.imports if d.lower() not in KNOWN_DLLS | SIDE_BY_SIDE_DLLS)
        self.assertEqual(searched, [], "a DLL of that name beside the program would be loaded instead")
        self.assertIn("kernel32.dll", [d.lower() for d in exe.imports])
        return exe

    def test_release_is_a_32_bit_gui_program_importing_only_dlls_of_the_system_folder(self):
        exe = self.check(EXECUTABLES["i686"], machine=0x14C, magic=0x10B)
        self.check_resources(exe)

    def test_64_bit_test_build_matches(self):
        exe = self.check(EXECUTABLES["x86_64"], machine=0x8664, magic=0x20B)
        self.check_resources(exe)

    def check_resources(self, exe):
        types = {r.type for r in exe.resources}
        self.assertTrue({RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST} <= types, types)

        [manifest] = [r for r in exe.resources if r.type == RT_MANIFEST]
        self.assertEqual(manifest.name, 1)  # read by the loader when the process starts
        text = manifest.data.decode("utf-8")
        for needle in ['<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>',
                       '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2'
                       '</dpiAwareness>',
                       'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                       '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>']:
            self.assertIn(needle, text)
        supported = {"e2011457-1546-43c5-a5fe-008deee3d3f0": "Vista", "35138b9a-5d96-4fbd-8e2d-a2440225f93a": "7",
                     "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38": "8", "1f676c76-80e1-4239-95bb-83d0f6d0da78": "8.1",
                     "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a": "10"}
        for guid in supported:
            self.assertIn(f'<supportedOS Id="{{{guid}}}"/>', text)

        [sound] = [r for r in exe.resources if r.type == RT_RCDATA]
        self.assertEqual((sound.name, sound.language), ("CAMERASOUND", LANG_FRENCH_FRANCE))
        self.assertEqual(sound.data, SOUND.read_bytes())

        [version] = [r for r in exe.resources if r.type == RT_VERSION]
        strings = version.data.decode("utf-16-le", errors="replace")
        self.assertRegex(strings, "ProductName\0+Orbalise\0")
        self.assertRegex(strings, "OriginalFilename\0+Orbalise.exe\0")
        self.assertRegex(strings, "FileDescription\0+Orbalise \u2014 clichés d\u2019une zone de l\u2019écran\0")
        for name in ("FileVersion", "ProductVersion"):
            self.assertRegex(strings, f"{name}\0+{re.escape(VERSION)}\0")
        # The numbers that Windows shows as the file's version: MAJOR.MINOR.PATCH.0.
        fixed = version.data.index(VS_FIXEDFILEINFO_SIGNATURE)
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", version.data, fixed + 8)
        numbers = [int(n) for n in VERSION.split(".")] + [0]
        for ms, ls in ((file_ms, file_ls), (product_ms, product_ls)):
            self.assertEqual([ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF], numbers)


if __name__ == "__main__":
    EXECUTABLES["i686"], EXECUTABLES["x86_64"], VERSION = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
