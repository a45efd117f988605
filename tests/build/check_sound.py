"""The shutter sound: resources/camera.wav is exactly what its generator makes, a
complete PCM WAVE file of the required shape, and a sound, not silence."""
import importlib.util
import math
import struct
import unittest
from pathlib import Path

RESOURCES = Path(__file__).resolve().parents[2] / "resources"


def load_generator():
    module_spec = importlib.util.spec_from_file_location("make_shutter_sound", RESOURCES / "make_shutter_sound.py")
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


class ShutterSoundFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.generated = load_generator().wav_bytes()
        cls.committed = (RESOURCES / "camera.wav").read_bytes()

    def test_committed_file_is_the_generators_output(self):
        self.assertEqual(self.committed, self.generated)

    def test_header_has_exactly_the_required_fields(self):
        data = self.generated
        self.assertEqual(len(data), 109072)
        riff, riff_size, wave = struct.unpack_from("<4sI4s", data, 0)
        self.assertEqual((riff, riff_size, wave), (b"RIFF", 109064, b"WAVE"))
        fmt, fmt_size, tag, channels, rate, byte_rate, align, bits = struct.unpack_from("<4sIHHIIHH", data, 12)
        self.assertEqual((fmt, fmt_size), (b"fmt ", 16))
        self.assertEqual((tag, channels, rate, byte_rate, align, bits), (1, 2, 44100, 176400, 4, 16))
        chunk, size = struct.unpack_from("<4sI", data, 36)
        self.assertEqual((chunk, size), (b"data", 109028))
        self.assertEqual(size // align, 27257)

    def test_is_a_short_sound_that_ends_in_silence(self):
        samples = struct.unpack_from("<%dh" % (109028 // 2), self.generated, 44)
        left, right = samples[0::2], samples[1::2]
        for channel in (left, right):
            self.assertGreater(max(abs(v) for v in channel), 20000)  # loud enough to hear
            rms = math.sqrt(sum(v * v for v in channel) / len(channel))
            self.assertGreater(rms, 500)
            self.assertEqual(channel[-1], 0)
        self.assertNotEqual(left, right)  # a stereo sound, not one channel twice


if __name__ == "__main__":
    unittest.main(verbosity=2)
