"""A small reader of Windows PE files: headers, imported DLLs and resources."""
import struct
from dataclasses import dataclass, field


@dataclass
class Section:
    name: str
    virtual_address: int
    virtual_size: int
    raw_offset: int
    raw_size: int


@dataclass
class Resource:
    type: object  # int id or str name
    name: object
    language: int
    data: bytes


@dataclass
class PeFile:
    machine: int
    magic: int  # 0x10b PE32, 0x20b PE32+
    subsystem: int
    time_stamp: int  # of the link, in the file header; 0 for none
    imports: list = field(default_factory=list)
    resources: list = field(default_factory=list)
    resource_time_stamps: list = field(default_factory=list)  # one for each directory of the resources


def _u16(b, o):
    return struct.unpack_from("<H", b, o)[0]


def _u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def read(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:2] != b"MZ":
        raise ValueError("not an MZ executable")
    pe = _u32(data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine = _u16(data, pe + 4)
    sections_count = _u16(data, pe + 6)
    time_stamp = _u32(data, pe + 8)
    optional_size = _u16(data, pe + 20)
    opt = pe + 24
    magic = _u16(data, opt)
    subsystem = _u16(data, opt + 68)
    directories = opt + (96 if magic == 0x10B else 112)
    sections = []
    for i in range(sections_count):
        s = opt + optional_size + 40 * i
        sections.append(Section(data[s:s + 8].rstrip(b"\0").decode(), _u32(data, s + 12), _u32(data, s + 8),
                                _u32(data, s + 20), _u32(data, s + 16)))

    def offset(rva):
        for s in sections:
            if s.virtual_address <= rva < s.virtual_address + max(s.virtual_size, s.raw_size):
                return rva - s.virtual_address + s.raw_offset
        raise ValueError(f"RVA {rva:#x} is in no section")

    def c_string(o):
        return data[o:data.index(b"\0", o)].decode("ascii")

    result = PeFile(machine, magic, subsystem, time_stamp)
    import_rva = _u32(data, directories + 8)
    if import_rva:
        o = offset(import_rva)
        while _u32(data, o + 12):
            result.imports.append(c_string(offset(_u32(data, o + 12))))
            o += 20

    resource_rva = _u32(data, directories + 16)
    if resource_rva:
        base = offset(resource_rva)

        def entries(directory):
            result.resource_time_stamps.append(_u32(data, directory + 4))
            named, ids = _u16(data, directory + 12), _u16(data, directory + 14)
            for i in range(named + ids):
                e = directory + 16 + 8 * i
                name_field, target = _u32(data, e), _u32(data, e + 4)
                if name_field & 0x80000000:
                    n = base + (name_field & 0x7FFFFFFF)
                    key = data[n + 2:n + 2 + 2 * _u16(data, n)].decode("utf-16-le")
                else:
                    key = name_field
                yield key, target

        for type_key, type_target in entries(base):
            for name_key, name_target in entries(base + (type_target & 0x7FFFFFFF)):
                for language, leaf in entries(base + (name_target & 0x7FFFFFFF)):
                    entry = base + leaf
                    rva, size = _u32(data, entry), _u32(data, entry + 4)
                    result.resources.append(Resource(type_key, name_key, language, data[offset(rva):offset(rva) + size]))
    return result
