# Writes a C++ file that holds a resource's bytes, for FindProgramResource:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=RESOURCENAME -P embed_resource.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.new" "// Made by the build from ${INPUT}; not to be edited.
#include <cstdint>

#include \"ui/gtk/embedded_resources.h\"

namespace ui::gtk {

namespace {
const std::uint8_t Bytes[${size}] = {
${bytes}};
const EmbeddedResource Resources[] = {{L\"${NAME}\", Bytes}};
}  // namespace

std::span<const EmbeddedResource> EmbeddedResources() { return Resources; }

}  // namespace ui::gtk
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
