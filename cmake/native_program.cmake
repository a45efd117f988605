# The native Linux program: the same sources as the Windows one on the GTK 3 layer
# (X11 and Wayland), what installs it on a freedesktop.org desktop, and its Debian package.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_library(orbalise_app_gtk STATIC ${APP_SOURCES})
target_link_libraries(orbalise_app_gtk PUBLIC orbalise_ui_gtk orbalise_snapshot orbalise_pdf orbalise_watch PRIVATE orbalise_version)

# The shutter sound inside the program, as the Windows one carries it in its resources;
# programs that run the snapshot command (the benchmarks) link it too. A library, because
# a generated source is only known to targets of the folder whose rule makes it.
set(camera_sound_source ${CMAKE_BINARY_DIR}/generated/camera_sound.cpp)
embed_program_resource(${PROJECT_SOURCE_DIR}/resources/camera.wav ${camera_sound_source} CAMERASOUND)
add_library(orbalise_native_resources OBJECT ${camera_sound_source})
target_link_libraries(orbalise_native_resources PRIVATE orbalise_ui_gtk)

add_executable(orbalise app/main.cpp)
target_link_libraries(orbalise PRIVATE orbalise_app_gtk orbalise_native_resources)

# The icon at the sizes desktops look for, drawn by the same script as the Windows one.
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icons)
foreach(size ${icon_sizes})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/orbalise.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/resources/make_icon.py --png ${size} ${icon}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/make_icon.py)
  list(APPEND icons ${icon})
endforeach()
add_custom_target(orbalise_icons ALL DEPENDS ${icons})

include(GNUInstallDirs)
install(TARGETS orbalise RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/org.orbalise.Orbalise.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The Debian package (cpack -G DEB): the program, its desktop entry and its icons under
# /usr, with the libraries it links found by dpkg-shlibdeps. The icon cache and the
# desktop database are refreshed by the file triggers that Debian's hicolor-icon-theme
# and desktop-file-utils hold on their folders, not by scripts of the package's own;
# hicolor-icon-theme, which owns the icons' folders, is a dependency.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbalise)
set(CPACK_PACKAGE_VENDOR Orbalise)
set(CPACK_PACKAGE_CONTACT "Orbalise <orbalise@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Clichés numérotés d’une zone fixe de l’écran")
set(CPACK_PACKAGE_DESCRIPTION "Orbalise enregistre des clichés d’une zone fixe de l’écran dans des fichiers PNG
numérotés (Capture1.png, Capture2.png, …), pixel pour pixel, d’un clic ou par un
raccourci, dans une session X11 ou Wayland.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# PipeWire's client loads its protocol from a module that its library only recommends.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme, libpipewire-0.3-modules")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
