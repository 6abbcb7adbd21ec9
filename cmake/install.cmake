# What `cmake --install` puts where, for the Linux packages (scripts/dist-linux):
# the program and the laboratory tools, the shipped data set, the desktop
# entry with its icons, and the licence notices.
include(GNUInstallDirs)

set(VELD_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)

if(TARGET veldoransk)
  install(TARGETS veldoransk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS veldoransk-dataset veldoransk-export veldoransk-score RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data set the installed program stages into each user's folder.
install(DIRECTORY ${VELD_DATASET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/veldoransk/data)

install(FILES ${VELD_PACKAGE_DIR}/veldoransk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELD_PACKAGE_DIR}/icons/veldoransk.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${VELD_PACKAGE_DIR}/icons/veldoransk-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME veldoransk.png)
endforeach()
